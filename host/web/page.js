'use strict';
// The page around the editor: the canvas and the page's input, the sound
// queue that feeds Web Audio, the editor's folder in the browser's storage
// with the Open… and Download buttons, and a hook for tests (window.jubeTest).
// The module (jube.js) reads its settings from `Module`.
var Module = (function () {
  const SCREEN_W = 640, SCREEN_H = 400;
  const DIR = '/banks';  // the editor's folder, kept in the browser's storage (IndexedDB)
  const RATE = 48000;    // the speaker renderer's rate
  const BUFFER = 1024;   // frames of one audio buffer
  const LEAD = 256;      // samples kept queued beyond a buffer against late callbacks

  const params = new URLSearchParams(location.search);
  const scripted = params.has('script');
  const scale = Math.min(8, Math.max(1, parseInt(params.get('scale'), 10) || 2));
  const canvas = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const closeButton = document.getElementById('close');
  canvas.style.width = SCREEN_W * scale + 'px';
  canvas.style.height = SCREEN_H * scale + 'px';
  const ctx2d = canvas.getContext('2d');
  const image = ctx2d.createImageData(SCREEN_W, SCREEN_H);

  let running = false;            // the editor runs on the page's clock and takes input
  let lastError = '';             // the last line on standard error
  let sleeper = null, sleepTimer = 0;

  // What tests look at: the times pictures were drawn, the exit status, the
  // output, the storage's syncs, and (while captured) the speaker's samples
  // with the times they were rendered and handed to Web Audio.
  const test = {
    presents: [], ended: null, output: [], syncs: 0, ready: false,
    capture: null,
    startCapture() { test.capture = { keys: [], rendered: [], handed: [], samples: [] }; },
    stopCapture() {
      const c = test.capture;
      test.capture = null;
      const all = new Int16Array(c.samples.reduce((n, s) => n + s.length, 0));
      let at = 0;
      for (const s of c.samples) all.set(s, at), at += s.length;
      return { keys: c.keys, rendered: c.rendered, handed: c.handed,
               first: c.rendered.length ? c.rendered[0][1] : 0,
               samples: base64(new Uint8Array(all.buffer)) };
    },
    audioState() { return audio.ctx ? audio.ctx.state : 'none'; },
    canvasRgb() {
      const d = ctx2d.getImageData(0, 0, SCREEN_W, SCREEN_H).data;
      const rgb = new Uint8Array(SCREEN_W * SCREEN_H * 3);
      for (let i = 0, j = 0; i < d.length; i += 4) rgb[j++] = d[i], rgb[j++] = d[i + 1], rgb[j++] = d[i + 2];
      return base64(rgb);
    },
    readFile(path) {
      try { return base64(Module.FS.readFile(path)); } catch (e) { return null; }
    },
    listFiles() {
      return Module.FS.readdir(DIR).filter(n => n !== '.' && n !== '..')
        .map(n => [n, Module.FS.stat(DIR + '/' + n).size]);
    },
  };
  window.jubeTest = test;

  function base64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function show(text) { statusLine.textContent = text; }

  // ---- The wait, the canvas, the title -----------------------------------

  function wait(ms, wakeUp) {
    sleeper = wakeUp;
    sleepTimer = setTimeout(wake, ms);
  }

  // Input came: the editor's wait ends now.
  function wake() {
    const w = sleeper;
    if (!w) return;
    sleeper = null;
    clearTimeout(sleepTimer);
    w();
  }

  function present(rgba) {
    image.data.set(rgba);
    ctx2d.putImageData(image, 0, 0);
    if (test.presents.length < 10000) test.presents.push(performance.now());
  }

  function ended(status) {
    running = false;
    test.ended = status;
    show(status === 0 ? 'The editor has ended.'
                      : 'The editor has ended with status ' + status + (lastError ? ': ' + lastError : '.'));
    closeButton.textContent = 'Start again';
    syncStorage();
  }

  // ---- Sound ---------------------------------------------------------------
  // The renderer's samples wait in a queue that the audio callback empties,
  // a buffer at a time; before it plays, the callback has the machine run up
  // to now, so the queue holds everything rendered so far. At most a buffer
  // and a half and the lead stay queued: what is older is dropped.

  const audio = { ctx: null, node: null, queue: new Float32Array(RATE), read: 0, level: 0, next: 0, frac: 0 };

  // The browser lets sound start only from the user's key or click.
  function startAudio() {
    if (audio.ctx) {
      if (audio.ctx.state === 'suspended') audio.ctx.resume();
      return;
    }
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    let c;
    try { c = new AC({ sampleRate: RATE, latencyHint: 'interactive' }); } catch (e) { c = new AC(); }
    const node = c.createScriptProcessor(BUFFER, 0, 1);
    node.onaudioprocess = play;
    node.connect(c.destination);
    audio.ctx = c;
    audio.node = node;
    c.resume();
  }

  function sound(samples, first) {
    if (test.capture) {
      test.capture.rendered.push([performance.now(), first, samples.length]);
      test.capture.samples.push(samples.slice());
    }
    if (!audio.ctx || audio.ctx.state !== 'running') return;
    const q = audio.queue, n = q.length;
    for (let i = 0; i < samples.length; ++i) {
      if (audio.level === n) audio.read = (audio.read + 1) % n, --audio.level;  // full: the oldest goes
      q[(audio.read + audio.level) % n] = samples[i] / 32768;
      ++audio.level;
    }
    audio.next = first + samples.length;
  }

  function play(e) {
    if (running) Module._web_advance();
    const out = e.outputBuffer.getChannelData(0);
    const q = audio.queue, n = q.length;
    const step = RATE / audio.ctx.sampleRate;
    const want = Math.ceil(out.length * step);
    if (audio.level > want + LEAD + BUFFER / 2) {
      const drop = audio.level - (want + LEAD);
      audio.read = (audio.read + drop) % n;
      audio.level -= drop;
    }
    const firstIndex = audio.next - audio.level;
    let taken;
    if (step === 1) {
      taken = Math.min(audio.level, out.length);
      for (let i = 0; i < taken; ++i) out[i] = q[(audio.read + i) % n];
      out.fill(0, taken);
    } else {
      // Another rate than the renderer's: linear steps between its samples.
      let t = audio.frac;
      for (let i = 0; i < out.length; ++i, t += step) {
        const k = Math.floor(t);
        if (k + 1 >= audio.level) { out[i] = 0; continue; }
        const a = q[(audio.read + k) % n], b = q[(audio.read + k + 1) % n];
        out[i] = a + (b - a) * (t - k);
      }
      taken = Math.min(Math.floor(t), audio.level);
      audio.frac = t - Math.floor(t);
    }
    audio.read = (audio.read + taken) % n;
    audio.level -= taken;
    if (test.capture && taken) test.capture.handed.push([performance.now(), firstIndex, taken]);
  }

  // ---- Input -----------------------------------------------------------------

  // Calls an export with strings as its first arguments (on the module's stack).
  function withStrings(fn, strings, numbers) {
    const sp = Module.stackSave();
    const ptrs = strings.map(s => {
      const size = Module.lengthBytesUTF8(s) + 1;
      const p = Module.stackAlloc(size);
      Module.stringToUTF8(s, p, size);
      return p;
    });
    const r = fn.apply(null, ptrs.concat(numbers));
    Module.stackRestore(sp);
    return r;
  }

  function isPageControl(t) { return t && t !== canvas && (t.tagName === 'BUTTON' || t.tagName === 'INPUT'); }

  function onKey(e, pressed) {
    if (!running || e.metaKey || e.isComposing || isPageControl(e.target)) return;
    if (pressed) startAudio();
    if (pressed && test.capture) test.capture.keys.push(performance.now());
    const caps = e.getModifierState && e.getModifierState('CapsLock') ? 1 : 0;
    const r = withStrings(Module._web_key, [e.key, e.code], [pressed ? 1 : 0, caps]);
    if (r & 1) e.preventDefault();
    if (r & 2) wake();
  }
  window.addEventListener('keydown', e => onKey(e, true));
  window.addEventListener('keyup', e => onKey(e, false));
  // Keys let go of while the page had no focus are up.
  window.addEventListener('blur', () => {
    if (!running) return;
    let given = 0;
    for (const code of ['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight'])
      given |= withStrings(Module._web_key, ['', code], [0, 0]);
    if (given & 2) wake();
  });

  // The pointer over the canvas, and beyond it while a button is held there.
  const buttonsDown = new Set();
  function pointer(e) {
    const r = canvas.getBoundingClientRect();
    return Module._web_pointer(e.clientX - r.left, e.clientY - r.top, r.width, r.height);
  }
  canvas.addEventListener('mousedown', e => {
    if (!running) return;
    e.preventDefault();
    canvas.focus();
    startAudio();
    buttonsDown.add(e.button);
    const n = pointer(e) + Module._web_button(1, e.button);
    if (n) wake();
  });
  window.addEventListener('mouseup', e => {
    if (!running || !buttonsDown.delete(e.button)) return;
    const n = pointer(e) + Module._web_button(0, e.button);
    if (n) wake();
  });
  window.addEventListener('mousemove', e => {
    if (!running || (e.target !== canvas && buttonsDown.size === 0)) return;
    if (pointer(e)) wake();
  });
  canvas.addEventListener('contextmenu', e => e.preventDefault());

  // The window's close button: the editor asks first; asked again, it quits.
  closeButton.addEventListener('click', () => {
    if (test.ended !== null) { location.reload(); return; }
    if (!running) return;
    canvas.focus();
    if (Module._web_close()) wake();
  });

  // ---- The editor's folder -------------------------------------------------
  // IndexedDB holds it between visits: it is read before the editor starts and
  // written back after every change to a file in it (a save writes and
  // renames several) and when the page goes away.

  let syncing = false, syncAgain = false, syncTimer = 0;
  function syncStorage() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, err => {
      syncing = false;
      ++test.syncs;
      if (err) show('Saving to the browser\'s storage failed: ' + err);
      if (syncAgain) { syncAgain = false; syncStorage(); }
    });
  }
  function storageChanged(path) {
    if (typeof path === 'string' && !path.startsWith(DIR + '/')) return;
    if (!syncTimer) syncTimer = setTimeout(() => { syncTimer = 0; syncStorage(); }, 0);
  }
  function watchStorage() {
    const FS = Module.FS;
    const close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      const written = (stream.flags & 3) !== 0, path = stream.path;
      const r = close.apply(this, arguments);
      if (written) storageChanged(path);
      return r;
    };
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      storageChanged(from), storageChanged(to);
      return r;
    };
    FS.unlink = function (path) {
      const r = unlink.apply(this, arguments);
      storageChanged(path);
      return r;
    };
  }
  window.addEventListener('pagehide', () => syncStorage());
  document.addEventListener('visibilitychange', () => { if (document.hidden) syncStorage(); });

  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir(DIR);
    FS.mount(Module.IDBFS, {}, DIR);
    FS.chdir(DIR);
    Module.addRunDependency('storage');
    FS.syncfs(true, err => {
      if (err) show('The browser\'s storage could not be read: ' + err);
      watchStorage();
      Module.removeRunDependency('storage');
    });
  }

  // A file of the page's folder, to the module's file system.
  function fetchInto(url, path, what) {
    Module.addRunDependency(path);
    fetch(url).then(r => {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(data => {
      Module.FS.writeFile(path, new Uint8Array(data));
    }).catch(err => {
      show(what + ' (' + url + ') could not be loaded: ' + err.message);
    }).finally(() => Module.removeRunDependency(path));
  }

  // The name of a file of the folder as the file services find it: the exact
  // name, else one that matches it ignoring ASCII case.
  function findFile(name) {
    const path = name.startsWith('/') ? name : DIR + '/' + name;
    const slash = path.lastIndexOf('/');
    const dir = path.slice(0, slash) || '/', base = path.slice(slash + 1);
    let names;
    try { names = Module.FS.readdir(dir); } catch (e) { return null; }
    const lower = s => s.replace(/[A-Z]/g, c => c.toLowerCase());
    const found = names.includes(base) ? base : names.find(n => lower(n) === lower(base));
    return found ? { path: dir + '/' + found, name: found } : null;
  }

  function saveToDisk(file) {
    const data = Module.FS.readFile(file.path);
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    a.download = file.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  const fileInput = document.getElementById('files');
  document.getElementById('open').addEventListener('click', () => {
    fileInput.click();
    canvas.focus();
  });
  fileInput.addEventListener('change', async () => {
    const names = [];
    for (const f of fileInput.files) {
      Module.FS.writeFile(DIR + '/' + f.name, new Uint8Array(await f.arrayBuffer()));
      names.push(f.name);
    }
    fileInput.value = '';
    if (names.length) {
      storageChanged();
      show('Copied into the editor\'s folder: ' + names.join(', ') + '.');
    }
    canvas.focus();
  });

  document.getElementById('download').addEventListener('click', () => {
    canvas.focus();
    if (!test.ready) return;
    const name = Module.UTF8ToString(Module._web_bank_name());
    const file = name && findFile(name);
    if (!file) {
      show(name ? name + ' is not saved yet: save it in the editor first.' : 'The bank has no file yet: save it in the editor first.');
      return;
    }
    saveToDisk(file);
    const backup = findFile(name.replace(/\.[^./\\]*$/, '') + '.BAK');
    if (backup) saveToDisk(backup);
    show('Downloaded ' + file.name + (backup ? ' and ' + backup.name : '') + '.');
  });

  // ---- The module's settings -----------------------------------------------

  const args = [];
  if (params.has('clock')) args.push('--clock', params.get('clock'));
  if (scripted) {
    args.push('--script', '/run/script.txt', '--shot', '/run/shot.png', '--state', '/run/state.json');
    if (params.has('limit')) args.push('--limit', params.get('limit'));
  }
  args.push('--');
  if (params.get('bank')) args.push(params.get('bank'));
  if (params.has('n')) args.push('-n');

  return {
    arguments: args,
    canvas: canvas,
    jubePage: { wait, present, sound, ended, title(t) { document.title = t; } },
    print(text) { test.output.push(text); console.log(text); },
    printErr(text) { test.output.push(text); lastError = text; console.warn(text); },
    preRun: [() => {
      mountStorage();
      Module.FS.mkdir('/app');
      Module.FS.mkdir('/run');
      fetchInto('jube.BFT', '/app/jube.BFT', 'The pattern file');
      if (scripted) fetchInto(params.get('script'), '/run/script.txt', 'The script');
    }],
    onRuntimeInitialized() {
      test.ready = true;
      running = !scripted;
      if (running) canvas.focus();
    },
    onAbort(what) { show('The editor stopped: ' + what); test.ended = -1; },
  };
})();
