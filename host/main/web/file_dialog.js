// A file dialog: the client folders, the files of the chosen type, a name; an open dialog also
// takes a file from the person's own computer, offered with the same type filter.
import { button, captionNodes, div } from './captions.js';
import { note } from './notes.js';
import { text } from './texts.js';

// The patterns of a filter ("*.bef;*.txt") as a matcher and as the picker's accept list.
function matcher(patterns) {
  const res = patterns.split(';').map((p) => p.trim()).filter(Boolean).map((p) =>
    new RegExp('^' + p.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.') + '$', 'i'));
  return (name) => !res.length || res.some((re) => re.test(name));
}

function acceptList(patterns) {
  const list = patterns.split(';').map((p) => p.trim());
  if (list.some((p) => p === '*.*' || p === '*')) return '';
  return list.filter((p) => /^\*\.[^*?]+$/.test(p)).map((p) => p.slice(1)).join(',');
}

function labelled(key, field) {
  const label = document.createElement('label');
  label.append(...captionNodes(text(key)));
  label.append(field);
  return label;
}

export function openFileDialog(dialog, windowFrame, answer) {
  const where = dialog.start ? { folder: dialog.start.folder, path: dialog.start.path } : { folder: 0, path: '' };
  const nameInput = document.createElement('input');
  nameInput.type = 'text';
  nameInput.name = 'filename';
  nameInput.value = dialog.name || '';
  const accept = () => {
    const names = nameInput.value.split(';').map((n) => n.trim()).filter(Boolean);
    answer(dialog, { folder: where.folder, path: where.path, names });
  };
  const cancel = () => answer(dialog, { cancel: true });
  const title = dialog.title || text(dialog.save ? 'saveAs' : 'openTitle');
  const { backdrop, win } = windowFrame(title, { accept, cancel });
  win.classList.add('files');
  const body = div('body');

  const folderSelect = document.createElement('select');
  folderSelect.name = 'folder';
  dialog.folders.forEach((name, i) => folderSelect.append(new Option(name, String(i))));
  folderSelect.value = String(where.folder);
  const up = button('↑', () => { where.path = where.path.split('/').slice(0, -1).join('/'); load(); });
  up.title = text('up');
  const pathText = document.createElement('span');
  const folderRow = div('row');
  folderRow.append(labelled('lookIn', folderSelect), up, pathText);

  const listing = div('listing');
  const filterSelect = document.createElement('select');
  filterSelect.name = 'filter';
  dialog.filters.forEach((f, i) => filterSelect.append(new Option(f.name, String(i))));
  const nameRow = div('row');
  nameRow.append(labelled('fileName', nameInput));
  const typeRow = div('row');
  typeRow.append(labelled('fileType', filterSelect));
  body.append(folderRow, listing, nameRow, typeRow);

  const filter = () => dialog.filters[+filterSelect.value];
  let picker = null;
  if (!dialog.save) {
    // The browser's own picker is hidden: its button and note would speak the browser's
    // language; this one speaks the session's.
    picker = document.createElement('input');
    picker.type = 'file';
    picker.name = 'upload';
    picker.hidden = true;
    const chooser = button(text('chooseFile'), () => picker.click());
    const chosen = document.createElement('span');
    chosen.textContent = text('noFileChosen');
    picker.addEventListener('change', () => {
      if (!picker.files.length) return;
      chosen.textContent = picker.files[0].name;
      const q = new URLSearchParams({ dialog: dialog.id, name: picker.files[0].name });
      fetch(`/api/upload?${q}`, { method: 'POST', body: picker.files[0] })
        .then((r) => r.json()).then((a) => { if (a.error) note(a.error); })
        .catch((e) => note(String(e)));
    });
    const label = document.createElement('span');
    label.textContent = text('upload');
    const uploadRow = div('row');
    uploadRow.append(label, chooser, chosen, picker);
    body.append(uploadRow);
  }
  const buttons = div('buttons');
  const ok = button(text(dialog.save ? 'save' : 'open'), accept);
  buttons.append(ok, button(text('cancel'), cancel));
  win.append(body, buttons);

  const load = async () => {
    pathText.textContent = '/' + where.path;
    if (picker) picker.accept = filter() ? acceptList(filter().patterns) : '';
    const matches = matcher(filter() ? filter().patterns : '');
    const q = new URLSearchParams({ dialog: dialog.id, folder: where.folder, path: where.path });
    const entries = await fetch('/api/folder?' + q).then((r) => r.json()).catch(() => []);
    const table = document.createElement('table');
    const head = document.createElement('tr');
    ['name', 'size'].forEach((key) => { const th = document.createElement('th'); th.textContent = text(key); head.append(th); });
    table.append(head);
    (Array.isArray(entries) ? entries : []).forEach((entry) => {
      if (!entry.dir && !matches(entry.name)) return;
      const tr = document.createElement('tr');
      const name = document.createElement('td');
      name.textContent = (entry.dir ? '📁 ' : '') + entry.name;
      const size = document.createElement('td');
      size.textContent = entry.dir ? '' : entry.size;
      tr.append(name, size);
      tr.addEventListener('click', () => {
        if (entry.dir) return;
        table.querySelectorAll('tr').forEach((r) => r.classList.remove('selected'));
        tr.classList.add('selected');
        nameInput.value = entry.name;
      });
      tr.addEventListener('dblclick', () => {
        if (!entry.dir) return accept();
        where.path = where.path ? where.path + '/' + entry.name : entry.name;
        load();
      });
      table.append(tr);
    });
    listing.replaceChildren(table);
  };
  folderSelect.addEventListener('change', () => { where.folder = +folderSelect.value; where.path = ''; load(); });
  filterSelect.addEventListener('change', load);
  load();
  setTimeout(() => nameInput.focus(), 0);
  return backdrop;
}
