// The browser reader under load, through skwserve on loopback:
//
//   node bench/server_bench.mjs MODE [--smoke]
//   MODE: idle | latency | flood | all
//
// idle:    1000 WebSocket sessions, each brought to the main menu, then left
//          alone for 30 s: the CPU of everything on the server's side
//          (skwserve and every program), their memory (PSS), and whether
//          every session still answers a key.
// latency: from a key sent to the first screen update received, p99.
// flood:   one address floods upgrades the server turns away (its share
//          taken) while a reader from another address loads the page and
//          opens a session: from the first request to the session's first
//          screen.
//
// --smoke runs each on the least input (a few sessions, a short idle), so
// that CI sees the driver keep working; its figures are not judged. The
// environment names the pieces as for the browser reader's tests.
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import {
  startServer, openSession, toMainMenu, keys, until, sleep, childPids,
} from '../server/tests/reader_lib.mjs';

const mode = process.argv[2] || 'all';
const smoke = process.argv.includes('--smoke');
const kSessions = smoke ? 4 : 1000;
const kIdleSeconds = smoke ? 2 : 30;
const kKeys = smoke ? 10 : 300;
const kTicks = 100;  // clock ticks a second (USER_HZ)

// Nothing here runs on past this.
setTimeout(() => {
  console.log('  FAILED: the benchmark ran out of time');
  process.exit(1);
}, (smoke ? 60 : 900) * 1000).unref();

let missed = 0;
let failures = 0;
function goal(met, what, value, limit, unit) {
  console.log(`  goal: ${what.padEnd(52)} ${value.toFixed(3).padStart(10)} ${unit.padEnd(4)} (limit ${limit}) ${smoke ? '(smoke run, not judged)' : met ? 'met' : 'MISSED'}`);
  if (!met && !smoke) ++missed;
}
function fail(what) {
  console.log(`  FAILED: ${what}`);
  ++failures;
}

// skwserve and every process below it.
function tree(pid) {
  const out = [pid];
  for (let i = 0; i < out.length; ++i) {
    try { out.push(...childPids(out[i])); } catch { /* gone */ }
  }
  return out;
}
function cpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch { /* gone */ }
  }
  return ticks / kTicks;
}
function pssKiB(pids) {
  let kib = 0;
  for (const pid of pids) {
    try {
      kib += Number(/^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
    } catch { /* gone */ }
  }
  return kib;
}

async function idle() {
  console.log(`idle: ${kSessions} sessions at the main menu, then ${kIdleSeconds} s without a key`);
  const server = await startServer(['--max-sessions', String(kSessions), '--per-address', '0']);
  const sessions = [];
  try {
    const startedAt = Date.now();
    // A few dozen start-ups at a time, as readers arrive.
    const kAtOnce = 40;
    for (let i = 0; i < kSessions; i += kAtOnce) {
      const batch = [];
      for (let j = i; j < Math.min(i + kAtOnce, kSessions); ++j) batch.push(openSession(server.url));
      await Promise.all(batch.map((s) => s.opened));
      await Promise.all(batch.map((s) => toMainMenu(s, 120000)));
      // The client's own terminals are not needed any more: what follows
      // only counts bytes.
      for (const s of batch) s.stopDrawing();
      sessions.push(...batch);
    }
    console.log(`  ${sessions.length} sessions at the main menu after ${((Date.now() - startedAt) / 1000).toFixed(1)} s`);
    await sleep(2000);  // the last menus drawn, pings exchanged

    const pids = tree(server.proc.pid);
    const cpu0 = cpuSeconds(pids);
    const t0 = performance.now();
    await sleep(kIdleSeconds * 1000);
    const seconds = (performance.now() - t0) / 1000;
    const cpu = (cpuSeconds(pids) - cpu0) / seconds * 100;
    const pss = pssKiB(pids) / 1024 / 1024;
    console.log(`  ${pids.length} processes on the server's side`);
    goal(cpu < 5, `CPU while ${kSessions} sessions idle (% of one core)`, cpu, '5', '%');
    goal(pss < 1.5, `memory of server and programs (PSS)`, pss, '1.5', 'GiB');

    // Every one answers a key.
    const before = sessions.map((s) => s.bytes);
    for (const s of sessions) s.send(keys.down);
    await until(() => sessions.every((s, i) => s.bytes > before[i]), 30000, 'every session to answer').catch(() => {});
    const answered = sessions.filter((s, i) => s.bytes > before[i]).length;
    goal(answered === kSessions, 'sessions answering a key afterwards', answered, String(kSessions), '');
  } catch (e) {
    fail(String(e));
  } finally {
    for (const s of sessions) s.ws.close();
    await server.stop();
  }
}

async function latency() {
  console.log(`latency: ${kKeys} keys through skwserve, key sent to screen update received`);
  const server = await startServer();
  try {
    const s = openSession(server.url);
    await s.opened;
    await toMainMenu(s);
    const times = [];
    for (let i = 0; i < kKeys; ++i) {
      await until(() => performance.now() - s.lastAt > 60, 2000, 'the screen to settle');
      const update = new Promise((resolve) => s.ws.once('message', () => resolve(performance.now())));
      const sent = performance.now();
      s.send(i % 2 ? keys.up : keys.down);
      const arrived = await Promise.race([update, sleep(2000).then(() => null)]);
      if (arrived === null) throw new Error('no screen update for a key within 2 s');
      times.push(arrived - sent);
    }
    times.sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
    console.log(`  p50 ${at(0.5).toFixed(2)} ms, p90 ${at(0.9).toFixed(2)} ms, max ${times[times.length - 1].toFixed(2)} ms`);
    goal(at(0.99) <= 1000 / 30, 'key to screen update, p99', at(0.99), '33.3', 'ms');
    s.ws.close();
  } catch (e) {
    fail(String(e));
  } finally {
    await server.stop();
  }
}

async function flood() {
  console.log('flood: one address floods refused upgrades, a reader from another opens the page and a session');
  const server = await startServer(['--per-address', '1']);
  let running = true;
  try {
    const holder = openSession(server.url);
    await holder.opened;
    await holder.waitFor('Volume');
    const request = `GET /session HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nUpgrade: websocket\r\n` +
      'Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n' +
      `Origin: http://127.0.0.1:${server.port}\r\n\r\n`;
    let sent = 0;
    const open = new Set();
    // Each upgrade, once closed, is followed by another.
    const rude = () => {
      const socket = net.connect(server.port, '127.0.0.1', () => socket.write(request));
      socket.on('error', () => {});
      socket.on('close', () => {
        open.delete(socket);
        if (running) setImmediate(rude);
      });
      open.add(socket);
      ++sent;
    };
    for (let i = 0; i < (smoke ? 50 : 300); ++i) rude();
    const flooding = { stop: () => { for (const socket of open) socket.destroy(); } };
    await sleep(smoke ? 500 : 3000);
    const get = (p) => new Promise((resolve, reject) => {
      http.get({ host: '127.0.0.1', port: server.port, path: p, localAddress: '127.0.0.2', agent: false }, (res) => {
        res.resume();
        res.on('end', () => resolve(res.statusCode));
      }).on('error', reject);
    });
    const t0 = performance.now();
    const pages = await Promise.all(['/', '/xterm.css', '/reader.css', '/xterm.js', '/addon-webgl.js', '/protocol.js',
      '/reader.js'].map(get));
    const other = openSession(server.url, { localAddress: '127.0.0.2' });
    await other.opened;
    await until(() => other.firstAt, 10000, 'the first screen');
    const seconds = (other.firstAt - t0) / 1000;
    running = false;
    flooding.stop();
    if (!pages.every((status) => status === 200)) throw new Error(`the page was not served: ${pages}`);
    console.log(`  ${sent} upgrades flooded from 127.0.0.1`);
    goal(seconds <= 1, 'page and session for another address, during the flood', seconds, '1', 's');
    holder.ws.close();
    other.ws.close();
  } catch (e) {
    fail(String(e));
  } finally {
    running = false;
    await server.stop();
  }
}

if (mode === 'idle' || mode === 'all') await idle();
if (mode === 'latency' || mode === 'all') await latency();
if (mode === 'flood' || mode === 'all') await flood();
console.log(failures ? 'server benchmarks: FAILED' : missed ? `server benchmarks: ${missed} goal(s) MISSED` : 'server benchmarks: every goal met');
process.exit(failures ? 1 : 0);
