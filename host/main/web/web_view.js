// A web view: the module's page in a frame that runs nothing (sandboxed without scripts; the
// page's own policy allows no script either). The frame opens its first page from ovhost; a
// later page (come with the view, else fetched) is put in place of the one shown, in the same
// document, which spares the browser a new document each time a row is selected. The frame says
// which page it shows in `data-shown` (the address of the page its record names, once it is in).
import { takeText } from './store.js';

export function make() {
  const el = document.createElement('iframe');
  el.className = 'ctl web';
  // Same origin, so that the page can be put in place; still no script can run in it.
  el.setAttribute('sandbox', 'allow-same-origin');
  el.addEventListener('load', () => { el.dataset.shown = el.dataset.opened || ''; });
  return el;
}

export function update(el, c) {
  const src = `/api/web?form=${el.dataset.form}&control=${el.dataset.id}&v=${c.page}`;
  if (el.dataset.src === src) return;
  el.dataset.src = src;
  const pushed = takeText('pages', c.page);
  if (pageOf(el)) showInPlace(el, src, pushed); else open(el, src);
}

function open(el, src) {
  el.dataset.opened = src;
  el.src = src;
}

// The document a page of ovhost's is shown in (the page's policy applies to it), or null.
function pageOf(el) {
  try {
    const doc = el.contentDocument;
    return doc && doc.URL.startsWith(`${location.origin}/api/web?`) ? doc : null;
  } catch {
    return null;
  }
}

// The character set the page names in its head ("utf-8" when none).
function charsetOf(bytes) {
  const head = new TextDecoder('latin1').decode(bytes.slice(0, 1024));
  const found = /charset\s*=\s*["']?([\w-]+)/i.exec(head);
  return found ? found[1] : 'utf-8';
}

// The page's bytes: `pushed` (Base64, come with the view), else fetched from `src`.
async function pageBytes(src, pushed) {
  if (typeof pushed === 'string') return Uint8Array.from(atob(pushed), (c) => c.charCodeAt(0));
  const answer = await fetch(src);
  if (!answer.ok) throw new Error(`no page (${answer.status})`);
  return new Uint8Array(await answer.arrayBuffer());
}

async function showInPlace(el, src, pushed) {
  try {
    const bytes = await pageBytes(src, pushed);
    if (el.dataset.src !== src) return;  // a newer page came meanwhile
    const doc = pageOf(el);
    if (!doc) throw new Error('the frame left the page');
    const text = new TextDecoder(charsetOf(bytes)).decode(bytes);
    // Parsed inert, under the frame's policy (its inline styles hold): nothing of it runs.
    const parsed = new el.contentWindow.DOMParser().parseFromString(text, 'text/html');
    doc.replaceChild(doc.adoptNode(parsed.documentElement), doc.documentElement);
    el.contentWindow.scrollTo(0, 0);
    el.dataset.shown = src;
  } catch {
    // A page that cannot be put in place is opened as the first one was.
    if (el.dataset.src === src) open(el, src);
  }
}
