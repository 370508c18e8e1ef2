// Watching a run in the browser build, through the page's test hook as the leaderboards screen
// calls it: a run recorded in the page plays again to its figures, marked as a replay in the
// picture's bottom-left corner; a touch leaves it for the title, the player's save as it was.
// A second tab, which does not own the save, watches too; a text that is no run is refused.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launch, open, pixels, serve, storeSave, tutorialsDone} from './helpers.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

// A page that plays one session (a finger holds the game button now and then, then the idle
// clock takes the lives) and returns its run's text.
async function recordRun(page) {
  await page.addInitScript(() => {
    const finger = (f, phase) => `${f} touch 150 400 ${phase} 2\n`;
    window.YATAI_TEST = {script: finger(100, 'down') + finger(295, 'up') + finger(414, 'down') +
                                 finger(416, 'up') + finger(548, 'down') + finger(550, 'up')};
  });
  await open(page, server.url + '?seed=3&start=play');
  for (let n = 0; n < 20; n++) {
    const runs = await page.evaluate(() => { window.yatai.run(500); return window.yatai.runs(); });
    if (runs.length) return runs[0];
  }
  throw new Error('the session never reached its results screen');
}

const figure = (run, name) => Number(run.match(new RegExp(`\\n# ${name} (\\d+)\\n`))[1]);

// Starts the watch and plays it to its results screen's first frame, in one go (no display
// frame runs in between): the frame's number and the director's figures there.
async function watchToResults(page, run) {
  return page.evaluate((run) => {
    const why = window.yatai.watch(run);
    window.yatai.run(Number(run.match(/\n# frames (\d+)\n/)[1]));
    const s = window.yatai.state();
    return {why, frame: s.frame, results: s.counts.resultados || 0, points: s.constructor.cuenta,
            pieces: s.constructor.cuentapiezas, watching: window.yatai.watching()};
  }, run);
}

// The picture's bottom-left corner: the shares of its pixels in the mark's dark pill and in its
// red word.
async function corner(page) {
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  const box = await page.locator('#canvas').boundingBox();
  const {data: px} = await pixels(page, {x: box.x, y: box.y + box.height - 40, width: 120, height: 40});
  let pill = 0, word = 0;
  for (let i = 0; i < px.length; i += 4) {
    const [r, g, b] = [px[i], px[i + 1], px[i + 2]];
    if (r >= 45 && r <= 85 && g >= 65 && g <= 105 && b >= 65 && b <= 105 && Math.abs(g - b) < 12) pill++;
    if (r > 200 && g >= 70 && g <= 110 && b >= 70 && b <= 110) word++;
  }
  return {pill: pill / (px.length / 4), word: word / (px.length / 4)};
}

test('a run recorded in the page is watched to its figures, marked, and a touch leaves it', async (t) => {
  const context = await launch(t);
  await storeSave(context, server.url, tutorialsDone);
  const page = context.pages()[0];
  const run = await recordRun(page);
  // The results screen's writes are done and stored.
  await page.evaluate(() => window.yatai.run(600));
  await page.waitForFunction(() => window.yatai.storagePending() === 0);
  const save = await page.evaluate(() => [window.yatai.file('guardar.ini'), window.yatai.file('servicios.ini')]);

  for (const [text, why] of [['hello', /not a run of this game/],
                             [run.replace(/\n# build \S+\n/, '\n# build 0123456789abcdef\n'), /another version/]]) {
    assert.match(await page.evaluate((text) => window.yatai.watch(text), text), why);
    assert.equal(await page.evaluate(() => window.yatai.watching()), false);
  }

  const there = await watchToResults(page, run);
  assert.deepEqual(there, {why: '', frame: figure(run, 'frames'), results: 1, points: figure(run, 'points'),
                           pieces: figure(run, 'pieces'), watching: true});
  const marked = await corner(page);
  assert.ok(marked.pill > 0.2 && marked.word > 0.01, `the replay mark in the bottom-left corner: ${JSON.stringify(marked)}`);

  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => !window.yatai.watching());
  await page.evaluate(() => window.yatai.run(120));
  const title = await page.evaluate(() => window.yatai.state());
  assert.equal(title.constructor.inicio, 1, 'on the title, which the tap did not start');
  const title_corner = await corner(page);
  assert.ok(title_corner.word < 0.001, `no mark over the title: ${JSON.stringify(title_corner)}`);
  await page.waitForFunction(() => window.yatai.storagePending() === 0);
  assert.deepEqual(await page.evaluate(() => [window.yatai.file('guardar.ini'), window.yatai.file('servicios.ini')]),
                   save);
});

test('a second tab, which does not own the save, watches a run too', async (t) => {
  const context = await launch(t);
  await storeSave(context, server.url, tutorialsDone);
  const run = await recordRun(context.pages()[0]);
  const second = await context.newPage();
  await open(second, server.url);
  assert.equal(await second.evaluate(() => window.Module.storageOwner()), false);
  const there = await watchToResults(second, run);
  assert.equal(there.why, '');
  assert.equal(there.frame, figure(run, 'frames'));
  assert.equal(there.points, figure(run, 'points'));
  assert.equal(there.results, 1);
});
