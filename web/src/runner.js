// Runs inputs and checks in the worker, one at a time: a run can be
// stopped, which ends the worker and starts a fresh one, and reports its
// elapsed time to `onTick` while it lasts.
import workerSource from "relalg-worker";

// The worker comes from the script itself, through a blob, so that the page
// works from any web server and from a file on disk alike.
function newWorker() {
  const url = URL.createObjectURL(new Blob([workerSource], { type: "text/javascript" }));
  const worker = new Worker(url);
  URL.revokeObjectURL(url);
  return worker;
}

export class runner {
  constructor(onTick) {
    this.onTick = onTick;
    this.worker = newWorker();
    this.pending = null;
    this.nextId = 1;
  }

  get busy() {
    return this.pending !== null;
  }

  // Runs `input` (a Uint8Array, given up to the worker); resolves with the
  // worker's answer and the elapsed time, or with { stopped: true }.
  run(input, rows) {
    return this.ask({ kind: "run", input, rows }, [input.buffer]);
  }

  // Sends `request` (a request of worker.js, without its id), giving up
  // the buffers `transfer`, and tells `onTick` the elapsed time while it
  // lasts; resolves as run() does.
  ask(request, transfer = [], onTick = this.onTick) {
    if (this.busy) throw new Error("a run is in progress");
    const id = this.nextId++;
    const started = performance.now();
    const timer = setInterval(() => onTick(performance.now() - started), 50);
    return new Promise((resolve) => {
      this.pending = { resolve, timer };
      this.worker.onmessage = (event) => {
        if (event.data.id !== id) return;
        this.finish({ ...event.data, elapsed: performance.now() - started });
      };
      this.worker.onerror = (event) => {
        event.preventDefault();
        this.replaceWorker();
        this.finish({ crashed: event.message || "the worker stopped" });
      };
      this.worker.postMessage({ id, ...request }, transfer);
    });
  }

  stop() {
    if (!this.busy) return;
    this.replaceWorker();
    this.finish({ stopped: true });
  }

  replaceWorker() {
    this.worker.terminate();
    this.worker = newWorker();
  }

  finish(answer) {
    const { resolve, timer } = this.pending;
    clearInterval(timer);
    this.pending = null;
    resolve(answer);
  }
}
