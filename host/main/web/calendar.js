// The calendar a date field opens: a month of days, opening on the field's date (else today),
// with the dates and notes written as the session's language writes them. Arrow keys move the
// day, Page Up and Page Down the month; Enter chooses, Escape cancels.
import { button, div } from './captions.js';
import { longDate, monthTitle, text, weekdayNames } from './texts.js';

function parse(yyyymmdd) {
  if (!/^\d{8}$/.test(yyyymmdd || '')) return null;
  const date = new Date(+yyyymmdd.slice(0, 4), +yyyymmdd.slice(4, 6) - 1, +yyyymmdd.slice(6));
  return Number.isNaN(date.getTime()) || date.getMonth() !== +yyyymmdd.slice(4, 6) - 1 ? null : date;
}

const digits = (date) => String(date.getFullYear()).padStart(4, '0') +
  String(date.getMonth() + 1).padStart(2, '0') + String(date.getDate()).padStart(2, '0');

const sameDay = (a, b) => digits(a) === digits(b);

export function openCalendar(dialog, windowFrame, answer) {
  const today = new Date();
  let day = parse(dialog.date) || today;
  const choose = () => answer(dialog, { date: digits(day) });
  const cancel = () => answer(dialog, { cancel: true });
  const { backdrop, win } = windowFrame(text('date'), { accept: choose, cancel });
  win.classList.add('calendar');
  const body = div('body');
  const head = div('month');
  const previous = button('‹', () => move(0, -1));
  previous.title = text('previousMonth');
  previous.tabIndex = -1;
  const next = button('›', () => move(0, 1));
  next.title = text('nextMonth');
  next.tabIndex = -1;
  const title = document.createElement('span');
  title.className = 'month-title';
  head.append(previous, title, next);
  const grid = document.createElement('table');
  grid.className = 'days';
  grid.tabIndex = 0;
  grid.setAttribute('role', 'grid');
  const chosen = div('chosen');
  const note = div('note');
  note.textContent = text('calendarNote');
  const todayNote = div('today');
  todayNote.textContent = text('today', longDate(today));
  body.append(head, grid, chosen, todayNote, note);
  const buttons = div('buttons');
  const ok = button(text('ok'), choose);
  ok.dataset.default = '';
  const no = button(text('cancel'), cancel);
  const toToday = button(text('todayButton'), () => { day = new Date(today); draw(); });
  buttons.append(ok, no, toToday);
  win.append(body, buttons);

  function draw() {
    title.textContent = monthTitle(day);
    chosen.textContent = longDate(day);
    const first = new Date(day.getFullYear(), day.getMonth(), 1);
    const start = new Date(first);
    start.setDate(1 - first.getDay());
    const headRow = document.createElement('tr');
    weekdayNames().forEach((name) => {
      const th = document.createElement('th');
      th.textContent = name;
      headRow.append(th);
    });
    const rows = [headRow];
    for (let week = 0; week < 6; week++) {
      const tr = document.createElement('tr');
      for (let d = 0; d < 7; d++) {
        const date = new Date(start);
        date.setDate(start.getDate() + week * 7 + d);
        const td = document.createElement('td');
        td.textContent = date.getDate();
        td.dataset.date = digits(date);
        if (date.getMonth() !== day.getMonth()) td.className = 'other';
        if (sameDay(date, today)) td.classList.add('today');
        if (sameDay(date, day)) td.classList.add('selected');
        td.addEventListener('click', () => { day = date; draw(); });
        td.addEventListener('dblclick', () => { day = date; choose(); });
        tr.append(td);
      }
      rows.push(tr);
    }
    grid.replaceChildren(...rows);
  }

  function move(days, months) {
    const next = new Date(day);
    if (months) {
      const wanted = next.getDate();
      next.setDate(1);
      next.setMonth(next.getMonth() + months);
      const last = new Date(next.getFullYear(), next.getMonth() + 1, 0).getDate();
      next.setDate(Math.min(wanted, last));
    }
    next.setDate(next.getDate() + days);
    day = next;
    draw();
  }

  const keys = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [-7, 0], ArrowDown: [7, 0], PageUp: [0, -1], PageDown: [0, 1] };
  backdrop.keys = (e) => {
    if (!(e.key in keys) || !grid.contains(document.activeElement)) return false;
    move(...keys[e.key]);
    return true;
  };
  draw();
  setTimeout(() => grid.focus(), 0);
  return backdrop;
}
