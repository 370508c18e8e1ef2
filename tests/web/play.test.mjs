// The browser build plays exactly as the native one: the built-in player's run, compiled for
// the browser's mix of speed and size, reaches the same state as the native headless game.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {launchProfile, open, serve, storeSave, tutorialsDone} from './helpers.mjs';

// The native game beside the browser build (scripts/web.sh builds it).
const native = ['debug', 'release'].map((p) => fileURLToPath(new URL(`../../build/${p}/yatai-crane`, import.meta.url)))
  .find(existsSync);

let server;
before(async () => { server = await serve(); });
after(() => server.close());

test('the browser reaches the native game\'s state in the busy stretch of play', async (t) => {
  assert.ok(native, 'no native game in build/debug or build/release: run ./scripts/web.sh');
  const frame = 4532;  // in a fever over a full tower (the benchmarks' busy stretch)
  const dir = mkdtempSync(join(tmpdir(), 'yatai-play-'));
  const context = await launchProfile(join(dir, 'profile'), {deviceScaleFactor: 3});
  t.after(async () => {
    await context.close();
    rmSync(dir, {recursive: true, force: true});
  });
  const saves = join(dir, 'save');
  mkdirSync(saves);
  writeFileSync(join(saves, 'guardar.ini'), tutorialsDone);
  const dump = join(dir, 'dump.jsonl');
  execFileSync(native, ['--headless', '--autoplay', '--seed', '7', '--start', 'play', '--save-dir', saves,
                        '--display', '1080x1920', '--frames', String(frame), '--dump', dump,
                        '--dump-kinds', 'sushi,fantasma,gancho2']);
  const want = JSON.parse(readFileSync(dump, 'utf8').trim().split('\n').pop());

  await storeSave(context, server.url, tutorialsDone);
  const page = context.pages()[0];
  await open(page, server.url + '?autoplay&seed=7&start=play');
  const got = await page.evaluate((f) => {
    window.yatai.run(f - window.yatai.frames());
    return window.yatai.state('sushi,fantasma,gancho2');
  }, frame);
  assert.equal(got.frame, frame);
  assert.ok(got.counts.fantasma >= 20, 'a tall tower by then');
  assert.deepEqual(got, want);
});
