// The one owner of the keyboard. Keys go, in this order, to an open menu, to a dialog the page
// draws, to access keys (the form's first, then the menu bar's), and to the form in front: Tab,
// Enter, Escape and F1 as the form's own keys, arrows and Space to its lists and trees.
// While ovhost has not yet taken an input of the page, keys wait their turn (turns.js).
import { dialogKey } from './dialogs.js';
import { focusByKey, heldFocusTarget, pressAccessKey } from './forms.js';
import * as list from './list.js';
import { menuKey, openMenuByKey } from './menu.js';
import { act } from './queue.js';
import { frontDialog, frontFormId } from './store.js';
import * as turns from './turns.js';

const kModifiers = ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock', 'Dead', 'Process', 'Unidentified'];
// The browser's own keys: a reload is never held back (what was typed is kept over it, edits.js).
const kBrowserKeys = ['F5'];

const controlOf = (target) => target && target.closest && target.closest('[data-id]:not([data-kind=form])');

// Tab, Enter, Escape and F1 in the form in front.
function formKey(e, formId) {
  const el = controlOf(e.target);
  const kind = el ? el.dataset.kind : '';
  if (e.key === 'Tab') {
    focusByKey();
    act(formId, 0, 'key', { key: 9, shift: e.shiftKey });
    return true;
  }
  if (e.key === 'Enter') {
    if (kind === 'memo' || (e.target.matches && e.target.matches('button'))) return false;
    act(formId, 0, 'key', { key: 13 });
    return true;
  }
  if (e.key === 'Escape') { act(formId, 0, 'key', { key: 27 }); return true; }
  if (e.key === 'F1') { act(formId, 0, 'key', { key: 112 }); return true; }
  if (kind === 'list') return listKey(el, e);
  if (kind === 'tree') return treeKey(el, e);
  return false;
}

function listKey(el, e) {
  const ids = [+el.dataset.form, +el.dataset.id];
  // The module's own keys of a list (adding and deleting rows).
  if (e.key === 'Delete' || e.key === 'Insert') {
    act(ids[0], 0, 'key', { key: e.key === 'Delete' ? 46 : 45 });
    return true;
  }
  const action = list.keyAction(el, e);
  if (!action) return false;
  if (action.op !== 'none') act(...ids, action.op, action);
  return true;
}

// Up and Down go to the node before or after among those shown; Right opens a node or goes to
// its first child, Left closes it or goes to its parent; Space selects.
function treeKey(el, e) {
  const nodes = [...el.querySelectorAll('.node')];
  if (!nodes.length) return false;
  const ids = [+el.dataset.form, +el.dataset.id];
  const at = nodes.findIndex((n) => n.classList.contains('selected'));
  const node = nodes[at] || null;
  const go = (target) => { if (target) act(...ids, 'node', { path: target.dataset.path }); return true; };
  if (e.key === 'ArrowDown') return go(nodes[Math.min(nodes.length - 1, at + 1)]);
  if (e.key === 'ArrowUp') return go(nodes[Math.max(0, at - 1)]);
  if (e.key === 'Home') return go(nodes[0]);
  if (e.key === 'End') return go(nodes[nodes.length - 1]);
  if (e.key === ' ') return go(node || nodes[0]);
  if (!node) return false;
  const twisty = node.previousElementSibling;
  const hasChildren = twisty && twisty.textContent;
  const open = twisty && twisty.dataset.expanded;
  if (e.key === 'ArrowRight') {
    if (hasChildren && !open) { act(...ids, 'expand', { path: node.dataset.path, value: true }); return true; }
    return go(hasChildren ? nodes[at + 1] : null);
  }
  if (e.key === 'ArrowLeft') {
    if (open) { act(...ids, 'expand', { path: node.dataset.path, value: false }); return true; }
    const parent = node.dataset.path.split('/').slice(0, -1).join('/');
    return go(parent ? nodes.find((n) => n.dataset.path === parent) : null);
  }
  return false;
}

// Where a key goes; answers whether one took it.
function route(e) {
  if (menuKey(e)) return true;
  if (dialogKey(e)) return true;
  if (e.altKey && e.key.length === 1) return pressAccessKey(e.key) || openMenuByKey(e.key);
  const formId = frontFormId();
  if (!formId || frontDialog() && frontDialog().kind !== 'form') return false;
  return formKey(e, formId);
}

// A key replayed into a text field: the character typed over the selection, or the edit.
function typeInto(e) {
  const field = e.target;
  if (!field || !field.matches('input[type=text], textarea') || field.readOnly || field.disabled) return;
  const start = field.selectionStart;
  const end = field.selectionEnd;
  if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'a') {
    field.setSelectionRange(0, field.value.length);
    return;
  }
  let insert = null;
  if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) insert = e.key;
  else if (e.key === 'Enter' && field.tagName === 'TEXTAREA') insert = '\n';
  if (insert !== null) {
    if (start === end && field.maxLength > 0 && field.value.length >= field.maxLength) return;
    field.setRangeText(insert, start, end, 'end');
  } else if (e.key === 'Backspace' || e.key === 'Delete') {
    const from = start !== end ? start : e.key === 'Backspace' ? Math.max(0, start - 1) : start;
    const to = start !== end ? end : e.key === 'Backspace' ? start : Math.min(field.value.length, start + 1);
    field.setRangeText('', from, to, 'end');
  } else {
    const caret = { ArrowLeft: Math.max(0, start - 1), ArrowRight: end + 1, Home: 0, End: field.value.length }[e.key];
    if (caret !== undefined) field.setSelectionRange(caret, caret);
    return;
  }
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

const snapshotOf = (e) => ({
  key: e.key, shiftKey: e.shiftKey, ctrlKey: e.ctrlKey, altKey: e.altKey, metaKey: e.metaKey,
});

function onKeyDown(e) {
  if (kModifiers.includes(e.key) || kBrowserKeys.includes(e.key) || e.isComposing) return;
  if (turns.keyMustWait()) {
    e.preventDefault();
    e.stopPropagation();
    turns.waitKey(snapshotOf(e));
    return;
  }
  if (route(e)) {
    e.preventDefault();
    e.stopPropagation();
  }
}

// Does what waited its turn. A key goes where the focus is then: ovhost's, while the person's is
// ahead in a field moved into after it.
export function replay() {
  turns.replay((key) => {
    const target = (turns.focusAhead() && heldFocusTarget()) || document.activeElement;
    const e = Object.assign({}, key, { target });
    if (!route(e)) typeInto(e);
  });
}

export function listen() {
  document.addEventListener('keydown', onKeyDown, true);
}
