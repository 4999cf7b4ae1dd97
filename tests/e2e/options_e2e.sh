#!/usr/bin/env bash
# The options dialog: it opens on the stored choice with "Okay" focused, a
# choice and "Okay" store it, the villain option warns before the window
# shows, the menu opens its boxes, closing stores nothing, and the saver then
# plays what was stored.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768

source "$(dirname "$0")/dialog.sh"

start_display "$SIZE"

# Opening on a stored 3: that option on, the focus on "Okay", where it belongs.
write_settings 3
if open_dialog; then
    screenshot dialog
    check "the dialog stands at its place and size" dialog_in_place
    check "a stored 3 shows 'You blow me away' alone on" [ "$(options_on dialog)" = 3 ]
    # Space presses the focused control: with the focus on "Okay" the dialog
    # stores the unchanged choice and ends.
    xdotool windowfocus --sync "$DIALOG" key space
    check "space on the opened dialog presses 'Okay'" ended_with "$E2E_PID" 0
    check "and stores the 3 again" settings_hold 3
fi

# Choosing "Little Zelvo and Little Grum", then "Okay".
write_settings 2
if open_dialog; then
    choose 10
    screenshot little_chosen
    check "the click leaves only 'Little Zelvo and Little Grum' on" [ "$(options_on little_chosen)" = 10 ]
    check "choosing writes nothing yet" settings_hold 2
    click_okay
    check "'Okay' ends the program" ended_with "$E2E_PID" 0
    check "the settings file holds 10" settings_hold 10
fi
if open_dialog; then
    screenshot reopened
    check "the dialog opens again on 10" [ "$(options_on reopened)" = 10 ]
    close_window "$DIALOG"
    check "closing ends the program" ended_with "$E2E_PID" 0
fi

# A stored 7 warns before the dialog window shows.
write_settings 7
launch /c
if box=$(wait_window "$BOX_NAME"); then
    sleep 0.3
    screenshot warning
    check "the warning comes with no dialog behind it" window_absent "$DIALOG_NAME"
    xdotool windowfocus --sync "$box" key Return
    if DIALOG=$(wait_window "$DIALOG_NAME"); then
        sleep 0.3
        screenshot after_warning
        check "after the warning 'Vornhax Saver' is on" [ "$(options_on after_warning)" = 7 ]
    else
        fail "the dialog shows after the warning"
    fi
else
    fail "a stored 7 shows the warning box"
fi

# The menu: each item opens its own box, and nothing else changes.
if window_shown "$DIALOG_NAME"; then
    for key in a c w b; do
        xdotool windowfocus --sync "$DIALOG" key alt+m
        sleep 0.3
        xdotool key "$key"
        if box=$(wait_window "$BOX_NAME"); then
            sleep 0.3
            screenshot "menu_$key"
            pass "menu item '$key' opens a box"
            xdotool windowfocus --sync "$box" key Return
            sleep 0.3
            check "the box of '$key' closes on OK" window_absent "$BOX_NAME"
        else
            fail "menu item '$key' opens a box"
        fi
    done
    screenshot after_menu
    check "the menu changed no option" [ "$(options_on after_menu)" = 7 ]

    # Closing after another choice stores nothing.
    choose 1
    close_window "$DIALOG"
    check "closing the window ends the program with status 0" ended_with "$E2E_PID" 0
    check "closing leaves the file as it was" settings_hold 7
fi

# The focus goes from "Okay" to "Pop Goes the Zelvo" in the frame, then to
# "You blow me away" on the window; space turns the focused option on.
write_settings 5
if open_dialog; then
    xdotool windowfocus --sync "$DIALOG" key Tab space
    sleep 0.3
    screenshot tab_once
    check "Tab from 'Okay' reaches 'Pop Goes the Zelvo'" [ "$(options_on tab_once)" = 2 ]
    xdotool key Tab space
    sleep 0.3
    screenshot tab_twice
    check "the next Tab reaches 'You blow me away'" [ "$(options_on tab_twice)" = 3 ]
    close_window "$DIALOG"
    check "closing after tabbing ends the program" ended_with "$E2E_PID" 0
fi

# A settings file that cannot be read: a report, no dialog, status 1.
rm -f "$SETTINGS"
mkdir "$SETTINGS"
launch /c
if box=$(wait_window "$BOX_NAME"); then
    sleep 0.3
    screenshot unreadable
    check "an unreadable file shows no dialog" window_absent "$DIALOG_NAME"
    xdotool windowfocus --sync "$box" key Return
    check "an unreadable file ends the program with status 1" ended_with "$E2E_PID" 1
else
    fail "an unreadable file is reported in a box"
fi
rmdir "$SETTINGS"

# After "Okay" the saver plays and stops as always.
write_settings 4
if open_dialog; then
    choose 6
    click_okay
    check "'Okay' with 'Fennet Yawn' ends the program" ended_with "$E2E_PID" 0
    check "the settings file holds 6" settings_hold 6
    if start_saver "$SIZE"; then
        pass "the saver starts after 'Okay'"
        saver=$E2E_PID
        for i in 1 2 3 4; do move_to $((100 * i)) $((80 * i)); done
        check "the saver ends on the fourth mouse move" ended_with "$saver" 0
    fi
fi

finish
