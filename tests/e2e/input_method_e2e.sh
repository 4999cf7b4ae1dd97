#!/usr/bin/env bash
# The program takes no input method, under openbox with a UTF-8 locale: four
# presses of a dead key, or of Compose, end the saver like any other keys;
# neither the saver nor the options dialog reads any of the compose tables
# that an input method reads; and an input-method server that never answers
# neither keeps the saver from starting nor holds it, nor keeps the dialog
# from opening and working.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/window_managers.sh"

if ! locale -a | grep -qix 'c\.utf-\?8'; then
    echo "SKIP: this machine has no C.UTF-8 locale"
    exit 77
fi
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE XMODIFIERS

SIZE=1024x768
BIN_DIR=$(dirname "$E2E_BIN")
STALLED_IM="$BIN_DIR/zelvo-stalled-input-method"
# What the X library's input method reads: the table of tables, the
# locale's table and the user's own.
COMPOSE_FILES='compose\.dir|/Compose"|\.XCompose'

start_display "$SIZE"
require_wm openbox
write_settings 5

for key in dead_acute Multi_key; do
    if start_saver "$SIZE"; then
        for _ in 1 2 3 4; do press_key "$key"; done
        check_ends "$E2E_PID" 0 "the fourth press of $key ends the saver"
    fi
done

# The same under a trace of every call that names a file. With no input
# method named, the X library's built-in one would read the compose tables.
# (A sanitizer build cannot look for leaks in a traced program.)
if strace -o /dev/null true 2>/dev/null; then
    export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    strace -f -o "$E2E_OUT/saver.trace" -e trace=%file "$E2E_BIN" /s >>"$E2E_OUT/program.log" 2>&1 &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
    if saver_window_shown "$SIZE"; then
        sleep 0.5
        for _ in 1 2 3 4; do press_key dead_acute; done
        check_ends "$E2E_PID" 0 "under the trace, four dead keys end the saver"
        check "the saver reads no compose table" bash -c "! grep -Eq '$COMPOSE_FILES' '$E2E_OUT/saver.trace'"
    else
        fail "the saver window appeared under the trace"
    fi
    source "$(dirname "$0")/dialog.sh"
    strace -f -o "$E2E_OUT/dialog.trace" -e trace=%file "$E2E_BIN" /c >>"$E2E_OUT/program.log" 2>&1 &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
    if DIALOG=$(wait_window "$DIALOG_NAME"); then
        check "the options dialog reads no compose table either" \
            bash -c "! grep -Eq '$COMPOSE_FILES' '$E2E_OUT/dialog.trace'"
        close_window "$DIALOG"
        check_ends "$E2E_PID" 0 "the dialog closes"
    else
        fail "the dialog appeared under the trace"
    fi
else
    echo "(no trace: strace cannot run here)"
fi

# An input-method server that never answers.
"$STALLED_IM" zelvo-stalled >"$E2E_OUT/stalled_im.out" 2>&1 &
E2E_PIDS+=("$!")
for _ in $(seq 50); do grep -q ready "$E2E_OUT/stalled_im.out" && break; sleep 0.1; done
if grep -q ready "$E2E_OUT/stalled_im.out"; then
    export XMODIFIERS=@im=zelvo-stalled
    if start_saver "$SIZE"; then
        check "with an input-method server that never answers, the saver holds keyboard and pointer" \
            [ "$("$GRAB_PROBE" | xargs)" = "keyboard pointer" ]
        for _ in 1 2 3 4; do press_key Multi_key; done
        check_ends "$E2E_PID" 0 "and the fourth key ends it"
    else
        kill "$E2E_PID" 2>/dev/null
    fi
    source "$(dirname "$0")/dialog.sh"
    write_settings 2
    if open_dialog; then
        pass "with an input-method server that never answers, the dialog opens"
        choose 10
        click_okay
        check "and 'Okay' ends it" ended_with "$E2E_PID" 0
        check "and stores the choice" settings_hold 10
    else
        kill "$E2E_PID" 2>/dev/null
    fi
    write_settings 5
    unset XMODIFIERS
else
    fail "the input-method server that never answers came up"
fi

stop_wm
finish
