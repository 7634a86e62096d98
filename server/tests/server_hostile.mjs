// skwserve against clients that mean harm: one address flooding upgrades
// that are turned away, many addresses holding connections that never ask
// for anything; a reader from elsewhere still gets in, and the server's
// descriptors and log stay small.
import http from 'node:http';
import net from 'node:net';
import fs from 'node:fs';
import {
  check, deadline, startServer, openSession, until, sleep,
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
        while (inFlight.size < 200 && running) {
          const p = rudeUpgrade(server.port).then((ms) => { waits.push(ms); inFlight.delete(p); });
          inFlight.add(p);
          ++sent;
        }
        await Promise.race(inFlight);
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
