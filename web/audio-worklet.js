// audio-worklet.js -- the game's sound on the audio thread: plays the blocks of samples the
// page mixes ahead (interleaved stereo, posted to its port) and tells the page, every eight
// render quanta, how many frames it has played by then (and on what audio time) and how often
// it ran dry, so that the page keeps it far enough ahead to ride out a stall of its own thread.
'use strict';

class YataiFeed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.at = 0;  // frames of the first block played
    this.played = 0;
    this.underruns = 0;
    this.fed = false;  // nothing is missing before the first block
    this.quanta = 0;
    this.port.onmessage = (e) => {
      this.queue.push(e.data);
      this.fed = true;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0], right = out[1] || out[0], n = left.length;
    let i = 0;
    while (i < n && this.queue.length > 0) {
      const block = this.queue[0];
      const take = Math.min(n - i, block.length / 2 - this.at);
      for (let k = 0; k < take; k++) {
        left[i + k] = block[2 * (this.at + k)];
        right[i + k] = block[2 * (this.at + k) + 1];
      }
      i += take;
      this.at += take;
      if (2 * this.at >= block.length) {
        this.queue.shift();
        this.at = 0;
      }
    }
    this.played += i;
    if (i < n && this.fed) this.underruns++;  // the rest of the quantum stays silent
    if (++this.quanta % 8 === 0) {
      this.port.postMessage({played: this.played, time: currentTime + n / sampleRate, underruns: this.underruns});
    }
    return true;
  }
}

registerProcessor('yatai-feed', YataiFeed);
