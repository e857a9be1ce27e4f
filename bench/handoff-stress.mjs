// The long run of the hand-off stress (second launches while dialogs, tabs
// and windows come and go), for AddressSanitizer builds and G_DEBUG:
//   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
//     -DCMAKE_CXX_FLAGS=-fsanitize=address -DCMAKE_C_FLAGS=-fsanitize=address \
//     -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address && cmake --build build-asan --target calvenor2
//   ASAN_OPTIONS=detect_leaks=0 CALVENOR_BIN=build-asan/calvenor2 \
//     ROUNDS=1000 SEED=15 tests/e2e/run-one.sh bench/handoff-stress.mjs
import { stressHandoff } from '../tests/e2e/handoff-stress.mjs';

const rounds = Number(process.env.ROUNDS ?? 1000);
const seed = Number(process.env.SEED ?? 15);
const started = Date.now();
const { log, exitCode, counts } = await stressHandoff({
  rounds,
  seed,
  env: { G_DEBUG: 'fatal-criticals' },
  log: (line, c) => console.log(line, JSON.stringify(c)),
});
const bad = log.split('\n').filter((l) => /CRITICAL|AddressSanitizer|ERROR: |Segmentation/.test(l));
console.log(`${rounds} steps in ${Math.round((Date.now() - started) / 1000)} s: ${JSON.stringify(counts)}; exit code ${exitCode}`);
for (const l of bad) console.log(l);
process.exit(bad.length || exitCode !== 0 ? 1 : 0);
