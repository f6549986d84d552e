// The ordered input queue: every input of the page (a menu command, an action on a control, an
// answer to a dialog) gets the next number and goes to ovhost in that order; inputs made while
// one request is on its way go together in the next. ovhost does them in order and echoes the
// last number it took in each snapshot, so the page can tell a snapshot that has not seen its
// latest input yet.
import { note } from './notes.js';

// This page's name for ovhost: a new page (a reload too) numbers its inputs afresh.
export const pageId = Array.from(crypto.getRandomValues(new Uint8Array(12)),
  (b) => b.toString(16).padStart(2, '0')).join('');

let next = 1;        // the number of the next input
let echoed = 0;      // the last input ovhost said it took
let answered = 0;    // the last input whose request was answered
let lost = 0;        // the last input of a request that failed: it is not waited for
const waiting = [];  // inputs not sent yet
let posting = false;
let beforeInput = () => {};
const onAnswered = [];

// `hook` runs before each input is numbered (it may queue inputs of its own first: the text of
// the field being left).
export function setBeforeInput(hook) { beforeInput = hook; }
// `hook` runs after each answer, and after each echo.
export function whenAnswered(hook) { onAnswered.push(hook); }

// Queues `input` ({to: 'menu' | 'act' | 'answer', ...}); answers its number.
export function send(input, { flushing = true } = {}) {
  if (flushing) beforeInput();
  input.n = next++;
  waiting.push(input);
  pump();
  return input.n;
}

export function act(form, control, op, extra) {
  return send(Object.assign({ to: 'act', form, control, op }, extra || {}), { flushing: op !== 'text' });
}

export const lastInput = () => next - 1;
// The last input the page need not wait for any more.
export const taken = () => Math.max(echoed, lost);
export const answeredUpTo = () => Math.max(answered, lost);

export function noteEcho(n) {
  if (n > echoed) echoed = n;
}

async function pump() {
  if (posting || !waiting.length) return;
  posting = true;
  const batch = waiting.splice(0);
  const last = batch[batch.length - 1].n;
  try {
    const response = await fetch('/api/input', {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ page: pageId, inputs: batch }),
    });
    const answer = await response.json().catch(() => ({}));
    (answer.errors || []).forEach((e) => note(e.error));
    if (answer.error) note(answer.error);
    if (!response.ok) lost = last;
  } catch (e) {
    lost = last;
    note(String(e));
  } finally {
    answered = Math.max(answered, last);
    posting = false;
    onAnswered.forEach((hook) => hook());
    pump();
  }
}
