// The reader's ways into the page: the touch row's keys reach the program
// as the keyboard's do; a tone reaches Web Audio as a square wave of its
// frequency; an application form saved in the page becomes a download with
// the name and the bytes the native SKW3 writes, typed accents included.
import fs from 'node:fs';
import path from 'node:path';
import {
  deadline, check, until, launchBrowser, openPage, typeScript, runNative, screenText, servePlain, scratch,
} from './web_lib.mjs';

deadline(200);

const kToMainMenu = '<Enter><Enter>';
const kToList = kToMainMenu + '<Down>'.repeat(5) + '<Enter>';
const rows = (text) => text.split('\n').map((line) => line.replace(/ +$/, '')).join('\n').replace(/\n+$/, '');
const pageText = async (page) => rows(await page.$eval('#screen-text', (e) => e.textContent));

const server = await servePlain();
const browser = await launchBrowser();
try {
  // The touch row: shown on a touch screen, its keys typed by taps.
  {
    const script = kToMainMenu + '<Down><Down><Up>';
    const native = runNative(script, 'touch');
    const page = await openPage(browser, server.url, { touch: true, width: 412, height: 800 });
    check(await page.$eval('#keys', (e) => getComputedStyle(e).display !== 'none'), 'a touch screen shows the row of keys');
    const names = await page.$$eval('#keys button', (buttons) => buttons.map((b) => b.dataset.key));
    check(['Up', 'Down', 'Left', 'Right', 'PgUp', 'PgDn', 'Enter', 'Esc', 'F1', 'F2'].every((k) => names.includes(k)),
      `the row has the keys a reader needs: ${names.join(' ')}`);
    await typeScript(page, script, (key) => page.tap(`#keys button[data-key="${key.named}"]`));
    check(await pageText(page) === rows(screenText(native.screen)), 'keys tapped on the row move the main menu as typed keys do');
    await page.close();
  }

  // Full screen: on the button, and off and on again by Alt+Enter, which
  // the program never sees.
  {
    const page = await openPage(browser, server.url);
    const full = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    await page.click('#fullscreen');
    await until(async () => (await full()) === 'stage', 5000, 'full screen on the button');
    const text = await pageText(page);
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await until(async () => (await full()) === null, 5000, 'Alt+Enter leaves full screen');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await until(async () => (await full()) === 'stage', 5000, 'Alt+Enter enters full screen');
    check(await pageText(page) === text, 'full screen on the button and by Alt+Enter, the program untouched');
    await page.close();
  }

  // A tone: at the artwork list's first entry, Up sounds 1000 Hz; an
  // analyser put behind every node that reaches the speakers hears it.
  {
    const page = await openPage(browser, server.url, {
      before: (p) => p.evaluateOnNewDocument(() => {
        window.__heard = [];
        const connect = AudioNode.prototype.connect;
        AudioNode.prototype.connect = function (target, ...rest) {
          if (target instanceof AudioDestinationNode) {
            const analyser = this.context.createAnalyser();
            analyser.fftSize = 4096;
            connect.call(this, analyser);
            const bins = new Float32Array(analyser.frequencyBinCount);
            const rate = this.context.sampleRate;
            const timer = setInterval(() => {
              analyser.getFloatFrequencyData(bins);
              let best = 1;
              for (let i = 2; i < bins.length; ++i) if (bins[i] > bins[best]) best = i;
              if (bins[best] > -70) window.__heard.push(best * rate / analyser.fftSize);
            }, 4);
            setTimeout(() => clearInterval(timer), 2000);
          }
          return connect.call(this, target, ...rest);
        };
      }),
    });
    await typeScript(page, kToList + '<Up>');
    const heard = await until(() => page.evaluate(() => window.__heard.length && window.__heard), 5000, 'a tone heard');
    const loudest = heard.reduce((a, b) => (Math.abs(a - 1000) < Math.abs(b - 1000) ? a : b));
    check(Math.abs(loudest - 1000) < 2 * 48000 / 4096, `the analyser hears the tone at ${loudest.toFixed(0)} Hz (1000 Hz asked)`);
    check(await page.evaluate(() => window.__heard.every((f) => f > 900)), 'nothing lower than the tone sounds');
    await page.close();
  }

  // A saved form: the distribution site's form, its answers typed (one
  // with an accented letter, code page 437's 130 on the disk), becomes the
  // download the native program's file is.
  {
    const answers = Array.from({ length: 21 }, (_, i) => (i === 0 ? 'Caf\u00e9 Rust' : `answer ${i + 1}`));
    const script = kToMainMenu + '<Down>'.repeat(6) + '<Enter>' + '<Down>'.repeat(2) + '<Enter>' +
      answers.map((a) => a + '<Enter>').join('') + 'AB<Enter>';
    const native = runNative(script, 'form');
    const nativeFile = path.join(native.reader, 'AB-DIST.APP');
    check(fs.existsSync(nativeFile), 'the native SKW3 saves AB-DIST.APP');
    const downloads = scratch('downloads');
    const page = await openPage(browser, server.url, {
      before: async (p) => {
        const cdp = await p.createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
      },
    });
    await typeScript(page, script);
    const saved = path.join(downloads, 'AB-DIST.APP');
    await until(() => fs.existsSync(saved) && fs.readdirSync(downloads).every((f) => !f.endsWith('.crdownload')), 10000, 'the download');
    check(fs.readdirSync(downloads).join() === 'AB-DIST.APP', `the download is named as the native file: ${fs.readdirSync(downloads).join()}`);
    const bytes = fs.readFileSync(saved), want = fs.readFileSync(nativeFile);
    check(bytes.equals(want), `the download holds the native file's ${want.length} bytes`);
    check(want.includes(Buffer.from([0x43, 0x61, 0x66, 0x82])), 'the accented letter is code page 437\'s 130 in both');
    check(await pageText(page) === rows(screenText(native.screen)), 'the screen says what the native program says when it saves');
    check(/AB-DIST\.APP/.test(await page.$eval('#status', (e) => e.textContent)), 'the page names the download');
    check(page.errors.length === 0, `no errors on the page ${page.errors.join('; ')}`);
    await page.close();
  }
} finally {
  await browser.close();
}
