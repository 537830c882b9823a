#!/usr/bin/env bash
# Runs one fuzzer for a while over its seeds: fuzzer, work corpus, seed
# corpus, seconds. Prints the executions done; on a finding prints the report
# and fails.
set -uo pipefail
fuzzer=$1 work=$2 seeds=$3 seconds=$4
mkdir -p "$work"
cd "$work" || exit 1
log=$(mktemp)
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
  "$work" "$seeds" >"$log" 2>&1
status=$?
if [ "$status" -eq 0 ]; then
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+ *DONE' "$log"
else
  tail -n 60 "$log"
fi
rm -f "$log"
exit "$status"
