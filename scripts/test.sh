#!/usr/bin/env bash
# Builds and runs the whole test suite twice: under AddressSanitizer + UndefinedBehaviorSanitizer (with the
# fuzz targets, run for a bounded time) and as a plain build. Any failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
# Both builds keep line tables only (file and line in sanitizer reports, backtraces and profiles), and the
# sanitizer build is optimised lightly: every test program links the project's static libraries, so full debug
# information and unoptimised instrumented code are copied into each of them, and the two builds took about 8 GB
# of disk. run.sh uses the same flags, so running and testing share one plain build.
plain_flags="-O2 -g1 -DNDEBUG"

echo "== Sanitizer build (clang, ASan + UBSan, libFuzzer targets) =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs")

echo "== Plain build =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$plain_flags" >/dev/null
cmake --build build -j"$jobs"
cd build && ctest --output-on-failure -j"$jobs"
