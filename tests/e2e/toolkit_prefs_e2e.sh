#!/usr/bin/env bash
# The toolkit's own preference files are none of the program's business: a
# broken one, or a named pipe in its place, leaves every mode working, and
# the program reads and writes none of them. The printers' file is the one
# the toolkit's shared library reads as it loads, before main begins.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/dialog.sh"

SIZE=800x600
start_display "$SIZE"
write_settings 4
PREFS_DIR="$HOME/.fltk/fltk.org"

# kind of file | how to make it
CASES=(
    "broken|printf '; a\n; b\n; c\n[other]\nx:1\n' >\"\$PREFS\""
    "named pipe|mkfifo \"\$PREFS\""
)

for file in fltk.prefs printers.prefs; do
    for row in "${CASES[@]}"; do
        IFS='|' read -r what make <<<"$row"
        kind="$what $file:"
        PREFS="$PREFS_DIR/$file"
        rm -rf "$HOME/.fltk"
        mkdir -p "$(dirname "$PREFS")"
        eval "$make"
        before=$(stat -c '%F %s %Y' "$PREFS")

        launch /x
        check_ends "$E2E_PID" 0 "$kind '/x' ends at once"

        if start_saver "$SIZE"; then
            pass "$kind the saver starts"
            for _ in 1 2 3 4; do press_key space; done
            check_ends "$E2E_PID" 0 "$kind the saver ends on the fourth key"
        fi

        launch /c
        if dialog=$(wait_window "$DIALOG_NAME"); then
            pass "$kind the dialog opens"
            xdotool windowclose "$dialog" 2>/dev/null || xdotool windowkill "$dialog"
            check_ends "$E2E_PID" 0 "$kind closing the dialog ends it"
        else
            fail "$kind the dialog opens"
            kill -KILL "$E2E_PID"
        fi
        check "$kind the file is left as it was" [ "$(stat -c '%F %s %Y' "$PREFS")" = "$before" ]
        check "$kind nothing is added beside it" \
            [ "$(find "$HOME/.fltk" | sort | tr '\n' ' ')" = "$HOME/.fltk $PREFS_DIR $PREFS " ]
    done
done

finish
