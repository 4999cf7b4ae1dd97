# Shared by the end-to-end tests that run under a window manager, after
# harness.sh: starting one and waiting until it has taken the screen, and
# stopping it again.

WM_PID=""

# Starts a window manager and waits until it has taken the screen; its
# check window then carries its name.
start_wm() {   # start_wm openbox|metacity
    local i check
    case $1 in
        openbox) openbox --sm-disable ;;
        metacity) metacity --replace --sm-disable ;;
    esac >"$E2E_OUT/$1.log" 2>&1 &
    WM_PID=$!
    E2E_PIDS+=("$WM_PID")
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
        [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -qi "\"$1\"" && return 0
        sleep 0.1
    done
    return 1
}

# For a test that means nothing without the window manager: one that does
# not take the screen ends the test, with its log.
require_wm() {   # require_wm openbox|metacity
    start_wm "$1" && return 0
    echo "$1 did not take the screen"
    cat "$E2E_OUT/$1.log"
    exit 1
}

stop_wm() {
    [ -n "$WM_PID" ] || return 0
    kill "$WM_PID" 2>/dev/null
    ends_within "$WM_PID" "$E2E_END_TIMEOUT"
    WM_PID=""
}
