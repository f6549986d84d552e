// Starts `ovhost serve` on a fresh platform root and the system's Chromium, for the browser
// tests. OVHOST and STAGE come from CTest (tests/browser/CMakeLists.txt).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';

// playwright-core comes from `npm ci` in this folder; say so plainly when it is missing.
let chromium;
try {
  ({ chromium } = createRequire(import.meta.url)('playwright-core'));
} catch {
  throw new Error('playwright-core is missing: run `npm ci` in tests/browser (make test does)');
}

const ovhost = process.env.OVHOST;
const stage = process.env.STAGE;

// Chromium may reach the loopback address only: every other name resolves to nothing.
const kChromiumArgs = [
  '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-quic',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
];

// A fresh root holding the staged resource databases, page templates, the example client's
// files and the bank's seed, as the ovhost end-to-end runs have.
function freshRoot(seedSql) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'ovdesk-'));
  fs.cpSync(path.join(stage, 'AppData'), path.join(root, 'AppData'), { recursive: true });
  fs.cpSync(path.join(stage, 'formats'), path.join(root, 'formats'), { recursive: true });
  fs.cpSync(path.join(stage, 'examples', 'Client'), path.join(root, 'Client'), { recursive: true });
  fs.mkdirSync(path.join(root, 'Bank'));
  fs.copyFileSync(path.join(stage, 'Bank', 'seed.sql'), path.join(root, 'Bank', 'seed.sql'));
  if (seedSql) fs.appendFileSync(path.join(root, 'Bank', 'seed.sql'), seedSql);
  return root;
}

// The example configuration, with the user's language `language` (a name of the language
// table) when one is given, written into `root`.
function configIn(root, language) {
  const example = path.join(stage, 'example-host.conf');
  if (!language) return example;
  const config = path.join(root, 'host.conf');
  fs.writeFileSync(config, fs.readFileSync(example, 'utf8') + `\n[LANGUAGE]\nNAME=${language}\n`);
  return config;
}

// Starts ovhost serve (in the user's language `options.language`, else the example's; with
// `options.seedSql` added to the bank's seed); resolves with { address, origin, token, root, stop }
// once it printed its address.
export function startDesktop(options = {}) {
  if (!ovhost || !stage) throw new Error('OVHOST and STAGE must be set');
  const root = freshRoot(options.seedSql);
  const child = spawn(ovhost, ['--config', configIn(root, options.language), 'serve'], {
    env: { ...process.env, OV_PLATFORM_ROOT: root }, stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('ovhost printed no address:\n' + output)), 30000);
    const take = (chunk) => {
      output += chunk;
      const m = /desktop: (http:\/\/127\.0\.0\.1:(\d+))\/\?token=([0-9a-f]{64})/.exec(output);
      if (!m) return;
      clearTimeout(timer);
      resolve({
        address: `${m[1]}/?token=${m[3]}`, origin: m[1], port: +m[2], token: m[3], root,
        output: () => output,
        stop: () => new Promise((done) => {
          child.once('exit', (code) => { fs.rmSync(root, { recursive: true, force: true }); done(code); });
          child.kill('SIGINT');
        }),
      });
    };
    child.stdout.on('data', take);
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.once('exit', (code) => reject(new Error(`ovhost exited with ${code}:\n${output}`)));
  });
}

export function launchChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: kChromiumArgs });
}

// Polls `check` (run here, not in the page: its policy allows no evaluated scripts) until it
// holds, for up to 20 seconds.
export async function until(check, what) {
  const end = Date.now() + 20000;
  while (!(await check())) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// What a person does on the page `current()` gives, by the names of the forms' controls.
function on(current) {
  // The control named `name` on a form shown.
  const control = (name) => current().locator(`.form [data-name="${name}"]`);

  // Opens a command from the menu bar by its captions, top entry first.
  async function openFromMenu(path) {
    const page = current();
    await page.locator('.menu-top', { hasText: path[0] }).click();
    for (const caption of path.slice(1, -1)) {
      await page.locator('.menu-item', { hasText: caption }).first().hover();
    }
    await page.locator('.menu-item:not(.sub)', { hasText: path[path.length - 1] }).click();
  }

  // Answers the message box on the page and gives back its text.
  async function answerBox(answer) {
    const box = current().locator('.box');
    await box.waitFor();
    const text = await box.locator('.text').textContent();
    await box.locator(`button[data-answer="${answer}"]`).click();
    await box.waitFor({ state: 'detached' });
    return text;
  }

  return { control, openFromMenu, answerBox };
}

// The desktop and one browser page of a test file: started before its tests, stopped after them.
// Its desktop, browser and page are there once the tests run; the helpers of on() come with it.
// `options` go to startDesktop.
export function desktopSession(viewport, options = {}) {
  const session = { desktop: null, browser: null, page: null };
  before(async () => {
    session.desktop = await startDesktop(options);
    session.browser = await launchChromium();
    session.page = await session.browser.newPage({ viewport });
  });
  after(async () => {
    await session.browser?.close();
    await session.desktop?.stop();
  });
  return Object.assign(session, on(() => session.page));
}

// Where the tests leave their screenshots (docs/ holds the ones the README shows, copied from
// here).
export function screenshotPath(name) {
  const dir = process.env.SCREENSHOTS || path.join(os.tmpdir(), 'ovdesk-screenshots');
  fs.mkdirSync(dir, { recursive: true });
  return path.join(dir, name);
}
