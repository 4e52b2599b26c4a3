'use strict';
// The page's figures for the README: the module's size compressed, the time
// from asking for the page to its first screen, and the CPU that Chromium's
// processes take while the editor is open and idle, before the sound has
// started and after a key started it. A measurement, not a test.
//   node tests/web/measure.js [--page build-web] [--chromium /usr/bin/chromium] [--seconds 10] [--loads 5]
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { Browser, sleep } = require('./cdp');
const { serve } = require('./server');

const ROOT = path.resolve(__dirname, '..', '..');
const options = { page: path.join(ROOT, 'build-web'), chromium: '/usr/bin/chromium', seconds: '10', loads: '5' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const TICKS = 100;  // clock ticks a second of /proc/PID/stat

function gzipped(file) {
  return zlib.gzipSync(fs.readFileSync(path.join(options.page, file)), { level: 9 }).length;
}

// CPU seconds used so far by each process, by its kind (browser, renderer, gpu-process, utility).
function cpu(browser) {
  const byKind = {};
  for (const pid of browser.processIds()) {
    let stat, cmd;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch (e) { continue; }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const m = /--type=([a-z-]+)/.exec(cmd);
    const kind = m ? m[1] : 'browser';
    byKind[kind] = (byKind[kind] || 0) + (Number(f[11]) + Number(f[12])) / TICKS;
  }
  return byKind;
}

async function idleCpu(browser, seconds) {
  const a = cpu(browser);
  await sleep(seconds * 1000);
  const b = cpu(browser);
  const out = {};
  let total = 0;
  for (const k of Object.keys(b)) {
    out[k] = (b[k] - (a[k] || 0)) / seconds * 100;
    total += out[k];
  }
  out.total = total;
  return out;
}

function percent(o) {
  return Object.entries(o).map(([k, v]) => `${k} ${v.toFixed(1)} %`).join(', ');
}

async function settled(page) {
  await page.waitFor('jubeTest.presents.length > 0', 30000);
  for (;;) {
    const quiet = await page.evaluate('performance.now() - jubeTest.presents[jubeTest.presents.length - 1]');
    if (quiet >= 1000) return page.evaluate('jubeTest.presents[jubeTest.presents.length - 1]');
    await sleep(1000 - quiet + 10);
  }
}

(async () => {
  const server = await serve(path.resolve(options.page));
  const wasm = gzipped('jube.wasm'), js = gzipped('jube.js'), page = gzipped('page.js') + gzipped('index.html');
  console.log(`module: jube.wasm ${fs.statSync(path.join(options.page, 'jube.wasm')).size} bytes, ` +
              `gzip -9 ${wasm}; jube.js gzip -9 ${js}; page.js and index.html ${page}; ` +
              `jube.BFT ${fs.statSync(path.join(options.page, 'jube.BFT')).size}`);
  const times = [];
  for (let i = 0; i < Number(options.loads); ++i) {
    const b = await Browser.launch(options.chromium, ['--window-size=1400,1000']);
    const p = await b.newPage(server.url);
    times.push(await settled(p));
    await b.close();
  }
  times.sort((x, y) => x - y);
  console.log(`first screen after asking for the page (fresh profile, ${times.length} loads): median ` +
              `${times[times.length >> 1].toFixed(0)} ms, from ${times[0].toFixed(0)} to ${times[times.length - 1].toFixed(0)}`);

  const b = await Browser.launch(options.chromium, ['--window-size=1400,1000']);
  const p = await b.newPage(server.url);
  await settled(p);
  const seconds = Number(options.seconds);
  console.log(`idle, no sound yet, ${seconds} s: ${percent(await idleCpu(b, seconds))} of one core`);
  await p.key({ key: '1', code: 'Digit1', text: '1', keyCode: 49 });
  await p.waitFor(`jubeTest.audioState() === 'running'`, 5000);
  await sleep(1000);
  console.log(`idle, sound running, ${seconds} s: ${percent(await idleCpu(b, seconds))} of one core`);
  await b.close();
  server.close();
})().catch(e => { console.error(e); process.exit(1); });
