// What the person types into a field stays on the page until ovhost has taken it: a snapshot
// made before it does not overwrite it. The text goes to ovhost when the person leaves the field
// (or does anything else), and is kept in the tab's session storage meanwhile, so that a reload
// keeps it.
import { act, taken } from './queue.js';

const kDrafts = 'ov-drafts';
const dirty = new Set();  // fields typed into, not sent yet

function drafts() {
  try { return JSON.parse(sessionStorage.getItem(kDrafts) || '{}'); } catch { return {}; }
}

function saveDrafts(all) {
  sessionStorage.setItem(kDrafts, JSON.stringify(all));
}

// The control element (with data-id, data-form) that `field` edits.
const owner = (field) => field.closest('[data-id]');

// `field` (an input or text area) keeps what the person types; `base` is ovhost's text of it.
export function track(field) {
  if (field.dataset.tracked) return;
  field.dataset.tracked = '1';
  field.addEventListener('input', () => {
    const el = owner(field);
    if (!el) return;
    dirty.add(field);
    const all = drafts();
    all[el.dataset.id] = { form: +el.dataset.form, value: field.value, base: field.dataset.base || '' };
    saveDrafts(all);
  });
}

// Sends the text of every field typed into but those `skip(field)` names; answers whether any
// went.
export function flush(skip = () => false) {
  const all = drafts();
  let sent = false;
  for (const field of [...dirty]) {
    if (skip(field)) continue;
    dirty.delete(field);
    const el = owner(field);
    if (!el || !el.isConnected) continue;
    delete all[el.dataset.id];
    field.dataset.pending = act(+el.dataset.form, +el.dataset.id, 'text', { value: field.value });
    sent = true;
  }
  if (sent) saveDrafts(all);
  return sent;
}

// Whether `field` shows a text ovhost has not taken yet.
export function keepsLocal(field) {
  return dirty.has(field) || (+field.dataset.pending || 0) > taken();
}

// The person's text is given up (ovhost kept the focus elsewhere).
export function discard(field) {
  dirty.delete(field);
  delete field.dataset.pending;
  const all = drafts();
  const el = owner(field);
  if (el && all[el.dataset.id]) { delete all[el.dataset.id]; saveDrafts(all); }
}

export const isDirty = (field) => dirty.has(field);

// Sets ovhost's `text` on `field` unless it shows the person's own.
export function show(field, text) {
  field.dataset.base = text;
  if (keepsLocal(field)) return;
  delete field.dataset.pending;
  if (field.value !== text) field.value = text;
}

// After a reload: fields whose text ovhost still has as it was get back what was typed.
export function restoreDrafts(fieldOf) {
  const all = drafts();
  for (const [id, draft] of Object.entries(all)) {
    const field = fieldOf(+id);
    if (!field || field.value !== draft.base) { delete all[id]; continue; }
    field.value = draft.value;
    dirty.add(field);
  }
  saveDrafts(all);
}
