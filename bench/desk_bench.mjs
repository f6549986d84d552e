// The browser desktop's latencies (`make bench`): with one page attached, the median time from a
// person's input on the page to the page showing its effect, with 100 and with 5,000
// applications in the approval list; and how fast a state request answers with 64 event streams
// open. Each figure is printed beside its goal. OVHOST and STAGE name the staged ovhost.
import { launchChromium, startDesktop } from '../tests/browser/desktop.mjs';

const kReps = 7;
const kPrintReps = 3;

// `count` applications waiting for approval, created over the last hundred days (the newest
// `count / 100` a day), each with the fields the approval list shows.
function seed(count) {
  const fields = [
    ['YURREF', "printf('BENCH%06d', i)"], ['ACCNBR', "'755915678910001'"], ['CCYNBR', "'10'"],
    ['ACCBBK', "'75'"], ['TRSAMT', "printf('%d.00', 10000 + i)"], ['BNFNAM', "'广州示范机械制造有限公司'"],
    ['BNFACC', "'200915678930001'"], ['EPTTIM', "'09'"], ['ATHFLG', "'N'"], ['BNFBNK', "'示范银行'"],
    ['GDS', "'机械设备一批'"], ['EPTDAT', "strftime('%Y%m%d', 'now', 'localtime', '+30 days')"],
  ];
  const numbers = `WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < ${count})`;
  return `
DELETE FROM application WHERE reqsts = 'AUT';
${numbers}
INSERT INTO application(reqnbr, yurref, buscod, busmod, oprlgn, reqsts, rtnflg, crtdat, lccnbr)
  SELECT printf('LC2099%010d', i), printf('BENCH%06d', i), 'N05010', '00001', 'clerk', 'AUT', '',
         strftime('%Y%m%d', 'now', 'localtime', printf('-%d days', (i - 1) % 100)), '' FROM seq;
${fields.map(([key, value]) => `${numbers}
INSERT INTO application_field(reqnbr, key, value) SELECT printf('LC2099%010d', i), '${key}', ${value} FROM seq;`).join('\n')}
`;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// Installed in the page: resolves with the milliseconds from the next key or mouse press to the
// moment `condition` (a function's source) holds in the page.
function watch(source) {
  const condition = new Function(`return (${source})();`);
  window.benchResult = new Promise((resolve) => {
    let start = null;
    const begin = () => { if (start === null) start = performance.now(); };
    window.addEventListener('keydown', begin, true);
    window.addEventListener('mousedown', begin, true);
    const observer = new MutationObserver(() => check());
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    let done = false;
    function check() {
      if (done || start === null || !condition()) return false;
      done = true;
      const elapsed = performance.now() - start;
      observer.disconnect();
      window.removeEventListener('keydown', begin, true);
      window.removeEventListener('mousedown', begin, true);
      resolve(elapsed);
      return true;
    }
    const poll = () => { if (!check()) setTimeout(poll, 1); };
    poll();
  });
}

async function timed(page, condition, action) {
  await page.evaluate(watch, condition.toString());
  await action();
  return page.evaluate(() => window.benchResult);
}

const settle = (page) => page.waitForTimeout(150);

// Clicks row `row` of the list `list`, scrolled into view first (only the rows in view are drawn).
async function clickRow(list, row) {
  await list.evaluate((el, r) => { el.scrollTop = Math.max(0, r * 18 - 40); }, row);
  await list.page().waitForTimeout(50);
  await list.locator(`tr[data-row="${row}"]`).click();
}

async function run(count) {
  const desktop = await startDesktop({ seedSql: seed(count) });
  const browser = await launchChromium();
  const results = {};
  try {
    const context = await browser.newContext({ viewport: { width: 1100, height: 800 }, bypassCSP: true });
    const page = await context.newPage();
    const control = (name) => page.locator(`.form:visible [data-name="${name}"]`);
    await page.goto(desktop.address);
    const openApproval = async () => {
      await page.locator('.menu-top', { hasText: '供应链金融' }).click();
      await page.locator('.menu-item', { hasText: '国内信用证' }).first().hover();
      await page.locator('.menu-item:not(.sub)', { hasText: '审批' }).click();
    };

    results.open = [];
    for (let i = 0; i < kReps; i++) {
      const tabs = await page.locator('.doc-tab').count();
      await page.locator('.menu-top', { hasText: '供应链金融' }).click();
      await page.locator('.menu-item', { hasText: '国内信用证' }).first().hover();
      const condition = new Function(`return () => document.querySelectorAll('.doc-tab').length > ${tabs} && document.querySelector('#workspace > .form [data-name=AuthLv]');`)();
      results.open.push(await timed(page, condition, () => page.locator('.menu-item:not(.sub)', { hasText: '审批' }).click()));
      await settle(page);
    }
    void openApproval;

    // The whole list: every application of the last hundred days.
    await control('BgnDatEd').click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('20000101');
    await page.keyboard.press('Tab');
    await settle(page);
    results.queryAll = [await timed(page,
      new Function(`return () => document.querySelector('#workspace [data-name=AuthLv]').getAttribute('aria-rowcount') === '${count}';`)(),
      () => control('QueryBtn').click())];
    await settle(page);

    results.typing = [];
    results.tab = [];
    for (let i = 0; i < kReps; i++) {
      await control('EndDatEd').click();
      await page.keyboard.press('Control+A');
      await settle(page);
      results.typing.push(await timed(page,
        () => document.querySelector('#workspace [data-name=EndDatEd]').value === '2',
        () => page.keyboard.press('2')));
      await page.keyboard.press('Control+A');
      await page.keyboard.type('29991231');
      await control('BgnDatEd').click();
      await settle(page);
      results.tab.push(await timed(page,
        () => document.activeElement.closest('[data-name]')?.dataset.name === 'BgnDatBtn',
        () => page.keyboard.press('Tab')));
      await settle(page);
    }

    results.select = [];
    for (let i = 0; i < kReps; i++) {
      const row = (i * 3 + 1) % Math.min(count, 20);
      await control('AuthLv').evaluate((el, r) => { el.scrollTop = Math.max(0, r * 18 - 40); }, row);
      await page.waitForTimeout(50);
      // The detail is shown once the frame shows the page its record names (data-shown).
      const before = await control('IeWeb').getAttribute('data-src');
      const condition = new Function(`return () => {
        const frame = document.querySelector('#workspace [data-name=IeWeb]');
        const tr = document.querySelector('#workspace [data-name=AuthLv] tr[data-row="${row}"]');
        return tr && tr.classList.contains('selected') && frame.dataset.src !== ${JSON.stringify(before)} &&
          frame.dataset.shown === frame.dataset.src;
      };`)();
      results.select.push(await timed(page, condition,
        () => control('AuthLv').locator(`tr[data-row="${row}"]`).click()));
      await settle(page);
    }

    results.selectAll = [];
    for (let i = 0; i < kReps; i++) {
      // A new query clears the selection (a click would deselect the rows one by one, each
      // running the form's selection handler).
      await control('QueryBtn').click();
      await page.waitForFunction(() => document.querySelector('#workspace [data-name=AuthLv]').dataset.selectedCount === '0');
      await settle(page);
      results.selectAll.push(await timed(page,
        new Function(`return () => document.querySelector('#workspace [data-name=AuthLv]').dataset.selectedCount === '${count}';`)(),
        () => control('SelectAllBtn').click()));
      await settle(page);
    }

    results.print = [];
    await control('QueryBtn').click();
    await page.waitForFunction(() => document.querySelector('#workspace [data-name=AuthLv]').dataset.selectedCount === '0');
    await clickRow(control('AuthLv'), 0);
    await settle(page);
    for (let i = 0; i < kPrintReps; i++) {
      const shown = await page.locator('.preview-window').count();
      results.print.push(await timed(page,
        new Function(`return () => document.querySelectorAll('.preview-window').length > ${shown};`)(),
        () => control('PrintBtn').click()));
      await page.keyboard.press('Escape');
      await settle(page);
    }

    if (count >= 1000) {
      // A query of 1,000 rows: the newest twenty days.
      const from = new Date(Date.now() - 19 * 86400000);
      const day = `${from.getFullYear()}${String(from.getMonth() + 1).padStart(2, '0')}${String(from.getDate()).padStart(2, '0')}`;
      results.query1000 = [];
      // Three timed queries, each after the whole list's query again.
      for (let i = 0; i < 5; i++) {
        await control('BgnDatEd').click();
        await page.keyboard.press('Control+A');
        await page.keyboard.type(i % 2 ? '20000101' : day);
        await page.keyboard.press('Tab');
        await settle(page);
        if (i % 2) {
          // The whole list is shown before the next query is timed (else that query's rows count
          // from the query before).
          await control('QueryBtn').click();
          await page.waitForFunction((n) => document.querySelector('#workspace [data-name=AuthLv]').getAttribute('aria-rowcount') === String(n), count);
          await settle(page);
          continue;
        }
        results.query1000.push(await timed(page,
          () => document.querySelector('#workspace [data-name=AuthLv]').getAttribute('aria-rowcount') === '1000',
          () => control('QueryBtn').click()));
        await settle(page);
      }
    }

    // 64 event streams open: state requests still answer at once.
    const streams = [];
    for (let i = 0; i < 64; i++) {
      const abort = new AbortController();
      streams.push(abort);
      fetch(`${desktop.origin}/api/events?page=bench${i}`, { headers: { 'X-Ov-Token': desktop.token }, signal: abort.signal })
        .then((r) => r.body.getReader().read()).catch(() => {});
    }
    await new Promise((r) => setTimeout(r, 500));
    results.state = [];
    for (let i = 0; i < 20; i++) {
      const start = performance.now();
      await (await fetch(`${desktop.origin}/api/state`, { headers: { 'X-Ov-Token': desktop.token } })).text();
      results.state.push(performance.now() - start);
    }
    streams.forEach((s) => s.abort());
  } catch (e) {
    if (process.env.BENCH_SHOT) await browser.contexts()[0].pages()[0].screenshot({ path: process.env.BENCH_SHOT });
    throw e;
  } finally {
    await browser.close();
    await desktop.stop();
  }
  return results;
}

const rows = [
  ['typing into an edit', 'typing', 50],
  ['Tab', 'tab', 50],
  ['opening a command', 'open', 50],
  ['the whole list\'s query', 'queryAll', null],
  ['a query of 1,000 rows', 'query1000', 150],
  ['selecting a row with its detail page', 'select', 50],
  ['select-all', 'selectAll', 50],
  ['a print to PDF', 'print', 300],
  ['a state request, 64 event streams open', 'state', 50],
];

const small = await run(100);
const large = await run(5000);
const cell = (values) => (values && values.length ? median(values).toFixed(1).padStart(9) : '        -');
console.log('\nBrowser desktop: median milliseconds from an input on the page to the page showing it');
console.log(`${'what'.padEnd(44)} ${'100 rows'.padStart(9)} ${'5,000 rows'.padStart(10)}   goal`);
let unmet = 0;
for (const [what, key, goal] of rows) {
  const worst = Math.max(...[small[key], large[key]].filter((v) => v && v.length).map(median));
  const met = goal === null ? '(no goal)' : worst <= goal ? 'met' : 'NOT MET';
  if (goal !== null && worst > goal) unmet++;
  console.log(`${what.padEnd(44)} ${cell(small[key])} ${cell(large[key]).padStart(10)}   ${goal === null ? '-' : '<= ' + goal} ${met}`);
}
console.log(unmet ? `${unmet} goal(s) not met` : 'every goal met');
