// An application copied from the applicant query in the browser, in English: the entry of the
// list's pop-up menu and the button are offered for one selected row; the copy opens the single
// application with the earlier terms and leaves the reference and the dates to the clerk.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, screenshotPath, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 800 }, { language: 'English' });

test('an English clerk copies an issued L/C from the applicant query into a new application', async () => {
  const { desktop, page, control, openFromMenu, answerBox } = session;
  await page.goto(desktop.address);
  await openFromMenu(['Supply Chain Finance', 'Domestic L/C', 'Applicant Query']);
  await control('QueryBtn').click();
  const rows = control('ResultLv').locator('tbody tr');
  await until(async () => (await rows.count()) > 1, 'the applications found');
  assert.equal((await control('CopyBtn').textContent()).trim(), 'Copy as new application');
  assert.ok(await control('CopyBtn').isDisabled(), 'nothing selected');

  // The example bank's L/C issued for KVRLC0022; the right click selects its row.
  const issued = rows.filter({ hasText: 'KVRLC0022' });
  await issued.click({ button: 'right' });
  const popup = page.locator('.popup-menu');
  await popup.waitFor();
  const entry = popup.locator('.menu-item', { hasText: 'Copy as new application' });
  await until(async () => !(await entry.evaluate((e) => e.classList.contains('disabled'))),
    'the entry usable for the selected row');
  await until(async () => !(await control('CopyBtn').isDisabled()), 'the button for one row');
  await page.screenshot({ path: screenshotPath('applicant-copy-menu-en.png') });
  await entry.click();

  assert.match(await answerBox('ok'), /Copied as a new application: enter the business reference/);
  await control('YurRefEd').waitFor();
  assert.equal(await control('YurRefEd').inputValue(), '');
  assert.equal(await control('ValidDateEd').inputValue(), '');
  assert.equal(await control('BNameEd').inputValue(), '广州示范机械制造有限公司');
  assert.equal(await control('BAccountEd').inputValue(), '200915678930001');
  assert.equal(await control('PersonEd').inputValue(), '陈会计');
  await until(async () => (await page.evaluate(() => document.activeElement?.closest('[data-name]')
    ?.dataset.name)) === 'YurRefEd', 'the reference focused first');
  await page.screenshot({ path: screenshotPath('application-copy-en.png') });
});
