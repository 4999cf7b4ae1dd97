#!/usr/bin/env bash
# The saver under a window manager, as a new user meets it, on two monitors
# side by side (one 2560x1024 screen): under openbox, under metacity (with
# its default compositing) and on a bare X server. The saver covers both
# monitors, windows that were open and one that opens while it runs stay
# beneath it, it still ends on the fourth click and key; its report of an
# unreadable settings file stands above it and takes Return, and is in the
# program's standard error, once, while the box is still up; the saver, the
# dialog and the boxes carry the program's class, and the dialog and its
# boxes ask for no minimise or maximise box.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=2560x1024
PROGRAM_CLASS='WM_CLASS(STRING) = "Zelvo3", "Zelvo3"'
# Move and close, a border, a title and a window menu: no minimise or
# maximise box, no resize handles.
FIXED_HINTS='_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0'
source "$(dirname "$0")/dialog.sh"
source "$(dirname "$0")/window_managers.sh"
source "$(dirname "$0")/markers.sh"

start_display "$SIZE"
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
xrandr --listmonitors >"$E2E_OUT/monitors.txt"
check "the server shows two monitors" [ "$(head -1 "$E2E_OUT/monitors.txt")" = "Monitors: 2" ]
screens=$("$MARKER_BIN" --screens)
check "the toolkit sees the two monitors ($screens)" [ "$screens" = "2 1280x1024+0+0 1280x1024+1280+0" ]

has_class() { [ "$(xprop -id "$1" WM_CLASS)" = "$PROGRAM_CLASS" ]; }
unframed() { xwininfo -id "$1" -children | grep -q 'Parent window id: .*(the root window)'; }
has_fixed_hints() { [ "$(xprop -id "$1" _MOTIF_WM_HINTS)" = "$FIXED_HINTS" ]; }
# True when the window manager does not offer the action $2 for window $1.
lacks_action() { ! xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_$2"; }

# A window of fixed size under window manager WM: the program's class, and
# hints for a close box only. Every window manager here honours the fixed
# size by taking maximising away; only metacity also takes minimising away
# (openbox keeps it, whatever the hints).
check_fixed_window() {   # check_fixed_window WM WHAT ID
    check "[$1] $2 carries the program's class" has_class "$3"
    check "[$1] $2 asks for no minimise or maximise box" has_fixed_hints "$3"
    [ "$1" != none ] && check "[$1] $2 cannot be maximised" lacks_action "$3" MAXIMIZE
    [ "$1" = metacity ] && check "[$1] $2 cannot be minimised" lacks_action "$3" MINIMIZE
    return 0
}

# Mean brightness, 0 to 1, of the rectangle W H X Y of a screenshot.
brightness() {   # brightness SHOT W H X Y
    convert "$E2E_OUT/$1.png" -crop "$2x$3+$4+$5" +repage -colorspace gray -format '%[fx:mean]' info:
}

# The saver's window: the one of the program's title that covers the screen.
saver_id() { saver_ids "2560 1024 0 0"; }

# The log line of the unreadable settings file is in standard error, once.
failure_logged_once() {
    [ "$(grep -cx "Zelvo3: Cannot read the settings file $SETTINGS: Is a directory" "$E2E_OUT/program.log")" = 1 ]
}

run_under() {   # run_under openbox|metacity|none
    local wm=$1 started box id shot
    if [ "$wm" != none ]; then
        start_wm "$wm" || { fail "$wm took the screen"; return; }
    fi

    # A window on each monitor before the saver starts.
    open_marker "left-$wm" 200 150 500 400 && open_marker "right-$wm" 1600 300 500 400 ||
        fail "[$wm] the marker windows appeared"
    screenshot "${wm}_before"
    check "[$wm] the marker windows show before the saver starts" \
        [ "$(marker_pixels "${wm}_before")" -gt 100000 ]

    write_settings 5
    started=$(date +%s.%N)
    if start_saver "$SIZE"; then
        screenshot "${wm}_saver"
        check "[$wm] the saver covers both monitors and every window on them" no_marker "${wm}_saver"
        id=$(saver_id | head -1)
        check "[$wm] the saver window stands at 2560x1024+0+0" [ -n "$id" ]
        [ -n "$id" ] && check "[$wm] the saver window carries the program's class" has_class "$id"

        # A window that opens while the saver runs, across both monitors.
        sleep "$(awk -v s="$started" -v now="$(date +%s.%N)" 'BEGIN {w = s + 3 - now; print (w > 0 ? w : 0)}')"
        if open_marker "third-$wm" 1000 300 600 400; then
            pass "[$wm] a window opened while the saver runs"
            sleep 0.3
            screenshot "${wm}_third"
            check "[$wm] the window that opened stays beneath the saver" no_marker "${wm}_third"
            sleep 1
            screenshot "${wm}_third_later"
            check "[$wm] and stays there" no_marker "${wm}_third_later"
        else
            fail "[$wm] a window opened while the saver runs"
        fi
        check "[$wm] the saver runs on" running "$E2E_PID"
        for _ in 1 2 3 4; do click; done
        check "[$wm] the saver ends on the fourth click" ended_with "$E2E_PID" 0
    fi
    if start_saver "$SIZE"; then
        for _ in 1 2 3 4; do press_key Escape; done
        check "[$wm] the saver ends on the fourth key" ended_with "$E2E_PID" 0
    fi
    close_markers

    # The report of an unreadable settings file stands above the saver and
    # takes the keyboard; the launcher's log gets its words.
    rm -f "$SETTINGS"
    mkdir "$SETTINGS"
    : >"$E2E_OUT/program.log"
    launch /s
    if box=$(wait_message_box); then
        sleep 0.5
        shot="${wm}_unreadable_settings"
        screenshot "$shot"
        local bw bh bx by light
        read -r bw bh bx by <<<"$(window_geometry "$box")"
        light=$(brightness "$shot" "$bw" "$bh" "$bx" "$by")
        check "[$wm] the box shows above the saver (brightness $light)" \
            awk -v l="$light" 'BEGIN {exit !(l > 0.5)}'
        check "[$wm] the saver still covers the rest of the screen" \
            [ "$(saver_id | wc -l)" = 1 ]
        check "[$wm] the box carries the program's class" has_class "$box"
        check "[$wm] the box is the program's own, with no frame or buttons of a window manager" unframed "$box"
        # The launcher's log has the failure while the box is still up, so
        # that a signal or a lost display cannot take it away.
        check "[$wm] the failure is in standard error while the box is up" failure_logged_once
        xdotool key Return
        check "[$wm] Return in the box ends the program with status 1" ended_with "$E2E_PID" 1
        check "[$wm] the failure is one line of standard error, once" failure_logged_once
    else
        fail "[$wm] an unreadable settings file is reported in a box"
        kill "$E2E_PID" 2>/dev/null
    fi
    rmdir "$SETTINGS"
    write_settings 5

    # The dialog and its boxes: the program's class, and only a close box.
    if open_dialog; then
        sleep 0.3
        screenshot "${wm}_dialog"
        check_fixed_window "$wm" "the dialog" "$DIALOG"
        # Without a window manager nobody hands the dialog the keyboard.
        xdotool windowfocus "$DIALOG"
        xdotool key alt+m
        sleep 0.3
        xdotool key b
        if box=$(wait_message_box); then
            sleep 0.3
            screenshot "${wm}_dialog_box"
            check_fixed_window "$wm" "the dialog's box" "$box"
            xdotool key Escape
            check "[$wm] Escape closes the dialog's box" message_box_gone
        else
            fail "[$wm] the dialog's About box appeared"
        fi
        close_window "$DIALOG"
        check "[$wm] the dialog closes" ended_with "$E2E_PID" 0
    fi
    stop_wm
}

for wm in none openbox metacity; do run_under "$wm"; done

finish
