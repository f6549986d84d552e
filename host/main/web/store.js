// The newest view ovhost sent, kept whole as the stream's patches arrive: {menu, status, lang,
// forms, active, dialogs, documents, busy, c: {id: control record}}.
export const store = { view: null };

// Texts that came with the view, until their control takes them: the row sets of lists and the
// pages of web views, each kind by key.
const pushed = { rows: new Map(), pages: new Map() };
const kPushedKept = 8;

// Keeps the texts `sets` ({key: text}) of `kind` ('rows' or 'pages').
export function keepTexts(kind, sets) {
  const kept = pushed[kind];
  for (const [key, value] of Object.entries(sets)) {
    kept.set(key, value);
    if (kept.size > kPushedKept) kept.delete(kept.keys().next().value);
  }
}

// The text of `kind` kept under `key` (taken away), or undefined.
export function takeText(kind, key) {
  const value = pushed[kind].get(key);
  pushed[kind].delete(key);
  return value;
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
