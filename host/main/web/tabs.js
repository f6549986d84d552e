// The docked forms as tabs: the bar scrolls within itself and keeps the tab in front in view; a
// tab's × asks the form to close (the module's close query runs, so unsaved work is asked about).
import { div } from './captions.js';
import { act } from './queue.js';
import { record, store } from './store.js';
import { text } from './texts.js';
import { inTurn } from './turns.js';

export function drawTabs() {
  const bar = document.getElementById('tabs');
  const view = store.view;
  const key = JSON.stringify([view.forms.map((id) => [id, record(id) && record(id).caption]), view.active, text('close')]);
  if (bar.dataset.key === key) return;
  bar.dataset.key = key;
  bar.replaceChildren(...view.forms.map((id) => {
    const caption = record(id) ? record(id).caption : '';
    const tab = div('doc-tab' + (id === view.active ? ' active' : ''));
    tab.setAttribute('role', 'tab');
    tab.setAttribute('aria-selected', id === view.active ? 'true' : 'false');
    tab.dataset.form = id;
    tab.title = caption;
    const label = document.createElement('span');
    label.textContent = caption;
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.tabIndex = -1;
    close.textContent = '×';
    close.title = text('closeForm', caption);
    close.addEventListener('click', (e) => { e.stopPropagation(); inTurn(() => act(id, 0, 'close')); });
    tab.append(label, close);
    tab.addEventListener('click', () => { if (id !== store.view.active) inTurn(() => act(id, 0, 'activate')); });
    return tab;
  }));
  reveal(bar);
  requestAnimationFrame(() => reveal(bar));
}

// Scrolls the tab bar so that the tab in front shows whole.
function reveal(bar) {
  const active = bar.querySelector('.doc-tab.active');
  if (!active) return;
  const left = active.offsetLeft - 4;
  const right = active.offsetLeft + active.offsetWidth + 4;
  if (left < bar.scrollLeft) bar.scrollLeft = left;
  else if (right > bar.scrollLeft + bar.clientWidth) bar.scrollLeft = right - bar.clientWidth;
}
