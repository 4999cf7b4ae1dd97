# Shared by the end-to-end tests that need a window manager, after
# harness.sh: openbox started on the test's display, and its end.

OPENBOX_PID=""

# Starts openbox and waits until it has taken the screen.
start_openbox() {
    local i check
    openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    E2E_PIDS+=("$OPENBOX_PID")
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
        [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -qi '"openbox"' && return 0
        sleep 0.1
    done
    echo "openbox did not take the screen"
    cat "$E2E_OUT/openbox.log"
    exit 1
}

stop_openbox() {
    [ -n "$OPENBOX_PID" ] || return 0
    kill "$OPENBOX_PID" 2>/dev/null
    ends_within "$OPENBOX_PID" "$E2E_END_TIMEOUT"
    OPENBOX_PID=""
}
