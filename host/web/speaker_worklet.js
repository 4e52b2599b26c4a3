'use strict';
// The speaker in the audio thread: plays the speaker renderer's samples as
// the page hands them over (page_sound.js), and asks for more while fewer
// than `low` wait. Samples that wait beyond `fill` and a margin (the page's
// clock ran ahead of the audio device's, or the page stalled and then caught
// up) are dropped, oldest first, so that the delay stays bounded. Each
// message from the page is { first, samples } (a Float32Array, `first` the
// renderer's number of the first), or { capture: true | false } for tests.
class JubeSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.rate = o.rate;
    this.fill = o.fill;
    this.low = o.low;
    this.step = o.rate / sampleRate;  // the renderer's samples a frame
    this.queue = new Float32Array(o.rate);
    this.read = 0;
    this.level = 0;
    this.next = -1;      // the renderer's number of the sample at `read`, -1 before the first
    this.frac = 0;
    this.asked = 0;      // frames since the last request, 0 when none waits
    this.capture = null;
    this.port.onmessage = e => this.take(e.data);
    this.port.postMessage({ want: -1 });
  }

  take(m) {
    if (m.capture !== undefined) {
      if (m.capture) this.capture = { runs: [], samples: [] };
      else {
        this.port.postMessage({ captured: this.capture || { runs: [], samples: [] } });
        this.capture = null;
      }
      return;
    }
    const q = this.queue, n = q.length, s = m.samples;
    if (this.next < 0 || this.level === 0) this.next = m.first - this.level;
    for (let i = 0; i < s.length; ++i) {
      if (this.level === n) this.read = (this.read + 1) % n, --this.level, ++this.next;
      q[(this.read + this.level) % n] = s[i];
      ++this.level;
    }
    if (this.level > this.fill + this.low) this.drop(this.level - this.fill);
    this.asked = 0;
  }

  drop(count) {
    this.read = (this.read + count) % this.queue.length;
    this.level -= count;
    this.next += count;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const q = this.queue, n = q.length, first = this.next;
    let taken;
    if (this.step === 1) {
      taken = Math.min(this.level, out.length);
      for (let i = 0; i < taken; ++i) out[i] = q[(this.read + i) % n];
      out.fill(0, taken);
    } else {
      // Another rate than the renderer's: linear steps between its samples.
      let t = this.frac;
      for (let i = 0; i < out.length; ++i, t += this.step) {
        const k = Math.floor(t);
        if (k + 1 >= this.level) { out[i] = 0; continue; }
        const a = q[(this.read + k) % n], b = q[(this.read + k + 1) % n];
        out[i] = a + (b - a) * (t - k);
      }
      taken = Math.min(Math.floor(t), this.level);
      this.frac = t - Math.floor(t);
    }
    if (taken) this.drop(taken);
    if (this.capture) {
      this.capture.runs.push([first, taken, currentFrame]);
      this.capture.samples.push(out.slice());
    }
    // More is asked for once a request has been answered, or again after a
    // while without an answer.
    if (this.asked) this.asked += out.length;
    if (this.level < this.low && (this.asked === 0 || this.asked > 8 * out.length)) {
      this.asked = 1;
      this.port.postMessage({ want: this.next < 0 ? -1 : this.next + this.fill });
    }
    if (this.capture) this.port.postMessage({ played: [first, taken] });
    return true;
  }
}

registerProcessor('jube-speaker', JubeSpeaker);
