// The browser game on the page yatai-services serves: it finds its server there, signs in on
// the game's own screen (the name typed into the page's field), sessions played through the
// test hook post their runs, which the server replays and ranks, the leaderboards screen draws
// the board as the server ranks it, and the page offline says so and comes back by itself.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {launchProfile, open, root, watch} from './helpers.mjs';

const build = fileURLToPath(new URL('../../build/debug/', import.meta.url));

// A session of the native game's built-in player, as the game recorded it: a run the server's
// replay verifies.
function recordedRun(seed) {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-run-'));
  try {
    writeFileSync(join(dir, 'guardar.ini'), '[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n');
    execFileSync(join(build, 'yatai-crane'), ['--headless', '--autoplay', '--start', 'play', '--give-up', '1500',
                                              '--frames', '4000', '--seed', String(seed), '--save-dir', dir,
                                              '--data-dir', build, '--runs', join(dir, 'runs')], {stdio: 'ignore'});
    return readFileSync(join(dir, 'runs', 'run-0001.txt'), 'utf8');
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// yatai-services on a free port with a fresh database, serving the built page.
async function services(t) {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-services-'));
  const child = spawn(join(build, 'yatai-services'), ['--port', '0', '--db', join(dir, 'services.db'), '--web', root,
                               '--rate-address', '0', '--rate-player', '0', '--rate-signup', '0'],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  t.after(() => {
    child.kill('SIGKILL');
    rmSync(dir, {recursive: true, force: true});
  });
  const url = await new Promise((ok, fail) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/listening on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) ok(m[1]);
    });
    child.on('exit', () => fail(new Error('yatai-services did not start')));
  });
  const call = async (method, path, token, body, key) => {
    const headers = {'content-type': 'application/json'};
    if (token) headers.authorization = 'Bearer ' + token;
    if (key) headers['idempotency-key'] = key;
    const r = await fetch(url + path.slice(1), {method, headers, body: body && JSON.stringify(body)});
    return {status: r.status, body: await r.json().catch(() => null)};
  };
  return {url, call};
}

// A point of the services' screen (270 units wide on the 360-pixel page) to CSS pixels.
const at = (x, y) => [x * 360 / 270, y * 360 / 270];

test('served by yatai-services, the game signs in, its sessions\' runs rank, the board is drawn, offline and back', async (t) => {
  const {url, call} = await services(t);
  // Another player, whose session's run is replayed and ranked.
  const ana = (await call('POST', '/v1/players', null, {name: 'Ana'})).body;
  const run = recordedRun(7);
  const points = Number(run.match(/\n# points (\d+)/)[1]);
  const posted = await call('POST', '/v1/boards/high-score/posts', ana.token,
                            {value: points, run: Buffer.from(run).toString('base64')}, 'ana-run-000001');
  assert.equal(posted.status, 202, JSON.stringify(posted.body));

  const profile = mkdtempSync(join(tmpdir(), 'yatai-web-'));
  const context = await launchProfile(profile);
  t.after(async () => {
    await context.close();
    rmSync(profile, {recursive: true, force: true});
  });
  const page = context.pages()[0];
  const errors = watch(page);
  const state = () => page.evaluate(() => window.yatai.services());
  const until = (check, timeout = 30000) => page.waitForFunction(check, null, {timeout, polling: 50});

  // The first start asks to sign in: an account, its name typed into the page's field.
  await open(page, url);
  await until(() => window.yatai.services().screen === 'registro');
  assert.equal((await state()).server, true);
  await page.mouse.click(...at(135, 256));  // make my account
  await page.waitForSelector('#yatai-field', {state: 'visible'});
  await page.fill('#yatai-field', 'Browser');
  await page.press('#yatai-field', 'Enter');
  await until(() => window.yatai.services().signed_in && window.yatai.services().page === 2);  // its code
  assert.equal((await state()).name, 'Browser');
  await page.mouse.click(...at(135, 254));  // done
  await until(() => window.yatai.services().screen === null);
  assert.equal(await page.isVisible('#yatai-field'), false);
  const file = await page.evaluate(() => {
    const name = window.Module.FS.readdir('/save').find((f) => f.startsWith('plataforma-'));
    return window.yatai.file(name);
  });
  const player = file.match(/player=(\d+)/)[1], secret = file.match(/secret=(\S+)/)[1];
  const me = (await call('POST', '/v1/sessions', null, {player, secret})).body.token;

  // Sessions of the built-in player, run through the test hook: their runs go to the server,
  // which replays them and ranks the best; what they unlock goes too.
  await open(page, url + '?start=play&autoplay&give-up=1500&seed=5');
  for (let i = 0; i < 4; ++i) await page.evaluate(() => window.yatai.run(2500));
  const ranked = async () => {
    const a = (await call('GET', '/v1/achievements', me)).body.achievements.filter((x) => x.unlocked_at);
    const b = (await call('GET', '/v1/boards/high-score/around-me?k=0', me)).body.me;
    return a.length > 0 && b !== null && b.verified === true;
  };
  const deadline = Date.now() + 60000;
  while (!(await ranked()) && Date.now() < deadline) await page.waitForTimeout(200);
  assert.ok(await ranked(), 'the sessions\' runs were replayed and ranked, their unlocks are there');
  const top = (await call('GET', '/v1/boards/high-score')).body.entries.map((e) => e.name);
  assert.deepEqual([...top].sort(), ['Ana', 'Browser']);

  // The leaderboards screen, from the title's profile page (a scripted tap on each), then
  // the level board by a tap on its tab: the server's ranking, the player's row marked.
  await page.addInitScript(() => {
    window.YATAI_TEST = {script: '10 touch 290 570 down\n12 touch 290 570 up\n60 touch 100 300 down\n62 touch 100 300 up\n'};
  });
  await open(page, url);
  await until(() => window.yatai.services().screen === 'servicios');
  await page.mouse.click(...at(47, 93));  // Today
  await until(() => {
    const b = window.yatai.services().board;
    return b && b.id === 'board_points' && b.source === 2 && b.entries.length === 2;
  });
  const board = (await state()).board;
  assert.deepEqual(board.entries.map((e) => e.name), top);
  assert.deepEqual(board.entries.map((e) => e.mine), top.map((name) => name === 'Browser'));

  // Offline: the next read fails, the game says so once; online again, it reads by itself.
  await context.setOffline(true);
  await page.mouse.click(...at(135, 93));  // This week
  await until(() => window.yatai.services().board.source === 3 && window.yatai.services().notice > 0);
  await context.setOffline(false);
  await page.mouse.click(...at(223, 93));  // All time
  await until(() => window.yatai.services().board.source === 2 && window.yatai.services().board.entries.length === 2);
  assert.deepEqual((await state()).board.entries.map((e) => e.name), top);
  assert.deepEqual(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(e)), []);
});
