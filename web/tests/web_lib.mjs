// What the web page's tests share: the static folder served by python3's
// http.server (or nginx, with the shipped configuration), headless Chromium
// on the page, keys typed when the program waits for one, the canvas read
// back, and the native programs run headless for the same key script.
//
// The environment names the pieces: SKW_WEB (the static folder),
// SKW_MAGAZINE (the native magazine directory), SKWSHOT, SKW_SCREEN_TEXT,
// SKW_NODE_MODULES, SKW_CHROMIUM, SKW_ARTEFACTS.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(path.join(process.env.SKW_NODE_MODULES, 'x'));
export const puppeteer = require('puppeteer-core');
export const here = path.dirname(fileURLToPath(import.meta.url));

export { sleep, deadline, check, until, scratch } from '../../tests/support/node_test_lib.mjs';
import { sleep, until, scratch, endsWithTest, removedWithTest } from '../../tests/support/node_test_lib.mjs';

export function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function listening(port) {
  return new Promise((resolve) => {
    const c = net.connect(port, '127.0.0.1', () => { c.destroy(); resolve(true); });
    c.on('error', () => resolve(false));
  });
}

// python3 -m http.server on the static folder: a host that sets no headers.
export async function servePlain(dir = process.env.SKW_WEB) {
  const port = await freePort();
  const proc = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', dir],
    { stdio: 'ignore' });
  endsWithTest(proc);
  proc.unref();
  await until(() => listening(port), 10000, 'http.server listening');
  return { url: `http://127.0.0.1:${port}/`, proc };
}

// nginx with the shipped site configuration, its root the static folder.
export async function serveNginx(dir = process.env.SKW_WEB) {
  const work = scratch('nginx');
  const port = await freePort();
  const site = fs.readFileSync(path.join(here, '..', 'deploy', 'nginx.conf'), 'utf8')
    .replace(/listen 80;/, `listen 127.0.0.1:${port};`)
    .replace(/listen \[::\]:80;\n/, '')
    .replace(/root \/var\/www\/skarnweave;/, `root ${dir};`);
  fs.writeFileSync(path.join(work, 'site.conf'), site);
  const temp = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((t) => `${t}_temp_path ${work}/${t};`).join(' ');
  fs.writeFileSync(path.join(work, 'nginx.conf'), `daemon off; master_process off; pid ${work}/nginx.pid;
error_log ${work}/error.log;
events { worker_connections 64; }
http { access_log off; ${temp} include /etc/nginx/mime.types; include ${work}/site.conf; }
`);
  const proc = spawn('nginx', ['-p', work, '-e', `${work}/error.log`, '-c', `${work}/nginx.conf`], { stdio: 'ignore' });
  endsWithTest(proc);
  proc.unref();
  await until(() => listening(port), 10000, 'nginx listening');
  return { url: `http://127.0.0.1:${port}/`, proc };
}

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.SKW_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--window-size=1024,720'],
  });
}

// The page, at `query` (e.g. "?pixels=square"), once the program waits for
// its first key, with a count of the times it came to rest (waits for a key);
// `before` prepares the page before it loads.
export async function openPage(browser, url, { query = '?pixels=square', width = 800, height = 500, touch = false, before } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.errors = errors;
  await page.setViewport({ width, height, hasTouch: touch, isMobile: touch });
  if (before) await before(page);
  await page.goto(url + query);
  await until(() => page.$eval('#screen-text', (e) => e.getAttribute('aria-busy') === 'false'), 20000,
    'the program waits for its first key');
  // Counted from here, while the program waits: every rest after it.
  await page.evaluate(() => {
    window.__rests = 1;
    const atRest = Module.skwPage.atRest;
    Module.skwPage.atRest = (rest) => {
      if (rest) window.__rests++;
      atRest(rest);
    };
  });
  return page;
}

// The key script's keys, as SKW_KEYS writes them: characters, <Name>, <<>.
export function scriptKeys(script) {
  const keys = [];
  for (let i = 0; i < script.length;) {
    if (script[i] === '<') {
      const end = script.indexOf('>', i + 2);
      keys.push({ named: script.slice(i + 1, end) });
      i = end + 1;
    } else {
      const ch = [...script.slice(i)][0];
      keys.push({ text: ch });
      i += ch.length;
    }
  }
  return keys;
}

// The key table's names -> the browser's.
const kBrowserKeys = {
  Enter: 'Enter', Esc: 'Escape', Bksp: 'Backspace', Tab: 'Tab', Up: 'ArrowUp', Down: 'ArrowDown',
  Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End', PgUp: 'PageUp', PgDn: 'PageDown',
  F1: 'F1', F2: 'F2', '<': '<',
};

// Types one key and waits until the program is at rest again, as the
// headless console types its keys; `press` types it another way (the touch
// row).
export async function typeKey(page, key, press) {
  const rests = await page.evaluate(() => window.__rests);
  if (press) await press(key);
  else if (key.named) await page.keyboard.press(kBrowserKeys[key.named]);
  else if (key.text.charCodeAt(0) < 128) await page.keyboard.press(key.text);
  else {
    // A letter of a keyboard layout of its own (é): a key event carrying it,
    // as such a keyboard sends.
    const cdp = await page.createCDPSession();
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: key.text, text: key.text });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: key.text });
    await cdp.detach();
  }
  await until(() => page.evaluate((r) => window.__rests > r || document.body.classList.contains('ended'), rests),
    20000, `the program takes the key ${JSON.stringify(key)}`);
}

export async function typeScript(page, script, press) {
  for (const key of scriptKeys(script)) await typeKey(page, key, press);
}

// The canvas's pixels as 0xRRGGBB numbers, with its size.
export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const pixels = [];
    for (let i = 0; i < data.length; i += 4) pixels.push(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
    return { width: canvas.width, height: canvas.height, pixels };
  });
}

// A PNG's pixels, decoded by the browser.
export async function pngPixels(page, file) {
  const base64 = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const pixels = [];
    for (let i = 0; i < data.length; i += 4) pixels.push(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
    return { width: image.width, height: image.height, pixels };
  }, base64);
}

// The native SKW3 on the headless console in a reader's folder of its own:
// the screen it leaves when `script` has run, and the folder.
export function runNative(script, name) {
  const reader = scratch(`web-reader-${name}`);
  const screen = path.join(reader, '..', `${path.basename(reader)}.scn`);
  removedWithTest(screen);
  const run = spawnSync(path.join(process.env.SKW_MAGAZINE, 'SKW3'), [], {
    cwd: reader,
    env: { ...process.env, SKW_CONSOLE: 'headless', SKW_KEYS: script, SKW_SCREEN: screen, TMPDIR: os.tmpdir() },
  });
  return { status: run.status, screen, reader };
}

export function screenPng(screen, out) {
  execFileSync(process.env.SKWSHOT, [screen, out]);
  return out;
}

export function screenText(screen) {
  return execFileSync(process.env.SKW_SCREEN_TEXT, [screen], { encoding: 'utf8' });
}

export function artefact(name) {
  const dir = process.env.SKW_ARTEFACTS || os.tmpdir();
  fs.mkdirSync(dir, { recursive: true });
  return path.join(dir, name);
}
