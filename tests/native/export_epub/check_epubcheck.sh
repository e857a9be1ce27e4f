#!/bin/sh
# Builds a 40-chapter novel with ruby and a cover and runs epubcheck on it.
# Allowed: HTM-004 (the pages' short DOCTYPE) and the ruby elements, which
# the EPUB 2 content vocabulary does not have. Anything else fails.
set -eu
driver=$1
cover=$2
jar=${EPUBCHECK_JAR:-/usr/share/java/epubcheck.jar}
command -v java >/dev/null || { echo "java not found (install default-jre-headless)"; exit 1; }
[ -f "$jar" ] || { echo "epubcheck not found at $jar (install epubcheck)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$driver" "$work/novel.epub" "$cover" 40 12000 > /dev/null
java -jar "$jar" "$work/novel.epub" > "$work/report.txt" 2>&1 || true

grep -q "Validating using EPUB version 2.0.1 rules" "$work/report.txt" || { cat "$work/report.txt"; exit 1; }
grep -q "^Messages:" "$work/report.txt" || { cat "$work/report.txt"; exit 1; }
unexpected=$(grep -E '^(FATAL|ERROR)' "$work/report.txt" \
  | grep -v '^ERROR(HTM-004)' \
  | grep -v -E '^ERROR\(RSC-005\): .*element "(ruby|rt|rp)" not allowed' || true)
if [ -n "$unexpected" ]; then
  echo "$unexpected" | head -40
  exit 1
fi
grep "^Messages:" "$work/report.txt"
echo "ruby elements reported: $(grep -c -E '^ERROR\(RSC-005\): .*element "ruby"' "$work/report.txt" || true)"
