// The control renderers: each kind makes its element once and brings it up to date from its
// record (what ovhost describes of the control). What the person does on them is sent by
// pointer.js and keys.js.
import { captionNodes, div, setCaption } from './captions.js';
import * as edits from './edits.js';
import * as list from './list.js';
import * as webView from './web_view.js';

function input(type, className) {
  const el = document.createElement('input');
  el.type = type;
  if (className) el.className = className;
  return el;
}

function arrow(text, name) {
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
  el.append(input(type), document.createElement('span'));
  return el;
}

function editable(tag) {
  const el = document.createElement(tag);
  if (tag === 'input') el.type = 'text';
  el.className = 'ctl';
  edits.track(el);
  return el;
}

const make = {
  form: () => div('form'),
  panel: () => div('ctl panel'),
  sheet: () => div('sheet'),
  label: () => div('ctl label'),
  statusbar: () => div('ctl statusbar'),
  group: () => { const el = div('ctl group'); el.append(div('legend')); return el; },
  edit: () => editable('input'),
  memo: () => editable('textarea'),
  button: () => { const el = document.createElement('button'); el.type = 'button'; el.className = 'ctl'; return el; },
  check: () => toggle('checkbox'),
  radio: () => toggle('radio'),
  radiogroup: () => { const el = div('ctl radiogroup'); el.setAttribute('role', 'radiogroup'); el.append(div('legend')); return el; },
  combo: () => div('ctl combo'),
  list: list.make,
  listbox: () => { const el = document.createElement('select'); el.className = 'ctl'; el.size = 4; return el; },
  tree: () => { const el = div('ctl tree'); el.tabIndex = 0; el.setAttribute('role', 'tree'); return el; },
  pages: () => { const el = div('ctl pages'); el.append(div('tabbar')); return el; },
  updown: () => { const el = div('ctl updown'); el.append(arrow('▲', 'up'), arrow('▼', 'down')); return el; },
  date: () => { const el = div('ctl date'); el.append(input('checkbox'), input('date')); return el; },
  web: webView.make,
};

export function create(kind) {
  return (make[kind] || make.panel)();
}

// Position and what every kind shares.
export function common(el, c) {
  if (c.kind !== 'sheet' && c.kind !== 'form') {
    el.style.left = c.x + 'px';
    el.style.top = c.y + 'px';
    el.style.width = c.w + 'px';
    // A label is never lower than its font needs: translated captions keep their descenders.
    el.style.height = (c.kind === 'label' ? Math.max(c.h, 17) : c.h) + 'px';
  }
  el.classList.toggle('disabled', !!c.disabled);
  if (c.hint) { el.title = c.hint; el.dataset.hint = '1'; } else { delete el.dataset.hint; }
}

function text(el, c) {
  el.readOnly = !!c.readonly;
  el.disabled = !!c.disabled;
  if (c.max) el.maxLength = c.max; else el.removeAttribute('maxlength');
  edits.show(el, c.text);
}

function check(el, c) {
  el.firstChild.checked = !!c.checked;
  el.firstChild.disabled = !!c.disabled;
  setCaption(el.lastChild, c.caption);
}

const update = {
  form(el, c) { el.style.width = c.w + 'px'; el.style.height = c.h + 'px'; },
  statusbar(el, c) { el.textContent = c.panels && c.panels.length ? c.panels.join('  |  ') : c.text; },
  label(el, c) {
    setCaption(el, c.caption);
    el.classList.toggle('right', c.align === 'right');
    el.classList.toggle('center', c.align === 'center');
  },
  group(el, c) { setCaption(el.firstChild, c.caption); },
  edit: text,
  memo: text,
  button(el, c) {
    setCaption(el, c.caption);
    el.disabled = !!c.disabled;
    el.classList.toggle('default', !!c.default);
    el.classList.toggle('flat', !!c.flat);
  },
  check,
  radio: check,
  radiogroup(el, c) {
    setCaption(el.firstChild, c.caption);
    el.style.gridTemplateColumns = `repeat(${c.columns || 1}, auto)`;
    [...el.querySelectorAll('label')].forEach((l) => l.remove());
    c.items.forEach((item, i) => {
      const label = document.createElement('label');
      label.className = 'check';
      const radio = input('radio');
      radio.checked = i === c.index;
      radio.disabled = !!c.disabled;
      radio.dataset.index = i;
      label.append(radio, ...captionNodes(item));
      el.append(label);
    });
  },
  combo(el, c) {
    const key = JSON.stringify([c.items, c.list]);
    if (el.dataset.items !== key) {
      el.dataset.items = key;
      const select = document.createElement('select');
      select.className = 'pick';
      select.append(new Option('', '-1'));
      c.items.forEach((item, i) => select.append(new Option(item, String(i))));
      if (c.list) {
        el.replaceChildren(select);
      } else {
        const field = input('text', 'combo-text');
        edits.track(field);
        el.replaceChildren(select, field);
      }
    }
    const select = el.querySelector('select');
    select.disabled = !!c.disabled;
    select.value = String(c.index);
    const field = el.querySelector('input');
    if (field) {
      field.disabled = !!c.disabled;
      if (c.max) field.maxLength = c.max;
      edits.show(field, c.text);
    }
  },
  list: list.update,
  listbox(el, c) {
    const key = JSON.stringify(c.items);
    if (el.dataset.items !== key) {
      el.dataset.items = key;
      el.replaceChildren(...c.items.map((item, i) => new Option(item, String(i))));
    }
    el.value = String(c.index);
    el.disabled = !!c.disabled;
  },
  tree(el, c) {
    const build = (nodes) => {
      const ul = document.createElement('ul');
      nodes.forEach((node) => {
        const li = document.createElement('li');
        const twisty = document.createElement('span');
        twisty.className = 'twisty';
        twisty.textContent = node.c ? (node.x ? '▾' : '▸') : '';
        twisty.dataset.path = node.p;
        twisty.dataset.expanded = node.x ? '1' : '';
        const label = document.createElement('span');
        label.className = 'node' + (node.s ? ' selected' : '');
        label.textContent = node.t;
        label.dataset.path = node.p;
        li.append(twisty, label);
        if (node.c && node.x) li.append(build(node.c));
        ul.append(li);
      });
      return ul;
    };
    el.replaceChildren(build(c.nodes));
    const selected = el.querySelector('.node.selected');
    if (selected) selected.scrollIntoView({ block: 'nearest' });
  },
  pages(el, c) {
    const bar = el.firstChild;
    bar.replaceChildren();
    c.tabs.forEach((tab, i) => {
      if (!tab.visible) return;
      const b = document.createElement('button');
      b.type = 'button';
      b.setAttribute('role', 'tab');
      b.dataset.tab = i;
      b.tabIndex = -1;
      b.className = i === c.index ? 'active' : '';
      b.append(...captionNodes(tab.caption));
      bar.append(b);
    });
  },
  updown(el, c) {
    el.firstChild.disabled = el.lastChild.disabled = !!c.disabled;
    el.title = `${c.position} (${c.min}–${c.max})`;
  },
  date(el, c) {
    const [box, field] = el.children;
    box.hidden = !c.checkbox;
    box.checked = c.checked !== false;
    field.disabled = !!c.disabled || (c.checkbox && !c.checked);
    const value = c.date && c.date.length === 8 ? `${c.date.slice(0, 4)}-${c.date.slice(4, 6)}-${c.date.slice(6)}` : '';
    if (document.activeElement !== field) field.value = value;
  },
  web: webView.update,
};

export function refresh(el, c) {
  common(el, c);
  const fn = update[c.kind];
  if (fn) fn(el, c);
}

// The element the browser's focus goes to for control element `el`.
export function focusTarget(el) {
  if (el.matches('input, textarea, select, button, iframe')) return el;
  if (el.dataset.kind === 'combo') return el.querySelector('input') || el.querySelector('select');
  if (el.dataset.kind === 'list' || el.dataset.kind === 'tree') return el;
  return el.querySelector('input:not([hidden]), select, textarea, button') || el;
}
