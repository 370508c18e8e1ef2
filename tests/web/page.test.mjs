// The browser build in headless Chromium: loading and drawing, touch, the test hook's
// scripted input, pausing while hidden, records kept in the browser's storage, offline play.
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {launch, open, picture, root, serve, spawnBrowser, storeSave, tutorialsDone, untilFrame,
        watch} from './helpers.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

const state = (page, kinds) => page.evaluate((k) => window.yatai.state(k), kinds);
const frames = (page) => page.evaluate(() => window.yatai.frames());

test('the page shows its colour at once, a progress line while slow, then the title, sharp and as the software renderer draws it', async (t) => {
  const context = await launch(t, {deviceScaleFactor: 2});
  const page = await context.newPage();
  const errors = watch(page);
  let release;
  const held = new Promise((ok) => { release = ok; });
  await page.route('**/yatai-crane.wasm', async (route) => { await held; await route.continue(); });
  await page.goto(server.url);
  const waiting = await picture(page, [0, 1]);
  assert.ok(waiting.commonest > 0.99, 'a plain background while the files arrive');
  assert.deepEqual(waiting.mean, [112, 98, 80]);
  await page.waitForSelector('#progress.shown', {timeout: 5000});
  release();
  await open(page);
  await untilFrame(page, 30);
  assert.equal(await page.$('#progress.shown'), null);
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [720, 1280]);
  const title = await picture(page);
  assert.ok(title.colours > 1000 && title.commonest < 0.2, JSON.stringify(title));
  const difference = await page.evaluate(() => window.yatai.pictureDifference());
  assert.ok(difference >= 0 && difference < 2, `WebGL strays by ${difference} from the software picture`);
  assert.deepEqual(errors, []);
});

test('a tap starts the game and its sound, and in play a finger held down holds the button at once', async (t) => {
  const context = await launch(t);
  const page = context.pages()[0];
  const errors = watch(page);
  await open(page, server.url);
  const touch = await context.newCDPSession(page);
  const finger = (type, points) => touch.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  await untilFrame(page, 20);
  await finger('touchStart', [{x: 180, y: 420}]);
  await finger('touchEnd', []);
  await page.waitForFunction(() => window.yatai.state().yatai?.modo === -1, null, {timeout: 5000});
  await page.waitForFunction(() => window.yatai.audio().blocks > 10, null, {timeout: 5000});

  await page.goto('about:blank');  // that game writes no more
  await storeSave(context, server.url, tutorialsDone);
  await open(page, server.url + '?start=play&seed=1');
  await page.waitForFunction(() => window.yatai.state().constructor?.inicio === 0, null, {timeout: 20000});
  const x0 = (await state(page, 'gancho2')).objects.gancho2[0].x;
  await finger('touchStart', [{x: 180, y: 420}]);
  const f = await frames(page);
  await untilFrame(page, f + 10);
  const x1 = (await state(page, 'gancho2')).objects.gancho2[0].x;
  assert.ok(x1 < x0 - 5, `the claw swings left while the finger is down (${x0} to ${x1})`);
  await finger('touchEnd', []);
  assert.deepEqual(errors, []);
});

test('with ?autoplay the built-in player plays a demo until a touch hands the game over, restarting on the title', async (t) => {
  const context = await launch(t);
  const page = context.pages()[0];
  await storeSave(context, server.url, tutorialsDone);
  await open(page, server.url + '?autoplay&seed=1');
  await page.evaluate(() => window.yatai.run(900));
  assert.equal((await state(page)).constructor.inicio, 0, 'the player took the game from the title into play');
  const touch = await context.newCDPSession(page);
  await touch.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 180, y: 420}]});
  await touch.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.waitForFunction(() => window.yatai.state().constructor?.inicio === 1, null, {timeout: 5000});
  await page.evaluate(() => window.yatai.run(900));
  const s = await state(page);
  assert.equal(s.constructor.inicio, 1, 'nobody plays the title any more');
  assert.ok(s.yatai, 'the title stall');
});

test('a scripted run through the test hook places a piece', async (t) => {
  const context = await launch(t);
  const page = context.pages()[0];
  await storeSave(context, server.url, tutorialsDone);
  // The game button: swing out over the belts, dive, grab a piece, let it fall on the base.
  await page.addInitScript(() => {
    window.YATAI_TEST = {script: '100 down\n295 up\n414 down\n416 up\n548 down\n550 up\n'};
  });
  await open(page, server.url + '?start=play&seed=1');
  await page.evaluate(() => window.yatai.run(700 - window.yatai.frames()));  // quickly
  const s = await state(page);
  assert.equal(s.counts.fantasma, 1, 'one piece on the tower');
  assert.equal(s.constructor.cuenta, 1);
});

test('hidden, the game opens its pause page and runs no frames; shown again, it runs no burst', async (t) => {
  const context = await launch(t);
  const page = context.pages()[0];
  await storeSave(context, server.url, tutorialsDone);
  await open(page, server.url + '?start=play&seed=1');
  await page.waitForFunction(() => window.yatai.state().constructor?.inicio === 0, null, {timeout: 20000});
  const seen = (visibility) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', {value: v, configurable: true});
    Object.defineProperty(document, 'hidden', {value: v === 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, visibility);
  await seen('hidden');
  const hidden = await frames(page);
  assert.ok((await state(page)).pausa, 'the pause page is open');
  await page.waitForTimeout(600);
  assert.equal(await frames(page), hidden, 'no frames while hidden');
  await seen('visible');
  const back = Date.now();
  await page.waitForTimeout(300);
  const ran = await frames(page) - hidden, elapsed = Date.now() - back;
  assert.ok(ran > 0 && ran <= elapsed * 60 / 1000 + 3, `${ran} frames in ${elapsed} ms after coming back`);
  assert.ok((await state(page)).pausa, 'the pause page stays open');
});

test('a phone held sideways is asked in its own language to turn upright, and the game waits', async (t) => {
  const context = await launch(t, {locale: 'es-ES'});
  const page = context.pages()[0];
  await open(page, server.url);
  assert.equal((await state(page)).globals.idioma, 1, 'Spanish, as the browser');
  await page.setViewportSize({width: 640, height: 360});
  await page.waitForSelector('#upright.shown', {timeout: 5000});
  assert.match(await page.textContent('#upright'), /Gira el teléfono/);
  const sideways = await frames(page);
  await page.waitForTimeout(400);
  assert.equal(await frames(page), sideways, 'no frames while sideways on the title');
  await page.setViewportSize({width: 360, height: 640});
  await page.waitForSelector('#upright', {state: 'hidden', timeout: 5000});
  await untilFrame(page, sideways + 5);
});

test('what a session saves is kept through a reload and a killed browser', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-web-'));
  let browser = await spawnBrowser(dir);
  t.after(async () => {
    await browser.kill();
    rmSync(dir, {recursive: true, force: true});
  });
  await storeSave(browser.context, server.url, tutorialsDone);
  let page = await browser.context.newPage();
  await open(page, server.url + '?autoplay&seed=1&start=play');
  // A session of the built-in player, a hundred seconds of play.
  await page.evaluate(() => window.yatai.run(6000));
  await page.waitForFunction(() => window.yatai.storagePending() === 0);
  const saved = await page.evaluate(() => window.yatai.file('guardar.ini'));
  assert.match(saved, /lg\d+=MQ==/, 'achievements are unlocked');
  const reports = await page.evaluate(() => window.yatai.file('servicios.ini'));
  assert.ok(reports);

  await page.reload();
  await open(page);
  assert.equal(await page.evaluate(() => window.yatai.file('guardar.ini')), saved);

  await browser.kill();
  browser = await spawnBrowser(dir);
  page = await browser.context.newPage();
  await open(page, server.url);
  assert.equal(await page.evaluate(() => window.yatai.file('guardar.ini')), saved);
  assert.equal(await page.evaluate(() => window.yatai.file('servicios.ini')), reports);
});

test('without lasting storage the game plays on and says so once', async (t) => {
  const context = await launch(t);
  const page = context.pages()[0];
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning' && /keeps no records/.test(m.text())) warnings.push(m.text()); });
  await page.addInitScript(() => {
    indexedDB.open = () => { throw new DOMException('private browsing', 'SecurityError'); };
  });
  await open(page, server.url + '?autoplay&seed=1&start=play');
  await page.evaluate(() => window.yatai.run(3000));  // saving as it goes
  assert.ok(await frames(page) >= 3000);
  assert.match(await page.evaluate(() => window.yatai.file('guardar.ini')), /\[guardar1\]/);
  assert.equal(warnings.length, 1, warnings.join('\n'));
});

test('after one visit the page plays with the network off, and a new version replaces it at the next load', async (t) => {
  const context = await launch(t);
  t.after(() => server.restore());
  const page = context.pages()[0];
  const errors = watch(page);
  await open(page, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await open(page);
  await untilFrame(page, 30);
  assert.ok((await picture(page)).colours > 1000);

  // The next version: its page carries a mark, its worker another version and the page's hash.
  await context.setOffline(false);
  const built = (name) => readFileSync(join(root, name), 'utf8');
  server.replace('index.html', built('index.html').replace('<title>', '<meta name="build" content="next"><title>'));
  server.replace('sw.js', built('sw.js').replace(/"version":"\w+"/, '"version":"next"')
    .replace(/"(\.\/|index\.html)":"\w+"/g, '"$1":"next"'));
  await page.reload();  // still the kept version, while the new one is fetched behind it
  await open(page);
  const kept = () => page.evaluate(async () => (await caches.keys()).join());
  for (let wait = 0; (await kept()) !== 'yatai-crane-next'; wait += 100) {
    assert.ok(wait < 20000, 'the new version is kept');
    await page.waitForTimeout(100);
  }
  await context.setOffline(true);
  await page.reload();
  await open(page);
  assert.equal(await page.getAttribute('meta[name=build]', 'content'), 'next');
  assert.deepEqual(errors, []);
});
