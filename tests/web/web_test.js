'use strict';
// The page in headless Chromium against jube-headless: a newcomer's first
// screen, the canvas's scale, touch and pen, scripted sessions and what they
// may not touch, a key's tone and the sound without gaps, the volume, banks
// opened from disk, edited, saved, downloaded and handed on in links, the
// unsaved mark and the leave-page question, and the page offline.
//   node tests/web/web_test.js --page build-web --headless build/jube-headless [--chromium /usr/bin/chromium] [--filter WORD]
// Prints one line a test and "N passed, N failed"; exit status 1 on a failure.
const assert = require('assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, sleep } = require('./cdp');
const { decode } = require('./png');
const { serve } = require('./server');

const ROOT = path.resolve(__dirname, '..', '..');
const options = { page: path.join(ROOT, 'build-web'), headless: path.join(ROOT, 'build', 'jube-headless'),
                  chromium: '/usr/bin/chromium', filter: '' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const k of ['page', 'headless']) options[k] = path.resolve(options[k]);

const W = 640, H = 400;
const RATE = 48000, BUFFER = 1024;
const PLAYER_TICKS_MS = 8;  // the player's wait for its next step: at most 8 timer ticks of 1 ms
const TEST_SECONDS = 120;   // a test that takes longer has failed
const DEMO = path.join(ROOT, 'examples', 'demo.JUB');

// ---- Helpers ---------------------------------------------------------------

function headless(args, cwd) {
  const r = spawnSync(options.headless, args, { cwd, encoding: 'utf8', timeout: 60000 });
  if (r.error) throw r.error;
  return r;
}

// A headless run of `script` in a folder of its own holding `files` ({ name:
// bytes }), on the command line's `words`: the folder, with the run's files.
function reference(env, name, files, script, words) {
  const dir = path.join(env.dir, name);
  fs.mkdirSync(dir);
  for (const [n, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, n), bytes);
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const r = headless(['--script', 'script.txt', ...words], dir);
  assert.ok(r.status === 0 || r.status === 124, r.stderr);
  return { dir, shot: n => decode(fs.readFileSync(path.join(dir, n))).rgb, file: n => fs.readFileSync(path.join(dir, n)) };
}

// Pixels of two pictures that differ, and where the first one is.
function differences(a, b, w = W) {
  let n = 0, first = null;
  for (let i = 0; i < a.length; i += 3)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (!first) first = [(i / 3) % w, Math.floor(i / 3 / w)];
      ++n;
    }
  return n ? n + ' pixels differ, the first at ' + first.join(',') : '';
}

// Waits until the editor has drawn and nothing changed for `quietMs`.
async function settled(page, quietMs = 800) {
  await page.waitFor('jubeTest.presents.length > 0', 30000, 'a first picture');
  for (;;) {
    const quiet = await page.evaluate('performance.now() - jubeTest.presents[jubeTest.presents.length - 1]');
    if (quiet >= quietMs) return;
    await sleep(quietMs - quiet + 10);
  }
}

async function canvas(page) { return Buffer.from(await page.evaluate('jubeTest.canvasRgb()'), 'base64'); }

async function stored(page, name) {
  const b = await page.evaluate(`jubeTest.readFile('/banks/${name}')`);
  return b === null ? null : Buffer.from(b, 'base64');
}

const status = page => page.evaluate(`document.getElementById('status').textContent`);

// Gives files from the disk to the Open… button's file input, and waits
// until the page has said what it did with them.
async function openFiles(page, files) {
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#files' });
  const shown = await page.evaluate('jubeTest.shown');
  await page.send('DOM.setFileInputFiles', { nodeId, files });
  await page.waitFor(`jubeTest.shown > ${shown}`, 10000, 'the page\'s word after Open…');
}

// The same, for one file that the editor opens: until it has.
async function openOne(page, file) {
  const opened = await page.evaluate('jubeTest.opened.length');
  await openFiles(page, [file]);
  await page.waitFor(`jubeTest.opened.length > ${opened}`, 10000, 'the editor\'s load');
  assert.strictEqual(await page.evaluate('jubeTest.opened[jubeTest.opened.length - 1]'), 0, await status(page));
}

async function key(page, k) {
  const code = /^[a-z]$/.test(k) ? 'Key' + k.toUpperCase() : /^[0-9]$/.test(k) ? 'Digit' + k : k;
  const named = { Escape: 27, Enter: 13 };
  await page.key({ key: k, code, text: k.length === 1 ? k : undefined,
                   keyCode: named[k] || k.toUpperCase().charCodeAt(0) });
}

// An effect chosen by its key, once it is shown and has played for `ms`
// (the main loop drops the input that came while it played).
async function choose(page, k, ms) {
  const drawn = await page.evaluate('jubeTest.presents.length');
  await key(page, k);
  await page.waitFor(`jubeTest.presents.length > ${drawn}`, 5000, 'the effect shown');
  await settled(page, 300);
  await sleep(ms);
}

// Where a screen pixel is on the canvas at scale 2 (CSS pixels).
const at = (x, y) => [2 * x + 1, 2 * y + 1];

// A click at a screen pixel, as a user's mouse does it.
async function click(page, x, y) {
  await page.mouse('mouseMoved', ...at(x, y));
  await sleep(60);
  await page.mouse('mousePressed', ...at(x, y));
  await sleep(60);
  await page.mouse('mouseReleased', ...at(x, y));
  await sleep(60);
}

// A click on one of the page's buttons.
async function press(page, id) {
  const c = await page.evaluate(`(() => { const r = document.getElementById('${id}').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await page.click(c[0], c[1]);
}

// A bank of effects, each 255 values of one frequency.
function toneBank(freqs) {
  let text = ';\r\n; tones\r\n;\r\n;\r\n;\r\n';
  freqs.forEach((f, e) => {
    text += ';\r\n; No.' + (e + 1) + '\r\n;\r\n';
    for (let i = 0; i < 255; ++i) text += f + '\r\n';
    text += '0\r\n\r\n';
  });
  return Buffer.from(text, 'latin1');
}

function int16(b64) {
  const raw = Buffer.from(b64, 'base64');
  return new Int16Array(raw.buffer, raw.byteOffset, raw.length / 2);
}

// The first and last sample louder than a tone's edge.
function toneSpan(s) {
  let first = -1, last = -1;
  for (let i = 0; i < s.length; ++i) if (Math.abs(s[i]) > 2000) { if (first < 0) first = i; last = i; }
  return [first, last];
}

// The tones: [first, last] of each run of loud samples with less than 50 ms of quiet within.
function tones(s) {
  const all = [];
  for (let i = 0; i < s.length; ++i) {
    if (Math.abs(s[i]) <= 2000) continue;
    const t = all[all.length - 1];
    if (t && i - t[1] < RATE / 20) t[1] = i;
    else all.push([i, i]);
  }
  return all;
}

// The page in Chromium's test profile waits for the downloads it starts.
function downloads(env) {
  const dir = path.join(env.dir, 'downloads');
  fs.mkdirSync(dir);
  const done = [];
  env.browser.listeners.push(msg => {
    if (msg.method === 'Browser.downloadProgress' && msg.params.state === 'completed') done.push(msg.params.guid);
  });
  return env.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, eventsEnabled: true })
    .then(() => ({ dir, count: () => done.length }));
}

// ---- Tests -----------------------------------------------------------------

const tests = [];
function test(name, fn) { tests.push({ name, fn }); }

test('a fresh profile opens on its own copy of the demo bank, at scale 2 in the top left corner, the buttons below', async env => {
  const ref = reference(env, 'ref', { 'demo.JUB': fs.readFileSync(DEMO) }, 'wait 150\nshot first.png\n', ['demo.JUB']);
  const want = ref.shot('first.png');
  const page = await env.newPage('');
  await settled(page);
  assert.strictEqual(differences(await canvas(page), want), '', 'the canvas');
  // What the browser shows: each screen pixel as 2 x 2 pixels from (0, 0).
  const shown = decode(await page.screenshot());
  const scaled = Buffer.alloc(1280 * 800 * 3);
  for (let y = 0; y < 800; ++y)
    for (let x = 0; x < 1280; ++x)
      shown.rgb.copy(scaled, (y * 1280 + x) * 3, (y * shown.width + x) * 3, (y * shown.width + x) * 3 + 3);
  const doubled = Buffer.alloc(1280 * 800 * 3);
  for (let y = 0; y < 800; ++y)
    for (let x = 0; x < 1280; ++x)
      want.copy(doubled, (y * 1280 + x) * 3, ((y >> 1) * W + (x >> 1)) * 3, ((y >> 1) * W + (x >> 1)) * 3 + 3);
  assert.strictEqual(differences(scaled, doubled, 1280), '', 'the page as shown');
  const layout = await page.evaluate(`(() => {
    const c = document.getElementById('screen').getBoundingClientRect();
    const b = document.getElementById('bar').getBoundingClientRect();
    return [c.left, c.top, c.width, c.height, b.top];
  })()`);
  assert.deepStrictEqual(layout.slice(0, 4), [0, 0, 1280, 800]);
  assert.ok(layout[4] >= 800, 'the buttons stand below the canvas');
  assert.strictEqual(await page.evaluate('document.title'), 'jube - demo.JUB');
  const presents = await page.evaluate('jubeTest.presents');
  env.note(`first screen drawn ${presents[presents.length - 1].toFixed(0)} ms after the page was asked for`);
  // The copy is the visitor's: kept, and opened again on the next visit.
  await page.waitFor('jubeTest.syncs > 0', 10000, 'the copy stored');
  await page.goto(env.url);
  await settled(page);
  assert.deepStrictEqual(await page.evaluate('jubeTest.listFiles()'), [['demo.JUB', fs.statSync(DEMO).size]]);
  assert.ok((await stored(page, 'demo.JUB')).equals(fs.readFileSync(DEMO)));
  assert.strictEqual(differences(await canvas(page), want), '', 'the canvas on the next visit');
});

test('the canvas stands at the largest whole scale that fits the window with the buttons, and follows a resize', async env => {
  const page = await env.newPage('');
  await settled(page, 300);
  // [window width, height, scale, where the buttons are]; below scale 1 the canvas shrinks to fit.
  const cases = [[1400, 1000, 2, 'below'], [1500, 830, 2, 'beside'], [2000, 1300, 3, 'below'],
                 [800, 520, 1, 'below'], [2600, 2000, 4, 'below'], [500, 400, 0, 'below'], [1400, 1000, 2, 'below']];
  for (const [w, h, scale, where] of cases) {
    await page.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: 1, mobile: false });
    await page.waitFor(`innerWidth === ${w} && innerHeight === ${h}`, 5000, 'the new size');
    await sleep(50);
    const [cw, ch, bar] = await page.evaluate(`(() => {
      const c = document.getElementById('screen').getBoundingClientRect();
      const b = document.getElementById('bar').getBoundingClientRect();
      return [c.width, c.height, [b.left, b.top, b.right, b.bottom]];
    })()`);
    const what = `${w} x ${h}: canvas ${cw} x ${ch}, buttons at ${bar.join(',')}`;
    if (scale) assert.deepStrictEqual([cw, ch], [W * scale, H * scale], what);
    else assert.ok(cw < W && Math.abs(cw / W - ch / H) < 1e-6, what);
    if (where === 'below') assert.ok(bar[1] >= ch && bar[3] <= h, what);
    else assert.ok(bar[0] >= cw && bar[2] <= w && ch <= h, what);
    // One scale more would not fit.
    if (scale) assert.ok(W * (scale + 1) > w || H * (scale + 1) + (where === 'below' ? bar[3] - bar[1] : 0) > h, what);
  }
});

test('a touch tap and a pen tap are left clicks, a long press is the right button, a drag the left held', async env => {
  const box = [148, 55], spot = [300, 250], from = [140, 150], to = [180, 120];
  // The version window stays up once the right button is let go, until the next click or key.
  const ref = reference(env, 'ref', { 'demo.JUB': fs.readFileSync(DEMO) },
                        `wait 60\nclick ${box.join(' ')}\nwait 60\nshot tap.png\n` +
                        `move ${from.join(' ')}\nwait 2\ndown left\nwait 2\nmove ${to.join(' ')}\nwait 2\nup left\nwait 40\nshot drag.png\n` +
                        `move ${spot.join(' ')}\nwait 2\ndown right\nwait 40\nshot held.png\nup right\nwait 40\nshot let.png\n`,
                        ['demo.JUB']);
  const page = await env.newPage('');
  await settled(page, 300);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const touch = async (type, p) => page.send('Input.dispatchTouchEvent',
    { type, touchPoints: p ? [{ x: at(...p)[0], y: at(...p)[1] }] : [] });
  assert.ok(await page.evaluate(`(() => { window.kinds = []; document.getElementById('screen')
    .addEventListener('pointerdown', e => kinds.push(e.pointerType)); return 1; })()`));
  // `drawn`: the number of pictures before the touch, when it changes the screen.
  const compare = async (what, shot, drawn) => {
    if (drawn !== undefined) await page.waitFor(`jubeTest.presents.length > ${drawn}`, 5000, 'a picture ' + what);
    else await sleep(300);
    await settled(page, 400);
    assert.strictEqual(differences(await canvas(page), ref.shot(shot)), '', what);
  };
  const drawn = () => page.evaluate('jubeTest.presents.length');
  let n = await drawn();
  await touch('touchStart', box);
  await sleep(80);
  await touch('touchEnd');
  await compare('after a tap', 'tap.png', n);
  n = await drawn();
  await touch('touchStart', from);
  await sleep(50);
  await touch('touchMove', to);
  await sleep(50);
  await touch('touchEnd');
  await compare('after a drag', 'drag.png', n);
  n = await drawn();
  await touch('touchStart', spot);
  await sleep(900);
  await compare('while a press is held', 'held.png', n);
  await touch('touchEnd');
  await compare('once it is let go', 'let.png');
  assert.deepStrictEqual(await page.evaluate('kinds'), ['touch', 'touch', 'touch']);

  // A pen's tap, in a fresh profile's page.
  const other = await (await env.launch()).newPage(env.url);
  await settled(other, 300);
  await other.evaluate(`(() => { window.kinds = []; document.getElementById('screen')
    .addEventListener('pointerdown', e => kinds.push(e.pointerType)); return 1; })()`);
  for (const type of ['mousePressed', 'mouseReleased'])
    await other.send('Input.dispatchMouseEvent', { type, x: at(...box)[0], y: at(...box)[1], button: 'left',
                                                   buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1, pointerType: 'pen' });
  await other.waitFor('jubeTest.presents.length > 1 && kinds.length > 0', 5000, 'the pen\'s tap');
  await sleep(200);
  await settled(other, 400);
  assert.deepStrictEqual(await other.evaluate('kinds'), ['pen']);
  assert.strictEqual(differences(await canvas(other), ref.shot('tap.png')), '', 'after a pen\'s tap');
});

test('a scripted session on files of the page\'s site gives the headless host\'s screenshots and state, with a bank named in Japanese', async env => {
  const name = '効果音.JUB';
  fs.copyFileSync(DEMO, path.join(env.dir, name));
  const script = ['key 2', 'wait 5', 'click 125 156', 'wait 3', 'click 133 196', 'wait 3', 'hold shift',
                  'click 180 120', 'release shift', 'wait 3', 'key 4', 'wait 3', 'move 600 30', 'wait 2',
                  'shot mid.png', 'key 3', 'wait 10', ''].join('\n');
  fs.writeFileSync(path.join(env.dir, 'session.txt'), script);
  const r = headless(['--script', 'session.txt', '--shot', 'end.png', '--state', 'end.json', '--limit', '300', name],
                     env.dir);
  assert.strictEqual(r.status, 124, r.stderr);
  const page = await env.newPage('?script=test/session.txt&limit=300&file=test/' + encodeURIComponent(name) +
                                 '&bank=' + encodeURIComponent(name));
  await page.waitFor('jubeTest.ended !== null', 60000, 'the end of the scripted run');
  assert.strictEqual(await page.evaluate('jubeTest.ended'), 124);
  assert.strictEqual(await page.evaluate(`Module.FS.readFile('/run/state.json', { encoding: 'utf8' })`),
                     fs.readFileSync(path.join(env.dir, 'end.json'), 'utf8'));
  const fromPage = p => decode(Buffer.from(p, 'base64')).rgb;
  const end = decode(fs.readFileSync(path.join(env.dir, 'end.png'))).rgb;
  assert.strictEqual(differences(fromPage(await page.evaluate(`jubeTest.readFile('/run/shot.png')`)), end), '', 'end');
  assert.strictEqual(differences(fromPage(await page.evaluate(`jubeTest.readFile('/banks/mid.png')`)),
                                 decode(fs.readFileSync(path.join(env.dir, 'mid.png'))).rgb), '', 'mid.png');
  assert.strictEqual(differences(await canvas(page), end), '', 'the canvas at the end');
});

test('a scripted run works on a folder in memory: the visitor\'s stored bank is byte-identical after a script saved over its name', async env => {
  const page = await env.newPage('');
  await settled(page, 300);
  await page.waitFor('jubeTest.syncs > 0', 10000, 'the demo bank stored');
  // A stroke, then two saves over the bank's own name (the second would write a backup).
  const save = 'move 40 224\nwait 2\nclick 40 224\nwait 10\nmove 100 259\nwait 2\nclick 100 259\nwait 20\n';
  fs.writeFileSync(path.join(env.dir, 'save.txt'), 'wait 30\nclick 125 156\nwait 5\n' + save + save);
  await page.goto(env.url + '?script=test/save.txt&bank=demo.JUB&limit=400');
  await page.waitFor('jubeTest.ended !== null', 60000, 'the end of the scripted run');
  assert.deepStrictEqual((await page.evaluate('jubeTest.listFiles()')).map(([n]) => n).sort(), ['demo.BAK', 'demo.JUB']);
  assert.ok(!(await stored(page, 'demo.JUB')).equals(fs.readFileSync(DEMO)), 'the script saved its own demo.JUB');
  await page.goto(env.url);
  await settled(page, 300);
  assert.deepStrictEqual(await page.evaluate('jubeTest.listFiles()'), [['demo.JUB', fs.statSync(DEMO).size]]);
  assert.ok((await stored(page, 'demo.JUB')).equals(fs.readFileSync(DEMO)), 'the stored demo.JUB');
});

test('a script from a data: address or another origin is refused with a message, and nothing runs', async env => {
  fs.writeFileSync(path.join(env.dir, 'quit.txt'), 'key ESC\nwait 5\nkey y\n');
  const other = env.url.replace('127.0.0.1', 'localhost') + 'test/quit.txt';
  for (const script of ['data:text/plain,key%20ESC', other, '//localhost:1/x.txt']) {
    const page = await env.newPage('?script=' + encodeURIComponent(script));
    await page.waitFor('jubeTest.refused !== null', 10000, 'the refusal');
    const said = await status(page);
    assert.ok(said.includes('is refused') && said.includes(script), said);
    await sleep(300);
    assert.deepStrictEqual(await page.evaluate('[jubeTest.ready, jubeTest.ended, jubeTest.presents.length]'), [false, null, 0]);
  }
});

// The key's tone, through the AudioWorklet and through the ScriptProcessor
// that a browser without AudioWorklet gets: the key that starts the sound,
// and a key once it runs.
for (const [kind, hide] of [['worklet', ''], ['script', 'delete window.AudioWorkletNode;']]) {
  test(`a key plays its effect through the ${kind === 'worklet' ? 'AudioWorklet' : 'ScriptProcessor'}: the renderer's output holds the tone, played within two buffers and the player's ticks`, async env => {
    fs.writeFileSync(path.join(env.dir, 'TONES.JUB'), toneBank([1000]));
    const page = await env.browser.newPage('');
    if (hide) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: hide });
    await page.goto(env.url);
    await settled(page, 300);
    await openOne(page, path.join(env.dir, 'TONES.JUB'));
    await settled(page, 300);
    assert.notStrictEqual(await page.evaluate('jubeTest.audioState()'), 'running', 'no sound before a key');
    await page.evaluate('jubeTest.startCapture()');
    await sleep(300);
    await key(page, '1');
    await sleep(1600);
    assert.strictEqual(await page.evaluate('jubeTest.audioState()'), 'running', 'the key started the sound');
    await key(page, '1');
    await sleep(1600);
    const c = await page.evaluate('jubeTest.stopCapture()');
    assert.strictEqual(await page.evaluate('jubeTest.sound.kind()'), kind);
    const s = int16(c.samples);
    const bound = 2 * BUFFER / RATE * 1000 + PLAYER_TICKS_MS;
    const heard = tones(s);
    assert.strictEqual(heard.length, 2, 'two tones: ' + JSON.stringify(heard));
    for (const [i, which] of [[0, 'the key that started the sound'], [1, 'a key with the sound running']]) {
      const [first, last] = heard[i];
      const seconds = (last - first) / RATE;
      let crossings = 0;
      for (let k = first + 1; k <= last; ++k) crossings += (s[k - 1] < 0) !== (s[k] < 0);
      const hz = crossings / 2 / seconds;
      assert.ok(Math.abs(seconds - 1.275) < 0.03, `${which}: the effect lasted ${seconds.toFixed(3)} s, not 1.275`);
      assert.ok(Math.abs(hz - 1000) < 10, `${which}: the tone was ${hz.toFixed(1)} Hz, not 1000`);
      // When the tone's first sample was rendered and played (the worklet)
      // or put in the buffer to play (the ScriptProcessor).
      const onset = c.first + first;
      const when = list => { const e = list.find(([, f, n]) => onset >= f && onset < f + n); return e ? e[0] : NaN; };
      const rendered = when(c.rendered) - c.keys[i], handed = when(c.handed) - c.keys[i];
      env.note(`${which}: the tone's first sample rendered ${rendered.toFixed(1)} ms after it, ` +
               `${kind === 'worklet' ? 'played by the AudioWorklet' : 'handed to the ScriptProcessor'} ${handed.toFixed(1)} ms (bound ${bound.toFixed(1)})`);
      assert.ok(handed >= 0 && handed <= bound, `${which}: the tone reached the audio node ${handed.toFixed(1)} ms after the key`);
    }
  });
}

test('a 2-second tone through the AudioWorklet has no gap: every sample rendered is played, in order, none left out', async env => {
  fs.writeFileSync(path.join(env.dir, 'TONES.JUB'), toneBank([1000]));
  const page = await env.newPage('');
  await settled(page, 300);
  await openOne(page, path.join(env.dir, 'TONES.JUB'));
  await settled(page, 300);
  await key(page, 'z');  // no effect's key: the sound starts
  await page.waitFor(`jubeTest.audioState() === 'running' && jubeTest.sound.kind() === 'worklet'`, 5000, 'the sound');
  await sleep(200);
  await page.evaluate('jubeTest.startCapture()');
  // The effect played again before its end: one tone of 2.27 s.
  await key(page, '1');
  await sleep(1000);
  await key(page, '1');
  await sleep(1800);
  const c = await page.evaluate('jubeTest.stopCapture()');
  const s = int16(c.samples);
  const [first, last] = toneSpan(s);
  assert.ok(first >= 0 && (last - first) / RATE >= 2, `the tone rendered lasted ${((last - first) / RATE).toFixed(3)} s`);
  const onset = c.first + first, end = onset + 2 * RATE;
  const played = int16(c.played.samples), runs = c.played.runs;
  let at = 0, quanta = 0, previous = null;
  for (const [from, n, frame] of runs) {
    const out = played.subarray(at, at + 128);
    at += 128;
    if (from + 128 <= onset || from >= end) continue;
    assert.strictEqual(n, 128, `a quantum at frame ${frame} played ${n} samples`);
    if (previous) assert.deepStrictEqual([from, frame], [previous[0] + 128, previous[1] + 128], 'the quanta follow each other');
    for (let k = 0; k < 128; ++k)
      if (out[k] !== s[from - c.first + k]) assert.fail(`sample ${from + k} played as ${out[k]}, rendered as ${s[from - c.first + k]}`);
    previous = [from, frame];
    ++quanta;
  }
  assert.ok(quanta >= 2 * RATE / 128, `${quanta} quanta played the tone's 2 s (from ${onset} to ${end}; ` +
            `the quanta played from ${runs[0]} to ${runs[runs.length - 1]})`);
});

test('the volume control sets the level after the renderer and is remembered', async env => {
  const page = await env.newPage('');
  await settled(page, 300);
  assert.strictEqual(await page.evaluate(`document.getElementById('volume').value`), '100');
  await page.evaluate(`(() => { const v = document.getElementById('volume'); v.value = '35';
                               v.dispatchEvent(new Event('input')); return 1; })()`);
  await key(page, '1');
  await page.waitFor(`jubeTest.audioState() === 'running'`, 5000, 'the sound');
  assert.ok(Math.abs(await page.evaluate('jubeTest.sound.gain()') - 0.35) < 1e-6);
  await page.goto(env.url);
  await settled(page, 300);
  assert.strictEqual(await page.evaluate(`document.getElementById('volume').value`), '35');
  await key(page, '1');
  await page.waitFor(`jubeTest.audioState() === 'running'`, 5000, 'the sound');
  assert.ok(Math.abs(await page.evaluate('jubeTest.sound.gain()') - 0.35) < 1e-6);
});

test('Open… of one bank opens it through the editor\'s load; of several copies them in; a name taken gets a free one', async env => {
  const work = path.join(env.dir, 'work.JUB');
  fs.writeFileSync(work, toneBank([1000, 500, 250]));
  // The load dialog's only row, then the pointer away from the panels.
  const ref = reference(env, 'ref', { 'work.JUB': fs.readFileSync(work) },
                        'wait 30\nmove 16 224\nwait 2\nclick 16 224\nwait 10\nmove 100 218\nwait 2\nclick 100 218\nwait 10\n' +
                        'move 600 390\nwait 30\nshot loaded.png\n', []);
  const page = await env.newPage('');
  await settled(page, 300);
  await page.mouse('mouseMoved', ...at(600, 390));
  await openOne(page, work);
  await settled(page);
  assert.strictEqual(differences(await canvas(page), ref.shot('loaded.png')), '', 'the bank as loaded');
  assert.strictEqual(await page.evaluate('document.title'), 'jube - work.JUB');
  assert.strictEqual(await status(page), 'Copied into the editor\'s folder: work.JUB. Opened.');

  const a = path.join(env.dir, 'a.JUB'), b = path.join(env.dir, 'b.JUB');
  fs.writeFileSync(a, toneBank([100]));
  fs.writeFileSync(b, toneBank([200]));
  await openFiles(page, [a, b]);
  assert.strictEqual(await status(page), 'Copied into the editor\'s folder: a.JUB, b.JUB. The load button lists them.');
  assert.strictEqual(await page.evaluate('jubeTest.bankName()'), 'work.JUB');
  // Another demo.JUB: beside the visitor's, which stays as it was.
  const mine = path.join(env.dir, 'mine');
  fs.mkdirSync(mine);
  fs.writeFileSync(path.join(mine, 'demo.JUB'), toneBank([300]));
  await openOne(page, path.join(mine, 'demo.JUB'));
  assert.strictEqual(await status(page), 'Copied into the editor\'s folder: demo.JUB as demo-2.JUB. Opened.');
  assert.strictEqual(await page.evaluate('jubeTest.bankName()'), 'demo-2.JUB');
  assert.ok((await stored(page, 'demo.JUB')).equals(fs.readFileSync(DEMO)));
  assert.ok((await stored(page, 'demo-2.JUB')).equals(toneBank([300])));
  // The same bytes again: the file in the folder serves.
  await openOne(page, work);
  assert.strictEqual(await status(page), 'Already in the editor\'s folder: work.JUB. Opened.');
  assert.deepStrictEqual((await page.evaluate('jubeTest.listFiles()')).map(([n]) => n).sort(),
                         ['a.JUB', 'b.JUB', 'demo-2.JUB', 'demo.JUB', 'work.JUB']);
  // With unsaved changes the page asks first: declined, the bank stays; agreed, the file opens.
  await choose(page, '2', 1300);
  await click(page, 125, 156);
  await click(page, 133, 196);
  await page.waitFor('jubeTest.unsaved()', 5000, 'an unsaved change');
  const asked = [];
  let answer = false;
  env.browser.listeners.push(m => {
    if (m.method !== 'Page.javascriptDialogOpening' || m.sessionId !== page.sessionId) return;
    asked.push([m.params.type, m.params.message]);
    page.send('Page.handleJavaScriptDialog', { accept: answer });
  });
  await openFiles(page, [a]);
  assert.deepStrictEqual(asked, [['confirm', 'The bank work.JUB has unsaved changes. Open a.JUB and drop them?']]);
  assert.strictEqual(await status(page), 'Already in the editor\'s folder: a.JUB. The bank with unsaved changes stays open; the load button lists a.JUB.');
  assert.strictEqual(await page.evaluate('jubeTest.bankName()'), 'work.JUB');
  answer = true;
  await openOne(page, a);
  assert.strictEqual(asked.length, 2);
  assert.strictEqual(await page.evaluate('jubeTest.bankName()'), 'a.JUB');
});

test('the demo bank edited and saved: Download hands over the bank alone, Backup its backup, each what the editor\'s save wrote', async env => {
  // Effect 2, two clicks in the graph, the save dialog's first row (the bank's own name).
  const steps = [['key', '2'], ['click', 125, 156], ['click', 133, 196], ['click', 40, 224], ['click', 100, 259]];
  const script = steps.map(([k, a, b]) => k === 'key' ? `key ${a}\nwait 5` : `move ${a} ${b}\nwait 2\nclick ${a} ${b}\nwait 5`);
  const ref = reference(env, 'ref', { 'demo.JUB': fs.readFileSync(DEMO) }, script.join('\n') + '\nkey ESC\nwait 5\nkey y\n',
                        ['demo.JUB']);
  const saved = ref.file('demo.JUB');
  assert.ok(!saved.equals(fs.readFileSync(DEMO)), 'the edit changed the bank');
  const got = await downloads(env);
  const page = await env.newPage('');
  await settled(page);
  await press(page, 'backup');
  assert.strictEqual(await status(page), 'demo.JUB has no backup yet: saving over a bank file keeps the old one as its backup.');
  const syncs = await page.evaluate('jubeTest.syncs');
  for (const [k, a, b] of steps) {
    if (k === 'key') await key(page, a);
    else await click(page, a, b);
    await sleep(250);
  }
  await page.waitFor(`jubeTest.listFiles().some(([n]) => n === 'demo.BAK')`, 10000, 'the backup of the save');
  for (const [button, file, bytes] of [['download', 'demo.JUB', saved], ['backup', 'demo.BAK', fs.readFileSync(DEMO)]]) {
    const before = got.count();
    await press(page, button);
    await page.waitFor('true');
    const until = Date.now() + 10000;
    while (got.count() === before && Date.now() < until) await sleep(50);
    await sleep(300);
    assert.strictEqual(got.count(), before + 1, 'one file a click');
    assert.strictEqual(await status(page), `Handed ${file} to the browser to download.`);
    assert.ok(fs.readFileSync(path.join(got.dir, file)).equals(bytes), file);
  }
  assert.deepStrictEqual(fs.readdirSync(got.dir).sort(), ['demo.BAK', 'demo.JUB']);
  // The save went to the browser's storage: after a reload the folder holds both.
  await page.waitFor(`jubeTest.syncs > ${syncs}`, 10000, 'the storage written after the save');
  await page.goto(env.url);
  await page.waitFor('jubeTest.ready');
  assert.ok((await stored(page, 'demo.JUB')).equals(saved), 'demo.JUB after a reload');
  assert.ok((await stored(page, 'demo.BAK')).equals(fs.readFileSync(DEMO)), 'demo.BAK after a reload');
});

test('a link carries the saved bank: a fresh profile gets the same bytes and opens it, again a second name; a damaged or oversized link changes nothing', async env => {
  const bank = toneBank([1000, 700]);
  fs.writeFileSync(path.join(env.dir, 'TONES.JUB'), bank);
  const page = await env.newPage('');
  await settled(page, 300);
  await openOne(page, path.join(env.dir, 'TONES.JUB'));
  const shown = await page.evaluate('jubeTest.shown');
  await press(page, 'makelink');
  await page.waitFor(`jubeTest.shown > ${shown}`, 10000, 'the link');
  const link = await page.evaluate(`document.getElementById('link').value`);
  assert.ok(link.startsWith(env.url + '#bank=TONES.JUB&gz='), link);
  assert.ok((await status(page)).startsWith(`The link to TONES.JUB (${link.length} characters) is in the field`), await status(page));
  env.note(`a link to a bank of ${bank.length} bytes: ${link.length} characters`);

  const visitor = await (await env.launch()).newPage(link);
  await settled(visitor, 300);
  const files = () => visitor.evaluate('jubeTest.listFiles().sort()');
  assert.deepStrictEqual(await files(), [['TONES.JUB', bank.length]]);
  assert.ok((await stored(visitor, 'TONES.JUB')).equals(bank));
  assert.strictEqual(await visitor.evaluate('jubeTest.bankName()'), 'TONES.JUB');
  assert.strictEqual(await status(visitor), 'Added TONES.JUB from the link to the editor\'s folder.');
  assert.strictEqual(await visitor.evaluate('location.hash'), '', 'the address keeps no link to add again');
  const follow = async url => {
    const n = await visitor.evaluate('jubeTest.shown');
    await visitor.evaluate(`location.href = ${JSON.stringify(url)}, 1`);
    await visitor.waitFor(`jubeTest.shown > ${n}`, 10000, 'the page\'s word on the link');
  };
  // The same link again.
  const opened = await visitor.evaluate('jubeTest.opened.length');
  await follow(link);
  await visitor.waitFor(`jubeTest.opened.length > ${opened}`, 10000, 'the editor\'s load');
  assert.deepStrictEqual(await files(), [['TONES-2.JUB', bank.length], ['TONES.JUB', bank.length]]);
  assert.ok((await stored(visitor, 'TONES-2.JUB')).equals(bank));
  assert.strictEqual(await visitor.evaluate('jubeTest.bankName()'), 'TONES-2.JUB');
  assert.strictEqual(await status(visitor), 'Added TONES-2.JUB from the link to the editor\'s folder (TONES.JUB was taken). Opened.');
  // Damaged and oversized links.
  const data = link.slice(link.indexOf('&gz=') + 4);
  const flipped = data.slice(0, 40) + (data[40] === 'A' ? 'B' : 'A') + data.slice(41);
  const cases = [
    [link.slice(0, link.indexOf('&gz=') + 4) + flipped, 'damaged'],
    [link.slice(0, link.length - 20), 'damaged'],
    [env.url + '#bank=TONES.JUB&gz=' + 'A'.repeat(300000), 'too large'],
    [env.url + '#bank=..%2Fx.JUB&gz=' + data, 'no name of a bank file'],
  ];
  for (const [url, why] of cases) {
    await follow(url);
    const said = await status(visitor);
    assert.ok(said.startsWith('The link is refused') && said.includes(why), said);
    assert.deepStrictEqual(await files(), [['TONES-2.JUB', bank.length], ['TONES.JUB', bank.length]]);
    assert.strictEqual(await visitor.evaluate('jubeTest.bankName()'), 'TONES-2.JUB');
  }
});

test('an unsaved change marks the tab\'s title and brings the leave-page question; a save clears both', async env => {
  const page = await env.newPage('');
  await settled(page, 300);
  const reload = async () => {
    const dialog = env.browser.event('Page.javascriptDialogOpening', m => m.sessionId === page.sessionId, 3000)
      .then(m => m.params.type, () => null);
    const loaded = env.browser.event('Page.loadEventFired', m => m.sessionId === page.sessionId, 5000).then(() => 'loaded', () => null);
    await page.send('Page.reload');
    const first = await Promise.race([dialog, loaded]);
    if (first === 'beforeunload') await page.send('Page.handleJavaScriptDialog', { accept: false });
    return first;
  };
  assert.strictEqual(await page.evaluate('document.title'), 'jube - demo.JUB');
  // Effect 2, and a stroke on it.
  await choose(page, '2', 200);
  await click(page, 125, 156);
  await click(page, 133, 196);
  await page.waitFor(`document.title === 'jube - demo.JUB*'`, 5000, 'the unsaved mark');
  assert.strictEqual(await reload(), 'beforeunload');
  await sleep(300);
  assert.strictEqual(await page.evaluate('document.title'), 'jube - demo.JUB*', 'the page stayed');
  await click(page, 40, 224);
  await sleep(300);
  await click(page, 100, 259);
  await page.waitFor(`document.title === 'jube - demo.JUB'`, 5000, 'the mark cleared by the save');
  assert.strictEqual(await reload(), 'loaded');
});

test('after one visit the page opens with the network cut off, and can be installed', async env => {
  const page = await env.newPage('');
  await settled(page, 300);
  await page.evaluate('navigator.serviceWorker.ready.then(() => 1)');
  assert.deepStrictEqual((await page.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const first = await canvas(page);
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  env.server.cutOff(true);
  const asked = env.server.requests.length;
  await page.goto(env.url);
  await settled(page);
  assert.strictEqual(env.server.requests.length, asked, 'nothing reached the server');
  assert.strictEqual(await page.evaluate('!!navigator.serviceWorker.controller'), true);
  assert.strictEqual(differences(await canvas(page), first), '', 'the first screen offline');
  await key(page, '1');
  await page.waitFor(`jubeTest.sound.kind() === 'worklet'`, 5000, 'the worklet offline');
});

test('the address\'s words &n, &p and &e are the switches -n, -p and -e', async env => {
  for (const words of [['n'], ['p', 'e']]) {
    const switches = words.map(w => '-' + w);
    const ref = reference(env, 'ref-' + words.join(''), { 'demo.JUB': fs.readFileSync(DEMO) }, 'wait 150\nshot first.png\n',
                          ['demo.JUB', ...switches]);
    const page = await env.newPage('?' + words.join('&'));
    await settled(page);
    assert.deepStrictEqual(await page.evaluate('jubeTest.args'), ['--', 'demo.JUB', ...switches]);
    assert.strictEqual(differences(await canvas(page), ref.shot('first.png')), '', words.join(' '));
  }
});

test('the page\'s Close button asks the quit question and, pressed again, answers it, as the window\'s does', async env => {
  // The question's pointer changes from frame to frame: the page shows one of its frames.
  const frames = 64;
  let script = 'wait 30\nclose\nwait 30\n';
  for (let i = 0; i < frames; ++i) script += `shot q${i}.png\nwait 1\n`;
  const ref = reference(env, 'ref', { 'demo.JUB': fs.readFileSync(DEMO) }, script + 'close\nwait 30\n', ['demo.JUB']);
  const question = [];
  for (let i = 0; i < frames; ++i) question.push(ref.shot(`q${i}.png`));
  const page = await env.newPage('');
  await settled(page);
  const push = () => page.evaluate(`document.getElementById('close').click()`);
  await push();
  await sleep(1000);
  const shown = await canvas(page);
  assert.ok(question.some(q => differences(shown, q) === ''), 'the quit question: ' + differences(shown, question[0]));
  assert.strictEqual(await page.evaluate('jubeTest.ended'), null);
  await push();
  await page.waitFor('jubeTest.ended !== null', 10000, 'the editor\'s end');
  assert.strictEqual(await page.evaluate('jubeTest.ended'), 0);
  assert.strictEqual(await page.evaluate(`document.getElementById('close').textContent`), 'Start again');
});

test('a bank named in the address with no Shift-JIS form ends the editor as on the command line', async env => {
  const name = '\u00A5.JUB';  // the yen sign would become the backslash, a separator
  const r = headless([name], env.dir);
  assert.strictEqual(r.status, 1);
  const page = await env.newPage('?bank=' + encodeURIComponent(name));
  await page.waitFor('jubeTest.ended !== null', 10000, 'the editor\'s end');
  assert.strictEqual(await page.evaluate('jubeTest.ended'), 1);
  const said = await status(page);
  assert.ok(said.includes(r.stderr.trim().replace(/^jube-headless: /, '')), said + ' / ' + r.stderr);
});

// ---- Running them -----------------------------------------------------------

(async () => {
  for (const f of [options.headless, options.chromium, path.join(options.page, 'jube.wasm')])
    if (!fs.existsSync(f)) { console.error('web tests: ' + f + ' is missing'); process.exit(2); }
  const server = await serve(path.resolve(options.page));
  let passed = 0, failed = 0;
  for (const t of tests.filter(t => t.name.includes(options.filter))) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'jube-web-'));
    server.testDir(dir);
    const notes = [];
    let browser = null;
    const others = [];
    const started = Date.now();
    try {
      browser = await Browser.launch(options.chromium, ['--window-size=1400,1000']);
      const env = {
        dir, url: server.url, browser, server,
        note: text => notes.push(text),
        newPage: q => browser.newPage(server.url + q),
        // Another browser with a fresh profile of its own.
        launch: async () => {
          const b = await Browser.launch(options.chromium, ['--window-size=1400,1000']);
          others.push(b);
          return b;
        },
      };
      let timer;
      await Promise.race([t.fn(env), new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error('the test took more than ' + TEST_SECONDS + ' s')), TEST_SECONDS * 1000);
      })]).finally(() => clearTimeout(timer));
      ++passed;
      console.log(`ok ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`FAILED ${t.name}: ${e.stack || e}`);
      const said = browser ? browser.log.split('\n').filter(l => l && !/dbus|Fontconfig/.test(l)) : [];
      if (said.length) console.log('chromium said: ' + said.slice(-10).join('\n'));
    } finally {
      for (const n of notes) console.log('   ' + n);
      for (const b of others) await b.close();
      if (browser) await browser.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  server.close();
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
