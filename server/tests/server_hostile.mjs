// skwserve against clients that mean harm and hosts that go wrong: one
// address flooding upgrades that are turned away, many addresses holding
// connections that never ask for anything (a reader from elsewhere still
// gets in, and the server's descriptors and log stay small); the signals
// that end it; what a killed server leaves, swept by the next; and the
// privileges and limits each reader's program runs with.
import http from 'node:http';
import net from 'node:net';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import {
  check, deadline, startServer, openSession, until, sleep, alive, scratch, asRoot, kUser, forServer,
} from './reader_lib.mjs';

deadline(110);

const descriptorsOf = (pid) => fs.readdirSync(`/proc/${pid}/fd`).length;

function get(port, requestPath, localAddress) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: requestPath, localAddress, agent: false }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    }).on('error', reject);
  });
}

// An upgrade that never answers the server's goodbye: `closed` resolves
// with how long after its word (the first bytes back) the server closed it.
function rudeUpgrade(port) {
  const socket = net.connect(port, '127.0.0.1');
  socket.on('error', () => {});
  return new Promise((resolve) => {
    let answeredAt = 0;
    socket.on('connect', () => socket.write(`GET /session HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n` +
      'Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n' +
      `Sec-WebSocket-Version: 13\r\nOrigin: http://127.0.0.1:${port}\r\n\r\n`));
    socket.on('data', () => { answeredAt ||= performance.now(); });
    socket.on('close', () => resolve(answeredAt ? performance.now() - answeredAt : -1));
  });
}

// --- one address floods refused upgrades ---
{
  const server = await startServer(['--per-address', '1']);
  try {
    const holder = openSession(server.url);
    await holder.opened;
    await holder.waitFor('Volume');

    let running = true;
    let sent = 0;
    const waits = [];
    let mostDescriptors = 0;
    const flood = (async () => {
      const inFlight = new Set();
      while (running) {
        // 64 at a time, refilled every 20 ms at most: more than the address's
        // 32 places, and light enough for the tests running beside this one.
        while (inFlight.size < 64 && running) {
          const p = rudeUpgrade(server.port).then((ms) => { waits.push(ms); inFlight.delete(p); });
          inFlight.add(p);
          ++sent;
        }
        await Promise.race([Promise.race(inFlight), sleep(20)]);
        await sleep(20);
      }
      await Promise.all(inFlight);
    })();
    const watch = setInterval(() => { mostDescriptors = Math.max(mostDescriptors, descriptorsOf(server.proc.pid)); }, 50);
    await sleep(1500);

    // A reader from another address loads the page and opens a session.
    const startedAt = performance.now();
    const pages = await Promise.all(['/', '/reader.js', '/protocol.js', '/xterm.js', '/xterm.css']
      .map((p) => get(server.port, p, '127.0.0.2')));
    const other = openSession(server.url, { localAddress: '127.0.0.2' });
    await other.opened;
    await until(() => other.firstAt, 10000, 'the other reader\'s first screen');
    const took = other.firstAt - startedAt;
    check(pages.every((s) => s === 200), `during the flood another address loads the page (${pages})`);
    check(true, `and has its session's first screen ${took.toFixed(0)} ms after it asked for the page`);
    await sleep(1000);
    running = false;
    await flood;
    clearInterval(watch);

    const answered = waits.filter((ms) => ms >= 0);
    // Past its 32 waiting places the address's connections are closed at once.
    check(sent > 1000 && answered.length >= 32, `${sent} upgrades flooded, ${answered.length} turned away with a word, the rest closed at once`);
    check(answered.every((ms) => ms < 3000), `each closed soon after its word (longest ${Math.max(...answered).toFixed(0)} ms)`);
    check(mostDescriptors < 80, `the server held at most ${mostDescriptors} descriptors`);
    const holderStill = holder.bytes;
    holder.send(' ');
    await until(() => holder.bytes > holderStill, 5000, 'the first reader\'s session to answer');
    check(true, 'the reader already in reads on');

    await server.stop();
    const refusalLines = server.log.filter((l) => /refused/.test(l));
    const summary = refusalLines.find((l) => /127\.0\.0\.1 refused since the last count: busy \d+/.test(l));
    check(summary && Number(/busy (\d+)/.exec(summary)[1]) === answered.length,
      `the refusals are logged in summary: "${summary}"`);
    check(refusalLines.length <= 3, `in ${refusalLines.length} lines`);
  } finally {
    await server.stop();
  }
}

// --- many addresses hold connections that never ask: a ceiling for all ---
{
  // 256 descriptors, 4 sessions: (256 - 64 - 12) / 2 = 90 may wait.
  const server = await startServer(['--max-sessions', '4'], { descriptors: 256 });
  const sockets = [];
  try {
    const reader = openSession(server.url);
    await reader.opened;
    await reader.waitFor('Volume');
    for (let a = 2; a < 10; ++a) {
      for (let i = 0; i < 32; ++i) {
        const s = net.connect({ port: server.port, host: '127.0.0.1', localAddress: `127.0.0.${a}` });
        s.on('error', () => {});
        s.on('close', () => { s.ended = true; });
        sockets.push(s);
      }
    }
    await until(() => sockets.filter((s) => s.ended).length >= 256 - 90, 5000, 'the connections past the ceiling closed');
    await sleep(300);
    check(sockets.filter((s) => !s.ended).length === 90, `of 8 addresses x 32 silent connections 90 wait (${sockets.filter((s) => !s.ended).length})`);
    const before = reader.bytes;
    reader.send(' ');
    await until(() => reader.bytes > before, 5000, 'the session to answer');
    check(true, 'and the session in progress reads on');
    for (const s of sockets) s.destroy();
    await until(async () => (await get(server.port, '/', '127.0.0.20').catch(() => 0)) === 200, 3000, 'the page once they are gone');
    check(true, 'once they are gone a new reader gets the page');
  } finally {
    for (const s of sockets) s.destroy();
    await server.stop();
  }
}

// --- SIGHUP and SIGQUIT end the server as SIGTERM does ---
for (const signal of ['SIGHUP', 'SIGQUIT']) {
  const server = await startServer();
  const reader = openSession(server.url);
  await reader.opened;
  await reader.waitFor('Volume');
  const [program] = server.programs();
  server.proc.kill(signal);
  const end = await until(() => server.exited, 5000, `skwserve to end on ${signal}`);
  check(end.code === 0 && reader.words.includes('end stopping'), `${signal}: the reader is told, the server exits 0 (${JSON.stringify(end)})`);
  check(!alive(program) && fs.readdirSync(server.tmp).length === 0, `${signal}: no program and no directory left`);
}

// --- a killed server's directories: swept by the next start, never a running one's ---
{
  const tmp = scratch('sessions');
  const applications = scratch('apps');
  const running = await startServer([], { tmp, applications });
  const killed = await startServer([], { tmp, applications });
  try {
    const theirs = openSession(running.url);
    const lost = openSession(killed.url);
    await Promise.all([theirs.opened, lost.opened]);
    await Promise.all([theirs.waitFor('Volume'), lost.waitFor('Volume')]);
    // An application each, as if the program had just written it.
    const [theirDir] = running.sessionDirs();
    const [lostDir] = killed.sessionDirs();
    killed.proc.kill('SIGKILL');
    await until(() => killed.exited, 2000, 'the killed server gone');
    fs.writeFileSync(path.join(tmp, lostDir, 'home', 'ZZ-ART.APP'), 'left behind\r\n');
    forServer(path.join(tmp, lostDir, 'home', 'ZZ-ART.APP'));
    check(fs.existsSync(path.join(tmp, lostDir)), 'a killed server leaves its sessions\' directories');
    const next = await startServer([], { tmp, applications });
    try {
      const swept = fs.readdirSync(applications).filter((n) => n.endsWith('-ZZ-ART.APP'));
      check(swept.length === 1 && fs.readFileSync(path.join(applications, swept[0]), 'latin1') === 'left behind\r\n',
        `the next start collects its application (${swept})`);
      check(!fs.existsSync(path.join(tmp, path.dirname(lostDir))), 'and removes its directories');
      check(fs.existsSync(path.join(tmp, theirDir)) && running.sessionDirs().length === 1, 'but not a running server\'s');
      const before = theirs.bytes;
      theirs.send(' ');
      await until(() => theirs.bytes > before, 5000, 'the running server\'s reader to read on');
    } finally {
      await next.stop();
    }
  } finally {
    await running.stop();
  }
}

// --- the reader's program: no root, no inherited signals, limits of its own ---
{
  if (asRoot) {
    const refused = spawnSync(process.env.SKWSERVE, ['--listen', '127.0.0.1:0', '--magazine', process.env.SKW_MAGAZINE,
      '--applications', scratch('apps'), '--terminal'], { encoding: 'utf8', timeout: 5000 });
    check(refused.status === 2 && /--user NAME/.test(refused.stderr), `as root without --user it will not start (${refused.stderr.trim()})`);
  }
  const server = await startServer([], { ignoring: true });
  try {
    const reader = openSession(server.url);
    await reader.opened;
    await reader.waitFor('Volume');
    const [program] = server.programs();
    const status = fs.readFileSync(`/proc/${program}/status`, 'utf8');
    const field = (name) => new RegExp(`^${name}:\\s*(.*)$`, 'm').exec(status)[1];
    const limits = fs.readFileSync(`/proc/${program}/limits`, 'utf8');
    const limit = (name) => new RegExp(`^${name}\\s+(\\S+)\\s+(\\S+)`, 'm').exec(limits).slice(1);
    const usr = (1n << 9n) | (1n << 11n);  // SIGUSR1, SIGUSR2
    const serverIgnores = BigInt('0x' + /^SigIgn:\s*(.*)$/m.exec(fs.readFileSync(`/proc/${server.proc.pid}/status`, 'utf8'))[1]);
    check((serverIgnores & usr) === usr, 'the server was left SIGUSR1 and SIGUSR2 ignored');
    check((BigInt('0x' + field('SigIgn')) & usr) === 0n && BigInt('0x' + field('SigBlk')) === 0n,
      `SKW3 does not inherit them, nor any blocked signal (SigIgn ${field('SigIgn')}, SigBlk ${field('SigBlk')})`);
    check(field('NoNewPrivs') === '1', 'and can gain no privileges');
    check(limit('Max open files')[0] === '256' && limit('Max file size')[0] === '16777216' &&
      limit('Max core file size')[0] === '0' && limit('Max processes')[0] !== 'unlimited',
      `and runs under limits of its own (${['Max open files', 'Max file size', 'Max processes', 'Max address space'].map((n) => `${n} ${limit(n)[0]}`).join(', ')})`);
    if (asRoot) {
      const uid = Number(field('Uid').split(/\s+/)[0]);
      const expected = Number(spawnSync('id', ['-u', kUser], { encoding: 'utf8' }).stdout);
      check(uid === expected && /^0+$/.test(field('CapEff')) && /^0+$/.test(field('CapPrm')),
        `started by root, it runs as ${kUser} with no capabilities (uid ${uid}, CapEff ${field('CapEff')})`);
      const groups = field('Groups').trim();
      check(!groups.split(/\s+/).includes('0'), `and none of root's groups (${groups})`);
    }
  } finally {
    await server.stop();
  }
}
