// The applicant query's overview in the browser: drawn from the rows found, its days ahead
// changed by the clerk, printed from its page.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession, screenshotPath, until } from './desktop.mjs';

const session = desktopSession({ width: 1100, height: 800 });

test('the overview lists the L/Cs expiring within the days asked and prints', async () => {
  const { desktop, page, control, openFromMenu } = session;
  await page.goto(desktop.address);
  await openFromMenu(['供应链金融', '国内信用证', '申请人查询']);
  await control('QueryBtn').click();
  const rows = control('ResultLv').locator('tbody tr');
  await until(async () => (await rows.count()) > 0, 'the applications found');
  await control('DetailPctr').locator('.tabbar button', { hasText: '概览' }).click();
  const view = control('wbStat').contentFrame();
  await view.locator('svg').first().waitFor();  // the chart, once the page is drawn
  assert.equal(await control('DaysEd').inputValue(), '30');
  assert.equal(await view.getByText('KVRLC0022').count(), 0);

  // The example bank's L/C issued for KVRLC0022 expires in 70 days.
  await control('DaysEd').fill('100');
  await control('DaysEd').press('Tab');
  await view.getByText('KVRLC0022').first().waitFor();
  await view.getByText('KVRLC0022').first().scrollIntoViewIfNeeded();  // the expiring L/Cs shown
  await page.screenshot({ path: screenshotPath('applicant-overview.png') });
  assert.ok(!(await control('PrintBtn').isDisabled()), 'the overview prints');
});
