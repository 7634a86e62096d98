// The magazine as a static web page, in headless Chromium:
//
//   node bench/web_bench.mjs [--smoke]
//
// transfer:    every byte the page loads on a first visit, as the network
//              carries it, served by nginx with the shipped site from a
//              folder laid out as `skarnweave --web` lays it out (gzip)
// first frame: navigation start to the first frame drawn, median of loads
//              with an empty cache
// key:         a key's keydown to the canvas drawn anew for it, at the main
//              menu (Down and Up in turn), p99
// idle:        the page's task time while the program waits at the menu
// interpreter: the ANSI interpreter built as WebAssembly (under node's V8)
//              against the same code built natively, on the benchmark
//              streams (bench_interpreter and its twin)
//
// --smoke runs each on the least input; its figures are not judged. The
// environment names the pieces as for the web page's tests, and
// SKW_BENCH_INTERPRETER, SKW_WEB_BENCH_INTERPRETER the two interpreters.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  launchBrowser, openPage, typeScript, serveNginx, scratch, sleep,
} from '../web/tests/web_lib.mjs';

const smoke = process.argv.includes('--smoke');
const kLoads = smoke ? 1 : 7;
const kKeys = smoke ? 10 : 300;
const kIdleSeconds = smoke ? 1 : 10;

setTimeout(() => {
  console.log('  FAILED: the benchmark ran out of time');
  process.exit(1);
}, (smoke ? 90 : 600) * 1000).unref();

let missed = 0;
function goal(met, what, value, limit, unit) {
  console.log(`  goal: ${what.padEnd(52)} ${value.toFixed(2).padStart(10)} ${unit.padEnd(5)} (limit ${limit}) ${smoke ? '(smoke run, not judged)' : met ? 'met' : 'MISSED'}`);
  if (!met && !smoke) ++missed;
}
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

// The interpreter, both builds on the same streams.
{
  console.log('interpreter (MB/s, median of 7 runs on each 10 MB stream)');
  const read = (command, args) => Object.fromEntries(execFileSync(command, args, { encoding: 'utf8' }).trim().split('\n')
    .map((line) => { const at = line.lastIndexOf(' '); return [line.slice(0, at), Number(line.slice(at + 1))]; }));
  const size = smoke ? ['65536'] : [];
  const native = read(process.env.SKW_BENCH_INTERPRETER, size);
  const wasm = read(process.execPath, [process.env.SKW_WEB_BENCH_INTERPRETER, ...size]);
  for (const stream of Object.keys(native)) {
    console.log(`  ${stream.padEnd(10)} native ${native[stream].toFixed(1).padStart(7)}   WebAssembly ${wasm[stream].toFixed(1).padStart(7)}`);
    goal(wasm[stream] / native[stream] >= 0.5, `WebAssembly / native, ${stream}`, wasm[stream] / native[stream], '>= 0.5', 'x');
  }
}

const site = scratch('bench-site');
let raw = 0;
for (const name of fs.readdirSync(process.env.SKW_WEB)) {
  const bytes = fs.readFileSync(path.join(process.env.SKW_WEB, name));
  raw += bytes.length;
  fs.writeFileSync(path.join(site, name), bytes);
  if (name !== 'index.html') fs.writeFileSync(path.join(site, `${name}.gz`), zlib.gzipSync(bytes, { level: 9 }));
}
const nginx = await serveNginx(site);
const browser = await launchBrowser();
try {
  // Transfer and first frame: fresh loads, nothing cached.
  const firstFrames = [];
  let carried = 0;
  for (let load = 0; load < kLoads; ++load) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.setViewport({ width: 1024, height: 720 });
    await page.goto(nginx.url);
    const at = await page.waitForFunction(() => performance.getEntriesByName('skarnweave-first-frame')[0]?.startTime,
      { timeout: 20000, polling: 20 });
    firstFrames.push(await at.jsonValue());
    await page.waitForFunction(() => document.getElementById('screen-text').getAttribute('aria-busy') === 'false', { timeout: 20000 });
    carried = bytes;
    await page.close();
  }
  console.log('page');
  console.log(`  files ${(raw / 1000).toFixed(0)} KB as built, ${(carried / 1000).toFixed(0)} KB as carried`);
  goal(carried <= 600e3, 'transfer of everything the page loads', carried / 1000, '<= 600', 'KB');
  goal(percentile(firstFrames, 0.5) <= 500, 'navigation to the first frame, median', percentile(firstFrames, 0.5), '<= 500', 'ms');

  // Key to canvas, at the main menu.
  const page = await openPage(browser, nginx.url, { query: '' });
  await typeScript(page, '<Enter><Enter>');
  await page.evaluate(() => {
    window.__pressed = [];
    window.__drawn = [];
    document.addEventListener('keydown', (e) => window.__pressed.push(e.timeStamp), true);
    const draw = Module.skwPage.draw;
    Module.skwPage.draw = (rgba, width) => { draw(rgba, width); window.__drawn.push(performance.now()); };
  });
  const latencies = [];
  for (let i = 0; i < kKeys; ++i) {
    const drawn = await page.evaluate(() => window.__drawn.length);
    await typeScript(page, i % 2 ? '<Up>' : '<Down>');
    const [pressed, after] = await page.evaluate((n) => [window.__pressed.at(-1), window.__drawn[n]], drawn);
    if (after !== undefined) latencies.push(after - pressed);
  }
  console.log(`key to canvas: ${latencies.length} keys, p50 ${percentile(latencies, 0.5).toFixed(2)} ms`);
  goal(percentile(latencies, 0.99) <= 16, 'keydown to the canvas drawn, p99', percentile(latencies, 0.99), '<= 16', 'ms');

  // Idle at the menu.
  const before = await page.metrics();
  const start = Date.now();
  await sleep(kIdleSeconds * 1000);
  const after = await page.metrics();
  const share = 100 * (after.TaskDuration - before.TaskDuration) / ((Date.now() - start) / 1000);
  console.log('idle at the main menu (the host serves static files: no process, no memory per reader)');
  goal(share < 0.05, 'task time of the waiting page, % of a core', share, '0 (< 0.05)', '%');
  await page.close();
} finally {
  await browser.close();
}
console.log(missed ? `${missed} goal(s) MISSED` : smoke ? 'smoke run done' : 'every goal met');
