#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded time on a fresh working corpus seeded from the committed seeds.
# Usage: run_fuzzer.sh <fuzzer> <seconds> <seed folder> <work folder>
set -euo pipefail
fuzzer="$1"; seconds="${VELMORA_FUZZ_SECONDS:-$2}"; seeds="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work" "$seeds"
