// The newest view ovhost sent, kept whole as the stream's patches arrive: {menu, status, lang,
// forms, active, dialogs, documents, busy, c: {id: control record}}.
export const store = { view: null };

// Row sets of lists that came with the view (key -> rows), until their list takes them.
const pushedRows = new Map();
const kPushedKept = 8;

export function keepRows(sets) {
  for (const [key, rows] of Object.entries(sets)) {
    pushedRows.set(key, rows);
    if (pushedRows.size > kPushedKept) pushedRows.delete(pushedRows.keys().next().value);
  }
}

// The rows kept under `key` (taken away), or undefined.
export function takeRows(key) {
  const rows = pushedRows.get(key);
  pushedRows.delete(key);
  return rows;
}

// The record of control `id`.
export const record = (id) => (store.view && store.view.c[id]) || null;

// The dialog in front, or null.
export function frontDialog() {
  const dialogs = store.view ? store.view.dialogs : [];
  return dialogs.length ? dialogs[dialogs.length - 1] : null;
}

// The form the person works now: the innermost modal form, else the docked form in front; null
// while a box, file dialog or calendar is open.
export function frontFormId() {
  if (!store.view) return 0;
  const dialog = frontDialog();
  if (dialog) return dialog.kind === 'form' ? dialog.form : 0;
  return store.view.forms.includes(store.view.active) ? store.view.active : 0;
}
