// A process and all its descendants, read from /proc: their memory and CPU.
import fs from 'node:fs';

const statFields = (pid) => {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
};

/** The pid and those of every process under it. */
export function treePids(rootPid) {
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const ppid = Number(statFields(pid)[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(pid));
    } catch {
      // gone
    }
  }
  const pids = [];
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    pids.push(pid);
    stack.push(...(children.get(pid) ?? []));
  }
  return pids;
}

/** Resident memory of the tree (PSS, so shared pages count once), in KiB. */
export function treeMemoryKiB(rootPid) {
  let total = 0;
  for (const pid of treePids(rootPid)) {
    try {
      const roll = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      total += Number(/^Pss:\s+(\d+)/m.exec(roll)?.[1] ?? 0);
    } catch {
      // gone or not ours
    }
  }
  return total;
}

/** CPU time the tree's live processes have used, user and system, in ms (clock ticks of 10 ms). */
export function treeCpuMs(rootPid) {
  let ticks = 0;
  for (const pid of treePids(rootPid)) {
    try {
      const f = statFields(pid);
      ticks += Number(f[11]) + Number(f[12]);
    } catch {
      // gone
    }
  }
  return ticks * 10;
}
