#!/usr/bin/env bash
# The options dialog by keyboard alone, and the message boxes of the dialog
# and the saver on a small (640x480) screen: Tab and the arrow keys move the
# focus, the villain option's warning and the menu's boxes give the focus
# back when they close, Enter presses the focused "Okay" and nothing else,
# Escape does not close the dialog; every box stands centred and wholly on
# the screen; the windows carry the program's class and name; and running
# the program leaves no file in the home folder besides the settings file.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=640x480
SCREEN_W=640
SCREEN_H=480

source "$(dirname "$0")/dialog.sh"

PROGRAM_CLASS='WM_CLASS(STRING) = "Zelvo3", "Zelvo3"'
has_program_class() { [ "$(xprop -id "$1" WM_CLASS)" = "$PROGRAM_CLASS" ]; }
has_name() { [ "$(xprop -id "$1" WM_NAME)" = "WM_NAME(STRING) = \"$2\"" ]; }

# A key as a person presses it, to whichever window has the keyboard.
key() { xdotool key "$1"; sleep 0.3; }

# Which options are on now, read from a fresh screenshot named $1.
options_now() { screenshot "$1"; options_on "$1"; }

# A box is wholly on the screen and centred over the rectangle W H X Y
# (within a pixel), unless a screen edge holds it back.
box_in_place() {   # box_in_place BOX W H X Y
    local bw bh bx by
    read -r bw bh bx by <<<"$(window_geometry "$1")"
    [ "$bx" -ge 0 ] && [ "$by" -ge 0 ] && [ $((bx + bw)) -le "$SCREEN_W" ] && [ $((by + bh)) -le "$SCREEN_H" ] &&
        [ $(((2 * bx + bw) - (2 * $4 + $2))) -ge -2 ] && [ $(((2 * bx + bw) - (2 * $4 + $2))) -le 2 ] &&
        [ $(((2 * by + bh) - (2 * $5 + $3))) -ge -2 ] && [ $(((2 * by + bh) - (2 * $5 + $3))) -le 2 ]
}

start_display "$SIZE"

# The whole way by keyboard: Tab into the frame, the arrow keys across its
# options (the villain option warns on the way), Tab on to "Okay", Enter.
write_settings 3
if open_dialog; then
    screenshot dialog
    check "the dialog carries the program's class" has_program_class "$DIALOG"
    check "the dialog carries its caption as its name" has_name "$DIALOG" "Zelvo The Burrowkin Screen Saver"
    # As a window manager gives a new window the keyboard; from here on only keys.
    xdotool windowfocus --sync "$DIALOG"
    sleep 0.2
    key Escape
    check "Escape leaves the dialog open" running "$E2E_PID"
    key Tab
    check "Tab only moves the focus" [ "$(options_now tabbed)" = 3 ]
    key Down
    if box=$(wait_message_box); then
        sleep 0.3
        screenshot warning
        check "arrowing onto 'Vornhax Saver' warns, the box centred over the dialog" \
            box_in_place "$box" $(window_geometry "$DIALOG")
        check "the box carries the program's class" has_program_class "$box"
        key Return
        check "Enter closes the warning" message_box_gone
        check "the dialog stays open after the warning" running "$E2E_PID"
        check "'Vornhax Saver' is on after the warning" [ "$(options_now after_warning)" = 7 ]
    else
        fail "arrowing onto 'Vornhax Saver' shows its warning"
    fi
    key Down
    check "Down from 'Vornhax Saver' turns on 'Random'" [ "$(options_now down_1)" = 9 ]
    key Down
    key Down
    check "two more reach 'Little Zelvo and Little Grum'" [ "$(options_now down_3)" = 10 ]
    key Down
    check "Down from the frame's last option wraps to its first" [ "$(options_now down_4)" = 2 ]
    key Up
    check "Up from the frame's first option wraps to its last" [ "$(options_now up_1)" = 10 ]
    key Return
    check "Enter on an option neither ends the dialog" running "$E2E_PID"
    check "nor stores anything" settings_hold 3
    key Escape
    check "Escape leaves the dialog open and stores nothing" settings_hold 3
    key Tab
    screenshot okay_focused
    key Return
    check "Tab from the last option reaches 'Okay', and Enter ends the dialog" ended_with "$E2E_PID" 0
    check "Enter on 'Okay' stores the choice" settings_hold 10
fi

# A menu box closed with Escape gives the focus back to the control that had
# it: Space then turns that option on, and Shift+Tab goes on from there.
write_settings 5
if open_dialog; then
    xdotool windowfocus --sync "$DIALOG"
    sleep 0.2
    key Tab
    key Tab
    key alt+m
    key w
    if box=$(wait_message_box); then
        sleep 0.3
        screenshot menu_web_sites
        check "the menu's box stands centred over the dialog" box_in_place "$box" $(window_geometry "$DIALOG")
        # The box is modal: a click on an option of the dialog goes nowhere.
        choose 1
        key Escape
        check "Escape closes the menu's box" message_box_gone
        check "and leaves the dialog open" running "$E2E_PID"
        check "a click on the dialog behind the box changed nothing" [ "$(options_now behind_box)" = 5 ]
        key space
        check "the focus is back on 'You blow me away'" [ "$(options_now after_menu_box)" = 3 ]
        key shift+Tab
        key space
        check "Shift+Tab goes on from there" [ "$(options_now shift_tab)" = 2 ]
    else
        fail "the menu's 'Web Sites' opens a box"
    fi
    key alt+m
    key a
    if wait_message_box >/dev/null; then
        key space
        check "Space closes a box too" message_box_gone
        key Tab
        key space
        check "and the focus is back where it was" [ "$(options_now after_space)" = 3 ]
    else
        fail "the menu's 'Author' opens a box"
    fi
    key alt+m
    key c
    if box=$(wait_message_box); then
        close_window "$box"
        check "the close box closes a box" message_box_gone
        check "and leaves the dialog open" running "$E2E_PID"
    else
        fail "the menu's 'Contributors' opens a box"
    fi
    close_window "$DIALOG"
    check "the close box ends the dialog without storing" ended_with "$E2E_PID" 0
    check "the file still holds 5" settings_hold 5
fi

# The saver window carries the program's class and its title as its name.
write_settings 1
if start_saver "$SIZE"; then
    saver=$(xdotool search --onlyvisible --name "$E2E_TITLE" 2>/dev/null | head -1)
    check "the saver window carries the program's class" has_program_class "$saver"
    check "the saver window carries the title as its name" has_name "$saver" "SCRNSAVE:ZelvoBK Screen Saver"
    for i in 1 2 3 4; do move_to $((100 * i)) $((80 * i)); done
    check "the saver ends on the fourth move" ended_with "$E2E_PID" 0
fi

home_files=$(cd "$HOME" && find . -mindepth 1 | sort | tr '\n' ' ')
check "the dialog and the saver left no file in the home folder but the settings ($home_files)" \
    [ "$home_files" = "./.config ./.config/zelvo_scr.cnf " ]

# The saver's report of a settings file it cannot read, naming a long path:
# wrapped, centred on the screen, wholly on it; Space ends the program.
HOME="$E2E_TMP/$(printf 'a-rather-long-folder-name-%02d/' 1 2 3 4)home"
mkdir -p "$HOME/.config/zelvo_scr.cnf"
launch /s
if box=$(wait_message_box); then
    sleep 0.3
    screenshot saver_error_box
    check "the saver's box stands centred and wholly on a 640x480 screen" \
        box_in_place "$box" "$SCREEN_W" "$SCREEN_H" 0 0
    key space
    check "Space on the saver's box ends the program with status 1" ended_with "$E2E_PID" 1
else
    fail "an unreadable settings file is reported over the saver"
fi

finish
