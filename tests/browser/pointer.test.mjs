// What the right mouse button and a double click do in the browser: the beneficiary book's list
// opens its pop-up menu on the row clicked (selecting it first), Escape closes the menu alone, an
// entry does what its button does; a double click into the application's beneficiary number
// opens the beneficiary picker, whose choice fills the beneficiary fields.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, screenshotPath, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 800 });
const { control, openFromMenu, answerBox } = session;

const popup = () => session.page.locator('.popup-menu');
const entry = (caption) => popup().locator('.menu-item', { hasText: caption });

test('the beneficiary list opens its pop-up menu on the row clicked', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  await openFromMenu(['供应链金融', '国内信用证', '脱机受益人信息编辑']);
  await control('RecvLv').waitFor();

  // An empty book: the menu offers adding only.
  await control('RecvLv').click({ button: 'right' });
  await popup().waitFor();
  assert.deepEqual((await popup().locator('.menu-item').allTextContents()).map((t) => t.trim()),
    ['增加', '修改', '删除']);
  assert.deepEqual(await popup().locator('.menu-item.disabled').allTextContents(), ['修改', '删除']);
  await page.keyboard.press('Escape');
  await popup().waitFor({ state: 'detached' });

  // The example beneficiary file, loaded through the file dialog (it opens in the client's data
  // folder) and kept in the book.
  await control('LoadBtn').click();
  const files = page.locator('.files');
  assert.equal(await files.locator('select[name="folder"] option:checked').textContent(), 'Client/Data');
  // A name of no file is refused in the session's language; the dialog stays.
  await files.locator('input[name="filename"]').fill('无此文件.bef');
  await files.locator('.buttons button', { hasText: '打开' }).click();
  await until(async () => (await page.locator('#note').textContent()) === '文件不存在：无此文件.bef',
    'the note in Chinese');
  await files.locator('input[name="filename"]').fill('示例受益人.bef');
  await files.locator('.buttons button', { hasText: '打开' }).click();
  await files.waitFor({ state: 'detached' });
  // The file holds faulty records on purpose: the check form lists them; they are deleted.
  const check = page.locator('.window', { has: page.locator('[data-name="CheckLv"]') });
  const checkRows = check.locator('[data-name="CheckLv"] tbody tr');
  await until(async () => (await checkRows.count()) > 0, 'the records of the file');
  const faulty = [];
  for (const [i, text] of (await checkRows.evaluateAll((trs) => trs.map((tr) => tr.lastChild.textContent))).entries()) {
    if (text.trim()) faulty.push(i);
  }
  assert.ok(faulty.length > 0);
  for (const [n, i] of faulty.entries()) {
    await checkRows.nth(i).click({ modifiers: n ? ['Control'] : [] });
  }
  await until(async () => (await check.locator('tr.selected').count()) === faulty.length, 'the faulty rows selected');
  await check.locator('[data-name="DeleteBtn"]').click();
  await answerBox('yes');
  await check.locator('[data-name="SaveBtn"]').click();
  await answerBox('ok');
  await check.waitFor({ state: 'detached' });
  // The tree's root lists nothing; a province lists its beneficiaries.
  await control('RecvTv').locator('.node', { hasText: '浙江省' }).click();
  const rows = control('RecvLv').locator('tbody tr');
  await until(async () => (await rows.count()) > 0, 'the beneficiaries of the province');
  await control('SaveBtn').click();
  await answerBox('ok');

  // The right click selects the row first, and the menu offers what applies to it.
  await rows.nth(0).click({ button: 'right' });
  await popup().waitFor();
  await until(async () => (await popup().locator('.menu-item.disabled').count()) === 0,
    'the entries usable for the selected row');
  await until(async () => (await control('RecvLv').locator('tr.selected').count()) === 1,
    'the row under the pointer selected');
  await page.screenshot({ path: screenshotPath('beneficiary-popup-menu.png') });

  // Escape closes the menu and leaves the form open.
  await page.keyboard.press('Escape');
  await popup().waitFor({ state: 'detached' });
  assert.equal(await control('RecvLv').count(), 1);

  // The entry does what the button does: the selected beneficiary opens for changing.
  const name = (await rows.nth(0).locator('td').nth(1).textContent()).trim();
  await rows.nth(0).click({ button: 'right' });
  await entry('修改').click();
  await until(async () => !(await control('OkBtn').isDisabled()), 'the beneficiary open for changing');
  assert.equal(await control('CrtNamEd').inputValue(), name);
  await control('CancelBtn').click();
  await until(async () => control('OkBtn').isDisabled(), 'the change given up');
});

test('a double click into the beneficiary number opens the picker', async () => {
  const { page } = session;
  await openFromMenu(['供应链金融', '国内信用证', '单笔申请经办']);
  await control('ModAlsCbx').waitFor();
  await control('ModAlsCbx').locator('select').selectOption({ index: 1 });
  await until(async () => !(await control('RVSNEd').isDisabled()), 'the fields once a mode is chosen');

  await control('RVSNEd').dblclick();
  const picker = page.locator('.window', { has: page.locator('[data-name="BenefLv"]') });
  await picker.waitFor();
  const rows = picker.locator('[data-name="BenefLv"] tbody tr');
  await until(async () => (await rows.count()) > 0, 'the beneficiaries to pick from');
  await page.screenshot({ path: screenshotPath('beneficiary-picker.png') });
  await rows.nth(0).click();
  await picker.locator('[data-name="OkBtn"]').click();
  await picker.waitFor({ state: 'detached' });
  await until(async () => (await control('BNameEd').inputValue()) !== '', 'the picked beneficiary');
  assert.notEqual(await control('RVSNEd').inputValue(), '');
});
