#!/usr/bin/env bash
# The sequence blocks on the real display: "All" plays for a minute and ends
# on the fourth mouse movement; the sweeps (choice 1) and the fox's yawn hops
# (choice 6) put their figure on the screen once the introduction is over.
# The real clock is not exact, so each figure check takes screenshots every
# half second and looks for several that show the figure, in more than one place.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=800x600
start_display "$SIZE"

# The introduction takes about six seconds; the blocks are looked at after it.
INTRO_SECONDS=9
LOOK_SECONDS=12

# Distinct pointer positions, so that every move is a movement.
end_with_four_moves() {   # end_with_four_moves WHAT
    local pid=$E2E_PID
    for xy in "120 90" "240 180" "360 270" "480 360"; do
        # shellcheck disable=SC2086
        move_to $xy
    done
    if ends_within "$pid" "$E2E_END_TIMEOUT"; then
        check "$1: ends with status 0 on the fourth mouse movement" [ "$(status_of "$pid")" = 0 ]
    else
        fail "$1: ends on the fourth mouse movement"
        kill "$pid"
    fi
}

# The box around every lit pixel of a screenshot and the mean colour inside
# it: "W H X Y R G B", or nothing for a black screen.
lit_box() {   # lit_box FILE
    convert "$1" -fuzz 3% -trim -format '%w %h %X %Y ' info: 2>/dev/null | tr -d '+'
    convert "$1" -fuzz 3% -trim +repage -scale '1x1!' \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info: 2>/dev/null
}

# True when the screenshot shows one small figure, no bigger than W x H
# pixels, whose colour leans as asked: "blue" (the ball) or "warm" (the fox).
# Its place goes to the file $E2E_OUT/places.
shows_one_figure() {   # shows_one_figure FILE MAX_W MAX_H COLOUR
    local box
    box=$(lit_box "$1")
    awk -v b="$box" -v mw="$2" -v mh="$3" -v colour="$4" 'BEGIN {
        if (split(b, f, " ") != 7) exit 1
        w = f[1]; h = f[2]; r = f[5]; g = f[6]; bl = f[7]
        if (w < 10 || h < 10 || w > mw || h > mh) exit 1
        if (colour == "blue") exit !(bl > r + 20)
        exit !(r > bl + 20)
    }' || return 1
    echo "$box" | cut -d' ' -f3,4 >>"$E2E_OUT/places"
}

# Plays choice $1 and looks for its figure: figure_check CHOICE WHAT MAX_W MAX_H COLOUR
figure_check() {
    local choice=$1 what=$2 shots="$E2E_OUT/choice_$1" n=0 found=0 first="" shot
    mkdir -p "$shots"
    : >"$E2E_OUT/places"
    write_settings "$choice"
    xdotool mousemove 10 10
    start_saver "$SIZE" || return
    sleep "$INTRO_SECONDS"
    local end=$((SECONDS + LOOK_SECONDS))
    while [ $SECONDS -lt $end ] && running "$E2E_PID"; do
        import -window root "$shots/$(printf '%03d' $n).png"
        n=$((n + 1))
        sleep 0.5
    done
    check "choice $choice: the saver runs through $what" running "$E2E_PID"
    for shot in "$shots"/*.png; do
        if shows_one_figure "$shot" "$3" "$4" "$5"; then
            found=$((found + 1))
            [ -z "$first" ] && first=$shot
        fi
    done
    local places
    places=$(sort -u "$E2E_OUT/places" | wc -l)
    if [ "$found" -ge 3 ] && [ "$places" -ge 2 ]; then
        cp "$first" "$E2E_OUT/choice_$choice.png"
        pass "choice $choice: $what show on $found of $n screenshots, in $places places"
    else
        fail "choice $choice: $what show on $found of $n screenshots, in $places places"
    fi
    [ "$E2E_FAILED" -eq 0 ] && rm -rf "$shots"
    end_with_four_moves "choice $choice"
}

# "All" for a minute: it keeps running, keeps something on the screen, and
# ends cleanly.
write_settings 5
xdotool mousemove 10 10
if start_saver "$SIZE"; then
    lit=0 shots=0
    end=$((SECONDS + 60))
    while [ $SECONDS -lt $end ] && running "$E2E_PID"; do
        screenshot all
        shots=$((shots + 1))
        [ "$(lit_share all)" != 0 ] && lit=$((lit + 1))
        sleep 2
    done
    check "choice 5: the saver plays for a minute" running "$E2E_PID"
    check "choice 5: something is on the screen in most screenshots ($lit of $shots)" \
        [ $((lit * 2)) -gt "$shots" ]
    end_with_four_moves "choice 5"
    check "choice 5: nothing was reported" [ ! -s "$E2E_OUT/program.log" ]
fi

# The hero rolled into a ball is 55 x 53 pixels, the sitting fox 49 x 40.
figure_check 1 "the ball sweeping the screen" 55 53 blue
figure_check 6 "the fox hopping from spot to spot" 49 40 warm

finish
