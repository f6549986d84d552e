// Only the desktop's own page, carrying the session token, may drive ovhost.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';

import { startDesktop } from './desktop.mjs';

let desktop;

before(async () => { desktop = await startDesktop(); });
after(async () => { await desktop?.stop(); });

function request(method, path, headers, body) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: desktop.port, method, path, headers }, (res) => {
      let text = '';
      res.on('data', (c) => { text += c; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

test('requests without the token, from another page or another host name are refused', async () => {
  const host = `127.0.0.1:${desktop.port}`;
  const open = JSON.stringify({ page: 'p1', inputs: [{ n: 1, to: 'menu', command: '5' }] });
  const cases = [
    { name: 'page without token', method: 'GET', path: '/', headers: { Host: host }, status: 403 },
    { name: 'state without token', method: 'GET', path: '/api/state', headers: { Host: host }, status: 403 },
    { name: 'state with a wrong token', method: 'GET', path: '/api/state',
      headers: { Host: host, 'X-Ov-Token': '0'.repeat(64) }, status: 403 },
    { name: 'menu without token', method: 'POST', path: '/api/input',
      headers: { Host: host, Origin: desktop.origin }, body: open, status: 403 },
    { name: 'menu from another origin', method: 'POST', path: '/api/input',
      headers: { Host: host, Origin: 'http://evil.example', 'X-Ov-Token': desktop.token }, body: open, status: 403 },
    { name: 'menu without origin', method: 'POST', path: '/api/input',
      headers: { Host: host, 'X-Ov-Token': desktop.token }, body: open, status: 403 },
    { name: 'a name rebound to the loopback address', method: 'GET', path: '/api/state',
      headers: { Host: `evil.example:${desktop.port}`, 'X-Ov-Token': desktop.token }, status: 403 },
    { name: 'state with the token', method: 'GET', path: '/api/state',
      headers: { Host: host, 'X-Ov-Token': desktop.token }, status: 200 },
  ];
  for (const c of cases) {
    const answer = await request(c.method, c.path, c.headers, c.body);
    assert.equal(answer.status, c.status, `${c.name}: ${answer.text}`);
  }
  // None of the refused commands opened a form.
  const state = JSON.parse((await request('GET', '/api/state', { Host: host, 'X-Ov-Token': desktop.token })).text);
  assert.deepEqual(state.forms, []);
});

test('a file outside the offered ones is never served', async () => {
  const host = `127.0.0.1:${desktop.port}`;
  for (const path of ['/api/doc?id=1', '/api/doc?id=-1', '/api/web?form=1&control=2', '/etc/passwd', '/../Bank/bank.db']) {
    const answer = await request('GET', path, { Host: host, 'X-Ov-Token': desktop.token });
    assert.equal(answer.status, 404, `${path}: ${answer.text}`);
  }
});
