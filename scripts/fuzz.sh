#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset) and runs each for a while on a
# copy of its corpus, a few at once, then prints one line per target: runs,
# the coverage it found beyond its corpus, and its finding or "none".
#
#   scripts/fuzz.sh [minutes] [target ...]
#
# minutes: how long each target runs (default 2; a fraction is fine).
# targets: only these (default every target the build made).
#
# Environment:
#   FUZZ_JOBS         targets run at once (default 3)
#   FUZZ_RSS_MB       memory limit of one target in MB (default 2048)
#   FUZZ_BUILD_JOBS   compile jobs of the build (default: the build tool's own)
#   FUZZ_NO_BUILD=1   run what build/fuzz holds without building first
#   FUZZ_OUT          where the runs go (default build/fuzz/campaign)
#
# Each run gets a folder FUZZ_OUT/<date-time>/ holding, per target, the copy
# of its corpus it grew (corpus/<target>/), its log (logs/<target>.log) and
# the input of a finding (findings/<target>/crash-…, leak-…, timeout-…,
# oom-…). The committed corpus is never written to. The script exits 1 when
# a target has a finding or could not run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

minutes=${1:-2}
shift || true
if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: scripts/fuzz.sh [minutes] [target ...]" >&2
  exit 2
fi
seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60 + 0.5); print (s < 1 ? 1 : s) }')
parallel=${FUZZ_JOBS:-3}
rss_mb=${FUZZ_RSS_MB:-2048}
bin="$root/build/fuzz/fuzz"

if [[ "${FUZZ_NO_BUILD:-0}" != 1 ]]; then
  cmake --preset fuzz >/dev/null
  if [[ -n "${FUZZ_BUILD_JOBS:-}" ]]; then
    cmake --build --preset fuzz -j "$FUZZ_BUILD_JOBS"
  else
    cmake --build --preset fuzz
  fi
fi

# Every corpus folder is a target's; each must have been built.
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

run_dir="${FUZZ_OUT:-$root/build/fuzz/campaign}/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$run_dir/corpus" "$run_dir/logs" "$run_dir/findings" "$run_dir/summary"
echo "fuzzing ${#targets[@]} targets for $minutes min each, $parallel at once, ${rss_mb} MB each: $run_dir"

# The options a target needs beyond the common ones (docs/building.md says why).
target_options() {
  case "$1" in
    pdf_pages_fuzzer) echo "-timeout=60 -detect_leaks=0" ;;
    ocr_page_fuzzer) echo "-timeout=30" ;;
    *) echo "-timeout=60" ;;
  esac
}
target_asan() {
  case "$1" in
    ocr_line_fuzzer | ocr_page_fuzzer) echo "quarantine_size_mb=16" ;;
    *) echo "" ;;
  esac
}

# Runs one target and writes its summary line.
fuzz_one() {
  local target=$1
  local exe="$bin/$target" log="$run_dir/logs/$target.log" found="$run_dir/findings/$target"
  local line
  if [[ ! -x "$exe" ]]; then
    line=$(printf '%-26s not built' "$target")
    echo "$line" >"$run_dir/summary/$target"
    echo "$line"
    return
  fi
  mkdir -p "$run_dir/corpus/$target" "$found"
  if [[ -d "fuzz/corpus/$target" ]]; then cp -r "fuzz/corpus/$target/." "$run_dir/corpus/$target/"; fi
  local status=0
  # shellcheck disable=SC2046 # the options are words
  ASAN_OPTIONS="$(target_asan "$target")" UBSAN_OPTIONS="print_stacktrace=1" QT_QPA_PLATFORM=offscreen \
    "$exe" -max_total_time="$seconds" -rss_limit_mb="$rss_mb" -print_final_stats=1 \
    -artifact_prefix="$found/" $(target_options "$target") "$run_dir/corpus/$target" >"$log" 2>&1 || status=$?
  local runs new cov ft finding
  runs=$(awk '/^stat::number_of_executed_units:/ { r = $NF } END { print r }' "$log")
  new=$(awk '/^stat::new_units_added:/ { n = $NF } END { print n }' "$log")
  # The last status line ("#N ... cov: C ft: F ...") has the run's coverage.
  read -r cov ft < <(awk '/^#[0-9]+/ { for (i = 1; i < NF; ++i) { if ($i == "cov:") c = $(i + 1); if ($i == "ft:") f = $(i + 1) } }
                          END { print (c == "" ? "?" : c), (f == "" ? "?" : f) }' "$log")
  if [[ -z "$runs" ]]; then
    runs=$(awk '/^#[0-9]+/ { r = substr($1, 2) } END { print (r == "" ? "?" : r) }' "$log")
  fi
  finding=$(find "$found" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort | head -n 1)
  if [[ -n "$finding" ]]; then
    finding="$(grep -m 1 -oE 'ERROR: [A-Za-z]+: [^ ]+|runtime error: .*|ERROR: libFuzzer: [a-z-]+' "$log" || true) $finding"
  elif [[ $status -ne 0 ]]; then
    finding="exit status $status, see $log"
  else
    finding=none
  fi
  line=$(printf '%-26s runs %-10s new units %-6s cov %-6s ft %-7s %s' "$target" "$runs" "${new:-?}" "$cov" "$ft" "$finding")
  echo "$line" >"$run_dir/summary/$target"
  echo "$line"
}

for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  fuzz_one "$target" &
done
wait

echo
echo "summary ($minutes min a target):"
failed=0
for target in "${targets[@]}"; do
  line=$(cat "$run_dir/summary/$target")
  echo "$line"
  [[ "$line" == *" none" ]] || failed=1
done
exit $failed
