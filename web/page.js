// page.js -- the page around the game: sizes the canvas (portrait, letterboxed, at the
// display's pixel ratio), loads the game's files with a progress line, finds the game
// services' server, starts the game with its options, shows the turn-upright hint, keeps the
// browser's install prompt for the game to offer, and registers the service worker that keeps
// the game playable offline. window.yatai is the test hook.
(function () {
  'use strict';

  // Filled in by the build: the files the game loads and their sizes.
  var BUILD = /*BUILD*/{"data": [], "sizes": {}}/*END*/;
  var ENGINE = 'yatai-crane.wasm';
  var LETTERING = 'data/fonts/BebasNeue-Regular.otf';
  var TEXT = 'data/fonts/Dosis-Bold.otf';  // the services screens' field

  var canvas = document.getElementById('canvas');
  var progress = document.getElementById('progress');
  var upright = document.getElementById('upright');
  var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : {matches: false};

  var language = ((navigator.languages && navigator.languages[0]) || navigator.language || 'en');
  var spanish = /^es\b/i.test(language);
  upright.textContent = spanish ? 'Gira el teléfono en vertical' : 'Turn your phone upright';

  // --- layout ---
  // The game is a portrait frame: it fills a portrait screen, and stands 9:16 in the middle of
  // a wider one. Its backing store is its CSS size times the pixel ratio, so it stays sharp.
  var sideways = false;
  function layout() {
    var vw = window.innerWidth, vh = window.innerHeight;
    var w = Math.min(vw, Math.round(vh * 9 / 16)), h = vh;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.round((vw - w) / 2) + 'px';
    canvas.style.top = '0px';
    // (At most 4096 pixels tall: sharper than that no screen needs, and graphics cards and the
    // game's display both have their limits.)
    var ratio = Math.min(window.devicePixelRatio || 1, 4096 / Math.max(1, h));
    canvas.width = Math.max(16, Math.round(w * ratio));
    canvas.height = Math.max(16, Math.round(h * ratio));
    // A phone held sideways is asked to turn upright; a desktop browser simply plays.
    var was = sideways;
    sideways = vw > vh && coarse.matches;
    upright.classList.toggle('shown', sideways);
    if (was !== sideways) window.dispatchEvent(new Event('yatai-attention'));
  }
  layout();
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);

  // --- loading ---
  var total = 0, loaded = {};
  Object.keys(BUILD.sizes).forEach(function (k) { total += BUILD.sizes[k]; });
  function shown(name, bytes) {
    loaded[name] = bytes;
    var sum = 0;
    Object.keys(loaded).forEach(function (k) { sum += loaded[k]; });
    progress.firstChild.style.width = (total ? Math.min(100, 100 * sum / total) : 0) + '%';
  }
  function checked(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      return response;
    });
  }
  // A response's bytes, counted into the progress line as they arrive.
  function bytesOf(name, response) {
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    var reader = response.body.getReader(), parts = [], size = 0;
    return (function pump() {
      return reader.read().then(function (r) {
        if (r.done) {
          var all = new Uint8Array(size), at = 0;
          parts.forEach(function (p) { all.set(p, at); at += p.length; });
          return all.buffer;
        }
        parts.push(r.value);
        size += r.value.length;
        shown(name, size);
        return pump();
      });
    })();
  }
  function failed(error) {
    progress.classList.add('shown');
    progress.lastChild.textContent = (spanish ? 'No se pudo cargar el juego: ' :
                                      'The game could not be loaded: ') + error.message;
    console.error('Yatai Crane: ' + error.message);
  }
  window.addEventListener('yatai-no-webgl', function () {
    failed(new Error(spanish ? 'este navegador no dibuja con WebGL' : 'this browser cannot draw with WebGL'));
  });
  var engine = checked(ENGINE);
  var data = Promise.all(BUILD.data.map(function (name) {
    var path = 'data/' + name;
    return checked(path).then(function (response) { return bytesOf(path, response); })
      .then(function (bytes) { return {name: name, bytes: bytes}; });
  }));
  data.then(function (files) {
    // The hint is written in the game's own lettering, a typed name in its text's.
    var faces = {};
    faces[LETTERING] = 'YataiLettering';
    faces[TEXT] = 'YataiText';
    files.forEach(function (f) {
      var face = faces['data/' + f.name];
      if (face && window.FontFace && document.fonts) {
        new FontFace(face, f.bytes).load().then(function (loaded) {
          document.fonts.add(loaded);
        }, function () {});
      }
    });
  }, failed);
  // The progress line shows only if loading takes a while.
  var slow = setTimeout(function () { progress.classList.add('shown'); }, 500);
  window.addEventListener('yatai-first-frame', function () {
    clearTimeout(slow);
    progress.classList.remove('shown');
    running = true;
    attention();  // the page may have gone away while it loaded
  });

  // --- installing ---
  // The browser's install prompt is kept for the game, which offers it once, at a calm moment;
  // a phone's browser that has none gets a hint instead, unless the game already runs installed.
  var installPrompt = null;
  window.addEventListener('beforeinstallprompt', function (e) {
    e.preventDefault();
    installPrompt = e;
  });
  window.addEventListener('appinstalled', function () { installPrompt = null; });
  function installed() {
    if (navigator.standalone === true) return true;
    return !!window.matchMedia && ['fullscreen', 'standalone'].some(function (mode) {
      return window.matchMedia('(display-mode: ' + mode + ')').matches;
    });
  }

  // --- the game's options ---
  var query = new URLSearchParams(location.search);
  // The game's display is the canvas's backing store, but at most 1080 pixels wide and 2400
  // tall (a tall phone's screen): its pictures are painted no finer than for 1080 x 1920 anyway,
  // the graphics card scales the frame up to the canvas with sharp edges, and the game's fixed
  // heap is sized for that display.
  var fit = Math.min(1, 1080 / canvas.width, 2400 / canvas.height);
  var display = Math.max(16, Math.floor(canvas.width * fit)) + 'x' +
                Math.max(16, Math.floor(canvas.height * fit));
  var args = ['--display', display, '--lang', spanish ? 'es' : 'en'];
  if (/^\d{1,15}$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  if (query.get('start') === 'play') args.push('--start', 'play');
  if (query.has('autoplay')) args.push('--autoplay');
  if (/^\d{1,9}$/.test(query.get('give-up') || '')) args.push('--give-up', query.get('give-up'));
  var test = window.YATAI_TEST || {};
  if (typeof test.script === 'string') args.push('--input', '/test/input.txt');

  // --- the game services ---
  // The deployment's own server (<meta name="yatai-services" content="https://...">), or this
  // page's origin where yatai-services serves the page: its /v1/health says so (a copy of the
  // page elsewhere carries a file there that says not). A page that found it there keeps to
  // it when it next starts with no network; without one the game keeps its records on this
  // device.
  var services = (function () {
    var meta = document.querySelector('meta[name="yatai-services"]');
    if (meta && /^https?:\/\/[^\s?#@]+$/.test(meta.content)) return Promise.resolve(meta.content);
    if (!/^https?:$/.test(location.protocol)) return Promise.resolve('');
    var known = 'yatai-services ' + location.origin;
    var remember = function (found) {
      try {
        if (found) localStorage.setItem(known, '1');
        else localStorage.removeItem(known);
      } catch (e) {}
    };
    var probe = fetch(location.origin + '/v1/health', {credentials: 'omit'}).then(function (r) {
      return r.ok ? r.json().catch(function () { return null; }) : null;
    }).then(function (j) { return !!(j && j.ok === true && j.api === 1); }, function () { return null; });
    var late = new Promise(function (resolve) { setTimeout(function () { resolve(null); }, 3000); });
    return Promise.race([probe, late]).then(function (found) {
      if (found !== null) remember(found);
      try {
        if (found === null && localStorage.getItem(known) === '1') return location.origin;
      } catch (e) {}
      return found ? location.origin : '';
    });
  })();

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [function () {
      // The test hook's environment for the game (YATAI_EXACT_DUMPS: its dumps to the last bit).
      Object.keys(test.env || {}).forEach(function (k) { ENV[k] = String(test.env[k]); });
      Module.addRunDependency('yatai-services');
      services.then(function (url) {
        if (url) args.push('--services', url);
        Module.removeRunDependency('yatai-services');
      });
      Module.addRunDependency('yatai-data');
      data.then(function (files) {
        files.forEach(function (f) {
          var path = '/data/' + f.name;
          Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
          Module.FS.writeFile(path, new Uint8Array(f.bytes));
        });
        if (typeof test.script === 'string') {
          Module.FS.mkdirTree('/test');
          Module.FS.writeFile('/test/input.txt', test.script);
        }
        Module.removeRunDependency('yatai-data');
      }, function () {});
    }],
    // The engine compiles as it arrives (and the browser keeps the compiled code for the next
    // visit); from a server that does not call it application/wasm, from its bytes.
    instantiateWasm: function (imports, receive) {
      engine.then(function (response) {
        var bytes = bytesOf(ENGINE, response.clone());
        var streamed = WebAssembly.instantiateStreaming ?
          WebAssembly.instantiateStreaming(response, imports) : Promise.reject(new Error('no streaming'));
        return streamed.catch(function () {
          return bytes.then(function (b) { return WebAssembly.instantiate(b, imports); });
        });
      }).then(function (result) {
        receive(result.instance, result.module);
      }, failed);
      return {};
    },
    // 0 nothing to offer, 1 the browser's prompt, 2 the hint (library_yatai.js asks).
    installOffer: function () {
      if (installed()) return 0;
      return installPrompt ? 1 : coarse.matches ? 2 : 0;
    },
    install: function () {
      if (!installPrompt) return;
      installPrompt.prompt();
      installPrompt = null;  // a prompt shows once
    },
    onRuntimeInitialized: function () {
      if (performance.mark) performance.mark('yatai-engine');  // compiled, main() is next
      hook();
    },
  };

  // --- attention ---
  // The game pauses while the page is hidden, without the focus, or on a phone held sideways;
  // while hidden it runs no frames at all.
  var gone = false, running = false;
  function attention() {
    if (!running) return;
    Module._yatai_attention(gone || document.visibilityState === 'hidden' ? 1 : 0,
                            document.hasFocus() && !sideways ? 1 : 0);
  }
  document.addEventListener('visibilitychange', attention);
  window.addEventListener('blur', attention);
  window.addEventListener('focus', attention);
  window.addEventListener('yatai-attention', attention);
  window.addEventListener('pagehide', function () { gone = true; attention(); });
  window.addEventListener('pageshow', function () { gone = false; attention(); });

  // --- the test hook ---
  function hook() {
    var text = function (ptr) { return Module.UTF8ToString(ptr); };
    window.yatai = {
      // Game frames run so far.
      frames: function () { return Module._yatai_frames(); },
      // The state after the last frame, as the headless runner dumps it, with every object of
      // the comma-separated kinds; stateText gives the dump's text itself.
      state: function (kinds) { return JSON.parse(window.yatai.stateText(kinds)); },
      stateText: function (kinds) {
        return Module.ccall('yatai_state', 'string', ['string'], [kinds || '']);
      },
      // Runs n game frames at once, without drawing.
      run: function (n) { Module._yatai_run_frames(n); },
      // ?autoplay's player stops where the game stands (no hand-over), so that a test acts there.
      stopPlayer: function () { Module._yatai_stop_player(); },
      // The texts of the last sessions' runs, oldest first.
      runs: function () { return JSON.parse(text(Module._yatai_runs())); },
      // Plays a run's text for the player to watch: '' once it plays, else why it cannot.
      watch: function (run) { return Module.ccall('yatai_watch', 'string', ['string'], [run]); },
      watching: function () { return Module._yatai_watching() !== 0; },
      // Milliseconds of a game frame (n run at once, undrawn) and of the drawing of n more
      // (each finished on the graphics card): 2n frames run.
      time: function (n) { return JSON.parse(text(Module._yatai_time_frames(n))); },
      // How far the WebGL picture strays from the software one, per channel (0..255).
      pictureDifference: function () { return Module._yatai_picture_difference(); },
      // A file of the save folder as text, or null.
      file: function (name) {
        try {
          return Module.FS.readFile('/save/' + name, {encoding: 'utf8'});
        } catch (e) {
          return null;
        }
      },
      // The sound output's state and the blocks it has played.
      audio: function () { return Module.audioState(); },
      // Writes to lasting storage not yet finished.
      storagePending: function () { return Module.storagePending(); },
      // The game services: signed in or not, the screen over the game and the board it shows.
      services: function () { return JSON.parse(text(Module._yatai_services_state())); },
      memory: function () {
        return {heap: Module.HEAPU8.length, inUse: Module._yatai_heap_in_use(),
                peak: Module._yatai_heap_peak()};
      },
    };
  }

  // --- offline ---
  // Once the game shows, each load also asks for a newer build, which the worker then fetches
  // behind the game, so that the next load plays it.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('yatai-first-frame', function () {
      navigator.serviceWorker.register('sw.js').then(function (registration) {
        return registration.update().catch(function () {});  // offline: the kept build plays
      }, function (e) {
        console.warn('Yatai Crane: no offline play: ' + e);
      });
    });
  }
})();
