#!/usr/bin/env bash
# Runs one end-to-end test file on a display, a session bus and a keyring of
# its own: two copies of the program on one bus would become one.
set -euo pipefail
file="$(readlink -f "$1")"
# A file that says so runs on a bus without a Secret Service.
no_secrets=""
grep -q '^// e2e: no Secret Service' "$file" && no_secrets=1
if [[ -z "${CALVENOR_E2E_INNER:-}" ]]; then
  export CALVENOR_E2E_INNER=1
  # Its own process group, so services the bus started cannot outlive the
  # test and hold the runner's output open.
  bus=()
  [[ -n "$no_secrets" ]] && bus=(--config-file="$(dirname "$(readlink -f "$0")")/session-no-secrets.conf")
  setsid dbus-run-session "${bus[@]}" -- "$0" "$@" &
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

# A display of its own: Xvfb picks a free number and tells it on fd 3.
exec 3<> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
for _ in $(seq 100); do
  [[ -s "$scratch/display" ]] && break
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$scratch/display")"
# Without a compositor transparent corners show black.
xcompmgr -n >/dev/null 2>&1 &

# An unlocked Secret Service for the API keys.
[[ -n "$no_secrets" ]] || echo -n "calvenor-test" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1 || true

export NO_AT_BRIDGE=1 GTK_A11Y=none
node --test --test-reporter=spec "$file"
