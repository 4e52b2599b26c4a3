'use strict';
// The page in headless Chromium against jube-headless: the first screen, a
// scripted session's screenshot and state, a key's tone, and a bank opened
// from disk, edited, saved and downloaded.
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

// ---- Helpers ---------------------------------------------------------------

function headless(args, cwd) {
  const r = spawnSync(options.headless, args, { cwd, encoding: 'utf8', timeout: 60000 });
  if (r.error) throw r.error;
  return r;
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

// Copies files from the disk into the editor's folder through the Open… button's file input.
async function openFiles(page, files) {
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#files' });
  const syncs = await page.evaluate('jubeTest.syncs');
  await page.send('DOM.setFileInputFiles', { nodeId, files });
  await page.waitFor(`jubeTest.syncs > ${syncs}`, 10000, 'the storage written after Open…');
}

async function key(page, k) {
  const code = /^[a-z]$/.test(k) ? 'Key' + k.toUpperCase() : /^[0-9]$/.test(k) ? 'Digit' + k : k;
  const named = { Escape: 27, Enter: 13 };
  await page.key({ key: k, code, text: k.length === 1 ? k : undefined,
                   keyCode: named[k] || k.toUpperCase().charCodeAt(0) });
}

// A click at a screen pixel, on the canvas at scale 2, as a user's mouse does it.
async function click(page, x, y) {
  await page.mouse('mouseMoved', 2 * x + 1, 2 * y + 1);
  await sleep(60);
  await page.mouse('mousePressed', 2 * x + 1, 2 * y + 1);
  await sleep(60);
  await page.mouse('mouseReleased', 2 * x + 1, 2 * y + 1);
  await sleep(60);
}

// A bank of effects, each 255 values of one frequency.
function toneBank(freqs) {
  let text = ';\r\n; tones\r\n;\r\n;\r\n;\r\n';
  freqs.forEach((f, e) => {
    text += ';\r\n; No.' + (e + 1) + '\r\n;\r\n';
    for (let i = 0; i < 255; ++i) text += f + '\r\n';
    text += '0\r\n\r\n';
  });
  return text;
}

// ---- Tests -----------------------------------------------------------------

const tests = [];
function test(name, fn) { tests.push({ name, fn }); }

test('the first screen is the headless host\'s, at scale 2 in the top left corner, the buttons below', async env => {
  const r = headless(['--limit', '150', '--shot', 'first.png'], env.dir);
  assert.strictEqual(r.status, 124, r.stderr);
  const want = decode(fs.readFileSync(path.join(env.dir, 'first.png')));
  const page = await env.newPage('');
  await settled(page);
  assert.strictEqual(differences(await canvas(page), want.rgb), '', 'the canvas');
  // What the browser shows: each screen pixel as 2 x 2 pixels from (0, 0).
  const shown = decode(await page.screenshot());
  const scaled = Buffer.alloc(1280 * 800 * 3);
  for (let y = 0; y < 800; ++y)
    for (let x = 0; x < 1280; ++x)
      shown.rgb.copy(scaled, (y * 1280 + x) * 3, (y * shown.width + x) * 3, (y * shown.width + x) * 3 + 3);
  const doubled = Buffer.alloc(1280 * 800 * 3);
  for (let y = 0; y < 800; ++y)
    for (let x = 0; x < 1280; ++x)
      want.rgb.copy(doubled, (y * 1280 + x) * 3, ((y >> 1) * W + (x >> 1)) * 3, ((y >> 1) * W + (x >> 1)) * 3 + 3);
  assert.strictEqual(differences(scaled, doubled, 1280), '', 'the page as shown');
  const layout = await page.evaluate(`(() => {
    const c = document.getElementById('screen').getBoundingClientRect();
    const b = document.getElementById('bar').getBoundingClientRect();
    return [c.left, c.top, c.width, c.height, b.top];
  })()`);
  assert.deepStrictEqual(layout.slice(0, 4), [0, 0, 1280, 800]);
  assert.ok(layout[4] >= 800, 'the buttons stand below the canvas');
  const presents = await page.evaluate('jubeTest.presents');
  env.note(`first screen drawn ${presents[presents.length - 1].toFixed(0)} ms after the page was asked for`);
});

test('a scripted session gives the headless host\'s screenshots and state, with a bank named in Japanese', async env => {
  const name = '効果音.JUB';
  fs.copyFileSync(path.join(ROOT, 'examples', 'demo.JUB'), path.join(env.dir, name));
  const script = ['key 2', 'wait 5', 'click 125 156', 'wait 3', 'click 133 196', 'wait 3', 'hold shift',
                  'click 180 120', 'release shift', 'wait 3', 'key 4', 'wait 3', 'move 600 30', 'wait 2',
                  'shot mid.png', 'key 3', 'wait 10', ''].join('\n');
  fs.writeFileSync(path.join(env.dir, 'session.txt'), script);
  const r = headless(['--script', 'session.txt', '--shot', 'end.png', '--state', 'end.json', '--limit', '300', name],
                     env.dir);
  assert.strictEqual(r.status, 124, r.stderr);
  const page = await env.newPage('');
  await page.waitFor('jubeTest.ready');
  await openFiles(page, [path.join(env.dir, name)]);
  await page.goto(env.url + '?script=test/session.txt&limit=300&bank=' + encodeURIComponent(name));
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

test('a key plays its effect: the renderer\'s output holds the tone, started within two buffers and the player\'s ticks', async env => {
  fs.writeFileSync(path.join(env.dir, 'TONES.JUB'), toneBank([1000]));
  const page = await env.newPage('');
  await page.waitFor('jubeTest.ready');
  await openFiles(page, [path.join(env.dir, 'TONES.JUB')]);
  await page.goto(env.url + '?bank=TONES.JUB');
  await settled(page);
  assert.strictEqual(await page.evaluate('jubeTest.audioState()'), 'none', 'no sound before a key');
  await page.evaluate('jubeTest.startCapture()');
  await sleep(300);
  await key(page, '1');
  await sleep(1800);
  const c = await page.evaluate('jubeTest.stopCapture()');
  const audioState = await page.evaluate('jubeTest.audioState()');
  assert.strictEqual(audioState, 'running', 'the key started the sound');
  const raw = Buffer.from(c.samples, 'base64');
  const s = new Int16Array(raw.buffer, raw.byteOffset, raw.length / 2);
  let first = -1, last = -1;
  for (let i = 0; i < s.length; ++i) if (Math.abs(s[i]) > 2000) { if (first < 0) first = i; last = i; }
  assert.ok(first >= 0, 'nothing sounded');
  const seconds = (last - first) / RATE;
  let crossings = 0;
  for (let i = first + 1; i <= last; ++i) crossings += (s[i - 1] < 0) !== (s[i] < 0);
  const hz = crossings / 2 / seconds;
  assert.ok(Math.abs(seconds - 1.275) < 0.03, `the effect lasted ${seconds.toFixed(3)} s, not 1.275`);
  assert.ok(Math.abs(hz - 1000) < 10, `the tone was ${hz.toFixed(1)} Hz, not 1000`);
  // When the tone's first sample was rendered and handed to Web Audio.
  const onset = c.first + first;
  const at = list => { const e = list.find(([, f, n]) => onset < f + n); return e ? e[0] : NaN; };
  const rendered = at(c.rendered) - c.keys[0], handed = at(c.handed) - c.keys[0];
  const bound = 2 * BUFFER / RATE * 1000 + PLAYER_TICKS_MS;
  env.note(`key to the tone's first sample: rendered ${rendered.toFixed(1)} ms, handed to Web Audio ${handed.toFixed(1)} ms (bound ${bound.toFixed(1)})`);
  assert.ok(handed >= 0 && handed <= bound, `the tone reached Web Audio ${handed.toFixed(1)} ms after the key`);
});

test('a bank opened from disk, loaded, edited, saved and downloaded holds what the editor\'s save writes', async env => {
  const demo = path.join(ROOT, 'examples', 'demo.JUB');
  const ref = path.join(env.dir, 'ref');
  fs.mkdirSync(ref);
  fs.copyFileSync(demo, path.join(ref, 'demo.JUB'));
  // The load dialog's first row, effect 2, two clicks in the graph, the save
  // dialog's first row (the bank's own name).
  const steps = [['click', 16, 224], ['click', 100, 218], ['key', '2'], ['click', 125, 156], ['click', 133, 196],
                 ['click', 40, 224], ['click', 100, 259]];
  const script = steps.map(([k, a, b]) => k === 'key' ? `key ${a}\nwait 5` : `move ${a} ${b}\nwait 2\nclick ${a} ${b}\nwait 5`);
  fs.writeFileSync(path.join(ref, 'edit.txt'), script.join('\n') + '\nkey ESC\nwait 5\nkey y\n');
  const r = headless(['--script', 'edit.txt'], ref);
  assert.strictEqual(r.status, 0, r.stderr);

  const downloads = path.join(env.dir, 'downloads');
  fs.mkdirSync(downloads);
  await env.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const page = await env.newPage('');
  await settled(page);
  await openFiles(page, [demo]);
  const syncs = await page.evaluate('jubeTest.syncs');
  for (const [k, a, b] of steps) {
    if (k === 'key') await key(page, a);
    else await click(page, a, b);
    await sleep(250);
  }
  await page.waitFor(`jubeTest.listFiles().some(([n]) => n === 'demo.BAK')`, 10000, 'the backup of the save');
  const done = new Set();
  const finished = new Promise(resolve => {
    const l = msg => {
      if (msg.method === 'Browser.downloadProgress' && msg.params.state === 'completed') done.add(msg.params.guid);
      if (done.size === 2) { env.browser.off(l); resolve(); }
    };
    env.browser.listeners.push(l);
  });
  const bar = await page.evaluate(`(() => { const r = document.getElementById('download').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await page.mouse('mouseMoved', bar[0], bar[1]);
  await page.mouse('mousePressed', bar[0], bar[1]);
  await page.mouse('mouseReleased', bar[0], bar[1]);
  await Promise.race([finished, sleep(10000)]);
  assert.deepStrictEqual(fs.readdirSync(downloads).sort(), ['demo.BAK', 'demo.JUB']);
  assert.ok(fs.readFileSync(path.join(downloads, 'demo.JUB')).equals(fs.readFileSync(path.join(ref, 'demo.JUB'))),
            'the downloaded bank is the one the headless host saved');
  assert.ok(!fs.readFileSync(demo).equals(fs.readFileSync(path.join(ref, 'demo.JUB'))), 'the edit changed the bank');
  assert.ok(fs.readFileSync(path.join(downloads, 'demo.BAK')).equals(fs.readFileSync(demo)), 'the backup is the bank as opened');
  // The save went to the browser's storage: after a reload the folder holds both.
  await page.waitFor(`jubeTest.syncs > ${syncs}`, 10000, 'the storage written after the save');
  await page.goto(env.url);
  await page.waitFor('jubeTest.ready');
  const stored = n => page.evaluate(`jubeTest.readFile('/banks/${n}')`).then(b => Buffer.from(b || '', 'base64'));
  assert.ok((await stored('demo.JUB')).equals(fs.readFileSync(path.join(ref, 'demo.JUB'))), 'demo.JUB after a reload');
  assert.ok((await stored('demo.BAK')).equals(fs.readFileSync(demo)), 'demo.BAK after a reload');
});

test('the page\'s Close button asks the quit question and, pressed again, answers it, as the window\'s does', async env => {
  // The question's pointer changes from frame to frame: the page shows one of its frames.
  const frames = 64;
  let script = 'wait 30\nclose\nwait 30\n';
  for (let i = 0; i < frames; ++i) script += `shot q${i}.png\nwait 1\n`;
  fs.writeFileSync(path.join(env.dir, 'close.txt'), script + 'close\nwait 30\n');
  const r = headless(['--script', 'close.txt'], env.dir);
  assert.strictEqual(r.status, 0, r.stderr);
  const question = [];
  for (let i = 0; i < frames; ++i) question.push(decode(fs.readFileSync(path.join(env.dir, `q${i}.png`))).rgb);
  const page = await env.newPage('');
  await settled(page);
  const press = () => page.evaluate(`document.getElementById('close').click()`);
  await press();
  await sleep(1000);
  const shown = await canvas(page);
  assert.ok(question.some(q => differences(shown, q) === ''), 'the quit question: ' + differences(shown, question[0]));
  assert.strictEqual(await page.evaluate('jubeTest.ended'), null);
  await press();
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
  const said = await page.evaluate(`document.getElementById('status').textContent`);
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
    const started = Date.now();
    try {
      browser = await Browser.launch(options.chromium, ['--window-size=1400,1000']);
      const pages = [];
      const env = {
        dir, url: server.url, browser,
        note: text => notes.push(text),
        newPage: async q => { const p = await browser.newPage(server.url + q); pages.push(p); return p; },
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
      if (browser) await browser.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  server.close();
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
