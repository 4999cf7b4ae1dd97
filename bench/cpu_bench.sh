#!/usr/bin/env bash
# How much processor the running saver costs: the program's and the X
# server's share of one core while the saver plays in a virtual display, and
# the program's peak resident memory.
#
#   bench/cpu_bench.sh BINARY [SIZES] [SECONDS] [CHOICES]
#   bench/cpu_bench.sh build/Zelvo3 "1920x1080 3840x2160" 20 "4 5 7"
#
# One line per size and sequence choice. A benchmark, not a test: it reports
# and never fails on a number.
set -u
BIN=${1:?usage: cpu_bench.sh BINARY [SIZES] [SECONDS] [CHOICES]}
SIZES=${2:-1920x1080}
SECONDS_PER_RUN=${3:-15}
CHOICES=${4:-5}
# The introduction differs from the sequences that follow; skip past most of
# it so the figure shows the steady state.
WARMUP=${WARMUP:-3}

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
source "$(dirname "$0")/../tests/e2e/harness.sh" "$BIN" "$OUT"

TICKS=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_rss_mib() { awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

printf '%-10s %-7s %10s %10s %12s\n' size choice program% xserver% peak-MiB
for size in $SIZES; do
    start_display "$size"
    for choice in $CHOICES; do
        write_settings "$choice"
        start_saver "$size" >/dev/null || { echo "$size: the saver did not start"; continue; }
        sleep "$WARMUP"
        p0=$(cpu_ticks "$E2E_PID"); x0=$(cpu_ticks "$E2E_XVFB_PID")
        sleep "$SECONDS_PER_RUN"
        p1=$(cpu_ticks "$E2E_PID"); x1=$(cpu_ticks "$E2E_XVFB_PID")
        rss=$(peak_rss_mib "$E2E_PID")
        kill "$E2E_PID"; wait "$E2E_PID" 2>/dev/null
        awk -v s="$size" -v c="$choice" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$TICKS" -v d="$SECONDS_PER_RUN" -v m="$rss" \
            'BEGIN {printf "%-10s %-7s %10.2f %10.2f %12s\n", s, c, 100 * p / t / d, 100 * x / t / d, m}'
    done
    kill "$E2E_XVFB_PID"; wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
done
