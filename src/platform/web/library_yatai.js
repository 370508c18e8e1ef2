// library_yatai.js -- the page's side of the browser platform, linked into yatai-crane.js:
// Web Audio fed by the game's mixer (on the audio thread where it can be), the save folder
// kept in IndexedDB, the page's pointer events, and the phone's feedback (vibration, sharing,
// the install prompt, the wish for less motion).

mergeInto(LibraryManager.library, {
  // --- sound ---
  // On the audio thread where the browser has AudioWorklet: at each display frame the page
  // mixes what web/audio-worklet.js lacks of being 75 ms ahead (a 50 ms stall, a display frame
  // and a margin; more after a gap) and posts it there, so that a stall of the page's thread
  // leaves no gap.
  // Elsewhere (an older browser, a page not served securely) a ScriptProcessorNode pulls one
  // block at a time on the page's thread.

  $YataiAudio: {ctx: null, unlocked: false, away: false, blocks: 0, underruns: 0, path: 'none',
                node: null, port: null, block: 0, ahead: 0, sent: 0, played: 0, reported: 0,
    // Mixes and posts what the worklet lacks: what it last said it had played, and what it
    // has played since by the audio clock.
    pump: function() {
      var A = YataiAudio;
      requestAnimationFrame(A.pump);
      if (A.ctx.state !== 'running') return;
      var played = A.played + Math.max(0, A.ctx.currentTime - A.reported) * A.ctx.sampleRate;
      for (var lead = A.sent - played; lead < A.ahead;) {
        var n = Math.min(A.block, Math.ceil(A.ahead - lead)), p = _yatai_audio_fill(n) >> 2;
        var samples = HEAPF32.slice(p, p + 2 * n);
        A.port.postMessage(samples, [samples.buffer]);
        A.sent += n;
        lead += n;
        A.blocks++;
      }
    },
    // The page pulls one block at a time from the mixer, so the blocks join seamlessly.
    pull: function() {
      var A = YataiAudio;
      var node = A.ctx.createScriptProcessor(A.block, 1, 2);
      node.onaudioprocess = function(ev) {
        var out = ev.outputBuffer, n = out.length;
        var left = out.getChannelData(0), right = out.getChannelData(1);
        var p = _yatai_audio_fill(n) >> 2;
        A.blocks++;
        for (var i = 0; i < n; i++) {
          left[i] = HEAPF32[p + 2 * i];
          right[i] = HEAPF32[p + 2 * i + 1];
        }
      };
      A.path = 'page';
      A.start(node);
    },
    start: function(node) {
      node.connect(YataiAudio.ctx.destination);
      YataiAudio.node = node;  // kept, or it may be collected and fall silent
    },
  },
  $YataiAudio__postset: 'Module["audioState"] = function() {' +
                        '  var A = YataiAudio;' +
                        '  return {state: A.ctx ? A.ctx.state : "none", path: A.path, blocks: A.blocks,' +
                        '          underruns: A.underruns};' +
                        '};',

  yatai_audio_open__deps: ['$YataiAudio'],
  yatai_audio_open: function(rate, block) {
    var A = YataiAudio;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      A.ctx = new Context({sampleRate: rate});
    } catch (e) {
      console.warn('Yatai Crane: no sound: ' + e);
      return 0;
    }
    if (A.ctx.sampleRate !== rate) {  // an older browser: its own rate would change every pitch
      console.warn('Yatai Crane: no sound: the browser plays only at ' + A.ctx.sampleRate + ' Hz');
      A.ctx.close();
      A.ctx = null;
      return 0;
    }
    A.block = block;
    A.ahead = Math.round(rate * 0.075);
    if (A.ctx.audioWorklet && typeof AudioWorkletNode === 'function') {
      A.path = 'worklet';
      A.ctx.audioWorklet.addModule('audio-worklet.js').then(function() {
        var node = new AudioWorkletNode(A.ctx, 'yatai-feed',
                                        {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
        node.port.onmessage = function(e) {
          A.played = e.data.played;
          A.reported = e.data.time;
          // A gap all the same (a page thread held up longer, a busy device): 25 ms more ahead
          // from then on, up to 200.
          if (e.data.underruns > A.underruns) A.ahead = Math.min(A.ahead + rate * 0.025, rate * 0.2);
          A.underruns = e.data.underruns;
        };
        A.port = node.port;
        A.reported = A.ctx.currentTime;
        A.start(node);
        A.pump();
      }).catch(function(e) {
        console.warn('Yatai Crane: sound on the page\'s thread: ' + e);
        A.pull();
      });
    } else {
      A.pull();
    }
    // Browsers play a page's sound only after a gesture: the first one unlocks it.
    var kinds = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
    var unlock = function() {
      A.unlocked = true;
      if (A.away) return;
      A.ctx.resume().then(function() {
        if (A.ctx.state !== 'running') return;
        kinds.forEach(function(k) { document.removeEventListener(k, unlock, true); });
      }, function() {});
    };
    kinds.forEach(function(k) { document.addEventListener(k, unlock, true); });
    return 1;
  },

  yatai_audio_playing__deps: ['$YataiAudio'],
  // Whether the page takes the mixer's samples now (else the game advances it itself).
  yatai_audio_playing: function() {
    return YataiAudio.node && YataiAudio.ctx.state === 'running' ? 1 : 0;
  },

  yatai_audio_away__deps: ['$YataiAudio'],
  yatai_audio_away: function(away) {
    var A = YataiAudio;
    A.away = !!away;
    if (!A.ctx) return;
    if (A.away) {
      A.ctx.suspend().catch(function() {});
    } else if (A.unlocked) {
      A.ctx.resume().catch(function() {});
    }
  },

  // --- lasting storage ---
  // One IndexedDB store holds each file of the save folder under its path. The stored files
  // are copied into the folder before the game starts; each file the game replaces is put
  // back in one transaction of its own, which either lands whole or leaves the old record.
  // One tab at a time owns the stored files (a Web Lock held for the page's life): the game in
  // another tab finds its save folder claimed, as a second copy on the desktop does, plays on
  // without saving and says so; when the lock comes to it (the owner closed), it loads again
  // as the owner, from the files as the owner left them.

  $YataiStore__deps: ['$FS'],
  $YataiStore__postset: 'addOnPreRun(YataiStore.load);' +
                        'Module["storagePending"] = function() { return YataiStore.pending; };' +
                        'Module["storageOwner"] = function() { return YataiStore.owner; };',
  $YataiStore: {
    db: null,
    pending: 0,
    failed: false,
    owner: true,
    folder: '/save/',
    lock: 'yatai-crane-save',
    fail: function(what) {
      if (YataiStore.failed) return;
      YataiStore.failed = true;
      console.warn('Yatai Crane: the browser keeps no records here (' + what +
                   '); the game goes on, but what it saves lasts only until the page closes');
    },
    // Calls `then` once it is known whether this tab owns the stored files. A browser without
    // Web Locks gives every tab the files, as before there were locks.
    claim: function(then) {
      if (!navigator.locks) {
        then();
        return;
      }
      navigator.locks.request(YataiStore.lock, {ifAvailable: true}, function(lock) {
        YataiStore.owner = !!lock;
        then();
        if (lock) return new Promise(function() {});  // held as long as the page lives
        navigator.locks.request(YataiStore.lock, function() {
          location.reload();  // the owner is gone: this tab starts again as the owner
          return new Promise(function() {});
        });
      }).catch(function(e) {
        console.warn('Yatai Crane: cannot tell whether another tab plays (' + e + ')');
        then();
      });
    },
    // A stored record as bytes. One that is not bytes (damaged, or put there by something else)
    // becomes its text, which the game finds damaged, sets aside whole and repairs.
    bytes: function(value) {
      if (value instanceof ArrayBuffer) return new Uint8Array(value);
      if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
      var text = typeof value === 'string' ? value : JSON.stringify(value);
      return new TextEncoder().encode(text === undefined ? String(value) : text);
    },
    open: function() {
      return new Promise(function(resolve) {
        var req;
        try {
          req = indexedDB.open('yatai-crane', 1);
        } catch (e) {
          resolve(null);
          return;
        }
        req.onupgradeneeded = function() { req.result.createObjectStore('files'); };
        req.onsuccess = function() { resolve(req.result); };
        req.onerror = function() { resolve(null); };
        req.onblocked = function() { resolve(null); };
      });
    },
    load: function() {
      addRunDependency('yatai-store');
      FS.mkdirTree(YataiStore.folder);
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
      var done = function() { removeRunDependency('yatai-store'); };
      if (typeof indexedDB === 'undefined') {
        YataiStore.fail('no IndexedDB');
        done();
        return;
      }
      YataiStore.claim(function() {
        YataiStore.open().then(function(db) {
          if (!db) {
            YataiStore.fail('IndexedDB cannot be opened');
            done();
            return;
          }
          YataiStore.db = db;
          var files = db.transaction('files', 'readonly').objectStore('files');
          var keys = files.getAllKeys(), values = files.getAll();
          values.onsuccess = function() {
            keys.result.forEach(function(path, i) {
              // Only plain files of the save folder.
              var name = String(path).slice(YataiStore.folder.length);
              if (String(path).indexOf(YataiStore.folder) !== 0 || !name || name.indexOf('/') >= 0 ||
                  name === '.' || name === '..') return;
              FS.writeFile(path, YataiStore.bytes(values.result[i]));
            });
            done();
          };
          values.onerror = function() {
            YataiStore.fail('the stored files cannot be read');
            done();
          };
        });
      });
    },
  },

  // Whether this tab owns the stored files (the game's folder lock asks).
  yatai_storage_owner__deps: ['$YataiStore'],
  yatai_storage_owner: function() { return YataiStore.owner ? 1 : 0; },

  yatai_storage_put__deps: ['$YataiStore'],
  yatai_storage_put: function(pathPtr) {
    var S = YataiStore, path = UTF8ToString(pathPtr);
    if (!S.db) {
      S.fail('no storage');
      return;
    }
    try {
      var bytes = FS.readFile(path);
      var tx = S.db.transaction('files', 'readwrite', {durability: 'strict'});
      S.pending++;
      var settled = function() { S.pending--; };
      tx.oncomplete = settled;
      tx.onabort = function() {
        settled();
        S.fail(tx.error ? tx.error.name : 'a write was refused');
      };
      tx.objectStore('files').put(bytes, path);
    } catch (e) {
      S.fail(e.name || String(e));
    }
  },

  // --- the page ---

  yatai_page_listen: function() {
    var canvas = Module['canvas'];
    // Pointers in canvas pixels (its backing store).
    var send = function(phase) {
      return function(e) {
        if (phase === 0 && e.button > 0) return;  // the left button, a finger or a pen
        var r = canvas.getBoundingClientRect();
        var x = (e.clientX - r.left) * canvas.width / Math.max(1, r.width);
        var y = (e.clientY - r.top) * canvas.height / Math.max(1, r.height);
        _yatai_pointer(e.pointerId, e.isPrimary ? 1 : 0, phase, x, y);
        if (e.cancelable) e.preventDefault();  // no text selection, no emulated mouse
      };
    };
    document.addEventListener('pointerdown', send(0), {passive: false});
    document.addEventListener('pointermove', send(1), {passive: false});
    document.addEventListener('pointerup', send(2), {passive: false});
    document.addEventListener('pointercancel', send(2), {passive: false});
    // No long-press menu, no pinch, no pull-to-refresh.
    var stop = function(e) { e.preventDefault(); };
    document.addEventListener('contextmenu', stop);
    document.addEventListener('gesturestart', stop);
    document.addEventListener('touchmove', stop, {passive: false});
  },

  // --- the phone's feedback ---

  $YataiPhone: {motion: null},

  yatai_vibrate: function(ms) {
    if (navigator.vibrate && document.visibilityState !== 'hidden') navigator.vibrate(ms);
  },

  // 0 handed to the system's sharing, 1 downloaded (its line copied), 2 refused.
  yatai_share: function(png, size, textPtr, namePtr) {
    var bytes = HEAPU8.slice(png, png + size), text = UTF8ToString(textPtr), name = UTF8ToString(namePtr);
    try {
      var file = typeof File === 'function' ? new File([bytes], name, {type: 'image/png'}) : null;
      if (file && navigator.share && navigator.canShare && navigator.canShare({files: [file]})) {
        navigator.share({files: [file], text: text}).catch(function() {});  // dismissed: no matter
        return 0;
      }
      var url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(function() {});
      return 1;
    } catch (e) {
      console.warn('Yatai Crane: cannot share: ' + e);
      return 2;
    }
  },

  // 0 none, 1 the browser's prompt (kept by the page), 2 the hint.
  yatai_install_offer: function() {
    var offer = Module['installOffer'];
    return offer ? offer() : 0;
  },

  yatai_install: function() {
    if (Module['install']) Module['install']();
  },

  yatai_reduced_motion__deps: ['$YataiPhone'],
  yatai_reduced_motion: function() {
    if (!YataiPhone.motion) {
      YataiPhone.motion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : {matches: false};
    }
    return YataiPhone.motion.matches ? 1 : 0;
  },

  yatai_page_event: function(namePtr) {
    var name = 'yatai-' + UTF8ToString(namePtr);
    if (performance.mark) performance.mark(name);
    window.dispatchEvent(new Event(name));
  },
});
