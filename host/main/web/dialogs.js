// The dialogs over the page: message boxes, modal forms, calendars and file dialogs that ovhost
// holds open, and the print previews the page opens itself. In a box, calendar, file dialog or
// preview Enter accepts and Escape cancels, and the focus stays inside while it is open.
import { openCalendar } from './calendar.js';
import { button, div } from './captions.js';
import { openFileDialog } from './file_dialog.js';
import { drawForm } from './forms.js';
import { act, send } from './queue.js';
import { store } from './store.js';
import { text } from './texts.js';

// The mark of a message box, drawn by the style sheet (no emoji font is needed).
const icons = { error: '✕', warning: '!', question: '?', information: 'i' };

// A window over the page; `actions` {accept, cancel} are what Enter and Escape do.
export function windowFrame(title, actions) {
  const backdrop = div('backdrop');
  const win = div('window');
  win.setAttribute('role', 'dialog');
  win.setAttribute('aria-modal', 'true');
  const bar = div('titlebar');
  const caption = document.createElement('span');
  caption.textContent = title;
  bar.append(caption);
  if (actions.cancel) {
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = '×';
    close.title = text('close');
    close.tabIndex = -1;
    close.addEventListener('click', actions.cancel);
    bar.append(close);
  }
  win.append(bar);
  backdrop.append(win);
  backdrop.actions = actions;
  return { backdrop, win };
}

const answer = (dialog, extra) => send(Object.assign({ to: 'answer', dialog: dialog.id }, extra));

function buildBox(dialog) {
  const cancel = dialog.buttons.includes('cancel') ? () => answer(dialog, { answer: 'cancel' })
    : dialog.buttons.length === 1 ? () => answer(dialog, { answer: dialog.buttons[0] }) : null;
  const { backdrop, win } = windowFrame(dialog.caption || 'OvCredit', { cancel });
  win.classList.add('box');
  const body = div('body');
  const icon = div('icon' + (dialog.icon ? ' ' + dialog.icon : ''));
  icon.textContent = icons[dialog.icon] || '';
  const message = div('text');
  message.textContent = dialog.text;
  body.append(icon, message);
  const buttons = div('buttons');
  dialog.buttons.forEach((choice) => {
    const b = button(text(choice), () => answer(dialog, { answer: choice }));
    b.dataset.answer = choice;
    buttons.append(b);
  });
  win.append(body, buttons);
  backdrop.actions.accept = () => (document.activeElement.closest('.box') ? document.activeElement : buttons.firstChild).click();
  return backdrop;
}

function buildFormFrame(dialog) {
  const formId = dialog.form;
  const { backdrop, win } = windowFrame('', { cancel: () => act(formId, 0, 'close') });
  win.append(div('body'));
  backdrop.modalForm = true;
  return backdrop;
}

function build(dialog) {
  if (dialog.kind === 'box') return buildBox(dialog);
  if (dialog.kind === 'form') return buildFormFrame(dialog);
  if (dialog.kind === 'date') return openCalendar(dialog, windowFrame, answer);
  return openFileDialog(dialog, windowFrame, answer);
}

export function drawDialogs(changed) {
  const host = document.getElementById('dialogs');
  const keep = new Set();
  store.view.dialogs.forEach((dialog, index) => {
    const key = 'dialog-' + dialog.id;
    keep.add(key);
    let frame = document.getElementById(key);
    if (!frame) {
      frame = build(dialog);
      frame.id = key;
      host.append(frame);
      if (!frame.modalForm) focusFirst(frame);
    }
    frame.style.zIndex = 100 + index;
    if (dialog.kind === 'form') {
      const el = drawForm(dialog.form, changed);
      const body = frame.querySelector('.body');
      if (el.parentNode !== body) body.replaceChildren(el);
      frame.querySelector('.titlebar span').textContent = store.view.c[dialog.form].caption;
    }
  });
  [...host.children].forEach((child) => { if (!keep.has(child.id)) child.remove(); });
}

function focusables(win) {
  return [...win.querySelectorAll('button, input, select, textarea, a[href], iframe, [tabindex="0"]')]
    .filter((el) => !el.disabled && el.tabIndex >= 0 && el.offsetParent !== null);
}

function focusFirst(frame) {
  const first = frame.querySelector('[data-default]') || frame.querySelector('.buttons button') || focusables(frame)[0];
  if (first) first.focus();
}

// The dialog drawn by the page in front (not a modal form, whose keys go to the form), or null.
function frontPageDialog() {
  const frames = [...document.querySelectorAll('#dialogs > .backdrop, body > .preview-window')];
  const front = frames.sort((a, b) => (+a.style.zIndex || 0) - (+b.style.zIndex || 0)).pop();
  return front && !front.modalForm ? front : null;
}

// Keys of a dialog the page draws. Answers whether it took the key.
export function dialogKey(e) {
  const frame = frontPageDialog();
  if (!frame) return false;
  const { accept, cancel } = frame.actions;
  if (e.key === 'Escape') {
    if (cancel) cancel();
    return true;
  }
  if (e.key === 'Tab') {
    const list = focusables(frame);
    if (!list.length) return true;
    const at = list.indexOf(document.activeElement);
    const to = at < 0 ? 0 : (at + (e.shiftKey ? list.length - 1 : 1)) % list.length;
    list[to].focus();
    return true;
  }
  if (!frame.contains(document.activeElement)) focusFirst(frame);
  if (e.key === 'Enter') {
    const on = document.activeElement;
    // A button, link or the file picker does what it does; elsewhere Enter accepts.
    if (on.matches('button, a, input[type=file]') && frame.contains(on)) return false;
    if (accept) accept();
    return true;
  }
  if (frame.keys && frame.keys(e)) return true;
  // A box's buttons answer to their letters, as on the desktop.
  if (frame.querySelector('.box') && e.key.length === 1) {
    const b = [...frame.querySelectorAll('.buttons button')].find((x) => x.dataset.key === e.key.toLowerCase());
    if (b) b.click();
    return true;
  }
  return false;
}
