// The terminal window as a user meets it: keys into the emulator, the rows
// it shows on screen.
import { Key } from 'selenium-webdriver';
import { waitFor } from './harness.mjs';

/** The text of the emulator's rows on screen, trailing blanks trimmed. */
export const screen = (s) =>
  s.run(() => [...document.querySelectorAll('.xterm-rows > div')].map((d) => d.textContent.replace(/\u00a0/g, ' ').trimEnd()));

export const screenText = async (s) => (await screen(s)).join('\n');

export async function waitForScreen(s, test, { timeout = 15000, message = 'the terminal screen' } = {}) {
  let last = '';
  try {
    return await waitFor(
      async () => {
        last = await screenText(s);
        return typeof test === 'string' ? last.includes(test) && last : test(last) && last;
      },
      { timeout, interval: 100, message },
    );
  } catch (err) {
    err.message += `\n--- screen ---\n${last}`;
    throw err;
  }
}

/** The terminal window once its page has shown it with the emulator in place. */
export async function terminalWindow(s) {
  await s.window('terminal');
  await s.waitForPage(() => !!window.__terminalPage && document.querySelector('.xterm-rows') !== null, {
    message: 'the emulator',
  });
  // The shell's first prompt.
  await waitForScreen(s, (t) => /[$#] *$/m.test(t), { message: 'the prompt' });
}

/** Types into the emulator as a user does; Enter when `enter`. */
export async function typeLine(s, text, enter = true) {
  const area = await s.driver.findElement({ css: '.xterm-helper-textarea' });
  await area.sendKeys(text, ...(enter ? [Key.ENTER] : []));
}

export const emulatorSize = (s) => s.run(() => ({ cols: window.__terminalPage.term.cols, rows: window.__terminalPage.term.rows }));
