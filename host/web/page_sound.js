'use strict';
// The page's sound: the speaker renderer's samples (from the module, at
// 48,000 Hz) played through an AudioWorklet (speaker_worklet.js), or through
// a ScriptProcessor where the browser has no AudioWorklet, then through a
// GainNode for the volume control. The browser lets sound start only from
// the user's key, click or touch: until then the samples are dropped, but
// for the latest, which wait for it.
const JubeSound = (function () {
  const RATE = 48000;   // the speaker renderer's rate
  // The worklet asks for more when fewer than LOW samples wait, and the
  // machine's time is run on until FILL wait: a key sounds within FILL and
  // the player's ticks, and the page may be LOW late without a gap.
  const FILL = 1152, LOW = 768;
  // The ScriptProcessor's buffer, and what it keeps queued beyond one.
  const BUFFER = 1024, LEAD = 256;

  let advance = () => {};  // (total): the machine's time and the sound on until `total` samples are rendered
  let ctx = null, gain = null, worklet = null, processor = null;
  let rendered = 0;        // the renderer's samples so far
  let volume = 100;        // 0-100, the level after the renderer
  let capture = null;      // what a test records
  let captured = null;     // the worklet's record, when asked for

  // The ScriptProcessor's queue of samples not yet played.
  const sp = { queue: new Float32Array(RATE), read: 0, level: 0, frac: 0 };

  // The audio graph, made when the page opens (suspended until the user's
  // first key, click or touch) so that the worklet's module is loaded by
  // then; `start` lets it play.
  function prepare() {
    if (ctx) return;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    try { ctx = new AC({ sampleRate: RATE, latencyHint: 'interactive' }); } catch (e) {
      try { ctx = new AC(); } catch (e2) { return; }  // no sound, as without Web Audio
    }
    gain = ctx.createGain();
    gain.gain.value = volume / 100;
    gain.connect(ctx.destination);
    if (ctx.audioWorklet && window.AudioWorkletNode) {
      ctx.audioWorklet.addModule('speaker_worklet.js').then(() => {
        worklet = new AudioWorkletNode(ctx, 'jube-speaker', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
          processorOptions: { rate: RATE, fill: FILL, low: LOW },
        });
        worklet.port.onmessage = fromWorklet;
        if (capture) worklet.port.postMessage({ capture: true });
        worklet.connect(gain);
      }).catch(useScriptProcessor);
    } else {
      useScriptProcessor();
    }
  }

  function start() {
    prepare();
    started = true;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }

  function useScriptProcessor() {
    processor = ctx.createScriptProcessor(BUFFER, 0, 1);
    processor.onaudioprocess = play;
    processor.connect(gain);
  }

  function running() { return ctx && ctx.state === 'running' && (worklet || processor); }

  function fromWorklet(e) {
    const m = e.data;
    // The first request: FILL from the oldest sample that waits.
    if (m.want !== undefined) {
      if (running()) advance(m.want >= 0 ? m.want : (pending.length ? pending[0][0] : rendered) + FILL);
    }
    else if (m.played && capture) capture.handed.push([performance.now(), m.played[0], m.played[1]]);
    else if (m.captured && captured) captured(m.captured);
  }

  // Samples of the renderer, `first` the number rendered before them. From
  // the start of the sound until it plays (the worklet's module loads, the
  // device starts) the latest wait here, so that the key that started the
  // sound is heard.
  const pending = [];
  let pendingSize = 0, started = false;
  function sound(samples, first) {
    rendered = first + samples.length;
    if (capture) {
      capture.rendered.push([performance.now(), first, samples.length]);
      capture.samples.push(samples.slice());
    }
    if (!started) return;
    if (!running()) {
      pending.push([first, samples.slice()]);
      pendingSize += samples.length;
      while (pendingSize - pending[0][1].length >= FILL + LOW) pendingSize -= pending.shift()[1].length;
      return;
    }
    while (pending.length) {
      const [f, s] = pending.shift();
      hand(s, f);
    }
    pendingSize = 0;
    hand(samples, first);
  }

  function hand(samples, first) {
    if (worklet) {
      const f = new Float32Array(samples.length);
      for (let i = 0; i < samples.length; ++i) f[i] = samples[i] / 32768;
      worklet.port.postMessage({ first, samples: f }, [f.buffer]);
      return;
    }
    const q = sp.queue, n = q.length;
    for (let i = 0; i < samples.length; ++i) {
      if (sp.level === n) sp.read = (sp.read + 1) % n, --sp.level;  // full: the oldest goes
      q[(sp.read + sp.level) % n] = samples[i] / 32768;
      ++sp.level;
    }
  }

  // The ScriptProcessor's buffer: the machine runs up to now first, so the
  // queue holds everything rendered so far. At most a buffer and a half and
  // the lead stay queued: what is older is dropped.
  function play(e) {
    advance(0);
    const out = e.outputBuffer.getChannelData(0);
    const q = sp.queue, n = q.length;
    const step = RATE / ctx.sampleRate;
    const want = Math.ceil(out.length * step);
    if (sp.level > want + LEAD + BUFFER / 2) {
      const drop = sp.level - (want + LEAD);
      sp.read = (sp.read + drop) % n;
      sp.level -= drop;
    }
    const firstIndex = rendered - sp.level;
    let taken;
    if (step === 1) {
      taken = Math.min(sp.level, out.length);
      for (let i = 0; i < taken; ++i) out[i] = q[(sp.read + i) % n];
      out.fill(0, taken);
    } else {
      let t = sp.frac;
      for (let i = 0; i < out.length; ++i, t += step) {
        const k = Math.floor(t);
        if (k + 1 >= sp.level) { out[i] = 0; continue; }
        const a = q[(sp.read + k) % n], b = q[(sp.read + k + 1) % n];
        out[i] = a + (b - a) * (t - k);
      }
      taken = Math.min(Math.floor(t), sp.level);
      sp.frac = t - Math.floor(t);
    }
    sp.read = (sp.read + taken) % n;
    sp.level -= taken;
    if (capture && taken) capture.handed.push([performance.now(), firstIndex, taken]);
  }

  function setVolume(v) {
    volume = Math.min(100, Math.max(0, Math.round(v)));
    if (gain) gain.gain.value = volume / 100;
  }

  function base64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function int16(parts) {
    const all = new Int16Array(parts.reduce((n, s) => n + s.length, 0));
    let at = 0;
    for (const s of parts) all.set(s, at), at += s.length;
    return all;
  }

  // For tests: the keys' times, the renderer's output with the times it was
  // rendered and handed on (played by the worklet, or put in a
  // ScriptProcessor's buffer), and what the worklet played, quantum by
  // quantum ([the renderer's number of its first sample, how many, the
  // audio frame]), its samples as 16-bit values.
  const test = {
    kind() { return worklet ? 'worklet' : processor ? 'script' : 'none'; },
    state() { return ctx ? ctx.state : 'none'; },
    gain() { return gain ? gain.gain.value : null; },
    startCapture() {
      capture = { keys: [], rendered: [], handed: [], samples: [] };
      if (worklet) worklet.port.postMessage({ capture: true });
    },
    key() { if (capture) capture.keys.push(performance.now()); },
    async stopCapture() {
      const c = capture;
      capture = null;
      let played = null;
      if (worklet) {
        const got = new Promise(resolve => { captured = resolve; });
        worklet.port.postMessage({ capture: false });
        const w = await got;
        captured = null;
        const out = new Int16Array(w.samples.reduce((n, s) => n + s.length, 0));
        let at = 0;
        for (const s of w.samples) for (let i = 0; i < s.length; ++i) out[at++] = Math.round(s[i] * 32768);
        played = { runs: w.runs, samples: base64(new Uint8Array(out.buffer)) };
      }
      return { keys: c.keys, rendered: c.rendered, handed: c.handed, played,
               first: c.rendered.length ? c.rendered[0][1] : 0,
               samples: base64(new Uint8Array(int16(c.samples).buffer)) };
    },
  };

  return {
    prepare, start, sound, setVolume, test,
    // `fn(total)` runs the machine's time on until `total` samples are rendered (0: up to now).
    feed(fn) { advance = fn; },
  };
})();
