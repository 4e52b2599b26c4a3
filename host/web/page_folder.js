'use strict';
// The editor's folder /banks: kept in the browser's storage (IndexedDB)
// between visits, or, for a scripted run, in memory only. Files come in by
// Open… and by links, each under a name that no file of the folder has
// (never over one), and go out by Download, Backup and Link.
const JubeFolder = (function () {
  const DIR = '/banks';
  // A link's bank: at most this many characters after the '#', and this
  // many bytes once inflated (a bank the editor saves is below 80 KB).
  const MAX_LINK = 262144, MAX_BANK = 1048576;

  let FS = null, persistent = false, syncs = 0;
  let say = () => {};

  // ---- The browser's storage ---------------------------------------------
  // Read before the editor starts, and written back after every change to
  // a file of the folder (a save writes and renames several) and when the
  // page goes away.

  let syncing = false, syncAgain = false, syncTimer = 0;
  function sync() {
    if (!persistent) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, err => {
      syncing = false;
      ++syncs;
      if (err) say('Saving to the browser\'s storage failed: ' + err);
      if (syncAgain) { syncAgain = false; sync(); }
    });
  }
  function changed(path) {
    if (typeof path === 'string' && !path.startsWith(DIR + '/')) return;
    if (!syncTimer) syncTimer = setTimeout(() => { syncTimer = 0; sync(); }, 0);
  }
  function watch() {
    const close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      const written = (stream.flags & 3) !== 0, path = stream.path;
      const r = close.apply(this, arguments);
      if (written) changed(path);
      return r;
    };
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      changed(from), changed(to);
      return r;
    };
    FS.unlink = function (path) {
      const r = unlink.apply(this, arguments);
      changed(path);
      return r;
    };
  }
  window.addEventListener('pagehide', () => sync());
  document.addEventListener('visibilitychange', () => { if (document.hidden) sync(); });

  // The folder, made current; `done()` once its files are there.
  function mount(module, keep, done) {
    FS = module.FS;
    persistent = keep;
    FS.mkdir(DIR);
    if (!keep) {
      FS.chdir(DIR);
      done();
      return;
    }
    FS.mount(module.IDBFS, {}, DIR);
    FS.chdir(DIR);
    FS.syncfs(true, err => {
      if (err) say('The browser\'s storage could not be read: ' + err);
      watch();
      done();
    });
  }

  // ---- Names -------------------------------------------------------------

  function names() {
    try { return FS.readdir(DIR).filter(n => n !== '.' && n !== '..'); } catch (e) { return []; }
  }
  const lower = s => s.replace(/[A-Z]/g, c => c.toLowerCase());
  const isBank = n => /\.jub$/i.test(n);

  // A file of the folder as the file services find it: the exact name, else
  // one that matches it ignoring ASCII case.
  function find(name) {
    const all = names();
    const found = all.includes(name) ? name : all.find(n => lower(n) === lower(name));
    return found ? { path: DIR + '/' + found, name: found } : null;
  }

  function read(name) {
    const f = find(name);
    return f ? FS.readFile(f.path) : null;
  }

  // `name`, or NAME-2.JUB, NAME-3.JUB, ... : the first that neither a file
  // of the folder nor its backup has, and that fits the editor (`fits`).
  function freeName(name, fits) {
    const dot = name.lastIndexOf('.');
    const base = name.slice(0, dot), ext = name.slice(dot);
    const taken = n => find(n) || find(n.slice(0, n.lastIndexOf('.')) + '.BAK');
    if (!find(name)) return name;
    for (let i = 2; i < 10000; ++i) {
      const n = base + '-' + i + ext;
      if (!taken(n) && fits(n)) return n;
    }
    return null;
  }

  function same(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Adds a file to the folder under `name` or, when that is taken, a free
  // name; with `reuse`, a file of that name with the same bytes serves as
  // it is. { name, copied }: the name the file has in the folder, and
  // whether it was written; null when no name is free.
  function add(name, bytes, fits, reuse) {
    const old = find(name);
    if (old && reuse && same(FS.readFile(old.path), bytes)) return { name: old.name, copied: false };
    const free = freeName(name, fits);
    if (!free) return null;
    FS.writeFile(DIR + '/' + free, bytes);
    changed();
    return { name: free, copied: true };
  }

  // ---- To the user's disk ----------------------------------------------

  function download(file) {
    const data = FS.readFile(file.path);
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    a.download = file.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  function backupName(name) { return name.replace(/\.[^./\\]*$/, '') + '.BAK'; }

  // ---- Links ---------------------------------------------------------------
  // The address's fragment: bank=NAME&gz=DATA, DATA the file's bytes
  // gzipped (whose check sum tells a damaged link) in URL-safe base64.

  async function through(stream, bytes, limit) {
    const out = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await out.read();
      if (done) break;
      size += value.length;
      if (size > limit) { out.cancel(); return null; }
      parts.push(value);
    }
    const all = new Uint8Array(size);
    let at = 0;
    for (const p of parts) all.set(p, at), at += p.length;
    return all;
  }

  function toBase64Url(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) return null;
    let s;
    try { s = atob(text.replace(/-/g, '+').replace(/_/g, '/')); } catch (e) { return null; }
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // The address of this page that carries the bank file `name` as saved.
  async function makeLink(name) {
    const bytes = read(name);
    if (!bytes) return { error: name + ' is not saved yet: save it in the editor first.' };
    if (bytes.length > MAX_BANK) return { error: name + ' is too large for a link.' };
    const packed = await through(new CompressionStream('gzip'), bytes, Infinity);
    const fragment = 'bank=' + encodeURIComponent(name) + '&gz=' + toBase64Url(packed);
    if (fragment.length > MAX_LINK) return { error: name + ' is too large for a link.' };
    return { url: location.origin + location.pathname + '#' + fragment };
  }

  // What a fragment carries: null when it is no link, else { name, bytes }
  // or { error } for a link that is refused. `fits(name)` tells whether the
  // editor can take the name.
  async function readLink(hash, fits) {
    const fragment = hash.replace(/^#/, '');
    if (!/^bank=/.test(fragment)) return null;
    if (fragment.length > MAX_LINK)
      return { error: 'The link is refused: it is too large for a bank (' + fragment.length + ' characters).' };
    const p = new URLSearchParams(fragment);
    const name = p.get('bank') || '';
    if (!isBank(name) || /[\/\\:*?"<>|\x00-\x1f]/.test(name) || !fits(name))
      return { error: 'The link is refused: "' + name + '" is no name of a bank file.' };
    const packed = fromBase64Url(p.get('gz') || '');
    let bytes = null;
    if (packed && packed.length) {
      try { bytes = await through(new DecompressionStream('gzip'), packed, MAX_BANK); } catch (e) { bytes = undefined; }
    }
    if (bytes === null && packed && packed.length)
      return { error: 'The link is refused: its bank is larger than ' + MAX_BANK + ' bytes.' };
    if (!bytes) return { error: 'The link is refused: it is damaged, and its bank cannot be read.' };
    return { name, bytes };
  }

  return {
    DIR, mount, sync, names, find, read, add, download, backupName, makeLink, readLink, isBank,
    syncs: () => syncs,
    init(o) { say = o.say; },
  };
})();
