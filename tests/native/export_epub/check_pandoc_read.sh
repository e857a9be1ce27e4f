#!/bin/sh
# pandoc must read the exported novel back with every chapter, in order.
set -eu
driver=$1
cover=$2
command -v pandoc >/dev/null || { echo "pandoc not found"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$driver" "$work/novel.epub" "$cover" 40 12000 > "$work/titles.txt"
pandoc -f epub -t plain "$work/novel.epub" -o "$work/novel.txt"
grep -x -F -f "$work/titles.txt" "$work/novel.txt" > "$work/found.txt" || true
if ! cmp -s "$work/titles.txt" "$work/found.txt"; then
  echo "chapters read back differ from those exported:"
  diff "$work/titles.txt" "$work/found.txt" | head -20
  exit 1
fi
grep -q -x "霧の港の物語" "$work/novel.txt" || { echo "book title missing"; exit 1; }
echo "$(wc -l < "$work/titles.txt") chapters read back in order"
