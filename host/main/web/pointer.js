// What the mouse does on a form, sent as actions: the one owner of the page's clicks, double
// clicks, right clicks and choices on the forms' controls.
import * as edits from './edits.js';
import { placingFocus } from './forms.js';
import * as list from './list.js';
import { closeMenus, openPopup } from './menu.js';
import { act, answeredUpTo } from './queue.js';
import { record, store } from './store.js';

const kPassive = ['label', 'panel', 'sheet', 'group', 'statusbar', 'web', 'form'];

// The control element under `target` on a form, or null.
function controlOf(target) {
  const el = target.closest && target.closest('[data-id]');
  return el && el.dataset.kind !== 'form' && el.closest('.form') ? el : null;
}

const ids = (el) => [+el.dataset.form, +el.dataset.id];

// The last click sent for each button: a button whose click is still being done is not pressed
// again (a second click on a print button does not print twice).
const clicking = new Map();

function clickButton(el) {
  const [form, id] = ids(el);
  if ((clicking.get(id) || 0) > answeredUpTo() || store.view.busy) return;
  clicking.set(id, act(form, id, 'click'));
}

const clicks = {
  button: (el) => clickButton(el),
  check: (el, e) => { e.preventDefault(); act(...ids(el), 'click'); },
  radio: (el, e) => { e.preventDefault(); act(...ids(el), 'click'); },
  radiogroup(el, e) {
    if (e.target.dataset.index === undefined) return;
    e.preventDefault();
    act(...ids(el), 'pick', { index: +e.target.dataset.index });
  },
  list(el, e) {
    const th = e.target.closest('th');
    if (th) return act(...ids(el), 'column', { index: +th.dataset.column });
    const tr = e.target.closest('tr[data-row]');
    if (!tr) return;
    list.setCursor(el, +tr.dataset.row);
    if (e.target.classList.contains('rowcheck')) {
      e.preventDefault();
      return act(...ids(el), 'checkrow', { index: +tr.dataset.row });
    }
    act(...ids(el), 'pick', { index: +tr.dataset.row, shift: e.shiftKey, ctrl: e.ctrlKey || e.metaKey });
  },
  tree(el, e) {
    if (e.target.classList.contains('twisty') && e.target.textContent) {
      act(...ids(el), 'expand', { path: e.target.dataset.path, value: !e.target.dataset.expanded });
    } else if (e.target.classList.contains('node')) {
      act(...ids(el), 'node', { path: e.target.dataset.path });
    }
  },
  pages(el, e) {
    const tab = e.target.closest('.tabbar button');
    if (tab) act(...ids(el), 'pick', { index: +tab.dataset.tab });
  },
  updown(el, e) {
    if (e.target.name) act(...ids(el), 'updown', { up: e.target.name === 'up' });
  },
  date(el, e) {
    if (e.target.type !== 'checkbox') return;
    e.preventDefault();
    const field = el.querySelector('input[type=date]');
    act(...ids(el), 'date', { checked: !!e.target.checked, value: field.value.replaceAll('-', '') });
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
  if (kind === 'list' && tr) act(...ids(el), 'dblclick', { index: +tr.dataset.row });
  if (kind === 'listbox') act(...ids(el), 'dblclick', { index: el.selectedIndex });
  if (kind === 'edit' || kind === 'memo') act(...ids(el), 'dblclick');
}

function onContextMenu(e) {
  closeMenus();
  const el = controlOf(e.target);
  if (!el || !record(+el.dataset.id) || !record(+el.dataset.id).menu) return;
  e.preventDefault();
  // As on the desktop, a right click on a row that is not selected selects it first.
  const tr = el.dataset.kind === 'list' ? e.target.closest('tr[data-row]') : null;
  if (tr && !tr.classList.contains('selected')) act(...ids(el), 'pick', { index: +tr.dataset.row });
  openPopup(el, e.clientX, e.clientY);
}

function onChange(e) {
  const el = controlOf(e.target);
  if (!el) return;
  const kind = el.dataset.kind;
  if (kind === 'combo' && e.target.tagName === 'SELECT') {
    if (+e.target.value >= 0) act(...ids(el), 'pick', { index: +e.target.value });
  } else if (kind === 'listbox') {
    act(...ids(el), 'pick', { index: el.selectedIndex });
  } else if (kind === 'date' && e.target.type === 'date') {
    act(...ids(el), 'date', { value: e.target.value.replaceAll('-', '') });
  }
}

// The person moved the focus into a control: the form's focus follows (its checks on the field
// left run first).
function onFocusIn(e) {
  if (placingFocus()) return;
  const el = controlOf(e.target);
  if (!el || kPassive.includes(el.dataset.kind) || el.closest('.box, .files, .calendar')) return;
  const [form, id] = ids(el);
  const formRecord = record(form);
  if (!formRecord || formRecord.focus === id) return;
  edits.flush();
  act(form, id, 'focus');
}

export function listen() {
  document.addEventListener('click', onClick);
  document.addEventListener('dblclick', onDoubleClick);
  document.addEventListener('contextmenu', onContextMenu);
  document.addEventListener('change', onChange);
  document.addEventListener('focusin', onFocusIn);
}
