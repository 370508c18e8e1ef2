// The phone's side of the browser build: vibrations through navigator.vibrate (never while the
// page is hidden or paused), a session shared through navigator.share (else downloaded, its
// line copied), less motion from prefers-reduced-motion (the shake off in the dumps: the
// picture's camera holds still while the game's view still jolts), and installing: the
// manifest's maskable icon and screenshots, and the one offer of the browser's prompt.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {launchProfile, open, serve, storeSave, tutorialsDone, watch} from './helpers.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

// A browser on a new profile of its own, closed and removed after the test, whose player has
// done both tutorials; `stubs` runs in the page before the game's own scripts (given `arg`).
async function launch(t, stubs, options = {}, arg = undefined) {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-phone-'));
  const context = await launchProfile(dir, {acceptDownloads: true, ...options});
  t.after(async () => {
    await context.close();
    rmSync(dir, {recursive: true, force: true});
  });
  await storeSave(context, server.url, tutorialsDone);
  if (stubs) await context.addInitScript(stubs, arg);
  return context;
}

const state = (page) => page.evaluate(() => window.yatai.state());

// Runs the game a few frames at a time (without drawing) until `done(state)`, at most `limit`
// frames; the state it ended on.
async function runUntil(page, done, limit = 20000, step = 10) {
  for (let n = 0; n < limit; n += step) {
    const s = await page.evaluate((k) => { window.yatai.run(k); return window.yatai.state(); }, step);
    if (done(s)) return s;
  }
  throw new Error('not reached in ' + limit + ' frames');
}

// A click on a point of the stage, through the view shown on the canvas.
async function clickStage(page, s, ux, uy) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  const v = s.view;
  await page.mouse.click(r.left + (ux - v.x) / v.w * r.width, r.top + (uy - v.y) / v.h * r.height);
}

// The results screen with everything slid out and the level's count done.
const calmResults = (s) => s.resultados && s.resultados.sacarb === 194 && s.resultados.experiencia === 0 &&
                          s.resultados.timers[0] === -1;
const middle = (s) => s.globals.winy + s.globals.altura / 2;

test('vibrations go through navigator.vibrate on grabs, and never while the page is hidden or paused', async (t) => {
  const context = await launch(t, () => {
    window.vibrations = [];
    Object.defineProperty(navigator, 'vibrate', {value: (p) => { window.vibrations.push(p); return true; }});
  });
  const page = context.pages()[0];
  const errors = watch(page);
  await open(page, server.url + '?autoplay&seed=7&start=play');
  await page.evaluate(() => window.yatai.run(1800));
  const played = await page.evaluate(() => window.vibrations.slice());
  assert.ok(played.filter((ms) => ms === 12).length >= 3, 'a short one for each grab: ' + played);
  assert.ok(played.every((ms) => [12, 25, 90, 160].includes(ms)), played.join());

  // Hidden (the game is not told: it plays on, grabbing), nothing vibrates.
  const hidden = await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {get: () => 'hidden', configurable: true});
    const before = window.vibrations.length;
    window.yatai.run(900);
    delete document.visibilityState;
    return window.vibrations.length - before;
  });
  assert.equal(hidden, 0);

  // Paused (the page was hidden and is back), nothing happens that could. (The demo's player
  // plays through a hidden page: stopped, the game is the player's and pauses.)
  const paused = await page.evaluate(() => {
    window.yatai.stopPlayer();
    for (const v of ['hidden', 'visible']) {
      Object.defineProperty(document, 'visibilityState', {value: v, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }
    const before = window.vibrations.length;
    window.yatai.run(900);
    return {vibrated: window.vibrations.length - before, page: !!window.yatai.state().pausa};
  });
  assert.deepEqual(paused, {vibrated: 0, page: true});
  assert.deepEqual(errors, []);
});

test('the results screen shares its picture through navigator.share, else downloads it and copies its line', async (t) => {
  for (const sheet of [true, false]) {
    await t.test(sheet ? 'with a share sheet' : 'without one', async (t) => {
      const context = await launch(t, (sheet) => {
        window.shared = [];
        window.copied = [];
        if (sheet) {
          navigator.canShare = (d) => Array.isArray(d.files);
          navigator.share = (d) => {
            window.shared.push({files: d.files.map((f) => [f.name, f.type, f.size]), text: d.text});
            return Promise.resolve();
          };
        } else {
          delete Navigator.prototype.share;
          delete Navigator.prototype.canShare;
        }
        Object.defineProperty(navigator, 'clipboard', {value: {writeText: (s) => { window.copied.push(s); return Promise.resolve(); }}});
      }, {}, sheet);
      const page = context.pages()[0];
      await open(page, server.url + '?autoplay&seed=7&start=play&give-up=60');
      const s = await runUntil(page, calmResults);
      await page.evaluate(() => window.yatai.stopPlayer());  // a click would hand the demo over
      const download = sheet ? null : page.waitForEvent('download');
      await clickStage(page, s, 180, middle(s) + 179);
      await page.evaluate(() => window.yatai.run(2));
      if (sheet) {
        const shared = await page.evaluate(() => window.shared);
        assert.equal(shared.length, 1);
        assert.deepEqual(shared[0].files.map((f) => f.slice(0, 2)), [['yatai-crane.png', 'image/png']]);
        assert.ok(shared[0].files[0][2] > 10000, 'a picture of the session');
        assert.match(shared[0].text, /^My sushi tower in Yatai Crane: TOTAL: \d+, Pieces \d+, Level \d+$/);
      } else {
        assert.equal((await download).suggestedFilename(), 'yatai-crane.png');
        const copied = await page.evaluate(() => window.copied);
        assert.equal(copied.length, 1);
        assert.match(copied[0], /Yatai Crane/);
      }
    });
  }
});

test('with prefers-reduced-motion the shake is off in the dumps: the view jolts, the picture does not', async (t) => {
  for (const reducedMotion of ['reduce', 'no-preference']) {
    await t.test(reducedMotion, async (t) => {
      const context = await launch(t, null, {reducedMotion});
      const page = context.pages()[0];
      await open(page, server.url + '?autoplay&seed=7&start=play&give-up=60');
      const s = await runUntil(page, (s) => s.counts.screenshake > 0 && (s.view.x !== s.globals.winx || s.view.y !== s.globals.winy), 20000, 1);
      const home = {x: s.globals.winx, y: s.globals.winy, w: s.globals.anchura, h: s.globals.altura};
      if (reducedMotion === 'reduce') {
        assert.deepEqual(s.drawn, home, 'the picture stays on the home rectangle');
      } else {
        assert.equal(s.drawn, undefined, 'the picture shakes with the view');
      }
    });
  }
});

test('installable: a maskable icon and screenshots in the manifest, and the browser\'s prompt offered once, remembered in the browser\'s storage', async (t) => {
  const manifest = await (await fetch(server.url + 'manifest.webmanifest')).json();
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable' && i.sizes === '512x512'));
  assert.ok(manifest.screenshots.length >= 2);
  for (const image of [...manifest.icons, ...manifest.screenshots]) {
    const png = Buffer.from(await (await fetch(server.url + image.src)).arrayBuffer());
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, image.sizes, image.src);
  }

  // Chromium offers its own prompt for the page (it is installable); one of ours too, in case.
  const context = await launch(t, () => {
    window.prompted = 0;
    const count = () => { window.prompted += 1; return Promise.resolve({outcome: 'dismissed'}); };
    if (window.BeforeInstallPromptEvent) BeforeInstallPromptEvent.prototype.prompt = count;
    window.addEventListener('load', () => {
      const e = new Event('beforeinstallprompt', {cancelable: true});
      e.prompt = count;
      window.dispatchEvent(e);
    });
  });
  const page = context.pages()[0];
  await open(page, server.url + '?autoplay&seed=7&start=play&give-up=60');
  const s = await runUntil(page, calmResults);
  await page.evaluate(() => { window.yatai.stopPlayer(); window.yatai.run(2); });
  await clickStage(page, s, s.view.x + s.view.w - 40, s.view.y + s.view.h - 26);
  await page.evaluate(() => window.yatai.run(2));
  assert.equal(await page.evaluate(() => window.prompted), 1);
  // Made once: ajustes.ini, beside the save in the browser's storage, remembers it.
  await page.waitForFunction(() => window.yatai.storagePending() === 0);
  await page.reload();
  await open(page);
  assert.match(await page.evaluate(() => window.yatai.file('ajustes.ini')), /instalar=1/);
});
