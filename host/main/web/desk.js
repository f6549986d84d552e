// The host main window in the browser. ovhost keeps every form; this page draws the view it
// streams and sends back what the person does, as numbered inputs in the order made.
import { drawDialogs } from './dialogs.js';
import { drawDocuments } from './documents.js';
import * as edits from './edits.js';
import { drawWorkspace, elementOf, placeFocus, sweep } from './forms.js';
import * as keys from './keys.js';
import { drawMenu, drawPopup } from './menu.js';
import * as pointer from './pointer.js';
import { setBeforeInput } from './queue.js';
import { store } from './store.js';
import { listen } from './stream.js';
import { drawTabs } from './tabs.js';
import { setLanguage, text } from './texts.js';
import * as turns from './turns.js';

let first = true;

// A label whose text does not fit its box (a translation longer than the box the form gives it)
// shows the whole text when the pointer rests on it.
function showClippedLabels() {
  document.querySelectorAll('.form .label').forEach((el) => {
    if (el.dataset.hint) return;
    el.title = el.scrollWidth > el.clientWidth ? el.textContent : '';
  });
}

function drawStatus(view) {
  const status = document.getElementById('status');
  status.textContent = view.busy === 'print' ? text('printing') : view.status;
  status.classList.toggle('busy', !!view.busy);
}

// Draws the view; `changed` names the control numbers and parts that changed (null: all).
function draw(changed) {
  const view = store.view;
  const all = !changed || setLanguage(view.lang);
  const part = (name) => all || changed.has(name);
  if (part('menu')) drawMenu(view.menu);
  drawTabs();
  drawWorkspace(all ? null : changed);
  drawDialogs(all ? null : changed);
  if (part('documents')) drawDocuments();
  drawStatus(view);
  drawPopup();
  sweep();
  if (all) showClippedLabels();
  if (first) {
    first = false;
    const fieldOf = (id) => {
      const el = elementOf(id);
      return el && (el.matches('input, textarea') ? el : el.querySelector('input[type=text]'));
    };
    edits.restoreDrafts(fieldOf);
  }
  // While the person's focus is ahead of ovhost's (a field clicked after keys that wait), it
  // stays where the person put it.
  if (!turns.focusAhead()) placeFocus();
  keys.replay();
}

setBeforeInput(() => edits.flush(turns.ahead));
keys.listen();
pointer.listen();
listen(draw);
