// The application form as a clerk fills it in the browser: a wrong date refused with its message
// and mended, the letter of undertaking accepted, the application submitted and then found in
// the applicant query.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, screenshotPath, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 800 });
const { control, openFromMenu, answerBox } = session;

// Types into an edit and leaves it, so its check runs as when a person tabs on; the next field is
// filled at once, at a person's full speed.
async function type(name, text) {
  await control(name).fill(text);
  await control(name).press('Tab');
}

async function pick(name, text) {
  const select = control(name).locator('select');
  const value = await select.locator('option', { hasText: text }).first().getAttribute('value');
  await select.selectOption(value);
}

// Clicks a check box or radio button; the page shows the change once ovhost has made it.
async function tick(name) {
  const input = control(name).locator('input');
  await input.click();
  await until(async () => input.isChecked(), name + ' ticked');
}

async function page_(caption) {
  await control('mainPctr').locator('.tabbar button', { hasText: caption }).click();
}

test('an application is filled, mended, submitted and found in the query', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  await openFromMenu(['供应链金融', '国内信用证', '单笔申请经办']);
  await control('ModAlsCbx').waitFor();
  await control('ModAlsCbx').locator('select').selectOption({ index: 1 });
  await until(async () => !(await control('YurRefEd').isDisabled()), 'the fields once a mode is chosen');

  await type('YurRefEd', 'KVRWEB0001');
  await type('EptDatEd', '20990101');
  await type('ValidDateEd', '20990601');
  await type('ValidAddrEd', '深圳');
  await type('AAddrEd', '深圳市福田区深南大道1号');
  await type('BNameEd', '广州示范机械制造有限公司');
  await type('BAccountEd', '200915678930001');
  await type('BBankEd', '示范银行广州分行');
  await pick('BPvcCbx', '北京市');
  await type('PersonEd', '张经理');
  await type('TelEd', '0755-88888888');

  await page_('运输及金额');
  await type('BeginAddrEd', '广州');
  await type('EndAddrEd', '深圳');
  // A date that does not exist is refused on leaving the field; the focus comes back to it.
  await control('BillDateEd').fill('20991399');
  await control('ConNoEd').click();
  assert.match(await answerBox('ok'), /日期/);
  await until(async () => control('BillDateEd').evaluate((el) => el === document.activeElement),
    'the focus back on the date');
  await type('BillDateEd', '20990515');
  await type('LastDateEd', '20990501');
  await type('ConNoEd', 'HT-2099-WEB');
  await type('DescribleMo', '数控机床10台');
  await type('AMTSEd', '1250000');
  await type('SEAMEd', '125000');
  await page_('单据及其它');
  await tick('CheckBox1');
  await page.screenshot({ path: screenshotPath('application-form.png') });

  // The letter of undertaking must be accepted first.
  await control('OkBtn').click();
  assert.match(await answerBox('ok'), /承诺/);
  await tick('RadioButtonAccept');
  await control('OkBtn').click();
  assert.match(await answerBox('ok'), /提交成功/);

  await openFromMenu(['供应链金融', '国内信用证', '申请人查询']);
  await control('QueryBtn').waitFor();
  await control('QueryBtn').click();
  const rows = control('ResultLv').locator('tbody tr');
  await until(async () => (await rows.allTextContents()).some((t) => t.includes('KVRWEB0001')),
    'the new application in the query');
});
