// Helpers on the test's session bus: the running instance and a Secret
// Service (the one already there, or a gnome-keyring daemon started here with
// an unlocked login keyring).
import { execFileSync } from 'node:child_process';
import { tempHome, waitFor } from './harness.mjs';

const hasOwner = (name) =>
  execFileSync(
    'dbus-send',
    ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
      'org.freedesktop.DBus.NameHasOwner', `string:${name}`],
    { encoding: 'utf8' },
  ).includes('boolean true');

/**
 * Ends the program the way the main page does (ending the WebDriver session
 * alone leaves it running), then the session; the next launch is a first one.
 */
export async function quitFully(s) {
  if (hasOwner('com.Brannoch.calvenor2')) {
    try {
      await s.window('main', 2000);
      await s.invokeAndLeave('force_close_app', {});
    } catch {
      // already on its way out
    }
  }
  await waitFor(() => !hasOwner('com.Brannoch.calvenor2'), { timeout: 15000, message: 'the program to leave the bus' });
  await s.quit();
}

export async function ensureKeyring() {
  if (hasOwner('org.freedesktop.secrets')) return;
  const home = tempHome('calvenor-keyring-');
  execFileSync('gnome-keyring-daemon', ['--unlock', '--components=secrets', '--daemonize'], {
    input: 'test',
    env: { ...process.env, HOME: home, XDG_DATA_HOME: `${home}/.local/share` },
    stdio: ['pipe', 'ignore', 'inherit'],
  });
  await waitFor(() => hasOwner('org.freedesktop.secrets'), { message: 'gnome-keyring-daemon on the bus' });
}

const secretTool = (...args) =>
  execFileSync('secret-tool', [...args, 'application', 'com.Brannoch.calvenor2'], { encoding: 'utf8', timeout: 10000 });

/** The secret this program keeps under `name`, or null. */
export function lookupSecret(name) {
  try {
    return secretTool('lookup', 'name', name);
  } catch {
    return null;
  }
}

export function clearSecret(name) {
  try {
    secretTool('clear', 'name', name);
  } catch {
    // nothing to clear
  }
}
