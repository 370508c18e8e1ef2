// The browser build's saves across tabs and damage: one tab owns the stored files, a second
// plays without saving, says so and takes over when the first closes; a damaged stored record
// is set aside whole and repaired.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {launchProfile, open, serve, storeSave, tutorialsDone} from './helpers.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

async function launch(t) {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-web-'));
  const context = await launchProfile(dir);
  t.after(async () => {
    await context.close();
    rmSync(dir, {recursive: true, force: true});
  });
  return context;
}

// A file as it is in the browser's lasting storage (not as a tab knows it).
const stored = (page, name = 'guardar.ini') => page.evaluate((name) => new Promise((ok, fail) => {
  const req = indexedDB.open('yatai-crane', 1);
  req.onerror = () => fail(req.error);
  req.onsuccess = () => {
    const get = req.result.transaction('files', 'readonly').objectStore('files').get('/save/' + name);
    get.onsuccess = () => {
      req.result.close();
      ok(get.result ? new TextDecoder().decode(get.result) : null);
    };
  };
}), name);
// The player's total experience in a save's text.
const level = (save) => Number(atob(/\nn=(\S+)/.exec(save)[1]));
const owner = (page) => page.evaluate(() => window.Module.storageOwner());
const play = async (page, frames) => {
  await page.evaluate((n) => window.yatai.run(n), frames);
  await page.waitForFunction(() => window.yatai.storagePending() === 0);
};

test('one tab owns the save: a second plays without saving, says so, and takes over when the first closes', async (t) => {
  const context = await launch(t);
  await storeSave(context, server.url, tutorialsDone);
  // The built-in player gives up after a while, so that its sessions end and their experience counts.
  const url = server.url + '?autoplay&seed=1&start=play&give-up=1200';
  const first = await context.newPage();
  await open(first, url);
  const second = await context.newPage();
  const said = [];
  second.on('console', (m) => said.push(m.text()));
  await open(second, url);
  assert.equal(await owner(first), true);
  assert.equal(await owner(second), false);
  assert.ok(said.some((s) => /another copy of the game is using the save folder/.test(s)), said.join('\n'));

  // Both play; only the first one's progress is kept.
  await play(first, 8000);
  const kept = await stored(first);
  assert.ok(level(kept) > 0, kept);
  await play(second, 8000);
  assert.equal(await stored(first), kept, 'the second tab never writes');

  // The first tab closes: the second starts again as the owner, from the first one's save.
  await first.close();
  await second.waitForFunction(() => window.Module && window.Module.storageOwner &&
                                     window.Module.storageOwner() &&
                                     performance.getEntriesByName('yatai-first-frame').length > 0,
                               null, {timeout: 60000});
  assert.equal(await second.evaluate(() => window.yatai.file('guardar.ini')), kept);
  await play(second, 8000);
  const after = await stored(second);
  assert.notEqual(after, kept);
  assert.ok(level(after) > level(kept), 'it plays on from the first one\'s level');
});

// Puts a record into lasting storage as it is given, bytes or not, from a page that is not the game.
async function storeRecord(context, value) {
  const page = await context.newPage();
  await page.goto(server.url + 'manifest.webmanifest');
  await page.evaluate((value) => new Promise((ok, fail) => {
    const req = indexedDB.open('yatai-crane', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('files');
    req.onsuccess = () => {
      const tx = req.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(value, '/save/guardar.ini');
      tx.oncomplete = () => { req.result.close(); ok(); };
      tx.onerror = () => fail(tx.error);
    };
  }), value);
  await page.close();
}

test('a damaged record is set aside whole and what still reads is played on', async (t) => {
  const save = '[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n[guardar2]\nr=MTky\nn=MTU4NA==\n';
  const cases = [
    {what: 'NUL bytes and bare CRs', text: '[guardar1]\rtutorial=MA==\rtutorialrecov=MA==\r[guardar\u00002]\rr=MTky\rn=MTU4NA==\r'},
    {what: 'a record of text, not bytes', text: save, record: save, whole: true},
  ];
  for (const c of cases) {
    const context = await launch(t);
    if (c.record) {
      await storeRecord(context, c.record);
    } else {
      await storeSave(context, server.url, c.text);
    }
    const page = await context.newPage();
    await open(page, server.url);
    await page.waitForFunction(() => window.yatai.storagePending() === 0);
    assert.equal(await stored(page, 'guardar.ini.damaged'), c.whole ? null : c.text, c.what);
    const repaired = await stored(page);
    assert.equal(level(repaired), 1584, c.what);
    assert.match(repaired, /\nr=MTky\n/, c.what);
  }
});
