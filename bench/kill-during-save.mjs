// Many rounds of kill -9 of the program and its web processes during
// write_file, force_save_file and the store's save; prints what it found.
// Run: ROUNDS=100 CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/kill-during-save.mjs
import { killDuringSave } from '../tests/e2e/kill-during-save.mjs';

const rounds = Number(process.env.ROUNDS ?? 100);
const started = Date.now();
const { faults, tally } = await killDuringSave({
  rounds,
  log: (line, t, n) => {
    if (/\/\d+$/.test(line) && Number(line.split(' ')[1].split('/')[0]) % 10 === 0) console.log(line, JSON.stringify(t), `${n} faults`);
  },
});
console.log(`${rounds} rounds (${rounds * 3} files killed mid-save) in ${Math.round((Date.now() - started) / 1000)} s`);
console.log(`new version found: ${JSON.stringify(tally)}; damaged, emptied or lost: ${faults.length}`);
for (const f of faults) console.log(f);
process.exit(faults.length ? 1 : 0);
