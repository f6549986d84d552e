// The keyboard as a clerk uses it at full speed: text typed right after a Tab or right after a
// click lands where it was typed; arrow keys move in a list; an access key presses its button;
// a disabled field looks disabled; the calendar opens on the field's date and closes with Escape.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 760 });
const { control, openFromMenu } = session;

// The view ovhost holds.
async function heldView() {
  const { desktop } = session;
  const answer = await fetch(`${desktop.origin}/api/state`, { headers: { 'X-Ov-Token': desktop.token } });
  return answer.json();
}

// What ovhost holds as the text of the control named `name` on the form in front.
async function heldText(name) {
  const found = Object.values((await heldView()).c).find((c) => c.name === name);
  return found ? found.text : undefined;
}

// The name of the control the form in front holds the focus on, in ovhost.
async function heldFocus() {
  const view = await heldView();
  return view.c[view.c[view.active]?.focus]?.name;
}

async function focused() {
  return session.page.evaluate(() => document.activeElement.closest('[data-name]')?.dataset.name);
}

test('typing right after a Tab and right after a click lands where it was typed', async () => {
  const { desktop, page } = session;
  await page.goto(desktop.address);
  await openFromMenu(['供应链金融', '国内信用证', '审批']);
  await control('BgnDatEd').waitFor();
  for (let i = 1; i <= 5; i++) {
    // Tab: the end date comes after the begin date's calendar button in the form's tab order,
    // and tabbing into it selects its text.
    await control('BgnDatEd').click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type(`2000010${i}`);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.type(`2999120${i}`);
    await until(async () => (await focused()) === 'EndDatEd', `try ${i}: the focus on the end date, not ${await focused()}`);
    assert.equal(await control('BgnDatEd').inputValue(), `2000010${i}`, `try ${i}: begin date`);
    assert.equal(await control('EndDatEd').inputValue(), `2999120${i}`, `try ${i}: end date`);
    // A click into the begin date, then typing at once.
    await control('BgnDatEd').click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type(`2001010${i}`);
    await page.keyboard.press('Tab');
    await until(async () => (await heldText('BgnDatEd')) === `2001010${i}`, `try ${i}: the begin date held`);
    await until(async () => (await heldText('EndDatEd')) === `2999120${i}`, `try ${i}: the end date held`);
  }
});

// Holds the page's inputs on their way to ovhost until `release` is called, so that what the
// person does next is done while ovhost has not yet taken what came before.
async function holdInputs(page) {
  let open;
  const gate = new Promise((resolve) => { open = resolve; });
  const hold = async (route) => { await gate; await route.continue(); };
  await page.route('**/api/input', hold);
  return async () => { open(); await page.unroute('**/api/input', hold); };
}

test('a field clicked or filled while a Tab before it waits gets its own text', async () => {
  const { page } = session;
  const ways = {
    keys: async (name, text) => {
      await control(name).click();
      await page.keyboard.press('Control+A');
      await page.keyboard.type(text);
    },
    fill: (name, text) => control(name).fill(text),
  };
  // Where a Tab from the end date goes.
  await control('EndDatEd').click();
  await until(async () => (await heldFocus()) === 'EndDatEd', 'the end date focused');
  await page.keyboard.press('Tab');
  await until(async () => (await heldFocus()) !== 'EndDatEd', 'the focus past the end date');
  const afterEnd = await heldFocus();
  let i = 0;
  for (const [way, enter] of Object.entries(ways)) {
    i++;
    const release = await holdInputs(page);
    await enter('BgnDatEd', `2002010${i}`);
    await page.keyboard.press('Tab');
    await enter('EndDatEd', `2998120${i}`);
    await page.keyboard.press('Tab');
    await release();
    await until(async () => (await heldText('BgnDatEd')) === `2002010${i}`,
      `${way}: the begin date held`);
    await until(async () => (await heldText('EndDatEd')) === `2998120${i}`,
      `${way}: the end date held`);
    assert.equal(await control('EndDatEd').inputValue(), `2998120${i}`, `${way}: the end date shown`);
    await until(async () => (await heldFocus()) === afterEnd, `${way}: the focus on ${afterEnd}`);
  }
});

test('a reload keeps what was typed into a field not yet left', async () => {
  const { page } = session;
  await control('EndDatEd').click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type('20301231');
  // Reloaded once the page shows what was typed, as a person presses F5 after seeing it.
  await until(async () => (await control('EndDatEd').inputValue()) === '20301231', 'the typed date shown');
  await page.reload();
  await control('EndDatEd').waitFor();
  await until(async () => (await control('EndDatEd').inputValue()) === '20301231', 'the typed date back');
  // Left, it goes to ovhost as typed.
  await control('EndDatEd').press('Tab');
  await until(async () => (await heldText('EndDatEd')) === '20301231', 'the end date held');
});

test('arrow keys, Home and End move the selection in a list; an access key presses its button', async () => {
  const { page } = session;
  await control('BgnDatEd').fill('20000101');
  await control('BgnDatEd').press('Tab');
  // Alt+Q presses 查询(&Q).
  await page.keyboard.press('Alt+q');
  const rows = control('AuthLv').locator('tbody tr');
  await until(async () => (await rows.count()) === 5, 'five applications');
  const selected = async () => control('AuthLv').locator('tr.selected').evaluateAll((trs) => trs.map((tr) => +tr.dataset.row));
  await rows.nth(0).click();
  await until(async () => (await selected()).join() === '0', 'the first row selected');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await until(async () => (await selected()).join() === '2', 'the third row selected');
  await page.keyboard.press('End');
  await until(async () => (await selected()).join() === '4', 'the last row selected');
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+ArrowDown');
  await until(async () => (await selected()).join() === '0,1', 'two rows selected with Shift');
  await page.keyboard.press('ArrowUp');
  await until(async () => (await selected()).join() === '0', 'the first row alone');
});

test('a print pressed twice prints once; its preview has its title and closes with Escape', async () => {
  const { page } = session;
  await control('AuthLv').locator('tbody tr').first().click();
  await until(async () => !(await control('PrintBtn').isDisabled()), 'the print button enabled');
  await control('PrintBtn').click();
  await control('PrintBtn').click();
  const preview = page.locator('.preview-window');
  await preview.waitFor();
  const title = (await preview.locator('.titlebar span').textContent()).trim();
  assert.ok(title.length > 0);
  assert.equal(await preview.locator('iframe').getAttribute('title'), title);
  await page.waitForTimeout(1500);
  assert.equal(await preview.count(), 1);
  await page.keyboard.press('Escape');
  await preview.waitFor({ state: 'detached' });
  assert.equal(await page.locator('#documents a').count(), 1);
});

test('a disabled field looks disabled', async () => {
  // The beneficiary book's fields are disabled until a beneficiary is added or changed.
  await openFromMenu(['供应链金融', '国内信用证', '脱机受益人信息编辑']);
  await control('CrtNamEd').waitFor();
  await until(async () => control('CrtNamEd').isDisabled(), 'the fields disabled');
  const look = (locator) => locator.evaluate((el) => {
    const style = getComputedStyle(el);
    return { background: style.backgroundColor, color: style.color };
  });
  const grey = { background: 'rgb(240, 240, 240)', color: 'rgb(109, 109, 109)' };
  assert.deepEqual(await look(control('CrtNamEd')), grey);
  assert.deepEqual(await look(control('CrtPvcCbx').locator('select')), grey);
  await control('AddBtn').click();
  await until(async () => !(await control('CrtNamEd').isDisabled()), 'the fields open for a new beneficiary');
  assert.deepEqual(await look(control('CrtNamEd')), { background: 'rgb(255, 255, 255)', color: 'rgb(0, 0, 0)' });
  await control('CancelBtn').click();
});

test('the calendar opens on the field\'s date; Escape closes it, Enter chooses', async () => {
  const { page } = session;
  await openFromMenu(['供应链金融', '国内信用证', '单笔申请经办']);
  await control('ModAlsCbx').waitFor();
  await control('ModAlsCbx').locator('select').selectOption({ index: 1 });
  await until(async () => !(await control('EptDatEd').isDisabled()), 'the fields once a mode is chosen');
  await control('EptDatEd').fill('20990315');
  await control('EptDatEd').press('Tab');
  await control('EptDatBtn').click();
  const calendar = page.locator('.calendar');
  await calendar.waitFor();
  assert.equal(await calendar.locator('td.selected').getAttribute('data-date'), '20990315');
  assert.match(await calendar.locator('.month-title').textContent(), /2099年3月/);
  await page.keyboard.press('ArrowRight');
  assert.equal(await calendar.locator('td.selected').getAttribute('data-date'), '20990316');
  await page.keyboard.press('Escape');
  await calendar.waitFor({ state: 'detached' });
  assert.equal(await control('EptDatEd').inputValue(), '20990315');
  await control('EptDatBtn').click();
  await calendar.waitFor();
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await calendar.waitFor({ state: 'detached' });
  await until(async () => (await control('EptDatEd').inputValue()) === '20990316', 'the day chosen');
});
