# Shared by the end-to-end tests: a private virtual X display, a private home
# and lock folder, the real program started and driven with xdotool, and a
# tally that ends in one "N passed, N failed" line.
#
#   source harness.sh BINARY OUTPUT_DIR
#
# Every test gets its own display, home and lock place, so the tests can run
# side by side and never see a saver or a settings file of the machine. The
# saver finds its lock from the user id alone, whatever its environment
# (HOME included); only ZELVO3_TEST_LOCK_BASE moves it, standing in for the
# home folder and /tmp alike, for tests like these that run as one user.
# Where that base offers no place, the lock goes to XDG_RUNTIME_DIR too: each
# test has a private one of its own.

set -u

E2E_BIN=$(readlink -f "$1")
E2E_NAME=$(basename "$0" .sh)
E2E_OUT="$2/$E2E_NAME"
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
E2E_TMP=$(mktemp -d)
export HOME="$E2E_TMP/home"
export XDG_RUNTIME_DIR="$E2E_TMP/run"
export ZELVO3_TEST_LOCK_BASE="$E2E_TMP/locks"
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config" "$XDG_RUNTIME_DIR" "$ZELVO3_TEST_LOCK_BASE"
chmod 700 "$XDG_RUNTIME_DIR"
# In a sanitizer build: the system's font library keeps its caches until the
# process ends, which is no leak of ours and must not change the exit status,
# nor add to what the program writes on standard error.
printf 'leak:libfontconfig.so\n' >"$E2E_TMP/lsan.supp"
export LSAN_OPTIONS="suppressions=$E2E_TMP/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
E2E_PASSED=0
E2E_FAILED=0
E2E_XVFB_PID=""
E2E_PIDS=()

# Bounds on every wait, so that a fault shows as a failure, not a hang.
E2E_START_TIMEOUT=10
E2E_END_TIMEOUT=5

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

pass() { E2E_PASSED=$((E2E_PASSED + 1)); echo "PASS: $*"; }
fail() { E2E_FAILED=$((E2E_FAILED + 1)); echo "FAIL: $*"; }
check() {   # check "what" command...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# Starts Xvfb on a free display of its own choosing: start_display 1024x768
# The server never resets: by default it does so each time its last client
# leaves, and a program that connects in that moment is refused.
start_display() {
    local size=${1:-1024x768} fifo="$E2E_TMP/displayfd" n
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" >"$E2E_OUT/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    read -r -t "$E2E_START_TIMEOUT" n <"$fifo" || { echo "Xvfb did not start"; cat "$E2E_OUT/xvfb.log"; exit 1; }
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "display $DISPLAY never answered"
    exit 1
}

write_settings() { printf '%s\r\n' "$1" >"$HOME/.config/zelvo_scr.cnf"; }

# True while the process runs (a finished child that nobody waited for yet
# counts as ended).
running() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

# Waits up to $2 seconds for process $1 to end.
ends_within() {
    local pid=$1 limit=$2 i
    for i in $(seq $((limit * 20))); do running "$pid" || return 0; sleep 0.05; done
    return 1
}

# The exit status of an ended child.
status_of() { wait "$1"; echo $?; }

# Checks that process PID ends within the end timeout, with STATUS; one that
# does not is killed, so that nothing outlives its test.
check_ends() {   # check_ends PID STATUS WHAT
    if ends_within "$1" "$E2E_END_TIMEOUT"; then
        check "$3 (status $2)" [ "$(status_of "$1")" = "$2" ]
    else
        fail "$3 (it runs on)"
        kill -CONT "$1" 2>/dev/null
        kill -KILL "$1" 2>/dev/null
    fi
}

# Starts the program with the given arguments; its pid lands in E2E_PID.
launch() {
    "$E2E_BIN" "$@" >>"$E2E_OUT/program.log" 2>&1 &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# The top-level windows that are mapped, as "WIDTHxHEIGHT+X+Y" lines.
mapped_windows() {
    xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | awk '
            /Map State:/ {state=$3} /-geometry/ {geo=$2}
            END {if (state == "IsViewable") print geo}'
    done
}

# Waits until a window covering the whole screen is mapped.
saver_window_shown() {
    local size=$1 i
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        mapped_windows | grep -q "^${size}+0+0$" && return 0
        sleep 0.1
    done
    return 1
}

# Launches the saver and waits for its window: start_saver SIZE
start_saver() {
    launch /s
    saver_window_shown "$1" || { fail "the saver window appeared"; return 1; }
    # Let the first frames reach the screen before anyone looks or types.
    sleep 0.5
}

screenshot() { import -window root "$E2E_OUT/$1.png"; }

# Share of pixels that are not black in a screenshot, 0 to 1.
lit_share() { convert "$E2E_OUT/$1.png" -fill white +opaque black -colorspace gray -format '%[fx:mean]' info:; }

# The lit columns of a screenshot FILE (of its whole width), or of the band of
# ROWS rows from TOP, as the left and right ends of each cluster:
# "L-R L-R ...". Two lit columns more than FIGURE_GAP (default 15) apart
# belong to different figures.
lit_clusters() {   # lit_clusters FILE [TOP ROWS]
    local width band=()
    width=$(identify -format %w "$1")
    [ $# -ge 3 ] && band=(-crop "${width}x$3+0+$2" +repage)
    convert "$1" "${band[@]}" -colorspace gray -threshold 8% \
        -scale "${width}x1!" -depth 8 -compress none pgm:- |
        awk -v gap="${FIGURE_GAP:-15}" '
            NR > 3 { for (i = 1; i <= NF; i++) v[n++] = $i }
            END {
                start = -1
                for (x = 0; x < n; x++) {
                    if (v[x] == 0) continue
                    if (start >= 0 && x - last > gap) { printf "%d-%d ", start, last; start = -1 }
                    if (start < 0) start = x
                    last = x
                }
                if (start >= 0) printf "%d-%d", start, last
                print ""
            }'
}

# Number of pixels that differ between two screenshots.
pixels_changed() { compare -metric AE "$E2E_OUT/$1.png" "$E2E_OUT/$2.png" null: 2>&1 | cut -d' ' -f1; }

# Events as a person makes them, with time between them for the program to
# take each one in its own round of event processing.
press_key() { xdotool key "$1"; sleep 0.2; }
click() { xdotool click 1; sleep 0.2; }
move_to() { xdotool mousemove "$1" "$2"; sleep 0.2; }

finish() {
    echo "$E2E_PASSED passed, $E2E_FAILED failed"
    [ "$E2E_FAILED" -eq 0 ]
}

# True once no window covers the screen any more.
saver_window_gone() {
    local i
    for i in $(seq 20); do
        mapped_windows | grep -q "^${1}+0+0$" || return 0
        sleep 0.1
    done
    return 1
}

# "WIDTH HEIGHT X Y" of a window, X and Y on the screen.
window_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ +Width:/ {w=$2} /^ +Height:/ {h=$2} END {print w, h, x, y}'
}

# The program's shown windows of the given geometry ("WIDTH HEIGHT", or
# "WIDTH HEIGHT X Y"), as ids: saver_ids "1024 768"
saver_ids() {
    local id want=$1 fields
    fields=$(wc -w <<<"$want")
    for id in $(xdotool search --onlyvisible --name "$E2E_TITLE" 2>/dev/null); do
        [ "$(window_geometry "$id" | cut -d' ' -f1-"$fields")" = "$want" ] && echo "$id"
    done
}

# True once nobody holds the keyboard or the pointer: grab_free_within SECONDS
GRAB_PROBE="$(dirname "$E2E_BIN")/zelvo-grab-probe"
# And a client that holds them, as another program may.
GRAB_HOLDER="$(dirname "$E2E_BIN")/zelvo-grab-holder"
grab_free_within() {
    local i
    for i in $(seq $(($1 * 10))); do
        [ "$("$GRAB_PROBE")" = free ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits for a visible window whose name matches $1 and prints its id.
wait_window() {
    local i id
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# The program's message boxes carry the application title as their caption,
# as the saver window does as its name; a box is such a window that does not
# cover the screen. Prints the ids of the boxes shown now.
E2E_TITLE='^SCRNSAVE:ZelvoBK Screen Saver$'
message_box_ids() {
    local id screen
    screen=$(xdpyinfo | awk '/dimensions:/ {sub("x", " ", $2); print $2}')
    for id in $(xdotool search --onlyvisible --name "$E2E_TITLE" 2>/dev/null); do
        [ "$(window_geometry "$id" | cut -d' ' -f1,2)" != "$screen" ] && echo "$id"
    done
}

# Waits up to SECONDS for COMMAND to print a line, and prints the first.
first_line_within() {   # first_line_within SECONDS COMMAND...
    local seconds=$1 i line
    shift
    for i in $(seq $((seconds * 10))); do
        line=$("$@" | head -1)
        [ -n "$line" ] && { echo "$line"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits for a message box and prints its id.
wait_message_box() { first_line_within "$E2E_START_TIMEOUT" message_box_ids; }

# True once COMMAND prints nothing: gone_within SECONDS COMMAND...
gone_within() {
    local seconds=$1 i
    shift
    for i in $(seq $((seconds * 10))); do
        [ -z "$("$@")" ] && return 0
        sleep 0.1
    done
    return 1
}

# True once no message box is shown (waits up to E2E_END_TIMEOUT).
message_box_gone() { gone_within "$E2E_END_TIMEOUT" message_box_ids; }
