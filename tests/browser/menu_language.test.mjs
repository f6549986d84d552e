// The menu bar speaks the user's language: the module gives its menu in Chinese (GBK) whatever
// the language, and the host translates each caption by its Chinese text, so an English session
// reads English captions and a Traditional Chinese one Traditional characters; both open their
// commands.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { desktopSession } from './desktop.mjs';

const english = desktopSession({ width: 1100, height: 800 }, { language: 'English' });
const traditional = desktopSession({ width: 1100, height: 800 }, { language: '繁體中文' });

// Every caption of the opened menu, as one text.
async function menuText(session) {
  const { page } = session;
  await page.locator('.menu-top').first().click();
  await page.locator('.menu-item').first().hover();
  const text = (await page.locator('.menu-item').allTextContents()).join(' | ');
  await page.keyboard.press('Escape');
  return text;
}

test('an English session shows the menu in English and opens its commands', async () => {
  await english.page.goto(english.desktop.address);
  const text = await menuText(english);
  for (const caption of ['Domestic L/C', 'Offline Drafts', 'Approval', 'Applicant Query']) {
    assert.ok(text.includes(caption), text);
  }
  assert.doesNotMatch(text, /[\u4e00-\u9fff]/, 'no Chinese caption');
  await english.openFromMenu(['Supply Chain Finance', 'Domestic L/C', 'Applicant Query']);
  await english.control('QueryBtn').waitFor();
});

test('a Traditional Chinese session shows the menu in Traditional characters', async () => {
  await traditional.page.goto(traditional.desktop.address);
  const text = await menuText(traditional);
  for (const caption of ['國內信用證', '脫機制單', '審批', '申請人查詢']) {
    assert.ok(text.includes(caption), text);
  }
  assert.doesNotMatch(text, /[国单审请询\ufffd]/, 'no Simplified character and no replacement');
  await traditional.openFromMenu(['供應鏈金融', '國內信用證', '申請人查詢']);
  await traditional.control('QueryBtn').waitFor();
});
