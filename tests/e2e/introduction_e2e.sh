#!/usr/bin/env bash
# The introduction on the real display: the row of four crossing in lanes and
# the title card pushed along the top. The real clock is not exact, so rather
# than one screenshot at a guessed moment, a burst of screenshots is taken
# while the introduction plays and each check looks for a frame that shows it.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768
WIDTH=1024
start_display "$SIZE"
write_settings 4

# Where the four stand in a lane, in pixels (15 twips to a pixel): the pod's
# top is 84 px below the lane's top line and the lanes lie 137 px apart. The
# upper band holds only the fox and the pod, the lower band the echidna, the
# hero and the pod. The credits caption crosses lane 3's bands on this
# screen, so lanes 1, 2 and 4 are looked at.
LANE_PITCH=137
UPPER_TOP=90
UPPER_ROWS=60
LOWER_TOP=186
LOWER_ROWS=20
LANES_CHECKED="0 1 3"

# How far apart two lit columns may be and still belong to one figure, and
# how wide a figure must show at least.
FIGURE_GAP=15
MIN_FIGURE=12

# True when the screenshot shows the row of four in lane $2 (from 0): three
# figures in the lower band, two in the upper, the fox (upper left) between
# the echidna and the hero, and the pod reaching into both bands on the right;
# each figure a good part of its width and none cut by a screen edge.
shows_row_of_four() {   # shows_row_of_four FILE LANE
    local offset=$(($2 * LANE_PITCH)) upper lower
    upper=$(lit_clusters "$1" $((UPPER_TOP + offset)) "$UPPER_ROWS")
    lower=$(lit_clusters "$1" $((LOWER_TOP + offset)) "$LOWER_ROWS")
    awk -v up="$upper" -v low="$lower" -v w="$WIDTH" -v min="$MIN_FIGURE" 'BEGIN {
        nu = split(up, u, " "); nl = split(low, l, " ")
        if (nu != 2 || nl != 3) exit 1
        for (i = 1; i <= 2; i++) {
            split(u[i], p, "-"); ul[i] = p[1]; ur[i] = p[2]
            if (ur[i] - ul[i] + 1 < min) exit 1
        }
        for (i = 1; i <= 3; i++) {
            split(l[i], p, "-"); ll[i] = p[1]; lr[i] = p[2]
            if (lr[i] - ll[i] + 1 < min) exit 1
        }
        if (ll[1] == 0 || ul[1] == 0 || lr[3] == w - 1 || ur[2] == w - 1) exit 1
        fox_between = ul[1] > lr[1] && ur[1] < ll[2]
        pod_in_both = ul[2] <= lr[3] && ur[2] >= ll[3]
        exit !(fox_between && pod_in_both)
    }'
}

# True when the screenshot shows a large, mostly white rectangle at the top of
# the screen: the title card's client area.
shows_title_card() {   # shows_title_card FILE
    local box
    box=$(convert "$1" -crop "${WIDTH}x300+0+0" +repage -fuzz 8% -fill black +opaque white \
        -format '%@ %[fx:mean]' info: 2>/dev/null)
    # "%@" is the trimmed box, WxH+X+Y; the mean is the white share of the crop.
    awk -v b="$box" 'BEGIN {
        split(b, f, " "); split(f[1], g, /[x+]/)
        w = g[1]; h = g[2]; y = g[4]
        exit !(w >= 250 && h >= 120 && y < 80 && f[2] > 0.08)
    }'
}

BURST="$E2E_OUT/burst"
mkdir -p "$BURST"

launch /s
saver=$E2E_PID
if saver_window_shown "$SIZE"; then
    pass "the saver window covers the whole screen"
    # Four lanes and the title card take about nine seconds at 10 ms a step.
    end=$((SECONDS + 12))
    n=0
    while [ $SECONDS -lt $end ] && running "$saver"; do
        import -window root "$BURST/$(printf '%04d' $n).png"
        n=$((n + 1))
    done
    check "the saver ran through the introduction ($n screenshots)" running "$saver"

    row="" card=""
    for shot in "$BURST"/*.png; do
        if [ -z "$row" ]; then
            for lane in $LANES_CHECKED; do
                if shows_row_of_four "$shot" "$lane"; then row=$shot; break; fi
            done
        fi
        [ -z "$card" ] && shows_title_card "$shot" && card=$shot
    done
    if [ -n "$row" ]; then
        cp "$row" "$E2E_OUT/row_of_four.png"
        pass "the pod, the hero, the fox and the echidna cross in a lane ($(basename "$row"))"
    else
        fail "a screenshot shows the row of four"
    fi
    if [ -n "$card" ]; then
        cp "$card" "$E2E_OUT/title_card.png"
        pass "the title card crosses the top of the screen ($(basename "$card"))"
    else
        fail "a screenshot shows the title card"
    fi
    # Keep the burst only when something failed, for a look at what showed.
    [ "$E2E_FAILED" -eq 0 ] && rm -rf "$BURST"

    for _ in 1 2 3 4; do press_key Escape; done
    check "the saver ends on the fourth key" ends_within "$saver" "$E2E_END_TIMEOUT"
else
    fail "the saver window appeared"
fi

finish
