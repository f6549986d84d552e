// Saving an attachment in the browser under a name that exists asks before the file is replaced:
// no goes back to the file dialog, yes replaces it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { desktopSession, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 760 });
const { control, openFromMenu, answerBox } = session;

test('a save over an existing file asks first', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  await openFromMenu(['供应链金融', '国内信用证', '审批']);
  await control('BgnDatEd').fill('20000101');
  await control('BgnDatEd').press('Tab');
  await control('EndDatEd').fill('29991231');
  await control('EndDatEd').press('Tab');
  await control('QueryBtn').click();
  const rows = control('AuthLv').locator('tbody tr');
  await until(async () => (await rows.count()) > 0, 'the applications');
  await rows.nth(0).click();
  await control('DetailPctr').locator('.tabbar button', { hasText: '附件' }).click();
  const files = control('AttachLv').locator('tbody tr');
  await until(async () => (await files.count()) > 0, 'the attachments');
  await files.nth(0).click();

  // The save dialog of the page: the proposed name in the folder it opens in.
  const dialog = page.locator('.window.files');
  const save = async () => {
    await control('DownloadBtn').click();
    await dialog.waitFor();
    await dialog.locator('.buttons button').first().click();
  };
  await save();
  await dialog.waitFor({ state: 'detached' });
  // The saved file (not the copy the view keeps in Temp under its number).
  const saved = () => fs.readdirSync(desktop.root, { recursive: true })
    .filter((name) => path.basename(name) === '开证申请书.pdf');
  await until(async () => saved().length === 1, 'the saved file');

  await save();
  assert.match(await answerBox('no'), /已存在/);
  await dialog.waitFor();  // back to choosing
  await dialog.locator('.buttons button').nth(1).click();
  await dialog.waitFor({ state: 'detached' });

  await save();
  assert.match(await answerBox('yes'), /要替换它吗/);
  await dialog.waitFor({ state: 'detached' });
  assert.equal(saved().length, 1);
});
