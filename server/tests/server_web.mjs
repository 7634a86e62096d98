// skwserve serving the web page, as it does by default: the page starts in
// headless Chromium and shows the magazine; a saved form goes to the server
// and lands in --applications with the native program's bytes and name; the
// application's POST is refused, each with its status, when it is too big,
// too many, from elsewhere or malformed; only the folder's own files are
// served, with their types and gzipped copies; a missing folder is a clear
// error at start.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { check, deadline, startServer, scratch, asRoot } from './reader_lib.mjs';
import { openPage, typeScript, runNative, screenText, launchBrowser } from '../../web/tests/web_lib.mjs';

deadline(110);

// One request as a client sends it, path and headers untouched.
function request(url, { method = 'GET', target = '/', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(url);
    const req = http.request({ hostname, port, method, path: target, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end(body);
  });
}
const kName = /^\d{8}-\d{6}-[0-9a-f]{16}-AB-DIST\.APP$/;
const rows = (text) => text.split('\n').map((line) => line.replace(/ +$/, '')).join('\n').replace(/\n+$/, '');

// --- the page, found beside the build's skwserve, in Chromium; its form saved to the server ---
const server = await startServer(['--applications-per-hour', '3'], { terminal: false });
const origin = server.url.replace(/\/$/, '');
const post = (target, body, headers = { Origin: origin }) =>
  request(server.url, { method: 'POST', target, headers: { 'Content-Type': 'application/octet-stream', ...headers }, body });
try {
  const answers = Array.from({ length: 21 }, (_, i) => (i === 0 ? 'Caf\u00e9 Rust' : `answer ${i + 1}`));
  const script = '<Enter><Enter>' + '<Down>'.repeat(6) + '<Enter>' + '<Down>'.repeat(2) + '<Enter>' +
    answers.map((a) => a + '<Enter>').join('') + 'AB<Enter>';
  const native = runNative(script, 'form');
  const want = fs.readFileSync(path.join(native.reader, 'AB-DIST.APP'));
  const browser = await launchBrowser();
  try {
    const page = await openPage(browser, server.url);
    const menu = await page.$eval('#screen-text', (e) => e.textContent);
    check(/Skarnweave/i.test(menu), 'the page served by skwserve starts and shows the magazine');
    await typeScript(page, script);
    const status = () => page.$eval('#status', (e) => e.textContent);
    for (let i = 0; i < 100 && !/saved/.test(await status()); i++) await new Promise((r) => setTimeout(r, 50));
    check(/^AB-DIST\.APP is saved/.test(await status()), `the page says what the server said: ${await status()}`);
    const kept = fs.readdirSync(server.applications);
    check(kept.length === 1 && kName.test(kept[0]), `the form lands in --applications, named as a session's: ${kept}`);
    check(fs.readFileSync(path.join(server.applications, kept[0])).equals(want), 'with the native program\'s bytes');
    check((fs.statSync(path.join(server.applications, kept[0])).mode & 0o777) === 0o600, 'readable by its owner alone');
    check(rows(await page.$eval('#screen-text', (e) => e.textContent)) === rows(screenText(native.screen)),
      'the screen says what the native program says when it saves');
    check(page.errors.length === 0, `no errors on the page ${page.errors.join('; ')}`);

    // The same name again is a file of its own, the first untouched.
    const again = await post('/application?name=AB-DIST.APP', Buffer.from('"again"\r\n'));
    check(again.status === 201 && /AB-DIST\.APP is saved/.test(again.body), `a second send is saved too (${again.status})`);
    const both = fs.readdirSync(server.applications);
    check(both.length === 2 && both.every((n) => kName.test(n)), `beside the first: ${both}`);
    check(fs.readFileSync(path.join(server.applications, kept[0])).equals(want), 'which is not overwritten');
  } finally {
    await browser.close();
  }

  // Each refusal with its status and sentence, nothing kept for any of them.
  const big = Buffer.alloc(16 * 1024 + 1, 0x41);
  const cases = [
    ['GET', () => request(server.url, { target: '/application?name=AB-DIST.APP' }), 405, /POST/],
    ['another origin', () => post('/application?name=AB-DIST.APP', 'x', { Origin: 'http://mag.example' }), 403, /may not/],
    ['no origin', () => post('/application?name=AB-DIST.APP', 'x', {}), 403, /may not/],
    ['too big', () => post('/application?name=AB-DIST.APP', big), 413, /at most 16 KiB/],
    ['empty', () => post('/application?name=AB-DIST.APP', ''), 400, /empty/],
    ['no name', () => post('/application', 'x'), 400, /name/],
    ['an empty name', () => post('/application?name=', 'x'), 400, /name/],
    ['garbled escapes', () => post('/application?name=AB%ZZ.APP', 'x'), 400, /not the name/],
    ['not UTF-8', () => post('/application?name=AB%C3.APP', 'x'), 400, /not the name/],
    ['a directory part', () => post('/application?name=..%2FAB-DIST.APP', 'x'), 400, /not the name/],
    ['a DOS path', () => post('/application?name=C%3A%5CAB.APP', 'x'), 400, /not the name/],
    ['a hidden file', () => post('/application?name=.AB.APP', 'x'), 400, /not the name/],
    ['another kind of file', () => post('/application?name=AB.SH', 'x'), 400, /not the name/],
  ];
  for (const [what, send, status, sentence] of cases) {
    const answer = await send();
    check(answer.status === status && sentence.test(answer.body),
      `${what}: ${status} (${answer.status} ${answer.body.toString().trim()})`);
  }
  check(fs.readdirSync(server.applications).length === 2, 'nothing refused is kept');
  // The address's hour (three, two taken): one more, then no more.
  check((await post('/application?name=AB-ART.APP', 'x')).status === 201, 'the third of the hour is saved');
  const past = await post('/application?name=AB-ART.APP', 'x');
  check(past.status === 429 && /this hour/.test(past.body) && past.headers['retry-after'],
    `the fourth is refused for the hour (${past.status} ${past.body.toString().trim()})`);
  check(fs.readdirSync(server.applications).length === 3, 'and not kept');

  // The page opens no terminal session.
  const upgrade = await request(server.url, { target: '/session', headers: { Connection: 'Upgrade', Upgrade: 'websocket',
    'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==', Origin: origin } });
  check(upgrade.status === 404, `no session is opened beside the web page (${upgrade.status})`);
} finally {
  await server.stop();
}

// --- only the folder's own regular files, with their types and gzipped copies ---
{
  const site = scratch('site');
  for (const name of fs.readdirSync(process.env.SKW_WEB)) fs.copyFileSync(path.join(process.env.SKW_WEB, name), path.join(site, name));
  const wasm = fs.readFileSync(path.join(site, 'skarnweave.wasm'));
  fs.writeFileSync(path.join(site, 'skarnweave.wasm.gz'), zlib.gzipSync(wasm));
  fs.symlinkSync('/etc/passwd', path.join(site, 'passwd'));
  fs.mkdirSync(path.join(site, 'inner'));
  fs.writeFileSync(path.join(site, 'inner', 'secret.txt'), 'no');
  fs.writeFileSync(path.join(site, '.hidden'), 'no');
  const folder = await startServer(['--web', site], { terminal: false });
  try {
    const page = await request(folder.url);
    check(page.status === 200 && page.headers['content-type'] === 'text/html; charset=utf-8' &&
      page.body.includes('<meta name="skarnweave-applications" content="/application">'),
      'the page is index.html, marked as served by skwserve');
    const csp = page.headers['content-security-policy'];
    check(/default-src 'none'/.test(csp) && /script-src 'self' 'wasm-unsafe-eval'/.test(csp), `under its policy: ${csp}`);
    const module = await request(folder.url, { target: '/skarnweave.wasm?v=1' });
    check(module.status === 200 && module.headers['content-type'] === 'application/wasm' && module.body.equals(wasm) &&
      /immutable/.test(module.headers['cache-control']), 'the module is application/wasm, kept for good under its version');
    const packed = await request(folder.url, { target: '/skarnweave.wasm', headers: { 'Accept-Encoding': 'gzip, br' } });
    check(packed.headers['content-encoding'] === 'gzip' && zlib.gunzipSync(packed.body).equals(wasm) &&
      packed.headers.vary === 'Accept-Encoding', 'its gzipped copy goes to a browser that takes it');
    const archive = await request(folder.url, { target: '/ANSI.1' });
    check(archive.headers['content-type'] === 'application/octet-stream' && archive.body.equals(fs.readFileSync(path.join(site, 'ANSI.1'))),
      'an archive goes as plain bytes');
    for (const target of ['/passwd', '/inner/secret.txt', '/inner', '/.hidden', '/../web/index.html', '/%2e%2e/index.html',
      '/skarnweave.wasm.gz', '//etc/passwd', '/index.html/']) {
      const answer = await request(folder.url, { target });
      check(answer.status === 404, `${target} is not served (${answer.status})`);
    }
  } finally {
    await folder.stop();
  }
}

// --- a folder that is not there, or not the page's, stops the start ---
for (const [web, why] of [[path.join(scratch('none'), 'web'), /No such file/], [scratch('empty'), /no index\.html/]]) {
  const run = spawnSync(process.env.SKWSERVE, ['--listen', '127.0.0.1:0', '--applications', scratch('apps'), '--web', web,
    ...(asRoot ? ['--user', 'nobody'] : [])], { encoding: 'utf8', timeout: 5000 });
  check(run.status === 1 && why.test(run.stderr), `--web ${web}: ${run.stderr.trim()}`);
}
