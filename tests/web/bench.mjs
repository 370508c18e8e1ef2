// bench.mjs -- the browser build's figures (a benchmark, not a test): `node bench.mjs` after
// ./scripts/web.sh (and the native release build, for the ratios) prints each file's size as
// the servers send it and what two visits move over the network, the time to the first drawn
// frame and to the first tap the game takes in headless Chromium, the busy stretch's game work
// beside the native build's, the cost of a busy play frame, and the heap after a long session
// of the built-in player. One part alone: `node bench.mjs download`, `startup`, `busy [TURNS]`,
// `smooth [MINUTES]` (play on a processor slowed 4x, default ten minutes), or `heap [FRAMES]`
// (the heap's use on the largest displays over FRAMES frames, default 108,000: 30 minutes).
import {existsSync, mkdtempSync, readdirSync, rmSync, statSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, relative} from 'node:path';
import {execFileSync} from 'node:child_process';
import {createServer} from 'node:http';
import {fileURLToPath} from 'node:url';

import {files as servedFiles} from '../../web/serve.mjs';
import {launchProfile, open, root, serve, storeSave, tutorialsDone} from './helpers.mjs';

const kb = (n) => (n / 1024).toFixed(1) + ' KB';

// A browser on a new profile; `done()` closes it and removes the profile.
async function browse(options) {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-bench-'));
  const context = await launchProfile(dir, options);
  return {context, done: async () => {
    await context.close();
    rmSync(dir, {recursive: true, force: true});
  }};
}

// Each file of the build as the servers send it: plain, gzipped (its `.gz`, or the file where
// it has none) and as brotli where the browser takes it (its `.br`, else as gzipped).
function sizes() {
  const files = (dir) => readdirSync(dir).flatMap((n) => {
    const p = join(dir, n);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
  const size = (f) => (existsSync(f) ? statSync(f).size : null);
  const total = {plain: 0, gz: 0, br: 0};
  console.log('each file of the first download: plain, gzipped, brotli');
  for (const f of files(root).filter((f) => !/\.(br|gz)$/.test(f)).sort()) {
    const plain = size(f), gz = size(f + '.gz') ?? plain, br = size(f + '.br') ?? gz;
    total.plain += plain;
    total.gz += gz;
    total.br += br;
    console.log(`  ${relative(root, f).padEnd(34)} ${kb(plain).padStart(10)} ${kb(gz).padStart(10)} ${kb(br).padStart(10)}`);
  }
  console.log(`  ${'all'.padEnd(34)} ${kb(total.plain).padStart(10)} ${kb(total.gz).padStart(10)} ${kb(total.br).padStart(10)}`);
}

// What a first visit and a second one move over the network, served as the game's servers
// serve it (compressed forms, revalidation): every request counted, the service worker's and
// the browser's own (icons, manifest) included, as the bytes the server wrote.
async function download() {
  const log = [];
  const sockets = new Set();
  const handler = servedFiles(root);
  const server = createServer((req, res) => {
    res.on('finish', () => log.push({url: req.url, status: res.statusCode,
                                     encoding: res.getHeader('content-encoding') || '',
                                     accepts: req.headers['accept-encoding'] || ''}));
    handler(req, res);
  });
  server.on('connection', (s) => sockets.add(s));
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const written = () => [...sockets].reduce((n, s) => n + s.bytesWritten, 0);
  const {context, done} = await browse();
  const page = context.pages()[0];
  const visit = async (name, go) => {
    const before = written(), from = log.length;
    await go();
    await open(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(3000);  // whatever the browser fetches once the page shows
    const requests = log.slice(from);
    console.log(`${name}: ${kb(written() - before)} in ${requests.length} requests` +
                (requests.length ? ` (${requests.map((r) => `${r.url} ${r.status}${r.encoding ? ' ' + r.encoding : ''}`).join(', ')})` : ''));
    return requests;
  };
  const first = await visit('first visit', () => page.goto(url));
  console.log(`  the browser accepts: ${first[0]?.accepts}`);
  await visit('second visit', () => page.reload());
  await done();
  await new Promise((ok) => server.close(ok));
}

async function startup(server, runs) {
  const first = [], press = [], again = [];
  for (let i = 0; i < runs; i++) {
    const {context, done} = await browse();
    const page = context.pages()[0];
    const touch = await context.newCDPSession(page);
    await page.goto(server.url, {waitUntil: 'commit'});
    // A finger taps again and again from the start, as an impatient player would.
    const mark = (name) => page.evaluate((n) => performance.getEntriesByName(n)[0]?.startTime, name);
    let t;
    while ((t = await mark('yatai-first-press').catch(() => undefined)) === undefined) {
      await touch.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 180, y: 420}]});
      await touch.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      await new Promise((ok) => setTimeout(ok, 10));
    }
    first.push(await mark('yatai-first-frame'));
    press.push(t);
    // A second visit: the files come from the service worker, the engine ready compiled.
    await page.waitForTimeout(1000);
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('yatai-first-frame').length > 0);
    again.push(await mark('yatai-first-frame'));
    await done();
  }
  const median = (v) => v.sort((a, b) => a - b)[Math.floor(v.length / 2)].toFixed(0);
  console.log(`first drawn frame: ${median(first)} ms after navigation (median of ${runs}: ${first.map(Math.round)})`);
  console.log(`first tap taken:   ${median(press)} ms after navigation (median of ${runs}: ${press.map(Math.round)})`);
  console.log(`first drawn frame on a second visit: ${median(again)} ms (${again.map(Math.round)})`);
}

// The busy stretch of the native benchmarks (bench/busy_play.hpp: the built-in player, seed 7,
// tutorials done, 1080 x 1920, frames 4530-5130): the native release build's BM_BusyFrame
// (steps, recording, mixing) and the browser's game work over the same frames, `yatai.run(600)`
// in one go, in turns, so that the ratio is measured in the same minutes.
const busyFrom = 4530, busyFrames = 600;
const nativeBench = fileURLToPath(new URL('../../build/release/yatai_bench', import.meta.url));

function nativeBusy() {
  const out = execFileSync(nativeBench, ['--benchmark_filter=BusyFrame/', '--benchmark_format=json'],
                           {encoding: 'utf8', maxBuffer: 1 << 24, stdio: ['ignore', 'pipe', 'ignore']});
  const median = JSON.parse(out).benchmarks.find((b) => b.aggregate_name === 'median');
  return median.frame_us / 1000;
}

async function browserBusy(server) {
  const {context, done} = await browse({deviceScaleFactor: 3});
  await storeSave(context, server.url, tutorialsDone);
  const page = context.pages()[0];
  await open(page, server.url + '?autoplay&seed=7&start=play');
  const ms = await page.evaluate(({from, n}) => {
    window.yatai.run(from - window.yatai.frames());
    const start = performance.now();
    window.yatai.run(n);
    return (performance.now() - start) / n;
  }, {from: busyFrom, n: busyFrames});
  await done();
  return ms;
}

async function busy(server, turns) {
  if (!existsSync(nativeBench)) throw new Error('build the release preset first (build/release/yatai_bench)');
  const native = [], browser = [];
  for (let i = 0; i < turns; i++) {
    native.push(nativeBusy());
    browser.push(await browserBusy(server));
    console.log(`busy game work, frames ${busyFrom}-${busyFrom + busyFrames}: native ${(native[i] * 1000).toFixed(1)} us, ` +
                `browser ${(browser[i] * 1000).toFixed(1)} us, ${(browser[i] / native[i]).toFixed(2)}x`);
  }
  const best = (v) => Math.min(...v);
  console.log(`  fastest of ${turns}: native ${(best(native) * 1000).toFixed(1)} us, browser ` +
              `${(best(browser) * 1000).toFixed(1)} us, ${(best(browser) / best(native)).toFixed(2)}x`);
}

// Installed in the page before the game: times each display frame's work (every
// requestAnimationFrame callback of the frame) and the texture uploads within it.
function frameWatch() {
  const frames = [];  // [time, work ms, upload ms, uploads, game frames so far]
  let at = -1, work = 0, upload = 0, uploads = 0;
  const raf = window.requestAnimationFrame.bind(window);
  const end = () => {
    if (at >= 0) frames.push([at, work, upload, uploads, window.Module?._yatai_frames?.() ?? 0]);
  };
  window.requestAnimationFrame = (cb) => raf((t) => {
    if (t !== at) {
      end();
      at = t;
      work = upload = uploads = 0;
    }
    const start = performance.now();
    try {
      cb(t);
    } finally {
      work += performance.now() - start;
    }
  });
  for (const name of ['texImage2D', 'texSubImage2D']) {
    const f = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function (...args) {
      const start = performance.now();
      try {
        return f.apply(this, args);
      } finally {
        upload += performance.now() - start;
        uploads++;
      }
    };
  }
  window.yataiFrames = () => frames.splice(0);
}

// The built-in player for `minutes` on a phone's 360 x 640 page with the processor slowed 4x
// (CDP's CPU throttling): the page's work per display frame (its percentiles, and how many
// frames go over 16.7 ms after the first minute), the texture uploads in the slow frames, and
// the game's steps a second against the 60 due. The work is timed twice: on the page's clock
// (what a player waits, which on a loaded machine includes the time the page's thread was not
// running) and as the thread's own processor time, from a trace of the display frames.
async function smooth(server, minutes) {
  const {context, done} = await browse();
  const page = context.pages()[0];
  await page.addInitScript(frameWatch);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  await open(page, server.url + '?autoplay&seed=7');
  const callbacks = [];  // [start us, thread us] of each animation frame callback
  cdp.on('Tracing.dataCollected', ({value}) => {
    for (const e of value) if (e.name === 'FireAnimationFrame' && e.ph === 'X') callbacks.push([e.ts, e.dur, e.tdur ?? e.dur]);
  });
  const traced = new Promise((ok) => cdp.once('Tracing.tracingComplete', ok));
  await cdp.send('Tracing.start', {traceConfig: {includedCategories: ['devtools.timeline']}, transferMode: 'ReportEvents'});
  const all = [];
  const t0 = Date.now();
  while (Date.now() - t0 < minutes * 60000) {
    await page.waitForTimeout(5000);
    all.push(...await page.evaluate(() => window.yataiFrames()));
  }
  await cdp.send('Tracing.end');
  await traced;
  await done();
  const from = all.findIndex((f) => f[0] - all[0][0] >= 60000);
  const stats = (work) => {
    work = [...work].sort((a, b) => a - b);
    const q = (p) => work[Math.min(work.length - 1, Math.floor(p * work.length))].toFixed(2);
    return `median ${q(0.5)} ms, p99 ${q(0.99)}, p99.9 ${q(0.999)}, max ${work[work.length - 1].toFixed(1)}; ` +
           `${work.filter((w) => w > 16.7).length} over 16.7 ms`;
  };
  const report = (name, frames) => {
    const seconds = (frames[frames.length - 1][0] - frames[0][0]) / 1000;
    const steps = frames[frames.length - 1][4] - frames[0][4];
    const gaps = frames.filter((f, i) => i > 0 && f[0] - frames[i - 1][0] > 2 * 1000 / 60 + 1).length;
    console.log(`${name}: ${frames.length} display frames in ${seconds.toFixed(0)} s; work per frame ` +
                `${stats(frames.map((f) => f[1]))}; ${(steps / seconds).toFixed(2)} game steps a second; ` +
                `${gaps} gaps between display frames over two steps`);
  };
  report('whole session', all);
  if (from > 0) report('after the first minute', all.slice(from));
  // The callbacks of one display frame follow one another: the thread's time of each frame.
  callbacks.sort((a, b) => a[0] - b[0]);
  const threadFrames = [];
  for (let i = 0, end = -Infinity; i < callbacks.length; i++) {
    const [ts, dur, tdur] = callbacks[i];
    if (ts - end > 2000) threadFrames.push([ts, 0]);
    threadFrames[threadFrames.length - 1][1] += tdur / 1000;
    end = ts + dur;
  }
  const first = threadFrames.findIndex((f) => f[0] - threadFrames[0][0] >= 60e6);
  console.log(`the thread's own time per display frame after the first minute: ` +
              stats(threadFrames.slice(Math.max(0, first)).map((f) => f[1])));
  const late = all.slice(Math.max(0, from));
  const slow = late.filter((f) => f[1] > 8);
  const uploading = slow.filter((f) => f[2] > f[1] / 2).length;
  console.log(`after the first minute, ${slow.length} frames over 8 ms on the page's clock: ${uploading} of them mostly texture uploads`);
  console.log('slowest frames after the first minute (at s: work ms, uploads ms in n, game steps):');
  for (const f of [...slow].sort((a, b) => b[1] - a[1]).slice(0, 10)) {
    const i = all.indexOf(f);
    console.log(`  ${((f[0] - all[0][0]) / 1000).toFixed(1)}: ${f[1].toFixed(1)} ms, uploads ${f[2].toFixed(1)} ms in ${f[3]}, ` +
                `${f[4] - (i > 0 ? all[i - 1][4] : 0)} steps`);
  }
}

async function play(server) {
  // A phone's 1080 x 1920 display, as the native benchmarks use.
  const {context, done} = await browse({deviceScaleFactor: 3});
  await storeSave(context, server.url, tutorialsDone);
  const page = context.pages()[0];
  await open(page, server.url + '?autoplay&seed=7&start=play');
  const hook = (f, arg) => page.evaluate(f, arg);
  console.log('canvas', await hook(() => [canvas.width, canvas.height]));
  await hook(() => window.yatai.run(3000 - window.yatai.frames()));
  for (let i = 0; i < 3; i++) {
    const t = await hook(() => window.yatai.time(150));
    console.log(`busy play frame (150 frames from frame ${3000 + 300 * i}, then 150 drawn): game ${t.game_ms.toFixed(3)} ms, ` +
                `WebGL draw ${t.draw_ms.toFixed(3)} ms (median ${t.draw_median_ms.toFixed(1)}; ${t.commands} commands)`);
  }
  await longRun(page, [3900, 10000, 30000, 60000, 108000]);
  await done();
}

const mb = (n) => (n / 1048576).toFixed(1) + ' MB';

// The built-in player on, through these frames: the heap, what is in use of it and the most
// the allocator ever took of it.
async function longRun(page, checkpoints) {
  for (const upto of checkpoints) {
    await page.evaluate((n) => window.yatai.run(n - window.yatai.frames()), upto);
    const m = await page.evaluate(() => window.yatai.memory());
    console.log(`  after ${upto} frames (${(upto / 3600).toFixed(1)} min of play): heap ${mb(m.heap)}, ` +
                `in use ${mb(m.inUse)}, most ever taken ${mb(m.peak)}`);
  }
}

// The heap's use on the largest displays a player has: a phone at 1080 x 1920, a tall phone
// at 1080 x 2400 from its first launch (the tutorials' frozen frames too) and with a player
// who gives up after a minute of each session (results screens, one after another), and a
// large desktop screen (the game's display is capped below the canvas there).
async function heap(server, frames) {
  const checkpoints = [3900, 10000, 30000, 60000, 108000].filter((n) => n < frames).concat([frames]);
  const tall = {viewport: {width: 360, height: 800}, deviceScaleFactor: 3};
  for (const [name, options, save, query] of [
    ['phone, 1080 x 1920, tutorials done', {deviceScaleFactor: 3}, tutorialsDone, '?autoplay&seed=7&start=play'],
    ['tall phone, 1080 x 2400, first launch', tall, null, '?autoplay&seed=7'],
    ['tall phone, 1080 x 2400, sessions that end', tall, tutorialsDone, '?autoplay&seed=7&start=play&give-up=3600'],
    ['desktop screen, 2160 x 3840 canvas', {viewport: {width: 1080, height: 1920}, deviceScaleFactor: 2,
                                            isMobile: false, hasTouch: false}, null, '?autoplay&seed=7'],
  ]) {
    const {context, done} = await browse(options);
    if (save) await storeSave(context, server.url, save);
    const page = context.pages()[0];
    await open(page, server.url + query);
    const [cw, ch] = await page.evaluate(() => [canvas.width, canvas.height]);
    console.log(`${name} (canvas ${cw} x ${ch}):`);
    await longRun(page, checkpoints);
    await done();
  }
}

const server = await serve();
if (process.argv[2] === 'download') {
  sizes();
  await download();
} else if (process.argv[2] === 'startup') {
  await startup(server, 5);
} else if (process.argv[2] === 'busy') {
  await busy(server, Number(process.argv[3]) || 3);
} else if (process.argv[2] === 'smooth') {
  await smooth(server, Number(process.argv[3]) || 10);
} else if (process.argv[2] === 'heap') {
  await heap(server, Number(process.argv[3]) || 108000);
} else {
  sizes();
  await download();
  await startup(server, 5);
  await busy(server, 3);
  await play(server);
}
await server.close();
