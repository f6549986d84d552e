// The files offered to the browser (print previews, opened and saved files): listed at the foot
// of the page; a new print or preview opens in a preview window with the document's title,
// closed with Escape.
import { button, div } from './captions.js';
import { windowFrame } from './dialogs.js';
import { store } from './store.js';
import { text } from './texts.js';

let known = null;  // document ids already seen (a reload shows no old preview again)

export function drawDocuments() {
  const documents = store.view.documents;
  const bar = document.getElementById('documents');
  bar.replaceChildren(...documents.slice(-6).map((doc) => {
    const a = document.createElement('a');
    a.href = `/api/doc?id=${doc.id}` + (doc.kind === 'saved' ? '&download=1' : '');
    a.target = '_blank';
    a.textContent = `${doc.kind === 'saved' ? '⤓' : '📄'} ${doc.title || doc.name}`;
    a.dataset.doc = doc.id;
    return a;
  }));
  const before = known;
  known = new Set(documents.map((d) => d.id));
  if (!before) return;
  documents.filter((d) => !before.has(d.id) && d.kind !== 'saved').forEach(showPreview);
}

function showPreview(doc) {
  const close = () => frame.backdrop.remove();
  // A print the module gave no title is named by its file.
  const title = doc.title || doc.name;
  const frame = windowFrame(title, { cancel: close, accept: close });
  frame.win.classList.add('preview');
  frame.backdrop.classList.add('preview-window');
  frame.backdrop.dataset.doc = doc.id;
  frame.backdrop.style.zIndex = 150;
  const body = div('body');
  if (doc.name.toLowerCase().endsWith('.pdf')) {
    const iframe = document.createElement('iframe');
    iframe.src = `/api/doc?id=${doc.id}`;
    iframe.title = title;
    iframe.tabIndex = -1;
    body.append(iframe);
  }
  const buttons = div('buttons');
  const open = document.createElement('a');
  open.href = `/api/doc?id=${doc.id}`;
  open.target = '_blank';
  open.textContent = text('openDocument', doc.name);
  const save = document.createElement('a');
  save.href = `/api/doc?id=${doc.id}&download=1`;
  save.textContent = text('download');
  const shut = button(text('close'), close);
  shut.dataset.default = '';
  buttons.append(open, save, shut);
  frame.win.append(body, buttons);
  document.body.append(frame.backdrop);
  shut.focus();
}
