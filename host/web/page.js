'use strict';
// The page around the editor: the address's words, the canvas at the
// largest whole scale that fits, the keyboard, mouse, touch and pen, the
// buttons and the volume, the title, and a hook for tests (window.jubeTest).
// The sound is page_sound.js's, the editor's folder page_folder.js's. The
// module (jube.js) reads its settings from `Module`.
var Module = (function () {
  const SCREEN_W = 640, SCREEN_H = 400;
  const LONG_PRESS_MS = 500;  // a touch held this long, unmoved, is the right button
  const SLOP = 8;             // CSS pixels a touch may move and still be a tap or a long press
  const SIDE_BAR = 180;       // CSS pixels of the buttons' column beside the canvas

  const params = new URLSearchParams(location.search);
  const scripted = params.has('script');
  const fixedScale = params.has('scale') ? Math.min(8, Math.max(1, parseInt(params.get('scale'), 10) || 2)) : 0;
  const canvas = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const closeButton = document.getElementById('close');
  const volumeControl = document.getElementById('volume');
  const linkField = document.getElementById('link');
  const ctx2d = canvas.getContext('2d');
  const image = ctx2d.createImageData(SCREEN_W, SCREEN_H);
  const sound = JubeSound, folder = JubeFolder;

  let running = false;            // the editor runs on the page's clock and takes input
  let lastError = '';             // the last line on standard error
  let sleeper = null, sleepTimer = 0;
  let unsaved = false;            // the bank has changes that are not saved
  let opening = null;             // the bank file the editor was asked to open

  // What tests look at: the times pictures were drawn, the exit status, the
  // output, the storage's syncs, the sound's record, the files.
  const test = {
    presents: [], ended: null, output: [], ready: false, refused: null, opened: [], shown: 0, args: null,
    get syncs() { return folder.syncs(); },
    sound: sound.test,
    startCapture: () => sound.test.startCapture(),
    stopCapture: () => sound.test.stopCapture(),
    audioState: () => sound.test.state(),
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
      return folder.names().map(n => [n, Module.FS.stat(folder.DIR + '/' + n).size]);
    },
    bankName: () => bankName(),
    unsaved: () => unsaved,
  };
  window.jubeTest = test;

  function base64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function show(text) {
    statusLine.textContent = text;
    ++test.shown;
  }
  folder.init({ say: show });

  // What the page keeps in the browser's storage besides the folder: not
  // for a scripted run, which leaves the visitor's things alone.
  function remember(key, value) {
    if (scripted) return;
    try { localStorage.setItem('jube.' + key, String(value)); } catch (e) { /* storage refused */ }
  }
  function recall(key) {
    try { return localStorage.getItem('jube.' + key); } catch (e) { return null; }
  }

  // ---- The wait, the canvas, the title ---------------------------------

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

  // The canvas at the largest whole scale (in the screen's own pixels) at
  // which it fits the window with the buttons below it or, where that gives
  // a larger one, beside it; below scale 1 it shrinks to fit.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const w = document.documentElement.clientWidth, h = document.documentElement.clientHeight;
    const bar = document.getElementById('bar');
    document.body.classList.remove('side');
    // The buttons' height with one line of the page's word (a longer one
    // may run below the window).
    const said = statusLine.textContent;
    statusLine.textContent = '\u00a0';
    const below = bar.offsetHeight;
    statusLine.textContent = said;
    const whole = (cw, ch) => Math.floor(Math.min(cw * dpr / SCREEN_W, ch * dpr / SCREEN_H)) / dpr;
    let scale;
    if (fixedScale) {
      scale = fixedScale;
    } else {
      const underneath = whole(w, h - below), beside = whole(w - SIDE_BAR, h);
      if (beside > underneath && beside >= 1 / dpr) {
        scale = beside;
        document.body.classList.add('side');
      } else {
        scale = underneath >= 1 / dpr ? underneath : Math.max(0.25, Math.min(w / SCREEN_W, (h - below) / SCREEN_H));
      }
    }
    canvas.style.width = SCREEN_W * scale + 'px';
    canvas.style.height = SCREEN_H * scale + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function bankName() { return test.ready ? Module.UTF8ToString(Module._web_bank_name()) : ''; }

  function title(name, changed) {
    unsaved = changed;
    document.title = name ? 'jube - ' + name + (changed ? '*' : '') : 'jube';
    if (running && name) remember('bank', name);
  }

  // The browser's leave-page question, while the bank has unsaved changes.
  window.addEventListener('beforeunload', e => {
    if (!running || !unsaved) return;
    e.preventDefault();
    e.returnValue = '';
  });

  function ended(status) {
    running = false;
    unsaved = false;
    test.ended = status;
    show(status === 0 ? 'The editor has ended.'
                      : 'The editor has ended with status ' + status + (lastError ? ': ' + lastError : '.'));
    closeButton.textContent = 'Start again';
    folder.sync();
  }

  // ---- Input -------------------------------------------------------------

  // Calls an export with strings as its first arguments (on the module's stack).
  function withStrings(fn, strings, numbers = []) {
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

  function isPageControl(t) {
    return t && t !== canvas && (t.tagName === 'BUTTON' || t.tagName === 'INPUT');
  }

  function onKey(e, pressed) {
    if (!running || e.metaKey || e.isComposing || isPageControl(e.target)) return;
    if (pressed) sound.start(), sound.test.key();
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

  // The pointer over the canvas, and beyond it while a button is held there
  // (the canvas captures the pointer).
  function moveTo(x, y) {
    const r = canvas.getBoundingClientRect();
    return Module._web_pointer(x - r.left, y - r.top, r.width, r.height);
  }
  function button(down, which) { return Module._web_button(down ? 1 : 0, which); }

  // A mouse: its buttons as they are held (1 left, 2 right in `buttons`),
  // from a press on the canvas until the last is let go (a press that began
  // elsewhere does not count).
  let mouseHeld = 0;
  function mouse(e, pressed) {
    let n = moveTo(e.clientX, e.clientY);
    const now = pressed || mouseHeld ? e.buttons & 3 : 0;
    for (const [bit, which] of [[1, 0], [2, 2]])
      if ((now ^ mouseHeld) & bit) n += button(now & bit, which);
    mouseHeld = now;
    return n;
  }

  // A touch or a pen: a tap is a left click where it lands, a press held
  // unmoved a right press until it lifts, a drag the left button held while
  // the pointer moves (from where it landed). A pen's barrel button is the
  // right button.
  let touch = null;  // { id, x, y, as: 'wait' | 'left' | 'right', timer }
  function touchDown(e) {
    if (touch) return 0;
    touch = { id: e.pointerId, x: e.clientX, y: e.clientY, as: 'wait', timer: 0 };
    let n = moveTo(e.clientX, e.clientY);
    if (e.buttons & 2) {
      touch.as = 'right';
      n += button(true, 2);
    } else {
      touch.timer = setTimeout(() => {
        if (!touch || touch.as !== 'wait') return;
        touch.as = 'right';
        if (button(true, 2)) wake();
      }, LONG_PRESS_MS);
    }
    return n;
  }
  function touchMove(e) {
    if (!touch || e.pointerId !== touch.id) return 0;
    let n = 0;
    if (touch.as === 'wait') {
      if (Math.hypot(e.clientX - touch.x, e.clientY - touch.y) <= SLOP) return 0;
      clearTimeout(touch.timer);
      touch.as = 'left';
      n += button(true, 0);
    }
    return n + moveTo(e.clientX, e.clientY);
  }
  function touchUp(e, cancelled) {
    if (!touch || e.pointerId !== touch.id) return 0;
    const t = touch;
    touch = null;
    clearTimeout(t.timer);
    if (t.as === 'wait') return cancelled ? 0 : button(true, 0) + button(false, 0);
    if (t.as === 'left') return moveTo(e.clientX, e.clientY) + button(false, 0);
    return button(false, 2);
  }

  canvas.addEventListener('pointerdown', e => {
    if (!running) return;
    e.preventDefault();
    canvas.focus();
    sound.start();
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is gone */ }
    if ((e.pointerType === 'mouse' ? mouse(e, true) : touchDown(e))) wake();
  });
  canvas.addEventListener('pointermove', e => {
    if (!running) return;
    if ((e.pointerType === 'mouse' ? mouse(e) : touchMove(e))) wake();
  });
  canvas.addEventListener('pointerup', e => {
    if (!running) return;
    sound.start();  // a touch's activation comes with its end
    if ((e.pointerType === 'mouse' ? mouse(e) : touchUp(e, false))) wake();
  });
  canvas.addEventListener('pointercancel', e => {
    if (!running) return;
    if ((e.pointerType === 'mouse' ? mouse({ clientX: e.clientX, clientY: e.clientY, buttons: 0 }) : touchUp(e, true))) wake();
  });
  canvas.addEventListener('contextmenu', e => e.preventDefault());

  // The window's close button: the editor asks first; asked again, it quits.
  closeButton.addEventListener('click', () => {
    if (test.ended !== null) { location.reload(); return; }
    if (!running) return;
    canvas.focus();
    if (Module._web_close()) wake();
  });

  // ---- The volume ----------------------------------------------------------

  {
    const kept = parseInt(recall('volume'), 10);
    if (kept >= 0 && kept <= 100) volumeControl.value = String(kept);
    sound.setVolume(Number(volumeControl.value));
    volumeControl.addEventListener('input', () => {
      sound.setVolume(Number(volumeControl.value));
      remember('volume', volumeControl.value);
    });
    volumeControl.addEventListener('change', () => canvas.focus());
  }

  // ---- Files in and out ----------------------------------------------------

  // Whether the editor can take `name` as a bank's name.
  function fits(name) {
    const n = withStrings(Module._web_name_length, [name]);
    return n > 0 && n < 128;
  }

  // Opens a bank file of the folder in the editor, as choosing it in the
  // load list does; with unsaved changes, after the user agreed to drop them.
  function openInEditor(name, said) {
    if (!running) { show(said + ' The editor is not running: start it again to open it.'); return; }
    if (name === bankName()) { show(said + ' It is the bank open now.'); return; }
    if (unsaved && !confirm('The bank ' + bankName() + ' has unsaved changes. Open ' + name + ' and drop them?')) {
      show(said + ' The bank with unsaved changes stays open; the load button lists ' + name + '.');
      return;
    }
    if (withStrings(Module._web_open, [name]) !== 0) { show(said + ' The editor cannot open it.'); return; }
    opening = { name, said };
    show(said);
    wake();
  }

  function opened(result) {
    const o = opening;
    opening = null;
    test.opened.push(result);
    if (!o) return;
    show(o.said + (result === 0 ? ' Opened.' : ' The editor could not open it (see its message).'));
  }

  const fileInput = document.getElementById('files');
  document.getElementById('open').addEventListener('click', () => {
    fileInput.click();
    canvas.focus();
  });
  fileInput.addEventListener('change', async () => {
    const files = Array.from(fileInput.files);
    fileInput.value = '';
    canvas.focus();
    if (!files.length || !test.ready) return;
    const added = [], refused = [];
    for (const f of files) {
      const got = folder.isBank(f.name) && fits(f.name) && folder.add(f.name, new Uint8Array(await f.arrayBuffer()), fits, true);
      if (got) added.push(Object.assign({ from: f.name }, got));
      else refused.push(f.name);
    }
    const copied = added.filter(a => a.copied).map(a => a.name === a.from ? a.name : a.from + ' as ' + a.name);
    const there = added.filter(a => !a.copied).map(a => a.name);
    const said = [copied.length ? 'Copied into the editor\'s folder: ' + copied.join(', ') + '.' : '',
                  there.length ? 'Already in the editor\'s folder: ' + there.join(', ') + '.' : '',
                  refused.length ? 'Not copied (no bank file name that the editor can take): ' + refused.join(', ') + '.' : '']
      .filter(Boolean).join(' ');
    if (files.length === 1 && added.length === 1) openInEditor(added[0].name, said);
    else show(said + (added.length ? ' The load button lists them.' : ''));
  });

  // One file a click: the bank as last saved, or its backup.
  function handOver(name, what) {
    const file = name && folder.find(name);
    if (!file) {
      show(what === 'backup' ? (bankName() || 'The bank') + ' has no backup yet: saving over a bank file keeps the old one as its backup.'
                             : name ? name + ' is not saved yet: save it in the editor first.'
                                    : 'The bank has no file yet: save it in the editor first.');
      return;
    }
    folder.download(file);
    show('Handed ' + file.name + ' to the browser to download' +
         (what === 'bank' && unsaved ? ' (as last saved: the changes since are not in it).' : '.'));
  }
  document.getElementById('download').addEventListener('click', () => {
    canvas.focus();
    if (test.ready) handOver(bankName(), 'bank');
  });
  document.getElementById('backup').addEventListener('click', () => {
    canvas.focus();
    const name = bankName();
    if (test.ready) handOver(name && folder.backupName(name), 'backup');
  });

  document.getElementById('link').addEventListener('focus', () => linkField.select());
  document.getElementById('makelink').addEventListener('click', async () => {
    canvas.focus();
    if (!test.ready) return;
    const name = bankName();
    const r = name ? await folder.makeLink(name) : { error: 'The bank has no file yet: save it in the editor first.' };
    if (r.error) { show(r.error); return; }
    linkField.value = r.url;
    if (linkField.hidden) linkField.hidden = false, fit();
    let copied = false;
    try { await navigator.clipboard.writeText(r.url); copied = true; } catch (e) { /* no clipboard here */ }
    show('The link to ' + name + (unsaved ? ' as last saved' : '') + ' (' + r.url.length + ' characters) is in the field' +
         (copied ? ' and on the clipboard.' : ': copy it from there.'));
  });

  // A link's bank: into the folder under a free name, never over a file.
  async function takeLink(hash) {
    const link = await folder.readLink(hash, fits);
    if (!link) return null;
    if (link.error) { show(link.error); return null; }
    const got = folder.add(link.name, link.bytes, fits, false);
    if (!got) { show('The link is refused: no free name for ' + link.name + ' is left.'); return null; }
    const as = got.name;
    history.replaceState(null, '', location.pathname + location.search);
    return { name: as, said: 'Added ' + as + ' from the link to the editor\'s folder' +
             (as === link.name ? '.' : ' (' + link.name + ' was taken).') };
  }
  window.addEventListener('hashchange', async () => {
    if (scripted || !test.ready) return;
    const got = await takeLink(location.hash);
    if (got) openInEditor(got.name, got.said);
  });

  // ---- The start -----------------------------------------------------------

  const args = [];
  if (params.has('clock')) args.push('--clock', params.get('clock'));

  // An address of this page's own site, or null.
  function ownAddress(text) {
    let u;
    try { u = new URL(text, location.href); } catch (e) { return null; }
    return u.origin === location.origin && /^https?:$/.test(u.protocol) ? u.href : null;
  }
  const scriptUrl = scripted ? ownAddress(params.get('script')) : null;
  if (scripted && !scriptUrl) {
    test.refused = 'The script ' + params.get('script') + ' is refused: a script must be an address of this page\'s own site (' + location.origin + ').';
    show(test.refused);
  }
  if (scripted) {
    args.push('--script', '/run/script.txt', '--shot', '/run/shot.png', '--state', '/run/state.json');
    if (params.has('limit')) args.push('--limit', params.get('limit'));
  }

  // A file of the page's site into the module's file system.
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

  // What the editor opens: the bank the address names, else a link's, else
  // for a newcomer (no bank in the folder) a copy of the demo bank, else
  // the bank open at the end of the last visit, when it is still there.
  async function firstBank() {
    if (params.get('bank')) return params.get('bank');
    const link = await takeLink(location.hash);
    if (link) { show(link.said); return link.name; }
    if (!folder.names().some(folder.isBank)) {
      try {
        const r = await fetch('demo.JUB');
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return folder.add('demo.JUB', new Uint8Array(await r.arrayBuffer()), fits, true).name;
      } catch (e) {
        show('The demo bank could not be loaded: ' + e.message);
        return '';
      }
    }
    const last = recall('bank');
    return last && folder.find(last) ? folder.find(last).name : '';
  }

  async function start() {
    args.push('--');
    const bank = scripted ? params.get('bank') : await firstBank();
    if (bank) args.push(bank);
    for (const s of ['n', 'p', 'e']) if (params.has(s)) args.push('-' + s);
    test.ready = true;
    test.args = args.slice();
    running = !scripted;
    if (running) canvas.focus(), sound.prepare();
    Module.callMain(args);
  }

  if (!scripted && 'serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').catch(e => console.warn('no offline copy: ' + e));

  return {
    noInitialRun: true,
    canvas: canvas,
    jubePage: { wait, present, sound: sound.sound, ended, title, opened },
    print(text) { test.output.push(text); console.log(text); },
    printErr(text) { test.output.push(text); lastError = text; console.warn(text); },
    preRun: [() => {
      Module.addRunDependency('folder');
      folder.mount(Module, !scripted, () => Module.removeRunDependency('folder'));
      Module.FS.mkdir('/app');
      Module.FS.mkdir('/run');
      fetchInto('jube.BFT', '/app/jube.BFT', 'The pattern file');
      if (scriptUrl) {
        fetchInto(scriptUrl, '/run/script.txt', 'The script');
        // The scripted run's folder, in memory: the files the address names.
        for (const f of params.getAll('file')) {
          const url = ownAddress(f);
          // Only a plain file name goes into the folder: none that climbs
          // out of it once decoded.
          const name = decodeURIComponent(f.split('/').pop());
          if (url && name && !/[\/\\]/.test(name) && name !== '.' && name !== '..')
            fetchInto(url, folder.DIR + '/' + name, 'The file');
        }
      }
    }],
    onRuntimeInitialized() {
      sound.feed(total => { if (running) Module._web_advance(total); });
      if (!test.refused) start();
    },
    onAbort(what) { show('The editor stopped: ' + what); test.ended = -1; },
  };
})();
