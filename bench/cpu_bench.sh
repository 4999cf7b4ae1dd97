#!/usr/bin/env bash
# What the running saver costs, before and after a change, side by side in
# one run: the program's and the X server's share of one core, how often it
# wakes and how many X requests it sends per pause, the X server's memory for
# it, how late its pauses end and how soon its first picture shows.
#
#   bench/cpu_bench.sh BEFORE AFTER [SIZES] [SECONDS] [CHOICE]
#   bench/cpu_bench.sh /path/to/old/Zelvo3 build/Zelvo3 "1024x768 1920x1080 3840x2160" 100 5
#
# Each run gets a virtual display of its own. The two programs run at the same
# time, each on its own display, so that whatever else the machine does weighs
# on both alike; REPEATS (default 3) such pairs per size, the order of start
# swapped each time, and every figure is the median of the repeats.
#
# The introduction is measured on its own; the main figures cover SECONDS
# (default 100) from its end on. Its length at each size comes from the trace
# tool (TRACE, default build/zelvo-trace next to AFTER), stretched a little for
# the real clock.
#
# The counts come from bench/x_counts.cpp, preloaded into both programs, so
# neither needs a build of its own for it. A benchmark, not a test: it reports
# and never fails on a number.
set -u
BEFORE=$(readlink -f "${1:?usage: cpu_bench.sh BEFORE AFTER [SIZES] [SECONDS] [CHOICE]}")
AFTER=$(readlink -f "${2:?usage: cpu_bench.sh BEFORE AFTER [SIZES] [SECONDS] [CHOICE]}")
SIZES=${3:-1024x768 1920x1080 3840x2160}
SECONDS_PER_RUN=${4:-100}
CHOICE=${5:-5}
REPEATS=${REPEATS:-3}
TRACE=${TRACE:-$(dirname "$AFTER")/zelvo-trace}
HERE=$(cd "$(dirname "$0")" && pwd)

# The scenes that the introduction plays; the first other scene ends it.
INTRO_SCENES="13 2 41 42"
# The real clock runs each 10 ms pause a little long; the measured
# introduction stops short of its end and the main window starts after it.
INTRO_STRETCH=1.03
INTRO_MARGIN=0.5
# The introduction's own figures start once the window is up.
SETTLE=1

OUT=$(mktemp -d)
cleanup() {
    local pid
    for pid in $(jobs -p); do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$OUT"
}
trap cleanup EXIT

g++ -std=c++20 -Wall -Wextra -O2 -shared -fPIC "$HERE/x_counts.cpp" -o "$OUT/x_counts.so" -ldl ||
    { echo "cannot build the counting library"; exit 1; }

now() { echo "${EPOCHREALTIME/./}"; }   # microseconds
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat" 2>/dev/null || echo 0; }

# Seconds from the start until the introduction is over, on the virtual clock.
intro_seconds() {   # intro_seconds SIZE
    "$TRACE" --screen "$1" --settings "$CHOICE" --seconds 120 |
        awk -v scenes="$INTRO_SCENES" '
            BEGIN { n = split(scenes, s, " "); for (i = 1; i <= n; i++) intro[s[i]] = 1 }
            { match($0, /"scene":-?[0-9]+/); scene = substr($0, RSTART + 8, RLENGTH - 8)
              if (!(scene in intro)) { match($0, /"t":[0-9]+/); print substr($0, RSTART + 4, RLENGTH - 4) / 1000; exit } }'
}

# Starts Xvfb on a free display; sets the run's DISPLAY_N and XVFB_PID. The
# server never resets, so a program that connects just as the last client
# leaves is not refused.
start_display() {   # start_display RUN SIZE
    local fifo="$OUT/$1.fd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${2}x24" -nolisten tcp -noreset 3>"$fifo" >"$OUT/$1.xvfb.log" 2>&1 &
    XVFB_PID=$!
    read -r -t 10 DISPLAY_N <"$fifo" || { echo "Xvfb did not start"; exit 1; }
    for _ in $(seq 50); do DISPLAY=":$DISPLAY_N" xdpyinfo >/dev/null 2>&1 && return; sleep 0.1; done
}

# The X server's bytes for the client that holds the most: the saver.
server_bytes() {   # server_bytes DISPLAY_N
    xrestop -b -m 1 -d ":$1" 2>/dev/null | awk '
        /^[0-9]+ - / { xrestop = ($3 == "xrestop") }
        /total bytes/ && !xrestop { v = $4; sub(/~/, "", v); if (v + 0 > max) max = v + 0 }
        END { print max + 0 }'
}

# The last line of running totals written at or before a moment (us).
counts_at() {   # counts_at FILE MOMENT_US
    awk -v t="$2" '$1 / 1000 <= t { line = $0 } END { print line }' "$1"
}
counts_after() {   # the first line at or after a moment
    awk -v t="$2" '$1 / 1000 >= t { print; exit }' "$1"
}

# Figures for one stretch from two lines of totals, with the CPU readings:
# program% xserver% wakes/s calls/pause requests/pause noexpose/s late_median_ms late_p95_ms
stretch_figures() {   # stretch_figures FROM_LINE TO_LINE P0 P1 X0 X1 T0_US T1_US
    awk -v a="$1" -v b="$2" -v p0="$3" -v p1="$4" -v x0="$5" -v x1="$6" -v t0="$7" -v t1="$8" 'BEGIN {
        na = split(a, A, " "); split(b, B, " ")
        secs = (B[1] - A[1]) / 1e9; wall = (t1 - t0) / 1e6
        if (secs <= 0 || wall <= 0) { print "- - - - - - - -"; exit }
        wakes = B[3] - A[3]; targets = B[4] - A[4]
        # Each tick that falls in a pause adds a wait of its own.
        pauses = targets - secs * 10; if (pauses < 1) pauses = 1
        total = 0; for (i = 12; i <= na; i++) { h[i] = B[i] - A[i]; total += h[i] }
        med = "-"; p95 = "-"; run = 0
        for (i = 12; i <= na; i++) {
            run += h[i]
            if (med == "-" && run >= total / 2) med = (i - 12) * 0.01 + 0.005
            if (p95 == "-" && run >= total * 0.95) p95 = (i - 12) * 0.01 + 0.005
        }
        printf "%.2f %.2f %.0f %.2f %.1f %.0f %s %s\n", 100 * (p1 - p0) / 1e9 / wall, 100 * (x1 - x0) / 1e9 / wall,
            wakes / secs, wakes / pauses, (B[2] - A[2]) / pauses, (B[6] - A[6]) / secs, med, p95
    }'
}

# One run of one program; its figures land in $OUT/NAME.result:
# intro: 8 figures; main: 8 figures; server bytes; first frame ms after the
# launch; first frame ms after the window was first shown
run_one() {   # run_one NAME BINARY SIZE INTRO_S
    local name=$1 bin=$2 size=$3 intro=$4 home="$OUT/$1.home" run="$OUT/$1.run" counts="$OUT/$1.counts"
    local XVFB_PID DISPLAY_N pid t_launch
    mkdir -p "$home/.config" "$run"
    chmod 700 "$run"
    printf '%s\r\n' "$CHOICE" >"$home/.config/zelvo_scr.cnf"
    start_display "$name" "$size"
    t_launch=$(now)
    # A lock of its own for each run, so that neither a saver already running
    # on the machine nor the other build's run keeps this one from starting.
    HOME=$home XDG_RUNTIME_DIR=$run ZELVO3_TEST_LOCK_BASE=$run DISPLAY=":$DISPLAY_N" LD_PRELOAD="$OUT/x_counts.so" ZELVO_COUNTS="$counts" \
        "$bin" /s >"$OUT/$name.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" "$XVFB_PID" 2>/dev/null' EXIT TERM

    local t_intro0 t_intro1 t_main0 t_main1 ip0 ip1 ix0 ix1 mp0 mp1 mx0 mx1 bytes
    t_intro0=$((t_launch + SETTLE * 1000000))
    t_intro1=$(awk -v l="$t_launch" -v i="$intro" 'BEGIN { printf "%.0f", l + i * 1e6 - 1e6 }')
    t_main0=$(awk -v l="$t_launch" -v i="$intro" -v s="$INTRO_STRETCH" -v m="$INTRO_MARGIN" \
        'BEGIN { printf "%.0f", l + (i * s + m) * 1e6 }')
    t_main1=$((t_main0 + SECONDS_PER_RUN * 1000000))
    sleep_until() { local d=$(( $1 - $(now) )); [ "$d" -gt 0 ] && sleep "$(awk -v d="$d" 'BEGIN { print d / 1e6 }')"; }

    sleep_until "$t_intro0"; ip0=$(cpu_ns "$pid"); ix0=$(cpu_ns "$XVFB_PID"); t_intro0=$(now)
    sleep_until "$t_intro1"; ip1=$(cpu_ns "$pid"); ix1=$(cpu_ns "$XVFB_PID"); t_intro1=$(now)
    sleep_until "$t_main0"; mp0=$(cpu_ns "$pid"); mx0=$(cpu_ns "$XVFB_PID"); t_main0=$(now)
    sleep_until "$t_main1"; mp1=$(cpu_ns "$pid"); mx1=$(cpu_ns "$XVFB_PID"); t_main1=$(now)
    bytes=$(server_bytes "$DISPLAY_N")
    sleep 1.2   # one more line of totals past the end
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null

    {
        stretch_figures "$(counts_after "$counts" "$t_intro0")" "$(counts_at "$counts" "$t_intro1")" \
            "$ip0" "$ip1" "$ix0" "$ix1" "$t_intro0" "$t_intro1"
        stretch_figures "$(counts_after "$counts" "$t_main0")" "$(counts_at "$counts" "$t_main1")" \
            "$mp0" "$mp1" "$mx0" "$mx1" "$t_main0" "$t_main1"
        echo "$bytes"
        awk -v l="$t_launch" '{ f = $10 } END { if (f > 0) printf "%.1f\n", f / 1e6 - l / 1e3; else print "-" }' "$counts"
        awk '{ f = $10; m = $11 } END { if (f > 0 && m > 0) printf "%.1f\n", (f - m) / 1e6; else print "-" }' "$counts"
    } >"$OUT/$name.result"
}

median() { tr ' ' '\n' | grep -v '^$' | grep -v '^-$' | sort -g | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "-" }'; }

# The median over the repeats of field F of line L of the results.
figure() {   # figure WHICH SIZE LINE FIELD
    local r values=""
    for r in $(seq "$REPEATS"); do
        values+=" $(sed -n "${3}p" "$OUT/$1.$2.$r.result" 2>/dev/null | awk -v f="$4" '{ print $f }')"
    done
    echo "$values" | median
}

echo "before: $BEFORE"
echo "after:  $AFTER"
echo "choice $CHOICE, $SECONDS_PER_RUN s after the introduction, medians of $REPEATS pairs run side by side"
declare -A INTRO
for size in $SIZES; do
    INTRO[$size]=$(intro_seconds "$size")
    echo "introduction at $size: ${INTRO[$size]} s on the virtual clock"
    for r in $(seq "$REPEATS"); do
        if [ $((r % 2)) -eq 1 ]; then
            run_one "before.$size.$r" "$BEFORE" "$size" "${INTRO[$size]}" &
            sleep 0.2
            run_one "after.$size.$r" "$AFTER" "$size" "${INTRO[$size]}" &
        else
            run_one "after.$size.$r" "$AFTER" "$size" "${INTRO[$size]}" &
            sleep 0.2
            run_one "before.$size.$r" "$BEFORE" "$size" "${INTRO[$size]}" &
        fi
        wait
    done
done

row() {   # row LABEL SIZE LINE FIELD FORMAT TARGET
    printf "%-34s %-10s %12s %12s   %s\n" "$1" "$2" "$(figure before "$2" "$3" "$4")" "$(figure after "$2" "$3" "$4")" "$5"
}
echo
printf "%-34s %-10s %12s %12s   %s\n" figure size before after target
for size in $SIZES; do
    row "program, % of a core" "$size" 2 1 "<= 0.4 at 1920x1080"
    row "X server, % of a core" "$size" 2 2 "<= 0.25 at 1920x1080"
    row "introduction: program %" "$size" 1 1 "<= 0.7"
    row "introduction: X server %" "$size" 1 2 "<= 0.8"
    row "wakes a second" "$size" 2 3 ""
    row "event-processing calls / pause" "$size" 2 4 "<= 2"
    row "X requests / pause" "$size" 2 5 "<= 6 while one sprite moves"
    row "introduction: X requests / pause" "$size" 1 5 ""
    row "no-exposure events a second" "$size" 2 6 "0"
    row "waits end late, median ms" "$size" 2 7 "<= 0.3"
    row "waits end late, 95th pct ms" "$size" 2 8 "ticks 100 +- 0.3 ms"
    row "X server bytes for the saver" "$size" 3 1 "<= 8 MB at 3840x2160"
    row "first picture after the launch, ms" "$size" 4 1 ""
    row "first picture after showing, ms" "$size" 5 1 "<= 50"
    echo
done
