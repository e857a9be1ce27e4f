// The client of the X probe (xprobe.c): one command a line, one answer a line.
import { spawn } from 'node:child_process';
import readline from 'node:readline';

export class Probe {
  constructor(bin) {
    this.proc = spawn(bin, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.lines = [];
    this.waiters = [];
    readline.createInterface({ input: this.proc.stdout }).on('line', (l) => {
      const w = this.waiters.shift();
      if (w) w.resolve(l);
      else this.lines.push(l);
    });
    // A probe that dies fails the question waiting on it instead of leaving it open.
    const fail = (why) => {
      for (const w of this.waiters.splice(0)) w.reject(new Error(`X probe: ${why}`));
    };
    this.proc.on('error', (e) => fail(e.message));
    this.proc.on('exit', (code, sig) => fail(`exited (${code ?? sig})`));
  }
  next() {
    return this.lines.length ? Promise.resolve(this.lines.shift()) : new Promise((resolve, reject) => this.waiters.push({ resolve, reject }));
  }
  async ask(cmd) {
    this.proc.stdin.write(cmd + '\n');
    const reply = await this.next();
    if (process.env.XPROBE_TRACE) console.error(`xprobe: ${cmd} -> ${reply}`);
    return reply;
  }
  end() {
    this.proc.stdin.end();
  }
}
