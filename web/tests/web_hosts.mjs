// The page served by nginx with the shipped configuration, from a folder
// laid out as `skarnweave --web` lays it out (each file but the page also
// gzipped beside itself): the module's type, the caching of the versioned
// files, the precompressed files, and a content security policy under which
// the magazine runs with nothing refused.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  deadline, check, launchBrowser, openPage, typeScript, runNative, screenText, serveNginx, scratch,
} from './web_lib.mjs';

deadline(120);

const site = scratch('site');
for (const name of fs.readdirSync(process.env.SKW_WEB)) {
  const bytes = fs.readFileSync(path.join(process.env.SKW_WEB, name));
  fs.writeFileSync(path.join(site, name), bytes);
  if (name !== 'index.html') fs.writeFileSync(path.join(site, `${name}.gz`), zlib.gzipSync(bytes, { level: 9 }));
}
const nginx = await serveNginx(site);

const page = await fetch(nginx.url);
const html = await page.text();
const version = html.match(/skarnweave\.js(\?v=[0-9a-f]+)/)[1];
check(page.headers.get('cache-control') === 'no-cache', `the page is asked again each time: ${page.headers.get('cache-control')}`);
const csp = page.headers.get('content-security-policy') || '';
check(/default-src 'none'/.test(csp) && /script-src 'self' 'wasm-unsafe-eval'/.test(csp), `the page has its security policy: ${csp}`);

const wasm = await fetch(nginx.url + 'skarnweave.wasm' + version, { headers: { 'Accept-Encoding': 'gzip' } });
check(wasm.headers.get('content-type') === 'application/wasm', `the module is application/wasm: ${wasm.headers.get('content-type')}`);
check(/immutable/.test(wasm.headers.get('cache-control')), `a versioned file is kept for good: ${wasm.headers.get('cache-control')}`);
check(wasm.headers.get('content-encoding') === 'gzip', 'the module goes out precompressed');
check(Buffer.from(await wasm.arrayBuffer()).equals(fs.readFileSync(path.join(process.env.SKW_WEB, 'skarnweave.wasm'))),
  'the precompressed module is the module');
const missing = await fetch(nginx.url + 'SKW3');
check(missing.status === 404, `a name the folder does not hold is not found: ${missing.status}`);

const browser = await launchBrowser();
try {
  const script = '<Enter><Enter>';
  const native = runNative(script, 'nginx');
  const reader = await openPage(browser, nginx.url, {
    before: (p) => p.evaluateOnNewDocument(() => {
      window.__refused = [];
      document.addEventListener('securitypolicyviolation', (e) => window.__refused.push(`${e.violatedDirective} ${e.blockedURI}`));
    }),
  });
  await typeScript(reader, script);
  const rows = (text) => text.split('\n').map((line) => line.replace(/ +$/, '')).join('\n').replace(/\n+$/, '');
  check(rows(await reader.$eval('#screen-text', (e) => e.textContent)) === rows(screenText(native.screen)),
    'the magazine reaches its main menu through nginx');
  const refused = await reader.evaluate(() => window.__refused);
  check(refused.length === 0, `the security policy refuses nothing the page does: ${refused.join('; ')}`);
  check(reader.errors.length === 0, `no errors on the page ${reader.errors.join('; ')}`);
} finally {
  await browser.close();
}
