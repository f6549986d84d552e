// A short note in the corner: why ovhost could not do what the page asked.
export function note(text) {
  const box = document.getElementById('note');
  box.textContent = text;
  box.hidden = false;
  clearTimeout(note.timer);
  note.timer = setTimeout(() => { box.hidden = true; }, 4000);
}
