// The browser's sound: on the audio thread, fed far enough ahead that a stall of the page's
// thread leaves no gap, with no deprecation warning; the page's thread where the browser has
// no AudioWorklet.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {launchProfile, open, serve, untilFrame} from './helpers.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

// The title, its sound unlocked by a tap and playing; the browser's own warnings collected.
async function playing(t, init) {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-audio-'));
  const context = await launchProfile(dir);
  t.after(async () => {
    await context.close();
    rmSync(dir, {recursive: true, force: true});
  });
  const page = context.pages()[0];
  if (init) await page.addInitScript(init);
  const cdp = await context.newCDPSession(page);
  const warnings = [];
  cdp.on('Log.entryAdded', ({entry}) => { if (entry.level === 'warning' || entry.level === 'error') warnings.push(entry.text); });
  page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') warnings.push(m.text()); });
  await cdp.send('Log.enable');
  await open(page, server.url);
  await untilFrame(page, 10);
  // A tap unlocks the sound (it lands on the title's background).
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 20, y: 20}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.waitForFunction(() => window.yatai.audio().state === 'running' && window.yatai.audio().blocks > 20,
                             null, {timeout: 10000});
  return {page, warnings};
}

const audio = (page) => page.evaluate(() => window.yatai.audio());
// Holds the page's thread for `ms`.
const stall = (page, ms) => page.evaluate((ms) => {
  for (const end = performance.now() + ms; performance.now() < end;);
}, ms);

test('the sound plays on the audio thread and rides out the page\'s stalls', async (t) => {
  const {page, warnings} = await playing(t);
  assert.equal((await audio(page)).path, 'worklet');
  // A few stalls first, uncounted: on a busy machine its own gaps set how far ahead the sound
  // is mixed (on a quiet one these leave it as it was).
  for (let i = 0; i < 3; i++) {
    await page.waitForTimeout(500);
    await stall(page, 50);
  }
  await page.waitForTimeout(500);
  const before = await audio(page);
  for (let i = 0; i < 10; i++) {
    await stall(page, 50);
    await page.waitForTimeout(150);
  }
  const after = await audio(page);
  assert.ok(after.blocks > before.blocks + 100, 'the sound went on');
  assert.equal(after.underruns, before.underruns, 'no gap in ten stalls of 50 ms');
  // A stall far past what is mixed ahead is a gap, and is counted.
  await stall(page, 400);
  await page.waitForTimeout(200);
  assert.ok((await audio(page)).underruns > after.underruns, 'a long stall runs the sound dry');
  assert.deepEqual(warnings, []);
});

test('without AudioWorklet the page\'s thread plays the sound', async (t) => {
  const {page} = await playing(t, () => { delete window.AudioWorkletNode; });
  const a = await audio(page);
  assert.equal(a.path, 'page');
  await page.waitForFunction((n) => window.yatai.audio().blocks > n + 10, a.blocks, {timeout: 5000});
});
