#!/bin/sh
# Started by WebKitWebDriver in place of the program: drops the driver's own
# "--automation" flag so the program sees only its declared command line,
# turns automation on, and records output and exit code for the test.
bin="${CALVENOR_BIN:?}"
filtered=""
for a in "$@"; do
  [ "$a" = "--automation" ] && continue
  filtered="$filtered
$a"
done
log="${CALVENOR_TEST_LOG:-/dev/null}"
status="${CALVENOR_TEST_STATUS:-/dev/null}"
IFS='
'
set -f
# shellcheck disable=SC2086
CALVENOR_AUTOMATION=1 "$bin" $filtered >>"$log" 2>&1 &
child=$!
[ "$status" = /dev/null ] || echo "$child" >"$status.pid"
# The driver stops this script when its session ends: pass that on.
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
rc=0
wait "$child" || rc=$?
# `wait` returns early when a trapped signal arrives; wait for the real end.
while kill -0 "$child" 2>/dev/null; do wait "$child" || rc=$?; done
echo "$rc" >"$status"
exit "$rc"
