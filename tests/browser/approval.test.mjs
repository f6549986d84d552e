// A person approves two applications in the browser: the menu clicked open, the query run, two
// rows picked with Ctrl, the opinion typed, the confirmation box and the result dialog read.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, screenshotPath, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 760 });
const { control, openFromMenu } = session;

test('the approver agrees to two applications by clicking', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  // The token moved into a cookie and out of the address bar.
  assert.equal(new URL(page.url()).search, '');
  await openFromMenu(['供应链金融', '国内信用证', '审批']);
  await page.locator('.doc-tab.active', { hasText: '信用证开证申请业务审批' }).waitFor();

  await control('BgnDatEd').fill('20000101');
  await control('BgnDatEd').press('Tab');
  await control('EndDatEd').fill('29991231');
  await control('EndDatEd').press('Tab');
  await control('QueryBtn').click();
  const rows = control('AuthLv').locator('tbody tr');
  await until(async () => (await rows.count()) === 5, 'five applications');

  // A reload loses nothing: the form, its query and its rows live in ovhost.
  await page.reload();
  await page.locator('.doc-tab.active', { hasText: '信用证开证申请业务审批' }).waitFor();
  // The rows come after the form, by their own request.
  await until(async () => (await rows.count()) === 5, 'the five rows again after the reload');

  const first = (await rows.nth(0).locator('td').first().textContent()).trim();
  const third = (await rows.nth(2).locator('td').first().textContent()).trim();
  await rows.nth(0).click();
  await rows.nth(2).click({ modifiers: ['Control'] });
  await until(async () => (await control('AuthLv').locator('tr.selected').count()) === 2, 'two rows selected');
  await control('PrcTxt').fill('同意开证');
  await control('PrcTxt').press('Tab');
  await until(async () => (await control('PrcTxt').inputValue()) === '同意开证', 'the opinion');
  await page.screenshot({ path: screenshotPath('approval-form.png') });

  await control('AgreeBtn').click();
  const box = page.locator('.box');
  await box.waitFor();
  await box.locator('button[data-answer="ok"]').click();

  const result = page.locator('.window', { has: page.locator('[data-name="ResultLv"]') });
  await result.waitFor();
  const resultRows = result.locator('[data-name="ResultLv"] tbody tr');
  await until(async () => (await resultRows.count()) === 2, 'two results');
  const texts = await resultRows.allTextContents();
  assert.ok(texts.some((t) => t.includes(first)), `${first} in ${texts}`);
  assert.ok(texts.some((t) => t.includes(third)), `${third} in ${texts}`);
  await result.screenshot({ path: screenshotPath('approval-result.png') });
  await result.locator('[data-name="exitBtn"]').click();
  await result.waitFor({ state: 'detached' });
});

// Each row picked shows its own detail: after the first, a page is put in place of the one shown
// (no new document), and nothing in the web view's page runs.
test('each row picked shows its detail in the web view, which runs nothing', async () => {
  const { page } = session;
  await control('QueryBtn').click();
  const rows = control('AuthLv').locator('tbody tr');
  await until(async () => (await rows.count()) >= 2, 'applications left to approve');
  const web = control('IeWeb');
  for (const r of [0, 1, 0]) {
    await rows.nth(r).click();
    const reference = (await rows.nth(r).locator('td').last().textContent()).trim();
    await until(async () => web.evaluate((frame, wanted) => frame.dataset.shown === frame.dataset.src &&
      frame.contentDocument.body.innerText.includes(wanted), reference), `the detail of ${reference}`);
  }
  const ran = await web.evaluate((frame) => new Promise((resolve) => {
    const img = frame.contentDocument.createElement('img');
    img.setAttribute('src', 'data:,not an image');
    img.setAttribute('onerror', 'parent.document.body.dataset.ran = "yes"');
    frame.contentDocument.body.append(img);
    setTimeout(() => resolve(document.body.dataset.ran || 'no'), 300);
  }));
  assert.equal(ran, 'no');
  await page.screenshot({ path: screenshotPath('approval-detail.png') });
});
