// A field check as a person meets it in the browser: leaving a wrong date shows the message box,
// the click that left it is lost, the focus comes back to the field; mended, the query runs.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 760 });
const { control } = session;

test('a wrong date is refused with a message and mended', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  await page.locator('.menu-top', { hasText: '供应链金融' }).click();
  await page.locator('.menu-item', { hasText: '国内信用证' }).first().hover();
  await page.locator('.menu-item:not(.sub)', { hasText: '审批' }).click();
  await control('BgnDatEd').waitFor();

  await control('BgnDatEd').fill('20261399');
  await control('QueryBtn').click();
  const box = page.locator('.box');
  await box.waitFor();
  assert.match(await box.locator('.text').textContent(), /日期格式不正确/);
  await box.locator('button[data-answer="ok"]').click();
  await box.waitFor({ state: 'detached' });
  // The focus is back on the field and the query did not run.
  await until(async () => control('BgnDatEd').evaluate((el) => el === document.activeElement),
    'the focus on BgnDatEd');
  assert.equal(await control('AuthLv').locator('tbody tr').count(), 0);

  await control('BgnDatEd').fill('20000101');
  await control('BgnDatEd').press('Tab');
  await control('EndDatEd').fill('29991231');
  await control('EndDatEd').press('Tab');
  await control('QueryBtn').click();
  await until(async () => (await control('AuthLv').locator('tbody tr').count()) > 0, 'the applications');
});
