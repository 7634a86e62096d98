// A page whose program waits at a menu does nothing: over ten seconds at the
// main menu, Chromium's task time stays under 1 % of the wall time, and no
// frame is drawn.
import {
  deadline, check, sleep, launchBrowser, openPage, typeScript, servePlain,
} from './web_lib.mjs';

deadline(90);

const server = await servePlain();
const browser = await launchBrowser();
try {
  const page = await openPage(browser, server.url);
  await typeScript(page, '<Enter><Enter>');
  await page.evaluate(() => {
    window.__draws = 0;
    const draw = Module.skwPage.draw;
    Module.skwPage.draw = (rgba, width) => { window.__draws++; draw(rgba, width); };
  });
  const before = await page.metrics();
  const start = Date.now();
  await sleep(10000);
  const after = await page.metrics();
  const wall = (Date.now() - start) / 1000;
  const busy = after.TaskDuration - before.TaskDuration;
  check(busy / wall < 0.01, `the waiting page ran tasks for ${(busy * 1000).toFixed(1)} ms in ${wall.toFixed(1)} s (${(100 * busy / wall).toFixed(2)} %)`);
  const draws = await page.evaluate(() => window.__draws);
  check(draws === 0, `no frame drawn while the menu waits (${draws})`);
} finally {
  await browser.close();
}
