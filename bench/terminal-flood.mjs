// The terminal under a flood: `head -c 50000000 /dev/urandom | base64` from
// the Enter key to its last line on the screen, key-to-paint latency in
// the main editor while the flood runs, and Ctrl+C into an endless flood to
// the shell's answer on the screen.
// Run: CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/terminal-flood.mjs (FLOOD_MB=50 by default)
import { Key } from 'selenium-webdriver';
import { sleep, tempHome, waitFor, withProgram } from '../tests/e2e/harness.mjs';
import { writeSettings } from '../tests/e2e/main-helpers.mjs';
import { terminalWindow, typeLine } from '../tests/e2e/terminal-helpers.mjs';

const megabytes = Number(process.env.FLOOD_MB ?? 50);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const home = tempHome();
writeSettings(home, { shellPath: '/bin/bash' });
await withProgram({ home, timeout: 120000 }, async (s) => {
  await s.window('main');
  await s.waitForPage(() => !!window.__editorApp?.started, { timeout: 30000 });
  const mainHandle = await s.driver.getWindowHandle();
  const content = await s.driver.findElement({ css: '.cm-content' });
  await content.click();
  await s.driver.actions().keyDown(Key.CONTROL).sendKeys('`').keyUp(Key.CONTROL).perform();
  await terminalWindow(s);
  const termHandle = await s.driver.getWindowHandle();

  // Counts the output the page takes in; the flood's end is its marker line.
  await s.run(() => {
    window.__flood = { bytes: 0, events: 0, done: null };
    window.__HOST__.listen('terminal-data', ({ payload }) => {
      window.__flood.bytes += payload.data.length;
      window.__flood.events += 1;
      if (window.__flood.done === null && payload.data.includes('flood=42')) {
        window.__flood.done = performance.now();
        // The page may still hold output back for a moment: the end is the
        // first frame whose rows show the marker.
        const onScreen = () =>
          [...document.querySelectorAll('.xterm-rows > div')].some((d) => d.textContent.includes('flood=42'));
        const frame = () => {
          if (onScreen()) window.__flood.shown = performance.now();
          else requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }
    });
  });
  const t0 = await s.run(() => performance.now());
  await typeLine(s, `head -c ${megabytes * 1000000} /dev/urandom | base64; echo "flood=$((6*7))"`);

  // Meanwhile: keys in the main editor, key event to the frame that shows it.
  await s.driver.switchTo().window(mainHandle);
  await s.run(() => {
    const a = window.__editorApp;
    a.editorView.focus();
    window.__lat = [];
    document.addEventListener('keydown', (e) => {
      const k = e.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__lat.push(performance.now() - k), 0));
    }, true);
  });
  const typed = [];
  for (let i = 0; i < 30; i++) {
    await content.sendKeys('x');
    typed.push(i);
    await sleep(150);
  }
  const lat = await s.run(() => window.__lat);

  await s.driver.switchTo().window(termHandle);
  const flood = await waitFor(() => s.run(() => window.__flood.shown !== undefined && window.__flood), { timeout: 180000, interval: 200 });
  const onScreen = await s.run(() => [...document.querySelectorAll('.xterm-rows > div')].some((d) => d.textContent.includes('flood=42')));
  if (!onScreen) throw new Error('the last line is not on the screen');
  console.log(`flood of ${megabytes} MB (base64: ${(flood.bytes / 1e6).toFixed(1)} MB of text in ${flood.events} events): Enter -> last line received ${((flood.done - t0) / 1000).toFixed(2)} s, painted ${((flood.shown - t0) / 1000).toFixed(2)} s`);
  console.log(`main editor during the flood, key -> paint: median ${median(lat).toFixed(1)} ms, max ${Math.max(...lat).toFixed(1)} ms (${lat.length} keys)`);

  // Ctrl+C into an endless flood: the key to the shell's answer on the screen.
  const stops = [];
  for (let i = 0; i < 3; i++) {
    await typeLine(s, 'base64 /dev/urandom');
    await sleep(3000);
    const marker = `stop=${40 + i}`;
    await s.run((m) => {
      window.__stop = { t: performance.now(), shown: null };
      const frame = () => {
        if ([...document.querySelectorAll('.xterm-rows > div')].some((d) => d.textContent.includes(m)))
          window.__stop.shown = performance.now();
        else requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    }, marker);
    const area = await s.driver.findElement({ css: '.xterm-helper-textarea' });
    await s.driver.actions().keyDown(Key.CONTROL).sendKeys('c').keyUp(Key.CONTROL).perform();
    await area.sendKeys(`echo "stop=$((${40 + i}))"`, Key.ENTER);
    const stop = await waitFor(() => s.run(() => window.__stop.shown !== null && window.__stop), { timeout: 60000, interval: 100 });
    stops.push(stop.shown - stop.t);
  }
  console.log(`Ctrl+C in an endless flood to the shell's answer on screen: ${stops.map((x) => x.toFixed(0)).join(', ')} ms`);
});
// The harness's timers would keep the process alive for minutes.
process.exit(0);
