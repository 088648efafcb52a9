// Plays the stereo chunks the page mixes from the lobby, in order; silence when
// none is queued (the page keeps about a tenth of a second ahead).
class LobbySound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;
    this.played = 0;
    this.port.onmessage = (event) => this.queue.push(event.data);
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; ++i) {
      const chunk = this.queue[0];
      if (!chunk) {
        left[i] = 0;
        if (right) right[i] = 0;
        continue;
      }
      left[i] = chunk[this.offset];
      if (right) right[i] = chunk[this.offset + 1];
      this.offset += 2;
      if (this.offset >= chunk.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    this.played += left.length;
    return true;
  }
}
registerProcessor('lobby-sound', LobbySound);
