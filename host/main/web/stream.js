// The snapshot stream: ovhost sends the whole view once, then what changed, with the row sets of
// lists and the pages of web views the change names anew. Each event names the last input of this page ovhost took; the
// page draws a view only once it has seen every input the page sent, so a snapshot made before
// the person's latest keys and clicks never pulls the focus or a field back.
import { lastInput, noteEcho, pageId, taken, whenAnswered } from './queue.js';
import { keepTexts, store } from './store.js';

let version = 0;
let changed = new Set();
let everything = true;
let draw = () => {};

// Merges `patch` into `target` (RFC 7386), noting the control records it touched.
function merge(target, patch, path) {
  for (const [key, value] of Object.entries(patch)) {
    if (path === 'c') changed.add(+key);
    else if (path === '') changed.add(key);
    if (value === null) {
      delete target[key];
    } else if (typeof value === 'object' && !Array.isArray(value) && target[key] &&
               typeof target[key] === 'object' && !Array.isArray(target[key])) {
      merge(target[key], value, path === '' ? key : path === 'c' ? 'record' : path);
    } else {
      target[key] = value;
    }
  }
}

function take(event) {
  if (event.full) {
    store.view = event.full;
    everything = true;
  } else if (event.v === version + 1 && store.view) {
    if (event.rows) keepTexts('rows', event.rows);
    if (event.pages) keepTexts('pages', event.pages);
    merge(store.view, event.patch, '');
  } else {
    return reconnect();
  }
  version = event.v;
  noteEcho(event.n);
  drawIfDue();
}

// Draws what changed once ovhost has taken every input the page sent.
export function drawIfDue() {
  if (!store.view || taken() < lastInput()) return;
  const what = everything ? null : changed;
  everything = false;
  changed = new Set();
  draw(what);
}

let source = null;
function reconnect() {
  if (source) source.close();
  version = 0;
  source = new EventSource(`/api/events?page=${pageId}`);
  source.onmessage = (message) => take(JSON.parse(message.data));
}

// Starts listening; `drawView(changed)` draws the view (changed: a set of control numbers and
// top-level names, or null for everything).
export function listen(drawView) {
  draw = drawView;
  whenAnswered(drawIfDue);
  reconnect();
}
