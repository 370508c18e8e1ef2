// helpers.mjs -- what the browser tests share: a static file server for build/web, headless
// Chromium (Debian's, found on PATH or in YATAI_CHROMIUM) with WebGL through SwiftShader, and
// the page's test hook.
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {readFile, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

export const root = resolve(fileURLToPath(new URL('../../build/web', import.meta.url)));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain',
  '.otf': 'font/otf', '.ttf': 'font/ttf',
};

// Serves the built page on a free port of this machine; `replace(name, text)` serves other
// contents for one of its files (a next version), `restore()` the built ones again, `close()`
// stops it.
export async function serve() {
  const replaced = new Map();
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const name = path === '/' ? 'index.html' : path.slice(1);
    if (replaced.has(name)) {
      res.writeHead(200, {'content-type': types[extname(name)]}).end(replaced.get(name));
      return;
    }
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const body = await readFile(file);
      res.writeHead(200, {'content-type': types[extname(file)] || 'application/octet-stream'});
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    replace: (name, text) => replaced.set(name, text),
    restore: () => replaced.clear(),
    close: () => new Promise((ok) => server.close(ok)),
  };
}

function chromiumPath() {
  if (process.env.YATAI_CHROMIUM) return process.env.YATAI_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (set YATAI_CHROMIUM)');
}

export const launchOptions = {
  executablePath: chromiumPath(),
  headless: true,
  args: [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // This machine's closed network refuses Chromium's own background connections.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic',
  ],
};

// A phone-shaped page, 9:16, at one pixel per CSS pixel unless asked (SwiftShader draws on
// the processor: the fewer pixels, the quicker the tests).
export const phone = {viewport: {width: 360, height: 640}, deviceScaleFactor: 1, hasTouch: true,
                      isMobile: true, locale: 'en-US'};

// A browser with a profile of its own in `dir`, which outlives it.
export function launchProfile(dir, options = {}) {
  return chromium.launchPersistentContext(dir, {...launchOptions, ...phone, ...options});
}

// A browser on a new profile of its own, closed and removed after the test `t`.
export async function launch(t, options) {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-web-'));
  const context = await launchProfile(dir, options);
  t.after(async () => {
    await context.close();
    rmSync(dir, {recursive: true, force: true});
  });
  return context;
}

// Console errors and uncaught errors of the page, as they come.
export function watch(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return errors;
}

// Goes to `url` (if given) and waits until the game has drawn its first frame.
export async function open(page, url) {
  if (url) await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('yatai-first-frame').length > 0,
                             null, {timeout: 30000});
}

// Waits until the game has run at least `n` frames.
export function untilFrame(page, n, timeout = 60000) {
  return page.waitForFunction((f) => window.yatai.frames() >= f, n, {timeout});
}

// The RGBA bytes of a screenshot of the page (or of a clip of it, in CSS pixels), with its size.
export async function pixels(page, clip) {
  const png = (await page.screenshot(clip ? {clip} : {})).toString('base64');
  const {width, height, rgba} = await page.evaluate(async (png) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    let bytes = '';
    for (let i = 0; i < px.length; i += 8192) bytes += String.fromCharCode(...px.subarray(i, i + 8192));
    return {width: img.width, height: img.height, rgba: btoa(bytes)};
  }, png);
  return {width, height, data: Buffer.from(rgba, 'base64')};
}

// What the page shows, from a screenshot: the share of pixels of the commonest colour, the
// number of colours, and the mean colour of a band of rows (fractions of the height).
export async function picture(page, band = [0, 0.05]) {
  const {width, height, data: px} = await pixels(page);
  const counts = new Map();
  for (let i = 0; i < px.length; i += 4) {
    const k = (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
    counts.set(k, (counts.get(k) || 0) + 1);
  }
  const mean = [0, 0, 0];
  const y0 = Math.floor(band[0] * height), y1 = Math.ceil(band[1] * height);
  for (let y = y0; y < y1; y++) {
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) mean[k] += px[(y * width + x) * 4 + k];
    }
  }
  const n = (y1 - y0) * width;
  return {
    commonest: Math.max(...counts.values()) / (px.length / 4),
    colours: counts.size,
    mean: mean.map((v) => Math.round(v / n)),
  };
}

// A browser of our own process on the profile in `dir`, reached over its debugging port, so
// that a test can kill it outright (`kill()`) as a crash or the system would.
export async function spawnBrowser(dir) {
  const args = [...launchOptions.args, '--headless', `--user-data-dir=${dir}`,
                '--remote-debugging-port=0', '--window-size=360,640', 'about:blank'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium will not start as root without
  const proc = spawn(launchOptions.executablePath, args, {stdio: ['ignore', 'ignore', 'pipe'], detached: true});
  const endpoint = await new Promise((ok, fail) => {
    let text = '';
    proc.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) ok(m[1]);
    });
    proc.on('exit', () => fail(new Error('chromium stopped: ' + text)));
  });
  const browser = await chromium.connectOverCDP(endpoint);
  let running = true;
  const exited = new Promise((ok) => proc.on('exit', () => { running = false; ok(); }));
  return {
    context: browser.contexts()[0],
    kill: async () => {
      if (running) process.kill(-proc.pid, 'SIGKILL');  // its whole process group, at once
      await exited;
    },
  };
}

// Puts a save file into the site's lasting storage, from a page of the site that is not the
// game (so that no game writes over it); the game reads it at its next start.
export async function storeSave(context, url, text) {
  const page = await context.newPage();
  await page.goto(url + 'manifest.webmanifest');
  await page.evaluate((text) => new Promise((ok, fail) => {
    const req = indexedDB.open('yatai-crane', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('files');
    req.onerror = () => fail(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(new TextEncoder().encode(text), '/save/guardar.ini');
      tx.oncomplete = () => { req.result.close(); ok(); };
      tx.onerror = () => fail(tx.error);
    };
  }), text);
  await page.close();
}

// A player who has done both tutorials.
export const tutorialsDone = '[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n';
