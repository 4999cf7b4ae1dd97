#!/usr/bin/env bash
# A settings file that never answers: a named pipe in its place, with nobody
# writing or with a writer that holds it open and stays silent. Neither mode
# may wait on it; both report it in a box whose OK ends the program with
# status 1, and the saver's lock is free again afterwards.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768
SETTINGS="$HOME/.config/zelvo_scr.cnf"

start_display "$SIZE"
rm -f "$SETTINGS"
mkfifo "$SETTINGS"

for mode in /s /c; do
    for writer in no silent; do
        what="$mode with a named pipe (${writer} writer)"
        writer_fd=""
        # Open for reading and writing: holds a writer without waiting for a reader.
        [ "$writer" = silent ] && exec {writer_fd}<>"$SETTINGS"
        launch "$mode"
        if box=$(wait_message_box); then
            pass "$what is reported in a box"
            screenshot "box_${mode#/}_$writer"
            xdotool windowfocus --sync "$box" key Return 2>/dev/null
            check_ends "$E2E_PID" 1 "$what: OK ends the program"
        else
            fail "$what is reported in a box"
            # Whatever waits on the pipe is let go, so later checks run.
            kill -KILL "$E2E_PID" 2>/dev/null
        fi
        [ -n "$writer_fd" ] && exec {writer_fd}>&-
    done
done

# The saver that reported the pipe held no lock past its end.
rm -f "$SETTINGS"
write_settings 5
if start_saver "$SIZE"; then
    pass "a saver starts after the pipe was reported"
    for _ in 1 2 3 4; do press_key Escape; done
    check "and ends on the fourth key" ends_within "$E2E_PID" "$E2E_END_TIMEOUT"
fi

finish
