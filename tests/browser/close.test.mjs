// Forms close in the browser as on the desktop: a form's own exit button and the × of its tab
// both reach the module's close query, so a list with unsaved changes is asked about first and
// stays open when the person cancels the save.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 800 });
const { control, openFromMenu, answerBox } = session;

const tab = (caption) => session.page.locator('#tabs .doc-tab', { hasText: caption });

test('a form closes by its exit button', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  await openFromMenu(['供应链金融', '国内信用证', '申请人查询']);
  await tab('查询信用证开证申请业务').waitFor();
  await control('ExitBtn').click();
  await tab('查询信用证开证申请业务').waitFor({ state: 'detached' });
  assert.equal(await page.locator('#tabs .doc-tab').count(), 0);
});

test('the × of a tab asks about unsaved drafts before the form goes', async () => {
  const { page } = session;
  await openFromMenu(['供应链金融', '国内信用证', '脱机制单']);
  await control('LoadBtn').click();
  const files = page.locator('.files');
  await files.locator('input[name="filename"]').fill('示例草稿.lc');
  await files.locator('.buttons button', { hasText: '打开' }).click();
  await files.waitFor({ state: 'detached' });
  const rows = control('CreditLv').locator('tbody tr');
  await until(async () => (await rows.count()) === 4, 'the four drafts of the file');
  await rows.nth(3).click();
  await control('DeleteBtn').click();
  await until(async () => (await rows.count()) === 3, 'the draft deleted');

  // Asked; a save the person cancels keeps the form and its drafts.
  await tab('脱机制单').locator('button.close').click();
  assert.match(await answerBox('yes'), /列表已修改，是否保存？/);
  await files.waitFor();
  await files.locator('.buttons button', { hasText: '取消' }).click();
  await files.waitFor({ state: 'detached' });
  assert.equal(await tab('脱机制单').count(), 1);
  assert.equal(await rows.count(), 3);

  // Asked again; not saving lets it go.
  await tab('脱机制单').locator('button.close').click();
  await answerBox('no');
  await tab('脱机制单').waitFor({ state: 'detached' });
});
