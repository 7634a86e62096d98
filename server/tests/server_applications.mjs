// What becomes of a reader's applications: collected with no file watch to
// be had, kept when the applications directory cannot take them (the reader
// told) and sent on at the next start, refused past the limit an hour (the
// reader told).
import fs from 'node:fs';
import path from 'node:path';
import {
  check, deadline, startServer, openSession, toMainMenu, toApplications, sendApplication, until, kApplicationText,
  forServer, scratch,
} from './reader_lib.mjs';

deadline(110);

const applicationsIn = (dir) => fs.readdirSync(dir).filter((n) => /-AB-ART(-\d+)?\.APP$/.test(n));
const logged = (server, pattern) => server.log.some((l) => pattern.test(l));
// Past a sanitizer's runtime, the library that stands for the kernel is loaded first.
const withoutWatch = (mode) => ({
  SKW_NO_WATCH: mode,
  LD_PRELOAD: process.env.SKW_NO_WATCH_LIBRARY,
  ASAN_OPTIONS: [process.env.ASAN_OPTIONS, 'verify_asan_link_order=0'].filter(Boolean).join(':'),
});

async function reader(server) {
  const session = openSession(server.url);
  await session.opened;
  await toMainMenu(session);
  await toApplications(session);
  return session;
}

// --- no file watch at all, or none left for a session: nothing is lost ---
for (const mode of ['all', 'each']) {
  const server = await startServer([], { env: withoutWatch(mode) });
  try {
    const session = await reader(server);
    const said = mode === 'all' ? /skwserve: no file watch \(.*\); applications are looked for every/
      : /session [0-9a-f]{16}: no file watch \(No space left on device\); its applications are looked for/;
    check(logged(server, said), `${mode === 'all' ? 'a server' : 'a session'} without a file watch is logged`);
    await sendApplication(session, 'AB');
    await until(() => applicationsIn(server.applications).length === 1, 3000, 'the first application collected');
    await sendApplication(session, 'AB');
    await until(() => applicationsIn(server.applications).length === 2, 3000, 'the second');
    const texts = applicationsIn(server.applications).map((n) => fs.readFileSync(path.join(server.applications, n), 'latin1'));
    check(texts.every((t) => t === kApplicationText), `${mode}: two forms with one abbreviation in one session both arrive whole`);
  } finally {
    await server.stop();
  }
}

// --- the applications directory gone: kept, the reader told, sent at the next start ---
{
  const applications = scratch('apps');
  const state = scratch('state');
  const server = await startServer([], { applications, state });
  try {
    const session = await reader(server);
    fs.rmSync(applications, { recursive: true });
    await sendApplication(session, 'AB');
    await until(() => session.words.includes('note undelivered'), 3000, 'the reader told');
    check(true, 'an application that cannot be delivered: the reader is told');
    const kept = fs.readdirSync(path.join(state, 'undelivered'));
    check(kept.length === 1 && fs.readFileSync(path.join(state, 'undelivered', kept[0]), 'latin1') === kApplicationText,
      `and it is kept whole in the server's state (${kept})`);
    check(logged(server, /could not go to .*; kept as .*undelivered/), 'and logged');
  } finally {
    await server.stop();
  }
  fs.mkdirSync(applications);
  forServer(applications);
  const next = await startServer([], { applications, state });
  try {
    check(applicationsIn(applications).length === 1 && fs.readdirSync(path.join(state, 'undelivered')).length === 0,
      'the next start delivers it');
    check(logged(next, /delivered 1 application\(s\) kept from before/), 'and says so');
  } finally {
    await next.stop();
  }
}

// --- one an hour: the second is refused, the reader told ---
{
  const server = await startServer(['--applications-per-hour', '1']);
  try {
    const session = await reader(server);
    await sendApplication(session, 'AB');
    await until(() => applicationsIn(server.applications).length === 1, 3000, 'the first application');
    await sendApplication(session, 'AB');
    await until(() => session.words.includes('note too-many'), 3000, 'the reader told');
    check(applicationsIn(server.applications).length === 1, 'past the limit an application is refused, the reader told');
    check(logged(server, /refused an application past 1 an hour/), 'and it is logged');
    const [dir] = server.sessionDirs();
    check(fs.readdirSync(path.join(server.tmp, dir, 'home')).length === 0, 'and not left to be sent later');
  } finally {
    await server.stop();
  }
}
