import { serverNote } from './texts.js';

// A short note in the corner: why ovhost could not do what the page asked, in the session's
// language where the text is one the page knows.
export function note(text) {
  const box = document.getElementById('note');
  box.textContent = serverNote(String(text));
  box.hidden = false;
  clearTimeout(note.timer);
  note.timer = setTimeout(() => { box.hidden = true; }, 4000);
}
