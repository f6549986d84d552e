// The module's menu bar, exactly as GetConfig gives it, and the pop-up menus of controls.
import { accessKey, captionNodes, div } from './captions.js';
import { act, send } from './queue.js';
import { record } from './store.js';
import { inTurn } from './turns.js';

const bar = () => document.getElementById('menubar');

export function drawMenu(entries) {
  const key = JSON.stringify(entries);
  if (bar().dataset.menu === key) return;
  bar().dataset.menu = key;
  bar().replaceChildren();
  const stack = [{ depth: -1, list: null }];
  entries.forEach((entry, index) => {
    while (stack.length > 1 && stack[stack.length - 1].depth >= entry.depth) stack.pop();
    const parent = stack[stack.length - 1];
    const hasChildren = index + 1 < entries.length && entries[index + 1].depth > entry.depth;
    if (entry.separator && entry.depth > 0) {
      parent.list.append(div('menu-sep'));
      return;
    }
    const item = div(entry.depth === 0 ? 'menu-top'
      : 'menu-item' + (entry.enabled ? '' : ' disabled') + (hasChildren ? ' sub' : ''));
    item.setAttribute('role', 'menuitem');
    item.dataset.key = accessKey(entry.caption);
    item.append(...captionNodes(entry.caption));
    (entry.depth === 0 ? bar() : parent.list).append(item);
    if (entry.depth === 0) {
      item.addEventListener('click', (e) => {
        if (e.target.closest('.menu-list')) return;
        const open = item.classList.contains('open');
        closeMenus();
        if (!open) openTop(item);
      });
      item.addEventListener('mouseenter', () => {
        if (bar().querySelector('.menu-top.open') && !item.classList.contains('open')) openTop(item);
      });
    } else if (entry.command && entry.enabled) {
      item.dataset.command = entry.command;
      item.addEventListener('click', (e) => {
        e.stopPropagation();
        closeMenus();
        inTurn(() => send({ to: 'menu', command: entry.command }));
      });
    }
    if (!hasChildren) return;
    const list = div('menu-list');
    list.setAttribute('role', 'menu');
    list.hidden = true;
    item.append(list);
    if (entry.depth > 0) {
      item.addEventListener('mouseenter', () => { list.hidden = false; });
      item.addEventListener('mouseleave', () => { list.hidden = true; });
      item.addEventListener('click', (e) => { e.stopPropagation(); list.hidden = false; });
    }
    stack.push({ depth: entry.depth, list });
  });
}

function openTop(top) {
  closeMenus();
  top.classList.add('open');
  const list = top.querySelector(':scope > .menu-list');
  if (list) list.hidden = false;
}

export function closeMenus() {
  document.querySelectorAll('.menu-top.open').forEach((m) => m.classList.remove('open'));
  document.querySelectorAll('.menu-list').forEach((l) => { l.hidden = true; });
  closePopup();
}

// The innermost list open in the menu bar, or null.
function openList() {
  const top = document.querySelector('.menu-top.open');
  if (!top) return null;
  const lists = [...top.querySelectorAll('.menu-list')].filter((l) => !l.hidden && l.offsetParent !== null);
  return lists.length ? lists[lists.length - 1] : null;
}

// Keys while a menu or pop-up menu is open. Answers whether it took the key.
export function menuKey(e) {
  const list = document.querySelector('.popup-menu') || openList();
  if (!list) return false;
  if (e.key === 'Escape') { closeMenus(); return true; }
  const item = [...list.children].find((i) => i.dataset && i.dataset.key && i.dataset.key === e.key.toLowerCase());
  if (item) item.click();
  return true;
}

// Alt+letter for the menu bar: opens the top entry with that access key.
export function openMenuByKey(letter) {
  const top = [...document.querySelectorAll('.menu-top')].find((m) => m.dataset.key === letter.toLowerCase());
  if (top) openTop(top);
  return !!top;
}

// ---- A control's pop-up menu, opened by a right click ----

// The menu open now: {menu, el}. Its entries follow every view, so that an entry the form enables
// for the row just selected shows enabled.
let popup = null;

function closePopup() {
  document.querySelectorAll('.popup-menu').forEach((menu) => menu.remove());
  popup = null;
}

export function openPopup(el, x, y) {
  const menu = div('menu-list popup-menu');
  menu.setAttribute('role', 'menu');
  menu.style.left = x + 'px';
  menu.style.top = y + 'px';
  document.body.append(menu);
  popup = { menu, el };
  drawPopup();
}

export function drawPopup() {
  if (!popup) return;
  const { menu, el } = popup;
  const c = record(+el.dataset.id);
  if (!c || !c.menu || !el.isConnected) { closePopup(); return; }
  const key = JSON.stringify(c.menu);
  if (menu.dataset.entries === key) return;
  menu.dataset.entries = key;
  menu.replaceChildren(...c.menu.map((entry) => {
    const item = div('menu-item' + (entry.disabled ? ' disabled' : ''));
    item.setAttribute('role', 'menuitem');
    item.dataset.key = accessKey(entry.caption);
    item.append(...captionNodes(entry.caption));
    if (!entry.disabled) {
      item.addEventListener('click', (ev) => {
        ev.stopPropagation();
        closePopup();
        inTurn(() => act(+el.dataset.form, +el.dataset.id, 'menu', { index: entry.index }));
      });
    }
    return item;
  }));
}
