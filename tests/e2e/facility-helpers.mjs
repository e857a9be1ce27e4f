// Shared by the facility tests: ending a run the way the app ends, so the
// exit handlers (the window-state file) run and the next launch starts clean.
import fs from 'node:fs';
import path from 'node:path';

export async function stop(s) {
  try {
    await s.window('main', 3000);
    await s.invokeAndLeave('force_close_app', {});
  } catch {
    // already gone
  }
  await s.quit();
  return s.exitCode();
}

/** A folder of scripted dialog answers; `answer(value)` queues one. */
export function dialogAnswers(home) {
  const dir = path.join(home, 'dialog-answers');
  fs.mkdirSync(dir, { recursive: true });
  let n = 0;
  return {
    dir,
    answer(value) {
      fs.writeFileSync(path.join(dir, `${String(++n).padStart(4, '0')}.json`), JSON.stringify(value));
    },
    pending: () => fs.readdirSync(dir).length,
  };
}
