// What the browser reader's tests share: skwserve started on a free
// loopback port, headless Chromium on its page, the page's terminal read
// back, WebSocket clients, and a deadline that ends any test that hangs.
//
// The environment names the pieces: SKWSERVE, SKW_MAGAZINE, SKW_NODE_MODULES,
// SKW_SCREEN_TEXT, SKW_CHROMIUM, SKW_ARTEFACTS (where screenshots are kept).
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(path.join(process.env.SKW_NODE_MODULES, 'x'));
export const puppeteer = require('puppeteer-core');
export const WebSocket = require('ws');
export const { Terminal: HeadlessTerminal } = require('@xterm/headless');

export const kEnded = 'The magazine has ended \u2014 reload to read again.';

export { sleep, deadline, check, until, scratch } from '../../tests/support/node_test_lib.mjs';
import { sleep, until, scratch } from '../../tests/support/node_test_lib.mjs';

// Started by root, skwserve runs its readers' programs as this user, and
// the directories it writes into are made that user's.
export const asRoot = process.getuid() === 0;
export const kUser = 'nobody';
const userIds = asRoot
  ? execFileSync('id', ['-u', kUser], { encoding: 'utf8' }).trim() + ':' + execFileSync('id', ['-g', kUser], { encoding: 'utf8' }).trim()
  : '';
export function forServer(dir) {
  if (asRoot) {
    const [uid, gid] = userIds.split(':').map(Number);
    fs.chownSync(dir, uid, gid);
  }
  return dir;
}

// skwserve on 127.0.0.1 port 0 with its own TMPDIR (so that its sessions'
// directories can be looked for) and applications directory; `cwd` and
// `tmpdir` (TMPDIR as given, perhaps relative to `cwd`) start it as a shell might.
// `descriptors` starts it with that limit on its open files; `ignoring`
// with SIGUSR1 and SIGUSR2 ignored, as a careless parent might leave them.
// `state` is its own lasting state. It serves the pseudo-terminal reader
// unless `terminal` is false (the web page, by default).
export async function startServer(extra = [], {
  tmp = scratch('sessions'), applications = scratch('apps'), state = scratch('state'), cwd, tmpdir = tmp, descriptors,
  user = asRoot ? kUser : null, env = {}, ignoring = false, terminal = true,
} = {}) {
  for (const dir of [tmp, applications, state]) forServer(dir);
  const args = ['--listen', '127.0.0.1:0', '--magazine', process.env.SKW_MAGAZINE, '--applications', applications,
    '--state', state, ...(user ? ['--user', user] : []), ...(terminal ? ['--terminal'] : []), ...extra];
  const [command, commandArgs] = descriptors
    ? ['prlimit', [`--nofile=${descriptors}:${descriptors}`, '--', process.env.SKWSERVE, ...args]]
    : ignoring ? ['sh', ['-c', 'trap "" USR1 USR2; exec "$@"', 'sh', process.env.SKWSERVE, ...args]]
      : [process.env.SKWSERVE, args];
  const proc = spawn(command, commandArgs, { cwd, env: { ...process.env, TMPDIR: tmpdir, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
  const server = { proc, tmp, applications, state, log: [], exited: null };
  let pending = '';
  proc.stderr.setEncoding('utf8');
  proc.stderr.on('data', (chunk) => {
    pending += chunk;
    const lines = pending.split('\n');
    pending = lines.pop();
    server.log.push(...lines);
  });
  proc.on('exit', (code, signal) => { server.exited = { code, signal }; });
  const line = await until(() => server.log.find((l) => l.includes('listening on')) || server.exited, 5000,
    'skwserve listening');
  if (server.exited) throw new Error(`skwserve ended at start: ${server.log.join('\n')}`);
  server.port = Number(/:(\d+)\/$/.exec(line)[1]);
  server.url = `http://127.0.0.1:${server.port}/`;
  // Each session's directory, in the server's own under its TMPDIR.
  server.sessionDirs = () => fs.readdirSync(tmp).filter((n) => n.startsWith(`skwserve-${proc.pid}-`))
    .flatMap((d) => fs.readdirSync(path.join(tmp, d), { withFileTypes: true }).filter((e) => e.isDirectory())
      .map((e) => path.join(d, e.name)));
  server.programs = () => childPids(proc.pid);
  server.stop = async () => {
    if (server.exited) return server.exited;
    proc.kill('SIGTERM');
    return until(() => server.exited, 5000, 'skwserve to end on SIGTERM');
  };
  return server;
}

// The programs a process has started (its children), by pid.
export function childPids(pid) {
  const out = [];
  for (const task of fs.readdirSync(`/proc/${pid}/task`, { withFileTypes: true })) {
    try {
      out.push(...fs.readFileSync(`/proc/${pid}/task/${task.name}/children`, 'utf8').split(' ').filter(Boolean).map(Number));
    } catch { /* gone */ }
  }
  return out;
}

export function alive(pid) {
  try {
    return !/^State:\s*Z/m.test(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
  } catch {
    return false;  // gone
  }
}

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.SKW_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--window-size=1024,720'],
    defaultViewport: { width: 1024, height: 720 },
  });
}

export async function openReader(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.errors = errors;
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.skwReader !== undefined, { timeout: 30000 });
  return page;
}

// The rows of the page's terminal as text.
export function pageScreen(page) {
  return page.evaluate(() => {
    const { term } = window.skwReader;
    const rows = [];
    for (let y = 0; y < term.rows; ++y) rows.push(term.buffer.active.getLine(y).translateToString(false));
    return rows;
  });
}

export async function waitForPageText(page, text, ms = 10000) {
  return until(async () => (await pageScreen(page)).some((row) => row.includes(text)), ms,
    `"${text}" on the page`).catch(async (e) => {
    console.error((await pageScreen(page)).join('\n'));
    throw e;
  });
}

// Until the page's screen has not changed for `quietMs`: a key's whole effect.
export async function pageSettled(page, quietMs = 300, ms = 10000) {
  let last = '';
  let since = Date.now();
  await until(async () => {
    const now = (await pageScreen(page)).join('\n');
    if (now !== last) {
      last = now;
      since = Date.now();
    }
    return Date.now() - since >= quietMs;
  }, ms, 'the page\'s screen to settle');
}

// The opener (its disk check cut short by a key), the layout chooser, the
// main menu of the first layout: keys typed in the page.
export async function pageToMainMenu(page) {
  await waitForPageText(page, 'Volume', 20000);
  await page.keyboard.press('Space');
  await waitForPageText(page, 'P r e s s', 30000);
  await page.keyboard.press('Enter');
  await waitForPageText(page, 'Cyan Tower');
  await page.keyboard.press('Enter');
  await waitForPageText(page, 'Introduction');
}

// What the headless console shows after the same keys (SKW_KEYS notation).
export function headlessScreen(keys) {
  const dir = scratch('headless');
  const screen = path.join(dir, 'screen');
  try {
    execFileSync(path.join(process.env.SKW_MAGAZINE, 'SKW3'), [], {
      cwd: dir,
      env: { ...process.env, SKW_CONSOLE: 'headless', SKW_KEYS: keys, SKW_SCREEN: screen, TMPDIR: dir },
      stdio: 'ignore',
    });
  } catch { /* status 3: the keys ran out, as meant */ }
  const text = execFileSync(process.env.SKW_SCREEN_TEXT, [screen], { encoding: 'utf8' });
  return text.split('\n').slice(0, -1);
}

// A session opened without a browser: the program's output goes into a
// headless terminal of the same library the page uses.
export function openSession(url, { origin = url.replace(/\/$/, ''), rows = 25, localAddress } = {}) {
  const ws = new WebSocket(url.replace(/^http/, 'ws') + 'session', { origin, localAddress });
  const term = new HeadlessTerminal({ cols: 80, rows, allowProposedApi: true });
  const session = { ws, term, words: [], closed: null, bytes: 0, lastAt: 0 };
  ws.binaryType = 'nodebuffer';
  ws.on('message', (data, binary) => {
    if (!binary) { session.words.push(String(data)); return; }
    session.firstAt ??= performance.now();
    session.bytes += data.length;
    session.lastAt = performance.now();
    if (!session.undrawn) term.write(data);
  });
  ws.on('close', (code) => { session.closed = code; });
  ws.on('error', (e) => { session.error = e; });
  session.opened = new Promise((resolve, reject) => {
    ws.on('open', resolve);
    ws.on('unexpected-response', (req, res) => reject(new Error(`refused: ${res.statusCode}`)));
    ws.on('error', reject);
  });
  // What comes next is only counted (a driver of many sessions).
  session.stopDrawing = () => {
    session.undrawn = true;
    term.dispose();
  };
  session.send = (keys) => ws.send(Buffer.from(keys), { binary: true });
  session.rows = () => {
    const out = [];
    for (let y = 0; y < term.rows; ++y) out.push(term.buffer.active.getLine(y).translateToString(false));
    return out;
  };
  // Resolves when the terminal has drawn everything written so far.
  session.drawn = () => new Promise((resolve) => term.write('', resolve));
  session.shows = async (text) => { await session.drawn(); return session.rows().some((r) => r.includes(text)); };
  session.waitFor = (text, ms = 20000) => until(() => session.shows(text), ms, `"${text}" in a session`).catch((e) => {
    console.error(session.rows().join('\n'));
    throw e;
  });
  return session;
}

// The keys as the page's terminal sends them (application cursor mode).
export const keys = { enter: '\r', escape: '\x1b', up: '\x1bOA', down: '\x1bOB', pgdn: '\x1b[6~', f2: '\x1bOQ', space: ' ' };

// The answers of the artist's form, and the file they make.
export const kApplicationAnswers = ['Rook', 'R Gale', '19', '555-0199', '3', '14400', 'USR', 'N', 'none', 'none', 'Y'];
export const kApplicationText = [...kApplicationAnswers.slice(0, 8), '', '', '', '', '', '', '', ...kApplicationAnswers.slice(8)]
  .map((a) => `"${a}"\r\n`).join('');

// From the main menu to the menu of applications.
export async function toApplications(session) {
  session.send(keys.down.repeat(6) + keys.enter);
  await session.waitFor('Apply as Artist');
}

// From the menu of applications: the artist's form filled in and sent as
// `abbreviation`, back at that menu.
export async function sendApplication(session, abbreviation) {
  session.send(keys.enter);
  await session.waitFor('Artist Application');
  for (const answer of kApplicationAnswers) {
    const before = session.bytes;
    session.send(answer + keys.enter);
    await until(() => session.bytes > before && performance.now() - session.lastAt > 150, 3000, 'the next field');
  }
  await session.waitFor('TWO Letter Handle Abbreviation');
  session.send(abbreviation + keys.enter);
  await session.waitFor('Apply as Artist');
}

// From start-up to the main menu of the first layout; a key in the disk
// check ends its pauses, as it does for a reader.
export async function toMainMenu(session, ms = 30000) {
  await session.waitFor('Volume', ms);
  session.send(keys.space);
  await session.waitFor('P r e s s', ms);
  session.send(keys.enter);
  await session.waitFor('Cyan Tower', ms);
  session.send(keys.enter);
  await session.waitFor('Introduction', ms);
}
