// nginx on loopback in front of two skwserve, with the example
// configuration of server/deploy: fifty sessions through it reach the main
// menu; one server killed, its readers see the page's message and new
// readers go to the other.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  check, deadline, startServer, openSession, toMainMenu, until, scratch, launchBrowser, openReader,
  waitForPageText, kEnded, sleep,
} from './reader_lib.mjs';

deadline(110);
const kSessions = 50;

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function startNginx(backends) {
  const dir = scratch('nginx');
  const port = await freePort();
  const here = path.dirname(fileURLToPath(import.meta.url));
  let site = fs.readFileSync(path.join(here, '..', 'deploy', 'nginx.conf'), 'utf8');
  site = site.replace(/listen 127\.0\.0\.1:8080;/, `listen 127.0.0.1:${port};`)
    .replace(/ *server 127\.0\.0\.1:808[12] [^\n]*\n/g, '')
    .replace(/least_conn;\n/, `least_conn;\n${backends.map((b) => `    server 127.0.0.1:${b.port} max_fails=1 fail_timeout=10s;\n`).join('')}`)
    .replace(/limit_conn skw_readers 8;/, `limit_conn skw_readers ${kSessions + 20};`);
  fs.writeFileSync(path.join(dir, 'skarnweave.conf'), site);
  const temp = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((t) => `${t}_temp_path ${dir}/${t};`).join(' ');
  fs.writeFileSync(path.join(dir, 'nginx.conf'), `daemon off; master_process off; pid ${dir}/nginx.pid;
error_log ${dir}/error.log;
events { worker_connections 1024; }
http { access_log off; ${temp} include ${dir}/skarnweave.conf; }
`);
  const proc = spawn('nginx', ['-p', dir, '-e', `${dir}/error.log`, '-c', `${dir}/nginx.conf`], { stdio: 'inherit' });
  const nginx = { proc, url: `http://127.0.0.1:${port}/`, exited: false };
  proc.on('exit', () => { nginx.exited = true; });
  await until(() => new Promise((resolve) => {
    const c = net.connect(port, '127.0.0.1', () => { c.destroy(); resolve(true); });
    c.on('error', () => resolve(false));
  }), 5000, 'nginx listening');
  return nginx;
}

const started = (server) => server.log.filter((l) => / started$/.test(l)).length;
const programsIn = (dir) => fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p)).filter((p) => {
  try { return fs.readlinkSync(`/proc/${p}/cwd`).startsWith(dir); } catch { return false; }
});

const backends = [await startServer(['--per-address', '0']), await startServer(['--per-address', '0'])];
const nginx = await startNginx(backends);
const browser = await launchBrowser();
try {
  // Two readers in a browser, one on each server.
  const pages = [];
  for (let i = 0; i < 2; ++i) {
    const before = backends.map(started);
    const page = await openReader(browser, nginx.url);
    await waitForPageText(page, 'Volume', 20000);
    page.backend = backends.findIndex((b, n) => started(b) > before[n]);
    pages.push(page);
  }
  check(pages[0].backend !== pages[1].backend && pages.every((p) => p.backend >= 0), 'the two pages went to two servers');

  const sessions = [];
  for (let i = 0; i < kSessions; ++i) sessions.push(openSession(nginx.url));
  await Promise.all(sessions.map((s) => s.opened));
  await Promise.all(sessions.map((s) => toMainMenu(s, 60000)));
  check(true, `${kSessions} sessions through nginx reached the main menu`);
  const counts = backends.map(started);
  check(counts[0] > 10 && counts[1] > 10 && counts[0] + counts[1] === kSessions + 2, `spread over both servers (${counts})`);

  // The first server dies.
  const [dead, living] = backends;
  dead.proc.kill('SIGKILL');
  await until(() => dead.exited, 2000, 'the killed server gone');
  const deadPage = pages.find((p) => p.backend === 0);
  const livePage = pages.find((p) => p.backend === 1);
  await until(() => deadPage.evaluate(() => window.skwReader.ended), 5000, 'the page on the dead server to end');
  const message = await deadPage.evaluate(() => document.getElementById('status').textContent);
  check(message === kEnded, `its page says "${message}"`);
  await until(() => sessions.filter((s) => s.closed !== null).length === counts[0] - 1, 5000,
    'every session of the dead server closed');
  check(!(await livePage.evaluate(() => window.skwReader.ended)), 'the page on the other server reads on');
  await until(() => programsIn(dead.tmp).length === 0, 2000, 'the dead server\'s programs hung up');

  // New readers go to the living server.
  const before = started(living);
  const fresh = [openSession(nginx.url), openSession(nginx.url), openSession(nginx.url)];
  await Promise.all(fresh.map((s) => s.opened));
  await Promise.all(fresh.map((s) => s.waitFor('Volume')));
  check(started(living) === before + fresh.length, 'new sessions go to the living server');
  for (const s of [...sessions, ...fresh]) s.ws.close();
} finally {
  await browser.close();
  for (const b of backends) if (!b.exited) await b.stop();
  nginx.proc.kill('SIGTERM');
}
