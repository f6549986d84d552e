// Earlier work used again in the browser: the example workbook imported into the offline drafts
// through its dialog (the refused row named, the others added once accepted) and a draft copied,
// in Chinese; an application's terms saved as a template and filled in again from the picker, in
// English.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, screenshotPath, until } from './desktop.mjs';

const chinese = desktopSession({ width: 1100, height: 800 });
const english = desktopSession({ width: 1100, height: 800 }, { language: 'English' });

// The modal window that holds the control `name`.
const windowWith = (session, name) =>
  session.page.locator('.window', { has: session.page.locator(`[data-name="${name}"]`) });

test('the example workbook is imported into the drafts once accepted, and a draft copied', async () => {
  const { desktop, page, control, openFromMenu, answerBox } = chinese;
  await page.goto(desktop.address);
  await openFromMenu(['供应链金融', '国内信用证', '脱机制单']);
  await control('ImportBtn').click();
  const files = page.locator('.files');
  await files.locator('input[name="filename"]').fill('示例草稿.xlsx');
  await files.locator('.buttons button', { hasText: '打开' }).click();
  await files.waitFor({ state: 'detached' });

  const dialog = windowWith(chinese, 'FaultLv');
  await dialog.waitFor();
  const passed = dialog.locator('[data-name="PassLv"] tbody tr');
  const refused = dialog.locator('[data-name="FaultLv"] tbody tr');
  await until(async () => (await passed.count()) === 2, 'the two rows that passed');
  assert.equal(await refused.count(), 1);
  const fault = await refused.first().locator('td').allTextContents();
  assert.deepEqual(fault.slice(0, 3).map((t) => t.trim()), ['4', 'KVRBOOK0003', '开证金额']);
  await dialog.screenshot({ path: screenshotPath('workbook-import.png') });
  await dialog.locator('[data-name="OkBtn"]').click();
  await dialog.waitFor({ state: 'detached' });
  assert.match(await answerBox('ok'), /已添加2笔草稿/);

  const rows = control('CreditLv').locator('tbody tr');
  await until(async () => (await rows.count()) === 2, 'the two drafts in the list');
  await rows.nth(1).click();
  await control('CopyBtn').click();
  assert.match(await answerBox('ok'), /已复制为新草稿/);
  await until(async () => (await rows.count()) === 3, 'the copy in the list');
  const copy = await rows.nth(2).textContent();
  assert.ok(copy.includes('上海东方精密机械有限公司') && !copy.includes('KVRBOOK0002'), copy);
  await page.screenshot({ path: screenshotPath('drafts-form.png') });
});

test('an English clerk saves the terms as a template and fills them in from the picker', async () => {
  const { desktop, page, control, openFromMenu, answerBox } = english;
  await page.goto(desktop.address);
  await openFromMenu(['Supply Chain Finance', 'Domestic L/C', 'Single Application']);
  await control('ModAlsCbx').waitFor();
  await control('ModAlsCbx').locator('select').selectOption({ index: 1 });
  await until(async () => !(await control('YurRefEd').isDisabled()), 'the fields once a mode is chosen');
  await control('BNameEd').fill('Guangzhou Demo Machinery Co.');
  await control('BNameEd').press('Tab');
  await control('BBankEd').fill('示范银行广州分行');
  await control('BBankEd').press('Tab');
  await page.screenshot({ path: screenshotPath('application-form-en.png') });

  await control('SaveTplBtn').click();
  const naming = windowWith(english, 'NameEd');
  await naming.waitFor();
  const name = naming.locator('[data-name="NameEd"]');
  assert.equal(await name.inputValue(), 'Guangzhou Demo Machinery Co.', 'the beneficiary offered');
  await name.fill('Machine tools');
  await naming.locator('[data-name="OkBtn"]').click();
  await naming.waitFor({ state: 'detached' });
  assert.match(await answerBox('ok'), /The template "Machine tools" was saved/);

  await control('clearBtn').click();
  await until(async () => (await control('BNameEd').inputValue()) === '', 'the form cleared');
  await control('YurRefEd').fill('KVRWEBTPL1');
  await control('YurRefEd').press('Tab');
  await control('LoadTplBtn').click();
  const picker = windowWith(english, 'TemplateLv');
  await picker.waitFor();
  const rows = picker.locator('[data-name="TemplateLv"] tbody tr');
  await until(async () => (await rows.count()) === 1, 'the saved template');
  assert.match(await rows.first().textContent(), /Machine tools.*Guangzhou Demo Machinery Co\./);
  assert.deepEqual((await picker.locator('[data-name="TemplateLv"] th').allTextContents()).map((t) => t.trim()),
    ['Template name', 'Beneficiary name', 'Last used']);
  await rows.first().click();
  await picker.screenshot({ path: screenshotPath('template-picker-en.png') });
  await picker.locator('[data-name="OkBtn"]').click();
  await picker.waitFor({ state: 'detached' });
  await until(async () => (await control('BNameEd').inputValue()) === 'Guangzhou Demo Machinery Co.',
    'the terms filled in');
  assert.equal(await control('YurRefEd').inputValue(), 'KVRWEBTPL1', 'the typed reference kept');
  assert.equal(await control('BBankEd').inputValue(), '示范银行广州分行');
});
