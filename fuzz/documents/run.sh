#!/usr/bin/env bash
# Builds the document codec fuzz target with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs it.
#   fuzz/documents/run.sh [seconds] [more libFuzzer options]
# Needs clang-16 and libclang-rt-16-dev (Debian), and node_modules (npm ci).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
shift || true
out=${FUZZ_OUT:-"$root/build-fuzz-documents"}
cxx=${CXX:-clang++-16}
jobs=${FUZZ_JOBS:-1}

if ! command -v "$cxx" >/dev/null; then
  echo "run.sh: $cxx not found; apt-get install -y clang-16 libclang-rt-16-dev" >&2
  exit 1
fi
mkdir -p "$out/corpus"
node "$root/tools/sjis_index/generate.cjs" \
  "$root/node_modules/text-encoding/lib/encoding-indexes.js" "$out/jis0208_index.cpp"

# libstdc++ 12 offers std::expected only when __cpp_concepts says C++20
# concepts in full; clang 16 has what it needs but reports an older value.
src="$root/src/lib/documents"
"$cxx" -std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wno-macro-redefined -D__cpp_concepts=202002L -I"$root/src/lib" \
  "$root/fuzz/documents/fuzz_documents.cpp" "$src/decode_document.cpp" "$src/shift_jis.cpp" \
  "$src/shift_jis_tables.cpp" "$src/text_decoder.cpp" "$src/utf8.cpp" "$out/jis0208_index.cpp" \
  -o "$out/fuzz_documents"

# New inputs go to the first folder; the fixtures seed it. Parallel jobs
# write their fuzz-N.log files into the current folder.
cd "$out"
parallel=()
if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
exec "$out/fuzz_documents" -max_total_time="$seconds" "${parallel[@]}" \
  -artifact_prefix="$out/" "$@" "$out/corpus" "$root/tests/fixtures/documents"
