// A reader in headless Chromium: the opener, a layout, an article paged;
// the page's terminal shows what the headless console shows for the same
// keys. Closing the page ends its program within a second and leaves no
// directory; a magazine that ends leaves its last screen and the page's
// message; an application that cannot be delivered and a server that stops
// are told on the page.
import fs from 'node:fs';
import path from 'node:path';
import {
  check, deadline, launchBrowser, openReader, pageScreen, waitForPageText, headlessScreen, startServer, alive,
  until, kEnded, sleep, pageToMainMenu, pageSettled, kApplicationAnswers,
} from './reader_lib.mjs';

deadline(100);
const server = await startServer();
const browser = await launchBrowser();
try {
  const page = await openReader(browser, server.url);
  check(await page.title() === 'Skarnweave #3', 'the page has its title');
  await pageToMainMenu(page);
  await page.keyboard.press('Enter');
  await waitForPageText(page, 'The Rebirth');
  await page.keyboard.press('Enter');
  await waitForPageText(page, 'the article reader');
  await page.keyboard.press('PageDown');
  // The page's terminal against the headless console after the same keys,
  // the reader's keys typed in the page, in steps that each show whether
  // every key arrived.
  let script = '<Enter><Enter><Enter><Enter><PgDn>';
  const steps = [
    [['End', 'PageUp', 'ArrowUp'], '<End><PgUp><Up>'],
    [['Home', 'ArrowDown', 'PageDown'], '<Home><Down><PgDn>'],
  ];
  for (const [pressed, named] of [[[], ''], ...steps]) {
    for (const key of pressed) {
      await page.keyboard.press(key);
      await pageSettled(page);
    }
    await pageSettled(page);
    script += named;
    const expected = headlessScreen(script);
    const shown = await pageScreen(page);
    const differing = expected.map((row, i) => [i, row, shown[i]]).filter(([, e, t]) => e !== t);
    for (const [i, e, t] of differing) console.error(`row ${i + 1}\n  headless |${e}|\n  page     |${t}|`);
    check(shown.length === 25 && differing.length === 0, `the page shows the headless console's screen after ${script}`);
  }
  await page.screenshot({ path: path.join(process.env.SKW_ARTEFACTS, 'browser_reader_article.png') });
  check(page.errors.length === 0, `no errors in the page ${page.errors.join(' ')}`);

  // A paste bigger than the server takes in one message arrives in pieces,
  // in order, no character cut in two, and the session goes on.
  const pasted = await page.evaluate(async () => {
    const sent = [];
    const send = WebSocket.prototype.send;
    WebSocket.prototype.send = function (data) {
      if (typeof data !== 'string') sent.push(new Uint8Array(data.buffer ?? data, data.byteOffset ?? 0, data.byteLength));
      return send.call(this, data);
    };
    const text = '\u20ac\u{1F600}\u00e9'.repeat(600);
    window.skwReader.term.paste(text);
    WebSocket.prototype.send = send;
    const decoder = new TextDecoder('utf-8', { fatal: true });
    const whole = sent.map((bytes) => decoder.decode(bytes)).join('');
    return { sizes: sent.map((bytes) => bytes.length), whole: whole.includes(text) };
  });
  check(pasted.sizes.length >= 2 && pasted.sizes.every((n) => n <= 4096) && pasted.whole,
    `a paste of 5400 bytes goes in whole characters, in order (${pasted.sizes})`);
  await sleep(500);
  check(!(await page.evaluate(() => window.skwReader.ended)) && !server.log.some((l) => /refused a message/.test(l)),
    'and the session goes on');

  // The page goes: its program and its directory go with it.
  const [program] = server.programs();
  check(program && alive(program) && server.sessionDirs().length === 1, 'one program and one directory while reading');
  const closedAt = Date.now();
  await page.close();
  await until(() => !alive(program), 1000, 'the program to end when its page closes');
  check(Date.now() - closedAt <= 1000, `the program ended ${Date.now() - closedAt} ms after the page closed`);
  await until(() => server.sessionDirs().length === 0, 1000, 'the session directory to be removed');
  const endLogged = () => server.log.some((l) => /session [0-9a-f]{16} ended: page closed/.test(l));
  await until(endLogged, 1000, 'the end logged').catch((e) => {
    console.error(server.log.join('\n'));
    throw e;
  });

  // The magazine ends by itself: the last screen stays, the message shows.
  const second = await openReader(browser, server.url);
  await pageToMainMenu(second);
  // Help (F1) and the layout chooser (F2) from the menu.
  await second.keyboard.press('F1');
  await waitForPageText(second, 'Press any key to continue');
  await second.keyboard.press('x');
  await waitForPageText(second, 'Introduction');
  await second.keyboard.press('F2');
  await waitForPageText(second, 'Cyan Tower');
  await second.keyboard.press('Enter');
  await waitForPageText(second, 'Introduction');

  // A work of art in 50 rows: the page's terminal grows for it, and shrinks after.
  for (let i = 0; i < 5; ++i) await second.keyboard.press('ArrowDown');
  await second.keyboard.press('Enter');
  await waitForPageText(second, 'Line Mode: 25');
  await second.keyboard.press('v');
  await waitForPageText(second, 'Line Mode: 50');
  await second.keyboard.press('Enter');
  await until(() => second.evaluate(() => window.skwReader.term.rows === 50), 15000, 'the terminal to grow to 50 rows');
  await waitForPageText(second, 'P r e s s', 20000);
  await sleep(300);
  const tall = headlessScreen('<Enter><Enter><Down><Down><Down><Down><Down><Enter>V<Enter>');
  const tallShown = await pageScreen(second);
  check(tall.length === 50 && tallShown.length === 50 && tall.every((row, i) => row === tallShown[i]),
    'the 50-row work shows as the headless console shows it');
  await second.screenshot({ path: path.join(process.env.SKW_ARTEFACTS, 'browser_reader_50_rows.png') });
  await second.keyboard.press('Enter');
  await until(() => second.evaluate(() => window.skwReader.term.rows === 25), 15000, 'the terminal back to 25 rows');
  await waitForPageText(second, 'Line Mode');

  // Leaving: the exit prompt, then the farewell.
  await second.keyboard.press('Escape');
  await waitForPageText(second, 'Introduction');
  await second.keyboard.press('Escape');
  await sleep(500);
  await second.keyboard.press('y');
  await until(() => second.evaluate(() => window.skwReader.ended), 10000, 'the page to see the end');
  const message = await second.evaluate(() => document.getElementById('status').textContent);
  check(message === kEnded, `the page says "${message}"`);
  const last = (await pageScreen(second)).join('\n');
  check(last.trim().length > 0, 'the last screen stays on the page');
  await second.screenshot({ path: path.join(process.env.SKW_ARTEFACTS, 'browser_reader_ended.png') });
  await until(() => server.sessionDirs().length === 0, 2000, 'no directory left after the end');

  // An application that cannot be delivered: the page says so, the session goes on.
  const applying = await openReader(browser, server.url);
  await pageToMainMenu(applying);
  for (let i = 0; i < 6; ++i) await applying.keyboard.press('ArrowDown');
  await applying.keyboard.press('Enter');
  await waitForPageText(applying, 'Apply as Artist');
  await applying.keyboard.press('Enter');
  await waitForPageText(applying, 'Artist Application');
  for (const answer of kApplicationAnswers) {
    await applying.keyboard.type(answer);
    await applying.keyboard.press('Enter');
    await pageSettled(applying, 150);
  }
  await waitForPageText(applying, 'TWO Letter Handle Abbreviation');
  fs.rmSync(server.applications, { recursive: true });
  await applying.keyboard.type('AB');
  await applying.keyboard.press('Enter');
  const told = await until(() => applying.evaluate(() => {
    const status = document.getElementById('status');
    return !status.hidden && status.textContent;
  }), 5000, 'the page to say the application is kept');
  check(/could not be delivered now/.test(told) && !(await applying.evaluate(() => window.skwReader.ended)),
    `the page says "${told}" and reads on`);
  await applying.close();

  // A stopping server: the page shows the server's own sentence for it.
  const third = await openReader(browser, server.url);
  await waitForPageText(third, 'Volume', 20000);
  await server.stop();
  await until(() => third.evaluate(() => window.skwReader.ended), 5000, 'the page to see the server stop');
  const stopping = await third.evaluate(() => document.getElementById('status').textContent);
  check(stopping === 'The magazine is closing for now, try again in a minute.', `a stopping server's page says "${stopping}"`);
} finally {
  await browser.close();
  const end = await server.stop();
  check(end.code === 0, 'skwserve ends with status 0 on SIGTERM');
}
