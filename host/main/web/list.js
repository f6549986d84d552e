// A list view as the module lays it out: the columns it gives a width of 0 are not shown, the
// others are drawn at the widths it gives; only the rows in view are drawn, over a body as tall
// as every row, so the scroll bar spans the whole list. Arrow keys, Home, End, Page Up, Page Down
// and Space move and select as on a desktop.
import { takeText } from './store.js';

const kRowHeight = 18;  // px, as desk.css draws a row
const kSpare = 8;       // rows drawn beyond the view on each side

export function make() {
  const el = document.createElement('div');
  el.className = 'ctl list';
  el.tabIndex = 0;
  el.setAttribute('role', 'grid');
  const head = document.createElement('table');
  head.className = 'list-head';
  const body = document.createElement('div');
  body.className = 'list-body';
  const rows = document.createElement('table');
  rows.className = 'list-rows';
  rows.append(document.createElement('tbody'));
  body.append(rows);
  el.append(head, body);
  el.addEventListener('scroll', () => {
    if (el.drawPending) return;
    el.drawPending = true;
    requestAnimationFrame(() => { el.drawPending = false; drawRows(el); });
  });
  return el;
}

// The columns shown: [{caption, width, index}].
function shown(c) {
  return c.columns.map((column, index) => ({ ...column, index })).filter((column) => column.width > 0);
}

function colgroup(columns) {
  const group = document.createElement('colgroup');
  columns.forEach((column) => {
    const col = document.createElement('col');
    col.style.width = column.width + 'px';
    group.append(col);
  });
  return group;
}

export function update(el, c) {
  const columns = shown(c);
  const width = columns.reduce((sum, column) => sum + column.width, 0) + 'px';
  const layout = JSON.stringify(columns);
  const [head, body] = el.children;
  const rows = body.firstChild;
  if (el.dataset.layout !== layout) {
    el.dataset.layout = layout;
    const tr = document.createElement('tr');
    columns.forEach((column) => {
      const th = document.createElement('th');
      th.textContent = column.caption;
      th.title = column.caption;
      th.dataset.column = column.index;
      tr.append(th);
    });
    const thead = document.createElement('thead');
    thead.append(tr);
    head.replaceChildren(colgroup(columns), thead);
    rows.replaceChildren(colgroup(columns), rows.querySelector('tbody'));
    head.style.width = rows.style.width = width;
  }
  el.record = c;
  el.setAttribute('aria-multiselectable', c.multi ? 'true' : 'false');
  el.dataset.selectedCount = c.selected.length;
  body.style.width = width;
  if (el.cursor === undefined || el.cursor >= c.count) el.cursor = c.selected.length ? c.selected[0] : -1;
  // The rows come apart from the record, once for each change of them: with the view that first
  // names them, else fetched.
  if (el.rowsKey !== c.rows) {
    el.rowsKey = c.rows;
    const rows = takeText('rows', c.rows);
    if (Array.isArray(rows)) el.rowData = rows;
    else fetchRows(el, c.rows);
  }
  drawRows(el);
}

async function fetchRows(el, key) {
  try {
    const answer = await fetch(`/api/rows?key=${encodeURIComponent(key)}`);
    const rows = await answer.json();
    if (el.rowsKey !== key || !Array.isArray(rows)) return;
    el.rowData = rows;
    drawRows(el);
  } catch {
    // A list shown again brings its rows again.
    if (el.rowsKey === key) el.rowsKey = null;
  }
}

// Draws the rows in view (and a few beyond).
export function drawRows(el) {
  const c = el.record;
  if (!c) return;
  const data = el.rowData || [];
  const body = el.children[1];
  body.style.height = data.length * kRowHeight + 'px';
  el.setAttribute('aria-rowcount', data.length);
  const height = el.clientHeight || c.h;
  const first = Math.max(0, Math.floor(el.scrollTop / kRowHeight) - kSpare);
  const last = Math.min(data.length, Math.ceil((el.scrollTop + height) / kRowHeight) + kSpare);
  const rows = el.children[1].firstChild;
  rows.style.top = first * kRowHeight + 'px';
  const columns = shown(c);
  const selected = new Set(c.selected);
  const checked = c.checked ? new Set(c.checked) : null;
  const trs = [];
  for (let r = first; r < last; r++) {
    const tr = document.createElement('tr');
    tr.dataset.row = r;
    if (selected.has(r)) tr.className = 'selected';
    if (r === el.cursor) tr.classList.add('cursor');
    const row = data[r];
    columns.forEach((column, i) => {
      const td = document.createElement('td');
      if (i === 0 && checked) {
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.checked = checked.has(r);
        box.className = 'rowcheck';
        box.tabIndex = -1;
        td.append(box);
      }
      td.append(document.createTextNode(row[column.index] ?? ''));
      tr.append(td);
    });
    trs.push(tr);
  }
  rows.querySelector('tbody').replaceChildren(...trs);
}

// Scrolls so that row `r` shows below the header.
function reveal(el, r) {
  const header = el.firstChild.offsetHeight;
  const top = r * kRowHeight;
  const view = el.clientHeight - header;
  if (top < el.scrollTop) el.scrollTop = top;
  else if (top + kRowHeight > el.scrollTop + view) el.scrollTop = top + kRowHeight - view;
  drawRows(el);
}

// The action a key asks of list `el` ({op, index, shift, ctrl}), or null when it takes none.
// The row with the focus moves at once; the selection follows ovhost.
export function keyAction(el, e) {
  const c = el.record;
  const count = el.rowData ? el.rowData.length : 0;
  if (!c || !count) return null;
  const page = Math.max(1, Math.floor((el.clientHeight - el.firstChild.offsetHeight) / kRowHeight) - 1);
  const at = el.cursor >= 0 ? el.cursor : -1;
  const moves = {
    ArrowDown: at + 1, ArrowUp: at < 0 ? 0 : at - 1, Home: 0, End: count - 1,
    PageDown: at + page, PageUp: at - page,
  };
  if (e.key === ' ') {
    if (at < 0) return null;
    if (c.checked && !e.ctrlKey) return { op: 'checkrow', index: at };
    return { op: 'pick', index: at, ctrl: e.ctrlKey && !!c.multi };
  }
  if (!(e.key in moves)) return null;
  const to = Math.min(count - 1, Math.max(0, moves[e.key]));
  el.cursor = to;
  reveal(el, to);
  // Ctrl moves the focus alone; Shift extends the selection from where it started.
  if (e.ctrlKey && c.multi) return { op: 'none' };
  return { op: 'pick', index: to, shift: e.shiftKey && !!c.multi };
}

// A row the person clicked holds the focus.
export function setCursor(el, r) {
  el.cursor = r;
}
