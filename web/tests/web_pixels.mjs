// The page draws what the window console draws: for each key script, the
// canvas at scale 1 (square pixels, 720 x 400) equals skwshot's picture of
// the screen the native SKW3 leaves for the same keys, pixel for pixel, and
// the page's text copy is that screen's text. Served by python3's
// http.server, a host that sets no headers at all.
import path from 'node:path';
import {
  deadline, check, launchBrowser, openPage, typeScript, canvasPixels, pngPixels, runNative, screenPng,
  screenText, servePlain, artefact,
} from './web_lib.mjs';

deadline(300);

const kToMainMenu = '<Enter><Enter>';
const kToList = kToMainMenu + '<Down>'.repeat(5) + '<Enter>';
const kScripts = [
  { name: 'main-menu', keys: kToMainMenu },
  { name: 'article-page', keys: kToMainMenu + '<Enter><Enter><PgDn>' },
  { name: 'work-25-rows', keys: kToList + '<Enter>' },
  { name: 'work-50-rows', keys: kToList + 'V<Enter>' },
  { name: 'list-after-viewer', keys: kToList + '<Enter><Enter>' },
  // The farewell says when the reading began and ended: the page's clock is
  // the reader's, the headless one virtual, so that row is read, not compared.
  { name: 'farewell', keys: kToMainMenu + '<Esc>Y', ended: true, clockRow: 8,
    clock: /^You Entered The Magazine at \d\d:\d\d:\d\d and exited at \d\d:\d\d:\d\d\.$/ },
];

const server = await servePlain();
const browser = await launchBrowser();
try {
  for (const script of kScripts) {
    const native = runNative(script.keys, script.name);
    check(native.status === (script.ended ? 0 : 3), `${script.name}: the native SKW3 ran the keys (status ${native.status})`);
    const png = screenPng(native.screen, artefact(`web-${script.name}-native.png`));

    const page = await openPage(browser, server.url);
    await typeScript(page, script.keys);
    const shown = await canvasPixels(page);
    const expected = await pngPixels(page, png);
    await page.screenshot({ path: artefact(`web-${script.name}-page.png`) });
    check(shown.width === 720 && shown.height === 400, `${script.name}: the canvas is 720 x 400 at scale 1`);
    const skipped = script.clockRow ? [(script.clockRow - 1) * 16 * 720, script.clockRow * 16 * 720] : [0, 0];
    let differ = 0;
    for (let i = 0; i < shown.pixels.length; ++i)
      if ((i < skipped[0] || i >= skipped[1]) && shown.pixels[i] !== expected.pixels[i]) ++differ;
    check(expected.width === 720 && differ === 0, `${script.name}: the canvas equals skwshot's picture (${differ} pixels differ)`);

    const rows = (text) => text.split('\n').map((line) => line.replace(/ +$/, '')).join('\n').replace(/\n+$/, '').split('\n');
    const text = rows(await page.$eval('#screen-text', (e) => e.textContent));
    const want = rows(screenText(native.screen));
    if (script.clockRow) {
      check(script.clock.test(text[script.clockRow - 1]), `${script.name}: the page's clock row reads "${text[script.clockRow - 1]}"`);
      text[script.clockRow - 1] = want[script.clockRow - 1];
    }
    check(text.join('\n') === want.join('\n'), `${script.name}: the text copy is the screen's text`);
    if (script.ended) {
      const status = await page.$eval('#status', (e) => e.textContent);
      check(/has ended/.test(status) && /read it again/.test(status), `${script.name}: the page says how to read again: "${status}"`);
      check(await page.$eval('#again', (e) => getComputedStyle(e).display !== 'none'), `${script.name}: the button to read again shows`);
    }
    check(page.errors.length === 0, `${script.name}: no errors on the page ${page.errors.join('; ')}`);
    await page.close();
  }
} finally {
  await browser.close();
}
