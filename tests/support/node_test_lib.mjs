// What every node test of the tree shares: a deadline that ends a test that
// hangs, one-line checks, polling until something holds, and scratch
// directories and child processes that go when the test ends.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// No test runs on past this, whatever hangs.
export function deadline(seconds) {
  setTimeout(() => {
    console.error(`FAILED: still running after ${seconds} s`);
    process.exit(1);
  }, seconds * 1000).unref();
}

export function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
}

// Polls `probe` until it returns something truthy or `ms` pass.
export async function until(probe, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out (${ms} ms): ${what}`);
    await sleep(25);
  }
}

// Directories and processes of the test's own, removed and ended with it.
const scratchDirs = [];
const children = [];
process.on('exit', () => {
  for (const child of children) child.kill('SIGTERM');
  for (const dir of scratchDirs) fs.rmSync(dir, { recursive: true, force: true });
});
export function scratch(name) {
  return removedWithTest(fs.mkdtempSync(path.join(os.tmpdir(), `skw-${name}-`)));
}
export function removedWithTest(file) {
  scratchDirs.push(file);
  return file;
}
export function endsWithTest(child) {
  children.push(child);
  return child;
}
