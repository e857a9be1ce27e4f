// What the outside benches share about a measured start.
import path from 'node:path';

const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');

/** CLOCK_MONOTONIC in milliseconds, as the X probe reads it. */
export const nowMs = () => Number(process.hrtime.bigint()) / 1e6;

/** The median; NaN when any value is (a round that did not finish). */
export const median = (xs) => {
  if (xs.some((x) => Number.isNaN(x))) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

/**
 * The environment of a start as a user's: a home of its own, the caches in
 * `cacheDir` kept from start to start, no automation.
 */
export function launchEnv(home, cacheDir) {
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CACHE_HOME: cacheDir,
    CALVENOR_RESOURCE_DIR: process.env.CALVENOR_RESOURCE_DIR ?? repoRoot,
    NO_AT_BRIDGE: '1',
  };
  delete env.CALVENOR_AUTOMATION;
  return env;
}
