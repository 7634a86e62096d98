// skwserve's limits and ends, through plain WebSocket clients: a full
// magazine, too many from one address, a foreign page, messages too big or
// malformed, paths outside the page, an idle reader, an application sent,
// SIGTERM, a server started with relative paths, and a program that cannot run.
import http from 'node:http';
import net from 'node:net';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { spawnSync } from 'node:child_process';
import {
  check, deadline, startServer, openSession, keys, until, alive, sleep, scratch, toApplications, sendApplication,
  kApplicationText,
} from './reader_lib.mjs';

deadline(110);

function get(url, requestPath) {
  return new Promise((resolve, reject) => {
    const u = new URL(url);
    http.get({ host: u.hostname, port: u.port, path: requestPath }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    }).on('error', reject);
  });
}

const closedWith = (s, code, ms = 5000) => until(() => s.closed !== null, ms, `a close (${code})`).then(() => s.closed === code);
const logged = (server, pattern) => server.log.some((l) => pattern.test(l));

// --- a magazine for two ---
const server = await startServer(['--max-sessions', '2']);
try {
  for (const p of ['/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/session', '/reader.js/../../etc/passwd']) {
    const { status } = await get(server.url, p);
    check(status === 404, `${p} gets ${status}`);
  }

  // An answer to HEAD has no body, whatever its status, so the next answer
  // on the connection is read as one.
  {
    const raw = net.connect(server.port, '127.0.0.1');
    let got = '';
    raw.on('data', (d) => { got += d.toString('latin1'); });
    raw.write(`HEAD /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nHEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
    await until(() => raw.readableEnded || raw.destroyed, 3000, 'the two answers');
    const answers = got.split('\r\n\r\n');
    check(answers.length === 3 && answers[0].startsWith('HTTP/1.1 404') && answers[1].startsWith('HTTP/1.1 200') && answers[2] === '',
      'answers to HEAD are headers alone, a 404 too');
  }

  const foreign = openSession(server.url, { origin: 'http://elsewhere.example' });
  const refusal = await foreign.opened.then(() => 'opened', (e) => e.message);
  check(refusal === 'refused: 403', `a foreign page is refused (${refusal})`);
  check(server.programs().length === 0, 'and starts no program');

  const first = openSession(server.url);
  const second = openSession(server.url);
  await Promise.all([first.opened, second.opened]);
  await Promise.all([first.waitFor('Volume'), second.waitFor('Volume')]);

  const third = openSession(server.url);
  await third.opened;
  check(await closedWith(third, 1013), 'the third reader is turned away');
  check(third.words.includes('end full'), 'with the word that the magazine is full');
  const page = await get(server.url, '/');
  check(page.status === 503 && page.body.includes('The magazine is full, try again in a minute.'),
    `the page says the magazine is full (${page.status})`);
  // The reader's page is served the same words and limits the server keeps.
  const sandbox = { window: {} };
  vm.runInNewContext((await get(server.url, '/protocol.js')).body, sandbox);
  const protocol = sandbox.window.skwProtocol;
  check(page.body.includes(protocol.endings.full) && protocol.maxMessage === 4096 && protocol.session === '/session',
    'the page is served the server\'s words and limits');
  check(server.programs().length === 2, 'two programs, no third');

  // Too big: the session ends cleanly, the other goes on.
  const [firstProgram] = server.programs();
  first.ws.send(Buffer.alloc(5000, 0x41), { binary: true });
  check(await closedWith(first, 1009), 'a message over 4 KiB is refused');
  await until(() => logged(server, /ended: refused a message/), 2000, 'the refusal logged');
  await until(() => server.programs().length === 1 && server.sessionDirs().length === 1, 2000,
    'its program and directory gone');
  check(!alive(firstProgram) || server.programs()[0] !== firstProgram, 'the refused session\'s program has ended');
  second.send(keys.space);
  await second.waitFor('P r e s s', 30000);
  check(true, 'the other session goes on');

  // Malformed: a frame from a browser must be masked.
  const raw = net.connect(server.port, '127.0.0.1');
  await new Promise((r) => raw.on('connect', r));
  raw.write(`GET /session HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
    `Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nOrigin: ${server.url.slice(0, -1)}\r\n\r\n`);
  let answer = '';
  raw.on('data', (d) => { answer += d.toString('latin1'); });
  await until(() => answer.includes('\r\n\r\n'), 3000, 'the upgrade');
  check(answer.startsWith('HTTP/1.1 101'), 'the raw client is upgraded');
  raw.write(Buffer.from([0x82, 0x01, 0x41]));
  await until(() => raw.destroyed || raw.readableEnded, 3000, 'the malformed frame\'s connection closed');
  await until(() => server.log.filter((l) => /ended: refused a message/.test(l)).length === 2, 2000,
    'the malformed frame refused and logged');
  await until(() => server.programs().length === 1, 2000, 'its program gone');

  // An application leaves the session's directory under a name of its own.
  await second.send(keys.enter);
  await second.waitFor('Cyan Tower');
  second.send(keys.enter);
  await second.waitFor('Introduction');
  await toApplications(second);
  await sendApplication(second, 'AB');
  const saved = await until(() => fs.readdirSync(server.applications).find((n) => /^\d{8}-\d{6}-[0-9a-f]{16}-AB-ART\.APP$/.test(n)),
    5000, 'the application in the applications directory');
  const text = fs.readFileSync(path.join(server.applications, saved), 'latin1');
  check(text === kApplicationText, `the application ${saved} arrived whole`);
  const dir = server.sessionDirs()[0];
  check(fs.readdirSync(path.join(server.tmp, dir, 'home')).length === 0, 'nothing left in the session\'s directory');

  // SIGTERM: every session is told and ended, the server exits 0.
  const [program] = server.programs();
  const end = await server.stop();
  check(end.code === 0, `skwserve exits 0 on SIGTERM (${JSON.stringify(end)})`);
  check(second.words.includes('end stopping') && await closedWith(second, 1001), 'the reader is told it is stopping');
  check(!alive(program) && server.sessionDirs().length === 0, 'no program and no directory left');
} finally {
  await server.stop();
}

// --- one reader an address, idle after two seconds ---
const strict = await startServer(['--per-address', '1', '--idle-timeout', '2s']);
try {
  const reader = openSession(strict.url);
  await reader.opened;
  await reader.waitFor('Volume');
  const another = openSession(strict.url);
  await another.opened;
  check(await closedWith(another, 1013) && another.words.includes('end busy'), 'a second reader from one address is turned away');
  const busy = await get(strict.url, '/');
  check(busy.status === 503 && busy.body.includes('Too many readers from your address'), 'and its page says why');
  const idleSince = Date.now();
  check(await closedWith(reader, 1001, 6000) && reader.words.includes('end idle'), 'an idle reader is ended with a word');
  check(Date.now() - idleSince >= 1000, 'not before its time');
  await until(() => strict.sessionDirs().length === 0 && strict.programs().length === 0, 2000, 'its program and directory gone');
  await until(() => logged(strict, /ended: idle/), 1000, 'the idle end logged');
} finally {
  await strict.stop();
}

// --- started with relative paths: each program runs from its own directory ---
{
  const tmp = scratch('sessions');
  const cwd = path.dirname(tmp);
  const relative = await startServer(['--magazine', path.relative(cwd, process.env.SKW_MAGAZINE)],
    { tmp, cwd, tmpdir: path.basename(tmp) });
  try {
    const one = openSession(relative.url);
    const two = openSession(relative.url);
    await Promise.all([one.opened, two.opened]);
    await Promise.all([one.waitFor('Volume'), two.waitFor('Volume')]);
    check(true, 'a relative --magazine and TMPDIR start every session');
    // Each program holds its terminal and none of the server's sockets.
    const sockets = (pid) => fs.readdirSync(`/proc/${pid}/fd`)
      .filter((fd) => { try { return fs.readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith('socket:'); } catch { return false; } });
    const held = relative.programs().map(sockets);
    check(held.length === 2 && held.every((s) => s.length === 0), `no program holds a socket (${JSON.stringify(held)})`);
  } finally {
    await relative.stop();
  }
}

// --- a magazine whose SKW3 cannot be run: the reader is told it failed ---
{
  const magazine = scratch('broken');
  fs.writeFileSync(path.join(magazine, 'SKW3'), '#!/nonexistent/interpreter\n', { mode: 0o755 });
  const broken = await startServer(['--magazine', magazine]);
  try {
    const reader = openSession(broken.url);
    await reader.opened;
    check(await closedWith(reader, 1011) && reader.words.includes('end failed'), 'a program that cannot run is reported failed');
    await until(() => logged(broken, /failed: the magazine could not start \(status 127\)/), 2000, 'the failure logged');
  } finally {
    await broken.stop();
  }
}

// --- connections that never ask for anything: a few from one address wait, the rest are closed ---
{
  const quiet = await startServer();
  const sockets = [];
  try {
    for (let i = 0; i < 40; ++i) {
      const s = net.connect(quiet.port, '127.0.0.1');
      s.on('error', () => {});
      s.ended = false;
      s.on('close', () => { s.ended = true; });
      sockets.push(s);
    }
    await until(() => sockets.filter((s) => s.ended).length === 8, 3000, 'the connections past 32 closed');
    await sleep(200);
    check(sockets.filter((s) => s.ended).length === 8, 'from one address 32 connections wait for their request');
    for (const s of sockets) s.destroy();
    await until(async () => (await get(quiet.url, '/').catch(() => ({}))).status === 200, 3000, 'the page served once they are gone');
  } finally {
    for (const s of sockets) s.destroy();
    await quiet.stop();
  }
}

// --- a name where a numeric address is wanted is a bad option ---
for (const listen of ['localhost:8080', 'mag.example:0', '127.0.0.1']) {
  const run = spawnSync(process.env.SKWSERVE, ['--listen', listen, '--magazine', process.env.SKW_MAGAZINE,
    '--applications', scratch('apps')], { encoding: 'utf8', timeout: 5000 });
  check(run.status === 2 && /--listen/.test(run.stderr), `--listen ${listen} exits 2 (${run.status}: ${run.stderr.trim()})`);
}
