// The forms drawn from their records: the docked form in front in the workspace, modal forms in
// their dialogs. Each control is an element kept by its number; a record that changed is drawn
// again, the others are only kept in place. The focus the form holds is where the browser's
// focus goes.
import { accessKey } from './captions.js';
import { create, focusTarget, refresh } from './controls.js';
import * as edits from './edits.js';
import { act } from './queue.js';
import { frontFormId, record, store } from './store.js';

const elements = new Map();  // control number -> element
let placing = false;         // the page itself is moving the focus
let selectOnFocus = false;   // the next focus the form moves came from the keyboard

export const elementOf = (id) => elements.get(id);
export const placingFocus = () => placing;
export function focusByKey() { selectOnFocus = true; }

function draw(id, formId, changed) {
  const c = record(id);
  if (!c) return null;
  let el = elements.get(id);
  const fresh = !el || el.dataset.kind !== c.kind;
  if (fresh) {
    el = create(c.kind);
    el.dataset.kind = c.kind;
    el.dataset.id = id;
    el.dataset.form = formId;
    if (c.name) el.dataset.name = c.name;
    elements.set(id, el);
  }
  if (fresh || !changed || changed.has(id)) refresh(el, c);
  // A page control shows its active sheet under its tab bar.
  const wanted = (c.kids || []).map((kid) => draw(kid, formId, changed)).filter(Boolean);
  const keep = new Set(wanted);
  [...el.children].forEach((child) => { if (child.dataset.id && !keep.has(child)) child.remove(); });
  wanted.forEach((child) => { if (child.parentNode !== el) el.append(child); });
  return el;
}

// The element of form `formId`, drawn. `changed`: the control numbers that changed (null: all).
export function drawForm(formId, changed) {
  return draw(formId, formId, changed);
}

export function drawWorkspace(changed) {
  const workspace = document.getElementById('workspace');
  const view = store.view;
  const active = view.forms.includes(view.active) ? view.active : 0;
  document.getElementById('empty').hidden = !!active;
  [...workspace.querySelectorAll(':scope > .form')].forEach((f) => { if (+f.dataset.id !== active) f.remove(); });
  if (!active) return;
  const el = drawForm(active, changed);
  if (el.parentNode !== workspace) workspace.append(el);
}

// Forgets elements no longer drawn.
export function sweep() {
  for (const [id, el] of elements) if (!el.isConnected || !record(id)) elements.delete(id);
}

// The element of the control the form in front holds the focus on, or null.
export function heldFocusTarget() {
  const form = record(frontFormId());
  const el = form && form.focus ? elements.get(form.focus) : null;
  return el && el.isConnected ? focusTarget(el) : null;
}

// Moves the browser's focus to the control the form in front holds.
export function placeFocus() {
  const formId = frontFormId();
  const form = record(formId);
  if (!form || !form.focus) return;
  const el = elements.get(form.focus);
  if (!el || !el.isConnected) return;
  // A field of this form typed into but left by ovhost's word (a check kept the focus elsewhere)
  // gives its text up.
  document.querySelectorAll(`[data-form="${formId}"] input, [data-form="${formId}"] textarea`).forEach((field) => {
    if (edits.isDirty(field) && !el.contains(field)) { edits.discard(field); field.value = field.dataset.base || ''; }
  });
  const target = focusTarget(el);
  const active = document.activeElement;
  const select = selectOnFocus;
  selectOnFocus = false;
  if (active === target || (active !== document.body && el.contains(active))) return;
  placing = true;
  target.focus();
  placing = false;
  // Tabbing into an edit selects its text, as on the desktop.
  if (select && target.matches('input[type=text], textarea')) target.select();
}

// Alt+letter in the form in front: the button, check box or radio button whose caption has that
// access key is pressed; a label's moves the focus to its control. Answers whether one did.
export function pressAccessKey(letter) {
  const formId = frontFormId();
  if (!formId) return false;
  const key = letter.toLowerCase();
  const found = [...document.querySelectorAll(`.form [data-form="${formId}"]`)].find((el) => {
    const c = record(+el.dataset.id);
    return c && !c.disabled && ['button', 'check', 'radio', 'label'].includes(c.kind) &&
      accessKey(c.caption) === key && el.offsetParent !== null;
  });
  if (!found) return false;
  const c = record(+found.dataset.id);
  if (c.kind === 'label') {
    if (!c.for) return false;
    focusByKey();
    act(formId, c.for, 'focus');
  } else {
    act(formId, +found.dataset.id, 'click');
  }
  return true;
}
