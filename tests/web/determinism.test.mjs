// The browser build plays as the native game does, to the last bit: the golden run
// (tests/golden/run.txt), replayed in the page through the test hook one frame at a time,
// passes through the same states, frame after frame, as the native headless runner's replay of
// it. Both dump every number to the last bit (YATAI_EXACT_DUMPS=1): the usual dumps' ten digits
// would hide a difference in the last bits until it grew.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, test} from 'node:test';

import {launchProfile, serve, storeSave, tutorialsDone, watch} from './helpers.mjs';

const source = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const golden = join(source, 'tests/golden/run.txt');
const kinds = 'sushi,fantasma';

// The native game: the debug build's, which scripts/web-test.sh builds (or YATAI_NATIVE).
function nativeGame() {
  const found = [process.env.YATAI_NATIVE, join(source, 'build/debug/yatai-crane')]
    .find((p) => p && existsSync(p));
  if (!found) throw new Error('no native build/debug/yatai-crane: build it first (scripts/web-test.sh does)');
  return found;
}

// A frame's state dump as the test compares it: the sounds started in the frame left out (the
// page's loop hands them to no one, so its dumps never list them).
const comparable = (dump) => dump.replace(/"sounds":\[[^\]]*\],?/, '');

// Two 32-bit FNV-1a hashes of a text, as 16 hex digits. The page runs this same function.
function stateHash(text) {
  let a = 0x811c9dc5, b = 0x50c5d1f;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    a = Math.imul(a ^ c, 16777619);
    b = Math.imul(b ^ c, 16777619);
  }
  return (a >>> 0).toString(16).padStart(8, '0') + (b >>> 0).toString(16).padStart(8, '0');
}

// Which fields two dumps of one frame disagree on, as "path: native, page" lines.
function differences(native, page) {
  const flat = (o, path, out) => {
    if (o && typeof o === 'object') {
      for (const [k, v] of Object.entries(o)) flat(v, `${path}${Array.isArray(o) ? `[${k}]` : `.${k}`}`, out);
    } else {
      out.set(path, o);
    }
    return out;
  };
  const a = flat(JSON.parse(native), '', new Map()), b = flat(JSON.parse(page), '', new Map());
  return [...new Set([...a.keys(), ...b.keys()])].filter((k) => a.get(k) !== b.get(k))
    .map((k) => `${k}: ${a.get(k)}, ${b.get(k)}`);
}

let server;
before(async () => { server = await serve(); });
after(() => server.close());

test('the golden run passes through the native game\'s states in the browser, frame by frame', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-web-'));
  let context;
  t.after(async () => {
    await context?.close();
    rmSync(dir, {recursive: true, force: true});
  });

  // The native replay, from a save in which both tutorials are done.
  const saveDir = join(dir, 'save');
  mkdirSync(saveDir);
  writeFileSync(join(saveDir, 'guardar.ini'), tutorialsDone);
  const dumps = join(dir, 'native.jsonl');
  execFileSync(nativeGame(), ['--headless', '--input', golden, '--save-dir', saveDir, '--dump-every', '1',
                              '--dump-kinds', kinds, '--dump', dumps],
               {stdio: 'ignore', env: {...process.env, YATAI_EXACT_DUMPS: '1'}});
  const native = readFileSync(dumps, 'utf8').split('\n').filter((l) => l).map(comparable);
  const script = readFileSync(golden, 'utf8');
  const header = (name) => script.match(new RegExp(`^# ${name} (\\S+)$`, 'm'))[1];
  assert.equal(native.length, Number(header('frames')));
  assert.ok(native.some((d) => /\d{13}/.test(d)), 'the native dumps are to the last bit');
  assert.deepEqual([header('display'), header('lang')], ['1080x1920', 'en']);  // as the page below

  // The page: the golden run's display (1080 x 1920: a 360 x 640 page at three pixels to the
  // CSS pixel), language, seed, start and script, from the same save. The test runs every frame
  // itself: the page's own loop, on the display's frames, never gets to run one.
  context = await launchProfile(join(dir, 'profile'), {deviceScaleFactor: 3});
  const page = context.pages()[0];
  const errors = watch(page);
  await storeSave(context, server.url, tutorialsDone);
  await page.addInitScript((text) => {
    window.requestAnimationFrame = () => 0;
    window.YATAI_TEST = {script: text, env: {YATAI_EXACT_DUMPS: 1}};
  }, script);
  await page.goto(`${server.url}?start=play&seed=${header('seed')}`);
  // (Polled on a timer: the page has no display frames.)
  await page.waitForFunction(() => window.yatai, null, {timeout: 30000, polling: 100});
  assert.equal(await page.evaluate(() => window.yatai.frames()), 0, 'no frame has run by itself');

  await page.evaluate(`window.stateHash = ${stateHash}; window.comparable = ${comparable}`);
  const first = await page.evaluate(({hashes, kinds}) => {
    for (let f = 1; f <= hashes.length; f++) {
      window.yatai.run(1);
      const dump = window.comparable(window.yatai.stateText(kinds));
      if (window.stateHash(dump) !== hashes[f - 1]) return {frame: f, dump};
    }
    return null;
  }, {hashes: native.map(stateHash), kinds});

  if (first) {
    const seen = differences(native[first.frame - 1], first.dump);
    assert.fail(`frame ${first.frame} is the first whose state differs (native, then the browser's):\n  ` +
                (seen.length ? seen.slice(0, 20).join('\n  ') : 'in the dump\'s text alone'));
  }
  assert.equal(await page.evaluate(() => window.yatai.frames()), native.length);
  assert.deepEqual(errors, []);
});
