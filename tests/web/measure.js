'use strict';
// The page's figures for the README: the module's size compressed, the time
// from asking for the page to its first screen (a fresh profile, and a
// visit served by the offline copy), and the CPU that Chromium's processes
// take while the editor is open and idle, before the sound has started and
// after a key started it (through the AudioWorklet, and through the
// ScriptProcessor of a browser without one). A measurement, not a test.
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
  const wasm = gzipped('jube.wasm'), js = gzipped('jube.js');
  const own = ['index.html', 'page.js', 'page_sound.js', 'page_folder.js', 'speaker_worklet.js', 'sw.js', 'manifest.webmanifest'];
  const size = f => fs.statSync(path.join(options.page, f)).size;
  console.log(`module: jube.wasm ${size('jube.wasm')} bytes, gzip -9 ${wasm}; jube.js gzip -9 ${js}; ` +
              `the page's own files gzip -9 ${own.reduce((n, f) => n + gzipped(f), 0)}; ` +
              `jube.BFT ${size('jube.BFT')}, demo.JUB ${size('demo.JUB')}, icons ${size('jube-192.png') + size('jube-512.png')}`);
  const times = [];
  for (let i = 0; i < Number(options.loads); ++i) {
    const b = await Browser.launch(options.chromium, ['--window-size=1400,1000']);
    const p = await b.newPage(server.url);
    times.push(await settled(p));
    await b.close();
  }
  const median = t => {
    t.sort((x, y) => x - y);
    return `median ${t[t.length >> 1].toFixed(0)} ms, from ${t[0].toFixed(0)} to ${t[t.length - 1].toFixed(0)}`;
  };
  console.log(`first screen after asking for the page (fresh profile, ${times.length} loads): ${median(times)}`);
  {
    const b = await Browser.launch(options.chromium, ['--window-size=1400,1000']);
    const p = await b.newPage(server.url);
    await settled(p);
    await p.evaluate('navigator.serviceWorker.ready.then(() => 1)');
    const again = [];
    for (let i = 0; i < Number(options.loads); ++i) {
      await p.goto(server.url);
      again.push(await settled(p));
    }
    console.log(`first screen on a visit after the first (the offline copy, ${again.length} loads): ${median(again)}`);
    await b.close();
  }

  const seconds = Number(options.seconds);
  for (const [kind, hide] of [['AudioWorklet', ''], ['ScriptProcessor', 'delete window.AudioWorkletNode;']]) {
    const b = await Browser.launch(options.chromium, ['--window-size=1400,1000']);
    const p = await b.newPage('');
    if (hide) await p.send('Page.addScriptToEvaluateOnNewDocument', { source: hide });
    await p.goto(server.url);
    await settled(p);
    if (!hide) console.log(`idle, no sound yet, ${seconds} s: ${percent(await idleCpu(b, seconds))} of one core`);
    await p.key({ key: 'z', code: 'KeyZ', text: 'z', keyCode: 90 });
    await p.waitFor(`jubeTest.audioState() === 'running'`, 5000);
    await sleep(1000);
    console.log(`idle, sound running through the ${kind}, ${seconds} s: ${percent(await idleCpu(b, seconds))} of one core`);
    await b.close();
  }
  server.close();
})().catch(e => { console.error(e); process.exit(1); });
