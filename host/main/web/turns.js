// The person's inputs in the order made. While ovhost has not yet taken an input of the page (a
// Tab moving the focus, a click into a field), the keys the person presses wait here, and so does
// whatever the mouse does after them (a click, a choice, the focus moved into a field): each is
// done in its turn, once ovhost has taken what came before, where the focus then is. Text typed
// right after a Tab lands in the field the Tab reached; a field clicked or filled while that Tab
// waits gets the focus after it, and keeps its text.
import { lastInput, taken } from './queue.js';
import { frontDialog } from './store.js';

const waiting = [];  // {key} or {run, focus}, each with the dialog in front when it was made
let replaying = false;

const holding = () => taken() < lastInput();
const dialogNow = () => (frontDialog() ? frontDialog().id : 0);

// Whether a key pressed now waits its turn.
export const keyMustWait = () => holding() || waiting.length > 0;

export function waitKey(key) {
  waiting.push({ key, dialog: dialogNow() });
}

// Runs `run` now, or after the keys that wait. `focus`: the control element the person moved the
// focus into (where the browser's focus stays meanwhile).
export function inTurn(run, focus = null) {
  if (replaying || !waiting.length) {
    run();
    return;
  }
  waiting.push({ run, focus, dialog: dialogNow() });
}

// Whether the person moved the focus into a control after keys that still wait: the browser's
// focus is ahead of ovhost's, and stays where the person put it.
export const focusAhead = () => waiting.some((w) => w.focus);

// Whether `field` belongs to a control the person moved the focus into after keys that still
// wait: what it shows was typed after them and goes to ovhost after them.
export const ahead = (field) => waiting.some((w) => w.focus && w.focus.contains(field));

// Does what waited, in order, until something gives ovhost an input to take; `doKey(key)` does a
// key. What was made before a dialog opened does not go to the dialog (it would answer it unread).
export function replay(doKey) {
  replaying = true;
  try {
    while (waiting.length && !holding()) {
      const next = waiting.shift();
      const now = dialogNow();
      if (now !== next.dialog && now !== 0) continue;
      if (next.key) {
        doKey(next.key);
      } else if (!next.focus || next.focus.isConnected) {
        next.run();
      }
    }
  } finally {
    replaying = false;
  }
}
