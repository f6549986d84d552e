// What the mouse does on a form, sent as actions: the one owner of the page's clicks, double
// clicks, right clicks and choices on the forms' controls. Each goes to ovhost in its turn,
// after the keys pressed before it (turns.js).
import * as edits from './edits.js';
import { placingFocus } from './forms.js';
import * as list from './list.js';
import { closeMenus, openPopup } from './menu.js';
import { act, answeredUpTo, lastInput, send, taken } from './queue.js';
import { record, store } from './store.js';
import { inTurn } from './turns.js';

const kPassive = ['label', 'panel', 'sheet', 'group', 'statusbar', 'web', 'form'];

// The control element under `target` on a form, or null.
function controlOf(target) {
  const el = target.closest && target.closest('[data-id]');
  return el && el.dataset.kind !== 'form' && el.closest('.form') ? el : null;
}

const ids = (el) => [+el.dataset.form, +el.dataset.id];
// An action on a control, sent in its turn.
const later = (...args) => inTurn(() => act(...args));

// The last click sent for each button: a button whose click is still being done is not pressed
// again (a second click on a print button does not print twice).
const clicking = new Map();

function clickButton(el) {
  const [form, id] = ids(el);
  const pressed = () => (clicking.get(id) || 0) > answeredUpTo() || store.view.busy;
  if (pressed()) return;
  inTurn(() => { if (!pressed()) clicking.set(id, act(form, id, 'click')); });
}

const clicks = {
  button: (el) => clickButton(el),
  check: (el, e) => { e.preventDefault(); later(...ids(el), 'click'); },
  radio: (el, e) => { e.preventDefault(); later(...ids(el), 'click'); },
  radiogroup(el, e) {
    if (e.target.dataset.index === undefined) return;
    e.preventDefault();
    later(...ids(el), 'pick', { index: +e.target.dataset.index });
  },
  list(el, e) {
    const th = e.target.closest('th');
    if (th) return later(...ids(el), 'column', { index: +th.dataset.column });
    const tr = e.target.closest('tr[data-row]');
    if (!tr) return;
    list.setCursor(el, +tr.dataset.row);
    if (e.target.classList.contains('rowcheck')) {
      e.preventDefault();
      return later(...ids(el), 'checkrow', { index: +tr.dataset.row });
    }
    later(...ids(el), 'pick', { index: +tr.dataset.row, shift: e.shiftKey, ctrl: e.ctrlKey || e.metaKey });
  },
  tree(el, e) {
    if (e.target.classList.contains('twisty') && e.target.textContent) {
      later(...ids(el), 'expand', { path: e.target.dataset.path, value: !e.target.dataset.expanded });
    } else if (e.target.classList.contains('node')) {
      later(...ids(el), 'node', { path: e.target.dataset.path });
    }
  },
  pages(el, e) {
    const tab = e.target.closest('.tabbar button');
    if (tab) later(...ids(el), 'pick', { index: +tab.dataset.tab });
  },
  updown(el, e) {
    if (e.target.name) later(...ids(el), 'updown', { up: e.target.name === 'up' });
  },
  date(el, e) {
    if (e.target.type !== 'checkbox') return;
    e.preventDefault();
    const field = el.querySelector('input[type=date]');
    later(...ids(el), 'date', { checked: !!e.target.checked, value: field.value.replaceAll('-', '') });
  },
};

function onClick(e) {
  if (!e.target.closest('.menu-top, .popup-menu')) closeMenus();
  const el = controlOf(e.target);
  if (!el || (el.classList.contains('disabled') && el.dataset.kind !== 'list')) return;
  const click = clicks[el.dataset.kind];
  if (click) click(el, e);
}

function onDoubleClick(e) {
  const el = controlOf(e.target);
  if (!el) return;
  const kind = el.dataset.kind;
  const tr = e.target.closest('tr[data-row]');
  if (kind === 'list' && tr) later(...ids(el), 'dblclick', { index: +tr.dataset.row });
  if (kind === 'listbox') later(...ids(el), 'dblclick', { index: el.selectedIndex });
  if (kind === 'edit' || kind === 'memo') later(...ids(el), 'dblclick');
}

function onContextMenu(e) {
  closeMenus();
  const el = controlOf(e.target);
  if (!el || !record(+el.dataset.id) || !record(+el.dataset.id).menu) return;
  e.preventDefault();
  // As on the desktop, a right click on a row that is not selected selects it first.
  const tr = el.dataset.kind === 'list' ? e.target.closest('tr[data-row]') : null;
  if (tr && !tr.classList.contains('selected')) later(...ids(el), 'pick', { index: +tr.dataset.row });
  openPopup(el, e.clientX, e.clientY);
}

function onChange(e) {
  const el = controlOf(e.target);
  if (!el) return;
  const kind = el.dataset.kind;
  if (kind === 'combo' && e.target.tagName === 'SELECT') {
    if (+e.target.value >= 0) later(...ids(el), 'pick', { index: +e.target.value });
  } else if (kind === 'listbox') {
    later(...ids(el), 'pick', { index: el.selectedIndex });
  } else if (kind === 'date' && e.target.type === 'date') {
    later(...ids(el), 'date', { value: e.target.value.replaceAll('-', '') });
  }
}

// The form's focus follows the person's into control element `el` (its checks on the field left
// run first). What `el` shows was typed after the move and goes to ovhost after it.
function focusControl(el) {
  const [form, id] = ids(el);
  const formRecord = record(form);
  if (!formRecord || (formRecord.focus === id && taken() >= lastInput())) return;
  edits.flush((field) => el.contains(field));
  send({ to: 'act', form, control: id, op: 'focus' }, { flushing: false });
}

function onFocusIn(e) {
  if (placingFocus()) return;
  const el = controlOf(e.target);
  if (!el || kPassive.includes(el.dataset.kind) || el.closest('.box, .files, .calendar')) return;
  inTurn(() => focusControl(el), el);
}

export function listen() {
  document.addEventListener('click', onClick);
  document.addEventListener('dblclick', onDoubleClick);
  document.addEventListener('contextmenu', onContextMenu);
  document.addEventListener('change', onChange);
  document.addEventListener('focusin', onFocusIn);
}
