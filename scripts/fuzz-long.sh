#!/usr/bin/env bash
# Long fuzz runs of several targets side by side, each from a scratch copy of
# its seed corpus, with its dictionary when it has one; a summary table of
# executions, coverage, corpus and findings per target at the end.
#
#   scripts/fuzz-long.sh BIN_DIR OUT_DIR SECONDS JOBS TARGET...
#
# BIN_DIR holds the fuzz targets (build/fuzz/bin); OUT_DIR receives, per
# target, its working corpus, its log and any crash input. JOBS targets run at
# a time, at the lowest priority. A run ends after 10 million executions or
# SECONDS of its own CPU time, whichever comes first: on a shared machine the
# wall clock says little about how long a target actually ran, so a watcher
# interrupts it (libFuzzer then prints its final figures) once its CPU time is
# spent. With FUZZ_RESUME=DIR, a target also starts from DIR/<target>/corpus,
# the corpus an earlier run left. Exit status 1 when a run found something.
set -u
if [ $# -lt 5 ]; then
  sed -n '2,17p' "$0" >&2
  exit 2
fi
bin=$(cd "$1" && pwd) || exit 2
seconds=$3 jobs=$4
mkdir -p "$2" && out=$(cd "$2" && pwd) || exit 2
shift 4
src=$(cd "$(dirname "$0")/.." && pwd)

seeds_of() {
  for d in "$src/fuzz/corpus/$1" "$src"/fuzz/*/corpus/"$1"; do
    [ -d "$d" ] && { echo "$d"; return; }
  done
}

dict_of() {
  # A target's dictionary is named in its CMakeLists' comment or lies beside
  # its source: fuzz/<area>/<name>.dict, tried by the target's own words.
  local t=${1#fuzz_}
  for f in "$src"/fuzz/*/"$t".dict "$src"/fuzz/*/"${t%%_*}".dict; do
    [ -f "$f" ] && { echo "$f"; return; }
  done
}

run_one() {
  local t=$1 dir="$out/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  local seeds; seeds=$(seeds_of "$t")
  [ -n "$seeds" ] && cp -r "$seeds/." "$dir/corpus/"
  local resumed=""
  if [ -n "${FUZZ_RESUME:-}" ] && [ -d "$FUZZ_RESUME/$t/corpus" ]; then
    cp -r "$FUZZ_RESUME/$t/corpus/." "$dir/corpus/"
    resumed=", resumed from $FUZZ_RESUME/$t/corpus"
  fi
  local dict; dict=$(dict_of "$t")
  local args=(-runs=10000000 -max_total_time=$(( seconds * 6 )) -rss_limit_mb=2048 -timeout=30 -print_final_stats=1
              -artifact_prefix="$dir/findings/")
  [ -n "$dict" ] && args+=(-dict="$dict")
  echo "$t: seeds ${seeds:-none}, dictionary ${dict:-none}$resumed" > "$dir/run.txt"
  local t0; t0=$(date +%s)
  ( cd "$dir" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 QT_QPA_PLATFORM=offscreen \
      KVD_UI_NONINTERACTIVE=1 /usr/bin/time -f '%U %S' -o "$dir/cpu.txt" \
      nice -n 19 "$bin/$t" "${args[@]}" "$dir/corpus" > "$dir/log.txt" 2>&1 ) &
  local runner=$!
  watch_cpu "$bin/$t" "$dir/corpus" "$seconds" "$runner"
  wait "$runner"
  echo "exit $? wall $(( $(date +%s) - t0 )) (72: stopped by the CPU budget)" >> "$dir/run.txt"
}

watch_cpu() {
  # The target is the process whose command line starts with its path and
  # names this run's corpus; SIGINT once its user + system time reaches the
  # budget.
  local exe=$1 corpus=$2 budget=$3 runner=$4 pid="" hz; hz=$(getconf CLK_TCK)
  while kill -0 "$runner" 2>/dev/null; do
    sleep 5
    [ -n "$pid" ] && [ -d "/proc/$pid" ] || pid=$(pgrep -f -- "^$exe .*$corpus" | head -1)
    [ -n "$pid" ] || continue
    local ticks; ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null) || continue
    if [ -n "$ticks" ] && [ "$ticks" -ge $(( budget * hz )) ]; then
      kill -INT "$pid" 2>/dev/null
    fi
  done
}
export -f run_one seeds_of dict_of watch_cpu
export bin out seconds src

printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

found=0
{
  echo "| target | wall s | CPU s | executions | exec/s (CPU) | coverage: seeds → end | corpus | findings |"
  echo "|---|---|---|---|---|---|---|---|"
  for t in "$@"; do
    d="$out/$t"
    wall=$(sed -n 's/.*wall \([0-9]*\).*/\1/p' "$d/run.txt")
    cpu=$(tail -1 "$d/cpu.txt" 2>/dev/null | awk '{printf "%.0f", $1 + $2}')
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$d/log.txt" | tail -1)
    rate=$(awk -v e="${execs:-0}" -v c="${cpu:-0}" 'BEGIN { if (c > 0) printf "%.0f", e / c; else print "-" }')
    covStart=$(grep -m1 -E 'INITED|OPTIMIZED' "$d/log.txt" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    covEnd=$(grep -E '^#[0-9]+' "$d/log.txt" | tail -1 | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    corpus=$(grep -E '^#[0-9]+' "$d/log.txt" | tail -1 | sed -n 's/.*corp: \([^ ]*\).*/\1/p')
    n=$(ls "$d/findings" | wc -l)
    [ "$n" -gt 0 ] && found=1
    echo "| \`$t\` | $wall | $cpu | $execs | $rate | ${covStart:-?} → ${covEnd:-?} | $corpus | $n |"
  done
} | tee "$out/summary.md"
exit $found
