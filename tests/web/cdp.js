'use strict';
// Headless Chromium through the DevTools protocol on a pipe (no packages
// needed): start it, open pages, evaluate, type and click as a user's input.
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--remote-debugging-pipe',
  // Timers of a page that is not in front are not slowed.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

class Browser {
  // A new Chromium with a new empty profile; `extraFlags` for it alone.
  static async launch(executable, extraFlags = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'jube-web-profile-'));
    const flags = FLAGS.concat(['--user-data-dir=' + profile], extraFlags);
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    const child = spawn(executable, flags.concat(['about:blank']), { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(child, profile);
    child.stderr.on('data', d => { b.log += d.toString(); if (b.log.length > 100000) b.log = b.log.slice(-50000); });
    try {
      await b.send('Target.setDiscoverTargets', { discover: true });
    } catch (e) {
      await b.close();
      throw e;
    }
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.log = '';
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.buffer = '';
    this.exited = new Promise(resolve => child.on('exit', code => {
      // Nothing more will answer: every call still waiting fails.
      for (const { reject, method } of this.pending.values()) reject(new Error(method + ': chromium exited (' + code + ')'));
      this.pending.clear();
      resolve(code);
    }));
    // A browser that is gone shows as its exit; the pipes' errors say no more.
    child.on('error', e => { this.log += String(e); });
    child.stdio[3].on('error', () => {});
    child.stdio[4].on('error', () => {});
    child.stdio[4].on('data', chunk => {
      this.buffer += chunk.toString();
      let end;
      while ((end = this.buffer.indexOf('\0')) >= 0) {
        const msg = JSON.parse(this.buffer.slice(0, end));
        this.buffer = this.buffer.slice(end + 1);
        this.dispatch(msg);
      }
    });
  }

  dispatch(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { resolve, reject, method } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) reject(new Error(method + ': ' + msg.error.message));
      else resolve(msg.result);
      return;
    }
    for (const l of this.listeners.slice()) l(msg);
  }

  send(method, params = {}, sessionId) {
    if (this.child.exitCode !== null || this.child.signalCode !== null)
      return Promise.reject(new Error(method + ': chromium is not running'));
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  // Waits for an event that `match` accepts.
  event(method, match = () => true, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { this.off(l); reject(new Error('no ' + method + ' in ' + timeoutMs + ' ms')); }, timeoutMs);
      const l = msg => {
        if (msg.method === method && match(msg)) {
          clearTimeout(timer);
          this.off(l);
          resolve(msg);
        }
      };
      this.listeners.push(l);
    });
  }

  off(l) { this.listeners = this.listeners.filter(x => x !== l); }

  async newPage(url) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    if (url) await page.goto(url);
    return page;
  }

  // The process ids of the browser and all its children (for CPU figures).
  processIds() {
    const ids = [this.child.pid];
    for (let i = 0; i < ids.length; ++i) {
      let kids = '';
      try { kids = fs.readFileSync(`/proc/${ids[i]}/task/${ids[i]}/children`, 'utf8'); } catch (e) { continue; }
      for (const k of kids.split(/\s+/).filter(Boolean)) ids.push(Number(k));
    }
    return ids;
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise(r => setTimeout(r, 3000))]); } catch (e) { /* gone */ }
    const t = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(t);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];
    browser.listeners.push(msg => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled')
        this.console.push(msg.params.args.map(a => a.value !== undefined ? a.value : a.description).join(' '));
      if (msg.method === 'Runtime.exceptionThrown') this.console.push('exception: ' + JSON.stringify(msg.params.exceptionDetails));
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async goto(url) {
    const loaded = this.browser.event('Page.loadEventFired', m => m.sessionId === this.sessionId);
    await this.send('Page.navigate', { url });
    await loaded;
  }

  // The value of an expression in the page (a promise is awaited).
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error('in the page: ' + (r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text));
    return r.result.value;
  }

  // Waits until an expression is true in the page.
  async waitFor(expression, timeoutMs = 30000, what = expression) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.evaluate(expression);
      if (v) return v;
      if (Date.now() > until) throw new Error('timed out waiting for ' + what);
      await sleep(20);
    }
  }

  // A key as the user types it: down (with its text) and up.
  async key(k) {
    const base = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode || 0, modifiers: k.modifiers || 0 };
    await this.send('Input.dispatchKeyEvent', Object.assign({ type: k.text ? 'keyDown' : 'rawKeyDown', text: k.text }, base));
    await this.send('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, base));
  }

  // A mouse event; a movement carries the buttons held, as the browser's own do.
  async mouse(type, x, y, button = 'left') {
    const bit = button === 'left' ? 1 : button === 'right' ? 2 : 0;
    if (type === 'mousePressed') this.held |= bit;
    if (type === 'mouseReleased') this.held &= ~bit;
    const held = this.held || 0;
    await this.send('Input.dispatchMouseEvent', {
      type, x, y, clickCount: type === 'mouseMoved' ? 0 : 1, buttons: held,
      button: type === 'mouseMoved' ? (held & 1 ? 'left' : held & 2 ? 'right' : 'none') : button });
  }

  async click(x, y) {
    await this.mouse('mouseMoved', x, y);
    await this.mouse('mousePressed', x, y);
    await this.mouse('mouseReleased', x, y);
  }

  async screenshot() {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(r.data, 'base64');
  }
}

function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }

module.exports = { Browser, Page, sleep };
