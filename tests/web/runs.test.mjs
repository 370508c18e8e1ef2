// The browser build records each session as a run, as every platform's loop does, and the
// native game core replays it to the same figures: the score a page claims can be proven.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, test} from 'node:test';

import {launch, open, serve, storeSave, tutorialsDone} from './helpers.mjs';

const verifier = resolve(fileURLToPath(new URL('../../build/debug/yatai-verify-runs', import.meta.url)));

let server;
before(async () => { server = await serve(); });
after(() => server.close());

test('a session played on the page is a run that the native game core verifies', async (t) => {
  const context = await launch(t);
  const page = context.pages()[0];
  await storeSave(context, server.url, tutorialsDone);
  // A second finger holds the game button: swing out, dive, grab a piece, let it fall on the
  // base; then nothing, until the idle clock has taken the three lives.
  await page.addInitScript(() => {
    const finger = (f, phase) => `${f} touch 150 400 ${phase} 2\n`;
    window.YATAI_TEST = {script: finger(100, 'down') + finger(295, 'up') + finger(414, 'down') +
                                 finger(416, 'up') + finger(548, 'down') + finger(550, 'up')};
  });
  await open(page, server.url + '?seed=3&start=play');
  let runs = [];
  for (let n = 0; n < 20 && runs.length === 0; n++) {
    await page.evaluate(() => window.yatai.run(500));
    runs = await page.evaluate(() => window.yatai.runs());
  }
  assert.equal(runs.length, 1, 'the session reached its results screen');
  const run = runs[0];
  assert.match(run, /\n100 pointer [\d.]+ [\d.]+ down 2\n/, 'the finger, in display pixels, on its own pointer');
  assert.match(run, /^# yatai-crane run 1\n# build [0-9a-f]{16}\n/);
  assert.match(run, /\n# display \d+x\d+\n/);
  assert.match(run, /\n# carried reinicio inicio=0 /, 'it began as a play-again does');
  const points = run.match(/\n# points (\d+)\n/)[1];

  const files = mkdtempSync(join(tmpdir(), 'yatai-runs-'));
  t.after(() => rmSync(files, {recursive: true, force: true}));
  writeFileSync(join(files, 'page.txt'), run);
  const out = execFileSync(verifier, [join(files, 'page.txt')], {encoding: 'utf8'});
  assert.match(out, new RegExp(`page\\.txt: verified: ${points} points, `), out);

  // The same run claiming more points is refused, and says why.
  writeFileSync(join(files, 'forged.txt'), run.replace(`\n# points ${points}\n`, `\n# points ${Number(points) + 50}\n`));
  let refused = '';
  try {
    execFileSync(verifier, [join(files, 'forged.txt')], {encoding: 'utf8'});
  } catch (e) {
    refused = e.stdout;
  }
  assert.match(refused, /forged\.txt: refused: points claimed \d+, replayed \d+/);
});
