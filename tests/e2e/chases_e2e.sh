#!/usr/bin/env bash
# The chases on the real display: the villain's pod after another figure
# (choice 7), the heroine after the hero (choice 8) and the little one's hops
# (choice 10). The real clock is not exact, so screenshots are taken one after
# another while the sequence plays, until one shows what is looked for. The
# looking starts well after the introduction, whose pictures could pass for a
# chase, and the checks are narrow: only the chasing figures may be lit.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=640x480
start_display "$SIZE"

# Lit column clusters of a screenshot, as widths in pixels: "W W ...".
FIGURE_GAP=15
cluster_widths() {   # cluster_widths FILE
    lit_clusters "$1" | awk '{ for (i = 1; i <= NF; i++) { split($i, e, "-"); printf "%d ", e[2] - e[1] + 1 } }'
}

# The pod (157 px wide, nearly whole) and, apart from it, a running figure
# (lit over 10 to 60 px).
shows_pod_and_runner() {
    awk -v c="$(cluster_widths "$1")" 'BEGIN {
        n = split(c, w, " "); if (n != 2) exit 1
        big = w[1] > w[2] ? w[1] : w[2]; small = w[1] > w[2] ? w[2] : w[1]
        exit !(big >= 100 && big <= 160 && small >= 10 && small <= 60)
    }'
}

# The heroine and the hero apart from each other, each lit over 10 to 60 px.
shows_two_runners() {
    awk -v c="$(cluster_widths "$1")" 'BEGIN {
        n = split(c, w, " "); if (n != 2) exit 1
        exit !(w[1] >= 10 && w[1] <= 60 && w[2] >= 10 && w[2] <= 60)
    }'
}

# One little figure, lit over 6 to 30 px.
shows_little_one() {
    awk -v c="$(cluster_widths "$1")" 'BEGIN {
        n = split(c, w, " "); exit !(n == 1 && w[1] >= 6 && w[1] <= 30)
    }'
}

# The introduction takes about 7 s at this size, 10 ms a step; the pod's six
# passes before its chase about 14 s more.
# choice | what a screenshot must show | its test | from second | to second
CASES=(
    "7|the pod chasing a figure|shows_pod_and_runner|16|90"
    "8|the heroine and the hero apart|shows_two_runners|16|90"
    "10|a little one|shows_little_one|16|90"
)

for row in "${CASES[@]}"; do
    IFS='|' read -r choice what test from limit <<<"$row"
    write_settings "$choice"
    xdotool mousemove 5 5
    start_saver "$SIZE" || continue
    saver=$E2E_PID
    started=$SECONDS
    shot="$E2E_OUT/look.png"
    found=""
    end=$((started + limit))
    while [ $SECONDS -lt $((started + from)) ] && running "$saver"; do sleep 0.2; done
    while [ $SECONDS -lt $end ] && running "$saver"; do
        import -window root "$shot"
        if "$test" "$shot"; then
            found="$E2E_OUT/choice_$choice.png"
            mv "$shot" "$found"
            break
        fi
    done
    rm -f "$shot"
    if [ -n "$found" ]; then pass "choice $choice: a screenshot shows $what"; else fail "choice $choice: a screenshot shows $what"; fi
    check "choice $choice: the saver runs on" running "$saver"

    for _ in 1 2 3 4; do press_key Escape; done
    if ends_within "$saver" "$E2E_END_TIMEOUT"; then
        check "choice $choice: the saver ends on the fourth key with status 0" test "$(status_of "$saver")" -eq 0
    else
        fail "choice $choice: the saver ends on the fourth key"
    fi
done

finish
