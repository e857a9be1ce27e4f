#!/usr/bin/env bash
# Runs bench/outside.mjs on a display with a compositor, a session bus and a
# keyring of its own, as tests/e2e/run-one.sh does for a test file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [[ -z "${CALVENOR_BENCH_INNER:-}" ]]; then
  export CALVENOR_BENCH_INNER=1
  setsid dbus-run-session -- "$0" "$@" &
  leader=$!
  rc=0
  wait "$leader" || rc=$?
  kill -TERM -- "-$leader" 2>/dev/null || true
  exit "$rc"
fi

scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

exec 3<> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
for _ in $(seq 100); do
  [[ -s "$scratch/display" ]] && break
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$scratch/display")"
xcompmgr -n >/dev/null 2>&1 &
echo -n "calvenor-bench" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1 || true
if [[ "${1:-}" == --shown-pairs ]]; then
  shift
  node "$here/shown-pairs.mjs" "$@"
else
  node "$here/../outside.mjs" "$@"
fi
