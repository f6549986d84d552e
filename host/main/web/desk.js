// The host main window in the browser. ovhost keeps every form; this page draws the snapshot it
// pushes (server-sent events) and sends back what the person does, one request at a time.
'use strict';

const elements = new Map();   // control id -> element
let snapshot = null;
let shownDocuments = null;    // document ids already known (previews open once)
let programmaticFocus = false;
let chain = Promise.resolve();

// ---- Talking to ovhost ----

// Posts not answered yet. While the person's own actions are on their way, the page leaves the
// browser's focus where the person put it: an update sent before those actions arrived would
// pull it back and lose what is being typed.
let pending = 0;

function post(url, body) {
  pending += 1;
  chain = chain.then(async () => {
    try {
      const response = await fetch(url, {
        method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
      });
      const answer = await response.json().catch(() => ({}));
      if (answer.error) note(answer.error);
    } catch (e) {
      note(String(e));
    } finally {
      pending -= 1;
      if (pending === 0 && snapshot) placeFocus();
    }
  });
  return chain;
}

function act(formId, controlId, op, extra) {
  return post('/api/act', Object.assign({ form: formId, control: controlId, op }, extra || {}));
}

function note(text) {
  const box = document.getElementById('note');
  box.textContent = text;
  box.hidden = false;
  clearTimeout(note.timer);
  note.timer = setTimeout(() => { box.hidden = true; }, 4000);
}

function listen() {
  fetch('/api/state').then((r) => r.json()).then(apply).catch(() => {});
  const events = new EventSource('/api/events');
  events.onmessage = (event) => apply(JSON.parse(event.data));
}

// ---- Captions with access keys: "审批(&A)" shows A underlined ----

function captionNodes(caption) {
  const nodes = [];
  let text = '';
  for (let i = 0; i < caption.length; i++) {
    if (caption[i] === '&' && i + 1 < caption.length) {
      i++;
      if (caption[i] === '&') { text += '&'; continue; }
      nodes.push(document.createTextNode(text));
      text = '';
      const u = document.createElement('u');
      u.textContent = caption[i];
      nodes.push(u);
    } else {
      text += caption[i];
    }
  }
  nodes.push(document.createTextNode(text));
  return nodes;
}

function accessKey(caption) {
  const m = /&([^&])/.exec(caption || '');
  return m ? m[1].toLowerCase() : '';
}

function setCaption(el, caption) {
  if (el.dataset.caption === caption) return;
  el.dataset.caption = caption;
  el.replaceChildren(...captionNodes(caption));
}

// ---- The menu, exactly as GetConfig gives it ----

function buildMenu(entries) {
  const bar = document.getElementById('menubar');
  if (bar.dataset.menu === JSON.stringify(entries)) return;
  bar.dataset.menu = JSON.stringify(entries);
  bar.replaceChildren();
  const stack = [{ depth: -1, list: null }];
  entries.forEach((entry, index) => {
    while (stack.length > 1 && stack[stack.length - 1].depth >= entry.depth) stack.pop();
    const parent = stack[stack.length - 1];
    const hasChildren = index + 1 < entries.length && entries[index + 1].depth > entry.depth;
    let item;
    if (entry.depth === 0) {
      item = document.createElement('div');
      item.className = 'menu-top';
      item.setAttribute('role', 'menuitem');
      item.append(...captionNodes(entry.caption));
      item.dataset.key = accessKey(entry.caption);
      bar.append(item);
      item.addEventListener('click', (e) => {
        if (e.target.closest('.menu-list')) return;
        const open = item.classList.contains('open');
        closeMenus();
        if (!open) item.classList.add('open');
      });
      item.addEventListener('mouseenter', () => {
        if (bar.querySelector('.menu-top.open') && !item.classList.contains('open')) {
          closeMenus();
          item.classList.add('open');
        }
      });
    } else if (entry.separator) {
      item = document.createElement('div');
      item.className = 'menu-sep';
      parent.list.append(item);
      return;
    } else {
      item = document.createElement('div');
      item.className = 'menu-item' + (entry.enabled ? '' : ' disabled') + (hasChildren ? ' sub' : '');
      item.setAttribute('role', 'menuitem');
      item.dataset.key = accessKey(entry.caption);
      item.append(...captionNodes(entry.caption));
      parent.list.append(item);
      if (entry.command && entry.enabled) {
        item.dataset.command = entry.command;
        item.addEventListener('click', (e) => {
          e.stopPropagation();
          closeMenus();
          post('/api/menu', { command: entry.command });
        });
      }
    }
    if (hasChildren) {
      const list = document.createElement('div');
      list.className = 'menu-list';
      list.setAttribute('role', 'menu');
      list.hidden = true;
      item.append(list);
      if (entry.depth > 0) {
        item.addEventListener('mouseenter', () => { list.hidden = false; });
        item.addEventListener('mouseleave', () => { list.hidden = true; });
        item.addEventListener('click', (e) => { e.stopPropagation(); list.hidden = false; });
      }
      stack.push({ depth: entry.depth, list });
    }
  });
}

function closeMenus() {
  document.querySelectorAll('.menu-top.open').forEach((m) => m.classList.remove('open'));
  document.querySelectorAll('.menu-item .menu-list').forEach((l) => { l.hidden = true; });
}

function openMenuList() {
  const top = document.querySelector('.menu-top.open');
  if (!top) return null;
  const lists = [...top.querySelectorAll('.menu-list')].filter((l) => l.offsetParent !== null);
  return lists.length ? lists[lists.length - 1] : null;
}

document.addEventListener('click', (e) => { if (!e.target.closest('#menubar')) closeMenus(); });
document.addEventListener('keydown', (e) => {
  if (e.altKey && e.key.length === 1 && !document.querySelector('.backdrop')) {
    const top = [...document.querySelectorAll('.menu-top')].find((m) => m.dataset.key === e.key.toLowerCase());
    if (top) { e.preventDefault(); closeMenus(); top.classList.add('open'); return; }
  }
  const list = openMenuList();
  if (!list) return;
  if (e.key === 'Escape') { closeMenus(); return; }
  const item = [...list.children].find((i) => i.dataset && i.dataset.key === e.key.toLowerCase());
  if (item) { e.preventDefault(); item.click(); }
});
document.querySelectorAll('.menu-top > .menu-list').forEach(() => {});

// Top-level lists show while their entry is open.
new MutationObserver(() => {
  document.querySelectorAll('.menu-top').forEach((top) => {
    const list = top.querySelector(':scope > .menu-list');
    if (list) list.hidden = !top.classList.contains('open');
  });
}).observe(document.getElementById('menubar'), { subtree: true, attributeFilter: ['class'] });

// ---- Forms drawn from the live control tree ----

const kinds = {
  form: () => div('form'),
  panel: () => div('ctl panel'),
  sheet: () => div('sheet'),
  label: () => div('ctl label'),
  statusbar: () => div('ctl statusbar'),
  group: () => { const el = div('ctl group'); el.append(div('legend')); return el; },
  edit: () => { const el = document.createElement('input'); el.type = 'text'; el.className = 'ctl'; return el; },
  memo: () => { const el = document.createElement('textarea'); el.className = 'ctl'; return el; },
  button: () => { const el = document.createElement('button'); el.type = 'button'; el.className = 'ctl'; return el; },
  check: () => toggle('checkbox'),
  radio: () => toggle('radio'),
  radiogroup: () => { const el = div('ctl radiogroup'); el.setAttribute('role', 'radiogroup'); el.append(div('legend')); return el; },
  combo: () => div('ctl combo'),
  list: () => div('ctl list'),
  listbox: () => { const el = document.createElement('select'); el.className = 'ctl'; el.size = 4; return el; },
  tree: () => div('ctl tree'),
  pages: () => { const el = div('ctl pages'); el.append(div('tabbar')); return el; },
  updown: () => {
    const el = div('ctl updown');
    el.append(button('▲', 'up'), button('▼', 'down'));
    return el;
  },
  date: () => {
    const el = div('ctl date');
    const check = document.createElement('input');
    check.type = 'checkbox';
    const input = document.createElement('input');
    input.type = 'date';
    el.append(check, input);
    return el;
  },
  web: () => {
    const el = document.createElement('iframe');
    el.className = 'ctl web';
    el.setAttribute('sandbox', '');
    return el;
  },
};

function div(className) {
  const el = document.createElement('div');
  el.className = className;
  return el;
}

function button(text, name) {
  const el = document.createElement('button');
  el.type = 'button';
  el.textContent = text;
  el.name = name;
  el.tabIndex = -1;
  return el;
}

function toggle(type) {
  const el = document.createElement('label');
  el.className = 'ctl check';
  const input = document.createElement('input');
  input.type = type;
  el.append(input, document.createElement('span'));
  return el;
}

function place(el, c, parentKind) {
  if (c.kind === 'sheet' || c.kind === 'form') return;
  el.style.left = c.x + 'px';
  el.style.top = c.y + (parentKind === 'group' || parentKind === 'radiogroup' ? 0 : 0) + 'px';
  el.style.width = c.w + 'px';
  el.style.height = c.h + 'px';
}

// The element of control `c` under `parent`, made or brought up to date.
function renderControl(c, formId, parentKind) {
  let el = elements.get(c.id);
  if (!el || el.dataset.kind !== c.kind) {
    el = (kinds[c.kind] || kinds.panel)();
    el.dataset.kind = c.kind;
    el.dataset.id = c.id;
    el.dataset.form = formId;
    if (c.name) el.dataset.name = c.name;
    elements.set(c.id, el);
  }
  el.classList.toggle('disabled', !!c.disabled);
  if (c.hint) {
    el.title = c.hint;
    el.dataset.hint = '1';
  } else {
    delete el.dataset.hint;
  }
  if (c.menu) el.dataset.popup = JSON.stringify(c.menu); else delete el.dataset.popup;
  place(el, c, parentKind);
  (update[c.kind] || update.panel)(el, c, formId);
  return el;
}

function syncChildren(container, controls, formId, kind) {
  const wanted = (controls || []).map((c) => renderControl(c, formId, kind));
  const keep = new Set(wanted);
  [...container.children].forEach((child) => {
    if (child.dataset.id && !keep.has(child)) child.remove();
  });
  wanted.forEach((el) => { if (el.parentNode !== container) container.append(el); });
}

function editable(el, c, formId) {
  if (!el.dataset.wired) {
    el.dataset.wired = '1';
    el.addEventListener('input', () => { el.dataset.dirty = '1'; });
    el.addEventListener('change', () => flushText(el));
  }
  el.readOnly = !!c.readonly;
  el.disabled = !!c.disabled;
  if (c.max) el.maxLength = c.max; else el.removeAttribute('maxlength');
  // What the person is typing stays until it is sent.
  if (!(el.dataset.dirty && document.activeElement === el) && el.value !== c.text) {
    el.value = c.text;
    delete el.dataset.dirty;
  }
}

function flushText(el) {
  if (!el.dataset.dirty) return;
  delete el.dataset.dirty;
  act(+el.dataset.form, +(el.dataset.id || el.closest('[data-id]').dataset.id), 'text', { value: el.value });
}

const update = {
  form(el, c, formId) { el.style.width = c.w + 'px'; el.style.height = c.h + 'px'; syncChildren(el, c.controls, formId, 'form'); },
  panel(el, c, formId) { syncChildren(el, c.controls, formId, 'panel'); },
  sheet(el, c, formId) { syncChildren(el, c.controls, formId, 'sheet'); },
  statusbar(el, c) { el.textContent = c.panels && c.panels.length ? c.panels.join('  |  ') : c.text; },
  label(el, c) { setCaption(el, c.caption); el.classList.toggle('right', c.align === 'right'); el.classList.toggle('center', c.align === 'center'); },
  group(el, c, formId) { setCaption(el.firstChild, c.caption); syncChildren(el, c.controls, formId, 'group'); },
  edit: editable,
  memo: editable,
  button(el, c) {
    setCaption(el, c.caption);
    el.disabled = !!c.disabled;
    el.classList.toggle('default', !!c.default);
    el.dataset.cancel = c.cancel ? '1' : '';
  },
  check(el, c) { el.firstChild.checked = !!c.checked; el.firstChild.disabled = !!c.disabled; setCaption(el.lastChild, c.caption); },
  radio(el, c) { el.firstChild.checked = !!c.checked; el.firstChild.disabled = !!c.disabled; setCaption(el.lastChild, c.caption); },
  radiogroup(el, c) {
    setCaption(el.firstChild, c.caption);
    const key = JSON.stringify([c.items, c.index, c.columns, c.disabled]);
    if (el.dataset.key === key) return;
    el.dataset.key = key;
    el.style.gridTemplateColumns = `repeat(${c.columns || 1}, auto)`;
    [...el.querySelectorAll('label')].forEach((l) => l.remove());
    c.items.forEach((item, i) => {
      const label = document.createElement('label');
      label.className = 'check';
      const input = document.createElement('input');
      input.type = 'radio';
      input.checked = i === c.index;
      input.disabled = !!c.disabled;
      input.dataset.index = i;
      label.append(input, ...captionNodes(item));
      el.append(label);
    });
  },
  combo(el, c) {
    const key = JSON.stringify([c.items, c.list]);
    if (el.dataset.key !== key) {
      el.dataset.key = key;
      el.replaceChildren();
      const select = document.createElement('select');
      select.className = 'pick';
      select.append(new Option('', '-1'));
      c.items.forEach((item, i) => select.append(new Option(item, String(i))));
      if (c.list) {
        select.style.cssText = 'width:100%;height:100%;font:inherit';
        el.append(select);
      } else {
        const input = document.createElement('input');
        input.type = 'text';
        input.style.cssText = 'position:absolute;left:0;top:0;bottom:0;right:18px;width:calc(100% - 18px);font:inherit;border:1px solid #7f9db9';
        select.style.cssText = 'position:absolute;right:0;top:0;bottom:0;width:100%;font:inherit;z-index:0';
        input.style.zIndex = 1;
        input.addEventListener('input', () => { input.dataset.dirty = '1'; });
        input.addEventListener('change', () => flushText(input));
        input.dataset.form = el.dataset.form;
        el.append(select, input);
      }
    }
    const select = el.querySelector('select');
    select.disabled = !!c.disabled;
    select.value = String(c.index);
    const input = el.querySelector('input');
    if (input) {
      input.disabled = !!c.disabled;
      if (c.max) input.maxLength = c.max;
      if (!(input.dataset.dirty && document.activeElement === input)) input.value = c.text;
    }
  },
  list(el, c) {
    const key = JSON.stringify([c.columns, c.rows, c.selected, c.checked]);
    if (el.dataset.key === key) return;
    el.dataset.key = key;
    el.tabIndex = 0;
    el.setAttribute('aria-multiselectable', c.multi ? 'true' : 'false');
    const table = document.createElement('table');
    const colgroup = document.createElement('colgroup');
    const head = document.createElement('tr');
    c.columns.forEach((column, i) => {
      const col = document.createElement('col');
      col.style.width = column.width + 'px';
      colgroup.append(col);
      const th = document.createElement('th');
      th.textContent = column.caption;
      th.dataset.column = i;
      head.append(th);
    });
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    const selected = new Set(c.selected);
    const checked = new Set(c.checked || []);
    c.rows.forEach((row, r) => {
      const tr = document.createElement('tr');
      tr.dataset.row = r;
      if (selected.has(r)) tr.className = 'selected';
      row.forEach((text, i) => {
        const td = document.createElement('td');
        if (i === 0 && c.checked) {
          const box = document.createElement('input');
          box.type = 'checkbox';
          box.checked = checked.has(r);
          box.className = 'rowcheck';
          td.append(box);
        }
        td.append(document.createTextNode(text));
        tr.append(td);
      });
      tbody.append(tr);
    });
    table.append(colgroup, thead, tbody);
    el.replaceChildren(table);
  },
  listbox(el, c) {
    const key = JSON.stringify(c.items);
    if (el.dataset.key !== key) {
      el.dataset.key = key;
      el.replaceChildren(...c.items.map((item, i) => new Option(item, String(i))));
    }
    el.value = String(c.index);
    el.disabled = !!c.disabled;
  },
  tree(el, c) {
    const key = JSON.stringify(c.nodes);
    if (el.dataset.key === key) return;
    el.dataset.key = key;
    el.tabIndex = 0;
    const build = (nodes) => {
      const ul = document.createElement('ul');
      nodes.forEach((node) => {
        const li = document.createElement('li');
        const twisty = document.createElement('span');
        twisty.className = 'twisty';
        twisty.textContent = node.c ? (node.x ? '▾' : '▸') : '';
        twisty.dataset.path = node.p;
        twisty.dataset.expanded = node.x ? '1' : '';
        const text = document.createElement('span');
        text.className = 'node' + (node.s ? ' selected' : '');
        text.textContent = node.t;
        text.dataset.path = node.p;
        li.append(twisty, text);
        if (node.c && node.x) li.append(build(node.c));
        ul.append(li);
      });
      return ul;
    };
    el.replaceChildren(build(c.nodes));
  },
  pages(el, c, formId) {
    const bar = el.firstChild;
    const key = JSON.stringify([c.tabs, c.index]);
    if (bar.dataset.key !== key) {
      bar.dataset.key = key;
      bar.replaceChildren();
      c.tabs.forEach((tab, i) => {
        if (!tab.visible) return;
        const b = document.createElement('button');
        b.type = 'button';
        b.setAttribute('role', 'tab');
        b.dataset.tab = i;
        b.className = i === c.index ? 'active' : '';
        b.append(...captionNodes(tab.caption));
        bar.append(b);
      });
    }
    const sheets = (c.controls || []).filter((s) => s.kind === 'sheet');
    const wanted = sheets.map((s) => renderControl(s, formId, 'pages'));
    [...el.children].forEach((child) => { if (child !== bar && !wanted.includes(child)) child.remove(); });
    wanted.forEach((s) => { if (s.parentNode !== el) el.append(s); });
  },
  updown(el, c) {
    el.firstChild.disabled = el.lastChild.disabled = !!c.disabled;
    el.title = `${c.position} (${c.min}–${c.max})`;
  },
  date(el, c) {
    const [check, input] = el.children;
    check.hidden = !c.checkbox;
    check.checked = c.checked !== false;
    input.disabled = !!c.disabled || (c.checkbox && !c.checked);
    const value = c.date && c.date.length === 8 ? `${c.date.slice(0, 4)}-${c.date.slice(4, 6)}-${c.date.slice(6)}` : '';
    if (document.activeElement !== input) input.value = value;
  },
  web(el, c, formId) {
    const src = `/api/web?form=${formId}&control=${c.id}&v=${c.page}`;
    if (el.dataset.src !== src) { el.dataset.src = src; el.src = src; }
  },
};

// ---- What the person does on a form, sent as actions ----

function controlOf(target) {
  const el = target.closest('[data-id]');
  return el && el.dataset.kind !== 'form' ? el : null;
}

function focusedId(formId) {
  if (!snapshot) return 0;
  const form = frontForms().find((f) => f.id === formId);
  return form ? form.focus : 0;
}

// Forms the person can work now: the innermost modal form, else every docked form.
function frontForms() {
  const dialogs = snapshot.dialogs;
  if (dialogs.length) return dialogs[dialogs.length - 1].kind === 'form' ? [dialogs[dialogs.length - 1].form] : [];
  return snapshot.forms;
}

function flushDirty() {
  document.querySelectorAll('[data-dirty]').forEach(flushText);
}

document.addEventListener('focusin', (e) => {
  if (programmaticFocus) return;
  const el = controlOf(e.target);
  if (!el || el.closest('#dialogs .box, #dialogs .files')) return;
  const id = +el.dataset.id;
  const formId = +el.dataset.form;
  if (id === focusedId(formId)) return;
  if (['label', 'panel', 'sheet', 'group', 'statusbar', 'web'].includes(el.dataset.kind)) return;
  act(formId, id, 'focus');
});

document.addEventListener('click', (e) => {
  const el = controlOf(e.target);
  if (!el || !el.closest('.form')) return;
  const formId = +el.dataset.form;
  const id = +el.dataset.id;
  const kind = el.dataset.kind;
  if (kind === 'button') {
    flushDirty();
    act(formId, id, 'click');
  } else if (kind === 'check' || kind === 'radio') {
    e.preventDefault();
    flushDirty();
    act(formId, id, 'click');
  } else if (kind === 'radiogroup' && e.target.dataset.index !== undefined) {
    e.preventDefault();
    act(formId, id, 'pick', { index: +e.target.dataset.index });
  } else if (kind === 'list') {
    const th = e.target.closest('th');
    if (th) return act(formId, id, 'column', { index: +th.dataset.column });
    const tr = e.target.closest('tr[data-row]');
    if (!tr) return;
    if (e.target.classList.contains('rowcheck')) {
      e.preventDefault();
      return act(formId, id, 'checkrow', { index: +tr.dataset.row });
    }
    flushDirty();
    act(formId, id, 'pick', { index: +tr.dataset.row, shift: e.shiftKey, ctrl: e.ctrlKey || e.metaKey });
  } else if (kind === 'tree') {
    if (e.target.classList.contains('twisty') && e.target.textContent) {
      act(formId, id, 'expand', { path: e.target.dataset.path, value: !e.target.dataset.expanded });
    } else if (e.target.classList.contains('node')) {
      act(formId, id, 'node', { path: e.target.dataset.path });
    }
  } else if (kind === 'pages' && e.target.closest('.tabbar button')) {
    flushDirty();
    act(formId, id, 'pick', { index: +e.target.closest('.tabbar button').dataset.tab });
  } else if (kind === 'updown' && e.target.name) {
    act(formId, id, 'updown', { up: e.target.name === 'up' });
  } else if (kind === 'date' && e.target.type === 'checkbox') {
    e.preventDefault();
    const input = el.querySelector('input[type=date]');
    act(formId, id, 'date', { checked: !e.target.checked ? false : true, value: input.value.replaceAll('-', '') });
  }
});

document.addEventListener('dblclick', (e) => {
  const el = controlOf(e.target);
  if (!el || !el.closest('.form')) return;
  const tr = e.target.closest('tr[data-row]');
  if (el.dataset.kind === 'list' && tr) act(+el.dataset.form, +el.dataset.id, 'dblclick', { index: +tr.dataset.row });
  if (el.dataset.kind === 'listbox') act(+el.dataset.form, +el.dataset.id, 'dblclick', { index: el.selectedIndex });
  if (el.dataset.kind === 'edit' || el.dataset.kind === 'memo') {
    flushDirty();
    act(+el.dataset.form, +el.dataset.id, 'dblclick');
  }
});

// ---- A control's pop-up menu, opened by a right click ----

// The menu open now: { menu, formId, id }. Its entries follow every snapshot, so that an entry
// the form enables for the row just selected shows enabled.
let openPopup = null;

function closePopup() {
  document.querySelectorAll('.popup-menu').forEach((menu) => menu.remove());
  openPopup = null;
}

function fillPopup() {
  const current = elements.get(openPopup.id);
  if (!current || !current.dataset.popup || !current.isConnected) { closePopup(); return; }
  const { menu, formId, id } = openPopup;
  if (menu.dataset.entries === current.dataset.popup) return;
  menu.dataset.entries = current.dataset.popup;
  menu.replaceChildren(...JSON.parse(current.dataset.popup).map((entry) => {
    const item = div('menu-item' + (entry.disabled ? ' disabled' : ''));
    item.setAttribute('role', 'menuitem');
    item.append(...captionNodes(entry.caption));
    if (!entry.disabled) {
      item.addEventListener('click', (ev) => {
        ev.stopPropagation();
        closePopup();
        act(formId, id, 'menu', { index: entry.index });
      });
    }
    return item;
  }));
}

document.addEventListener('contextmenu', (e) => {
  closePopup();
  const el = controlOf(e.target);
  if (!el || !el.closest('.form') || !el.dataset.popup) return;
  e.preventDefault();
  const formId = +el.dataset.form;
  const id = +el.dataset.id;
  flushDirty();
  // As on the desktop, a right click on a row that is not selected selects it first.
  const tr = el.dataset.kind === 'list' ? e.target.closest('tr[data-row]') : null;
  if (tr && !tr.classList.contains('selected')) act(formId, id, 'pick', { index: +tr.dataset.row });
  const menu = div('menu-list popup-menu');
  menu.setAttribute('role', 'menu');
  menu.style.left = e.clientX + 'px';
  menu.style.top = e.clientY + 'px';
  document.body.append(menu);
  openPopup = { menu, formId, id };
  fillPopup();
});

document.addEventListener('click', (e) => { if (!e.target.closest('.popup-menu')) closePopup(); });
// Escape closes an open pop-up menu and goes no further (the form would take it as its cancel).
document.addEventListener('keydown', (e) => {
  if (e.key !== 'Escape' || !document.querySelector('.popup-menu')) return;
  e.preventDefault();
  e.stopPropagation();
  closePopup();
}, true);

document.addEventListener('change', (e) => {
  const el = controlOf(e.target);
  if (!el || !el.closest('.form')) return;
  const formId = +el.dataset.form;
  const id = +el.dataset.id;
  if (el.dataset.kind === 'combo' && e.target.tagName === 'SELECT') {
    if (+e.target.value >= 0) act(formId, id, 'pick', { index: +e.target.value });
  } else if (el.dataset.kind === 'listbox') {
    act(formId, id, 'pick', { index: el.selectedIndex });
  } else if (el.dataset.kind === 'date' && e.target.type === 'date') {
    act(formId, id, 'date', { value: e.target.value.replaceAll('-', '') });
  }
});

document.addEventListener('keydown', (e) => {
  const el = controlOf(e.target);
  if (!el || !el.closest('.form') || e.altKey || e.ctrlKey) return;
  const formId = +el.dataset.form;
  if (e.key === 'Tab') {
    // The form's own tab order decides where the focus goes.
    e.preventDefault();
    flushDirty();
    act(formId, 0, 'key', { key: 9, shift: e.shiftKey });
  } else if (e.key === 'Enter' && el.dataset.kind !== 'memo' && el.dataset.kind !== 'button') {
    e.preventDefault();
    flushDirty();
    act(formId, 0, 'key', { key: 13 });
  } else if (e.key === 'Escape') {
    e.preventDefault();
    flushDirty();
    act(formId, 0, 'key', { key: 27 });
  }
});

// ---- Docked forms as tabs ----

function renderForms() {
  const tabs = document.getElementById('tabs');
  const workspace = document.getElementById('workspace');
  tabs.replaceChildren(...snapshot.forms.map((form) => {
    const tab = div('doc-tab' + (form.id === snapshot.active ? ' active' : ''));
    tab.setAttribute('role', 'tab');
    tab.textContent = form.caption;
    const close = document.createElement('button');
    close.className = 'close';
    close.textContent = '×';
    close.title = 'close';
    close.addEventListener('click', (e) => { e.stopPropagation(); act(form.id, 0, 'close'); });
    tab.append(close);
    tab.addEventListener('click', () => act(form.id, 0, 'activate'));
    return tab;
  }));
  const active = snapshot.forms.find((f) => f.id === snapshot.active);
  document.getElementById('empty').hidden = !!active;
  [...workspace.querySelectorAll(':scope > .form')].forEach((f) => {
    if (!active || +f.dataset.id !== active.id) f.remove();
  });
  if (active) {
    const el = renderControl(active, active.id, 'workspace');
    if (el.parentNode !== workspace) workspace.append(el);
  }
}

// ---- Dialogs ----

// The mark of a message box, drawn by the style sheet (no emoji font is needed).
const icons = { error: '✕', warning: '!', question: '?', information: 'i' };

// What the system draws itself (message box buttons, file dialogs, the calendar) speaks the
// system's language: English on an English system (code page 437), else Chinese.
const systemTexts = {
  zh: {
    ok: '确定', cancel: '取消', yes: '是(Y)', no: '否(N)', date: '日期', open: '打开', save: '保存',
    saveAs: '另存为', upload: '本机文件:',
  },
  en: {
    ok: 'OK', cancel: 'Cancel', yes: 'Yes', no: 'No', date: 'Date', open: 'Open', save: 'Save',
    saveAs: 'Save As', upload: 'From this computer:',
  },
};
const systemText = (key) => systemTexts[snapshot && snapshot.system === 'en' ? 'en' : 'zh'][key];

function windowFrame(title, onClose) {
  const backdrop = div('backdrop');
  const win = div('window');
  win.setAttribute('role', 'dialog');
  win.setAttribute('aria-modal', 'true');
  const bar = div('titlebar');
  const caption = document.createElement('span');
  caption.textContent = title;
  bar.append(caption);
  if (onClose) {
    const close = document.createElement('button');
    close.textContent = '×';
    close.title = 'close';
    close.addEventListener('click', onClose);
    bar.append(close);
  }
  win.append(bar);
  backdrop.append(win);
  return { backdrop, win };
}

function renderDialogs() {
  const host = document.getElementById('dialogs');
  const keep = new Set();
  snapshot.dialogs.forEach((dialog, index) => {
    const key = 'dialog-' + dialog.id;
    keep.add(key);
    let frame = document.getElementById(key);
    if (!frame) {
      frame = buildDialog(dialog);
      frame.id = key;
      host.append(frame);
      const first = frame.querySelector('.buttons button');
      if (first && dialog.kind === 'box') first.focus();
    }
    frame.style.zIndex = 100 + index;
    if (dialog.kind === 'form') {
      const el = renderControl(dialog.form, dialog.form.id, 'dialog');
      const body = frame.querySelector('.body');
      if (el.parentNode !== body) body.replaceChildren(el);
      frame.querySelector('.titlebar span').textContent = dialog.form.caption;
    }
  });
  [...host.children].forEach((child) => { if (!keep.has(child.id)) child.remove(); });
}

function buildDialog(dialog) {
  if (dialog.kind === 'box') {
    const cancel = dialog.buttons.includes('cancel') ? () => post('/api/answer', { dialog: dialog.id, answer: 'cancel' }) : null;
    const { backdrop, win } = windowFrame(dialog.caption || 'OvCredit', cancel);
    win.classList.add('box');
    const body = div('body');
    const icon = div('icon' + (dialog.icon ? ' ' + dialog.icon : ''));
    icon.textContent = icons[dialog.icon] || '';
    const text = div('text');
    text.textContent = dialog.text;
    body.append(icon, text);
    const buttons = div('buttons');
    dialog.buttons.forEach((answer) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = systemText(answer);
      b.dataset.answer = answer;
      b.addEventListener('click', () => post('/api/answer', { dialog: dialog.id, answer }));
      buttons.append(b);
    });
    win.append(body, buttons);
    win.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && cancel) { e.preventDefault(); cancel(); }
    });
    return backdrop;
  }
  if (dialog.kind === 'form') {
    const { backdrop, win } = windowFrame(dialog.form.caption, () => act(dialog.form.id, 0, 'close'));
    win.append(div('body'));
    return backdrop;
  }
  if (dialog.kind === 'date') {
    const cancel = () => post('/api/answer', { dialog: dialog.id, cancel: true });
    const { backdrop, win } = windowFrame(systemText('date'), cancel);
    const body = div('body');
    const input = document.createElement('input');
    input.type = 'date';
    if (dialog.date.length === 8) input.value = `${dialog.date.slice(0, 4)}-${dialog.date.slice(4, 6)}-${dialog.date.slice(6)}`;
    body.append(input);
    const buttons = div('buttons');
    const ok = document.createElement('button');
    ok.textContent = systemText('ok');
    ok.addEventListener('click', () => post('/api/answer', { dialog: dialog.id, date: input.value.replaceAll('-', '') }));
    const no = document.createElement('button');
    no.textContent = systemText('cancel');
    no.addEventListener('click', cancel);
    buttons.append(ok, no);
    win.append(body, buttons);
    return backdrop;
  }
  return buildFileDialog(dialog);
}

// A file dialog: folders of the client, the files that match the chosen type, a name; an open
// dialog also takes a file from the person's own machine.
function buildFileDialog(dialog) {
  const cancel = () => post('/api/answer', { dialog: dialog.id, cancel: true });
  const { backdrop, win } = windowFrame(dialog.title || systemText(dialog.save ? 'saveAs' : 'open'), cancel);
  win.classList.add('files');
  const body = div('body');
  // Opens where the module asked when that is inside a client folder.
  const where = dialog.start ? { folder: dialog.start.folder, path: dialog.start.path } : { folder: 0, path: '' };
  const folderRow = div('row');
  const folderSelect = document.createElement('select');
  folderSelect.name = 'folder';
  dialog.folders.forEach((name, i) => folderSelect.append(new Option(name, String(i))));
  folderSelect.value = String(where.folder);
  const up = document.createElement('button');
  up.textContent = '↑';
  up.title = 'up';
  const pathText = document.createElement('span');
  folderRow.append(folderSelect, up, pathText);
  const listing = div('listing');
  const nameRow = div('row');
  const nameInput = document.createElement('input');
  nameInput.type = 'text';
  nameInput.name = 'filename';
  nameInput.value = dialog.name || '';
  const filterSelect = document.createElement('select');
  dialog.filters.forEach((f, i) => filterSelect.append(new Option(f.name, String(i))));
  nameRow.append(nameInput, filterSelect);
  body.append(folderRow, listing, nameRow);
  if (!dialog.save) {
    const uploadRow = div('row');
    const label = document.createElement('span');
    label.textContent = systemText('upload');
    const file = document.createElement('input');
    file.type = 'file';
    file.name = 'upload';
    file.addEventListener('change', () => {
      if (!file.files.length) return;
      const q = new URLSearchParams({ dialog: dialog.id, name: file.files[0].name });
      chain = chain.then(() => fetch(`/api/upload?${q}`, { method: 'POST', body: file.files[0] })
        .then((r) => r.json()).then((a) => { if (a.error) note(a.error); }));
    });
    uploadRow.append(label, file);
    body.append(uploadRow);
  }
  const buttons = div('buttons');
  const ok = document.createElement('button');
  ok.textContent = systemText(dialog.save ? 'save' : 'open');
  ok.addEventListener('click', () => {
    const names = nameInput.value.split(';').map((n) => n.trim()).filter(Boolean);
    post('/api/answer', { dialog: dialog.id, folder: where.folder, path: where.path, names });
  });
  const no = document.createElement('button');
  no.textContent = systemText('cancel');
  no.addEventListener('click', cancel);
  buttons.append(ok, no);
  win.append(body, buttons);

  const matches = (name) => {
    const filter = dialog.filters[+filterSelect.value];
    if (!filter) return true;
    return filter.patterns.split(';').some((p) => {
      const re = new RegExp('^' + p.trim().replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.') + '$', 'i');
      return re.test(name);
    });
  };
  const load = async () => {
    pathText.textContent = '/' + where.path;
    const q = new URLSearchParams({ dialog: dialog.id, folder: where.folder, path: where.path });
    const entries = await fetch('/api/folder?' + q).then((r) => r.json()).catch(() => []);
    const table = document.createElement('table');
    (Array.isArray(entries) ? entries : []).forEach((entry) => {
      if (!entry.dir && !matches(entry.name)) return;
      const tr = document.createElement('tr');
      const td = document.createElement('td');
      td.textContent = (entry.dir ? '📁 ' : '') + entry.name;
      const size = document.createElement('td');
      size.textContent = entry.dir ? '' : entry.size;
      tr.append(td, size);
      tr.addEventListener('click', () => {
        if (entry.dir) return;
        table.querySelectorAll('tr').forEach((r) => r.classList.remove('selected'));
        tr.classList.add('selected');
        nameInput.value = entry.name;
      });
      tr.addEventListener('dblclick', () => {
        if (entry.dir) { where.path = where.path ? where.path + '/' + entry.name : entry.name; load(); } else ok.click();
      });
      table.append(tr);
    });
    listing.replaceChildren(table);
  };
  folderSelect.addEventListener('change', () => { where.folder = +folderSelect.value; where.path = ''; load(); });
  filterSelect.addEventListener('change', load);
  up.addEventListener('click', () => { where.path = where.path.split('/').slice(0, -1).join('/'); load(); });
  load();
  return backdrop;
}

// ---- Files offered to the browser: print previews, opened and saved files ----

function renderDocuments() {
  const bar = document.getElementById('documents');
  bar.replaceChildren(...snapshot.documents.slice(-6).map((doc) => {
    const a = document.createElement('a');
    a.href = `/api/doc?id=${doc.id}` + (doc.kind === 'saved' ? '&download=1' : '');
    a.target = '_blank';
    a.textContent = `${doc.kind === 'saved' ? '⤓' : '📄'} ${doc.title}`;
    a.dataset.doc = doc.id;
    return a;
  }));
  const known = shownDocuments;
  shownDocuments = new Set(snapshot.documents.map((d) => d.id));
  if (!known) return;  // a reload shows no old preview again
  snapshot.documents.filter((d) => !known.has(d.id) && d.kind !== 'saved').forEach(showPreview);
}

function showPreview(doc) {
  const frame = windowFrame(doc.title, () => frame.backdrop.remove());
  frame.win.classList.add('preview');
  frame.backdrop.classList.add('preview-window');
  frame.backdrop.dataset.doc = doc.id;
  const body = div('body');
  if (doc.name.toLowerCase().endsWith('.pdf')) {
    const iframe = document.createElement('iframe');
    iframe.src = `/api/doc?id=${doc.id}`;
    iframe.title = doc.title;
    body.append(iframe);
  }
  const buttons = div('buttons');
  const open = document.createElement('a');
  open.href = `/api/doc?id=${doc.id}`;
  open.target = '_blank';
  open.textContent = '打开 ' + doc.name;
  const save = document.createElement('a');
  save.href = `/api/doc?id=${doc.id}&download=1`;
  save.textContent = '下载';
  const close = document.createElement('button');
  close.textContent = '关闭';
  close.addEventListener('click', () => frame.backdrop.remove());
  buttons.append(open, save, close);
  frame.win.append(body, buttons);
  document.body.append(frame.backdrop);
}

// ---- One snapshot drawn ----

function apply(next) {
  if (!next || !next.menu) return;
  snapshot = next;
  buildMenu(next.menu);
  renderForms();
  renderDialogs();
  renderDocuments();
  showClippedLabels();
  if (openPopup) fillPopup();
  document.getElementById('status').textContent = next.status;
  const seen = new Set();
  document.querySelectorAll('[data-id]').forEach((el) => seen.add(+el.dataset.id));
  [...elements.keys()].forEach((id) => { if (!seen.has(id)) elements.delete(id); });
  placeFocus();
}

// A label whose text does not fit its box (a translation longer than the box the form gives it)
// shows the whole text when the pointer rests on it.
function showClippedLabels() {
  document.querySelectorAll('.form .label').forEach((el) => {
    if (el.dataset.hint) return;
    el.title = el.scrollWidth > el.clientWidth ? el.textContent : '';
  });
}

// The focus the form holds is where the browser's focus goes.
function placeFocus() {
  if (pending > 0) return;
  const forms = frontForms();
  const dialogs = snapshot.dialogs;
  if (dialogs.length && dialogs[dialogs.length - 1].kind !== 'form') return;
  const form = dialogs.length ? forms[0] : forms.find((f) => f.id === snapshot.active);
  if (!form || !form.focus) return;
  const el = elements.get(form.focus);
  if (!el) return;
  const target = el.matches('input, textarea, select, button, iframe') ? el
    : el.querySelector('input:not([hidden]), select, textarea, button') || el;
  if (document.activeElement === target || (el.contains(document.activeElement) && document.activeElement !== document.body)) return;
  programmaticFocus = true;
  target.focus();
  programmaticFocus = false;
}

listen();
