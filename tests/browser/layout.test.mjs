// How the desktop lays itself out: a list as the module lays it out (a column of width 0 is not
// shown, the others at their widths), twelve open forms that never widen the page, and two
// desktops in one browser, each with its own session.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, launchChromium, startDesktop, until } from './desktop.mjs';

const session = desktopSession({ width: 1000, height: 700 });
const { control, openFromMenu } = session;

test('a list shows the columns the module gives a width, at that width', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  await openFromMenu(['供应链金融', '国内信用证', '审批']);
  await control('BgnDatEd').fill('20000101');
  await control('BgnDatEd').press('Tab');
  await control('QueryBtn').click();
  const list = control('AuthLv');
  await until(async () => (await list.locator('tbody tr').count()) === 5, 'five applications');
  const headers = await list.locator('th').evaluateAll((ths) => ths.map((th) => [th.textContent, th.getBoundingClientRect().width]));
  const captions = headers.map(([caption]) => caption);
  // The request number and the attachment flag have width 0: not shown.
  assert.ok(!captions.includes('实例号'), captions.join());
  assert.ok(!captions.includes('附件'), captions.join());
  assert.equal(headers.find(([caption]) => caption === '期望日期')[1], 120);
  assert.equal(headers.find(([caption]) => caption === '业务参考号')[1], 120);
  // Each row has a cell per column shown.
  assert.equal(await list.locator('tbody tr').first().locator('td').count(), captions.length);
});

test('twelve open forms never make the page scroll sideways', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  const open = await page.locator('.doc-tab').count();
  const commands = ['审批', '申请人查询', '受益人查询', '脱机受益人信息编辑', '脱机制单', '单笔申请经办',
    '成批申请经办', '撤消', '审批', '申请人查询', '受益人查询', '单笔申请经办'];
  for (const command of commands) {
    const before = await page.locator('.doc-tab').count();
    await openFromMenu(['供应链金融', '国内信用证', command]);
    await until(async () => (await page.locator('.doc-tab').count()) > before, `${command} open`);
  }
  assert.equal(await page.locator('.doc-tab').count(), open + 12);
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth, view: document.documentElement.clientWidth,
    body: document.body.scrollWidth,
  }));
  assert.ok(widths.page <= widths.view && widths.body <= widths.view, JSON.stringify(widths));
  // The tab bar scrolls within itself and shows the tab in front.
  const inView = (tab) => page.locator('#tabs').evaluate((el, index) => {
    const shown = el.children[index < 0 ? el.children.length + index : index].getBoundingClientRect();
    const box = el.getBoundingClientRect();
    return el.scrollWidth > el.clientWidth && shown.left >= box.left && shown.right <= box.right;
  }, tab);
  await until(async () => inView(-1), 'the tab in front in view');
  // The first tab brought to the front is scrolled into view.
  await page.locator('#tabs').evaluate((el) => { el.scrollLeft = el.scrollWidth; });
  await page.locator('.doc-tab').first().click({ force: true });
  await until(async () => page.locator('.doc-tab').first().evaluate((tab) => tab.classList.contains('active')),
    'the first tab in front');
  await until(async () => inView(0), 'the first tab in view');
});

test('two desktops in one browser keep their own sessions', async () => {
  const other = await startDesktop();
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({ viewport: { width: 900, height: 600 } });
    const first = await context.newPage();
    const second = await context.newPage();
    await first.goto(session.desktop.address);
    await second.goto(other.address);
    await first.locator('.menu-top').first().waitFor();
    await second.locator('.menu-top').first().waitFor();
    // Both cookies are kept: reloading either page still reaches its own desktop.
    for (const [page, desktop] of [[first, session.desktop], [second, other]]) {
      await page.reload();
      await page.locator('.menu-top').first().waitFor();
      const answer = await page.request.get(`${desktop.origin}/api/state`);
      assert.equal(answer.status(), 200, desktop.origin);
    }
    // The first desktop's forms show on its page only.
    await until(async () => (await first.locator('.doc-tab').count()) > 0, 'the first desktop\'s forms');
    assert.equal(await second.locator('.doc-tab').count(), 0);
  } finally {
    await browser.close();
    await other.stop();
  }
});
