#!/usr/bin/env bash
# The saver keeps no copy of the screen, so when another window has lain over
# it (until the saver raised itself again), whatever was hidden must be
# painted again from the holders: the still title logo and caption of the
# introduction as well as the moving sprites, with nothing of the other
# window left behind.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768
start_display "$SIZE"
write_settings 4

# The caption and the logo stand still from about 1.5 s to 7 s after the
# start, while the row of four crosses the screen below and over them.
CAPTION_BOX=521x33+0+351
LOGO_BOX=84x29+512+384
COVER_AT=2.5
COVER_FOR=1

# Share of pure white pixels in a screenshot, or in a box of it.
white_share() {   # white_share FILE [BOX]
    local crop=()
    [ $# -ge 2 ] && crop=(-crop "$2" +repage)
    convert "$1" "${crop[@]}" -fill black +opaque white -colorspace gray -format '%[fx:mean]' info:
}

launch /s
saver=$E2E_PID
if saver_window_shown "$SIZE"; then
    sleep "$COVER_AT"
    xlogo -geometry "${SIZE}+0+0" -bg white >>"$E2E_OUT/xlogo.log" 2>&1 &
    cover=$!
    E2E_PIDS+=("$cover")
    sleep "$COVER_FOR"
    screenshot covered
    xwininfo -root -children >"$E2E_OUT/windows_while_covered.txt"
    kill "$cover"
    wait "$cover" 2>/dev/null
    sleep 0.3
    screenshot uncovered
    check "the saver runs on under another window" running "$saver"

    # The saver raises itself over the other window at once, and paints
    # what it had hidden while the other window is still open.
    check "the other window was shown over the saver" \
        grep -q '"xlogo"' "$E2E_OUT/windows_while_covered.txt"
    covered=$(white_share "$E2E_OUT/covered.png")
    check "the saver is back over the other window (white share $covered)" \
        awk -v s="$covered" 'BEGIN {exit !(s < 0.03)}'
    left=$(white_share "$E2E_OUT/uncovered.png")
    check "nothing of the other window is left once it is gone (white share $left)" \
        awk -v s="$left" 'BEGIN {exit !(s < 0.03)}'
    caption=$(white_share "$E2E_OUT/uncovered.png" "$CAPTION_BOX")
    check "the caption's letters are painted again (white share of its box $caption)" \
        awk -v s="$caption" 'BEGIN {exit !(s > 0.05 && s < 0.6)}'
    logo=$(convert "$E2E_OUT/uncovered.png" -crop "$LOGO_BOX" +repage -fill white +opaque black \
        -colorspace gray -format '%[fx:mean]' info:)
    check "the logo is painted again (lit share of its box $logo)" \
        awk -v s="$logo" 'BEGIN {exit !(s > 0.08)}'
    # The moving figures, away from the caption and the logo: they alone light
    # the screen outside those boxes.
    figures=$(convert "$E2E_OUT/uncovered.png" -fill black -draw "rectangle 0,351 520,383" \
        -draw "rectangle 512,384 595,412" -fill white +opaque black -colorspace gray -format '%[fx:mean]' info:)
    check "the figures show (lit share $figures)" awk -v s="$figures" 'BEGIN {exit !(s > 0.005)}'

    for _ in 1 2 3 4; do press_key Escape; done
    check "the saver ends on the fourth key" ends_within "$saver" "$E2E_END_TIMEOUT"
else
    fail "the saver window appeared"
fi

finish
