# Shared by the end-to-end tests that open other programs' windows over or
# under the saver's, after harness.sh: plain windows of one colour, and how
# much of that colour a screenshot shows.

# A colour no picture of the saver uses, so that a pixel of it on the
# screen can only come from a window of another program.
MARKER=12fe34
MARKER_BIN="$(dirname "$E2E_BIN")/zelvo-marker-window"
MARKER_PIDS=()

# A plain window of the marker colour, waited for until it shows:
# open_marker NAME X Y WIDTH HEIGHT [unmanaged]
# The window manager frames, places and hands the focus to a managed one;
# an unmanaged one comes up on top of every other.
open_marker() {
    "$MARKER_BIN" "$1" "$MARKER" "$2" "$3" "$4" "$5" ${6:-} >>"$E2E_OUT/markers.log" 2>&1 &
    MARKER_PIDS+=("$!")
    E2E_PIDS+=("$!")
    wait_window "^$1\$" >/dev/null
}
close_markers() {
    local pid
    for pid in "${MARKER_PIDS[@]}"; do kill "$pid" 2>/dev/null; ends_within "$pid" "$E2E_END_TIMEOUT"; done
    MARKER_PIDS=()
}

# How many pixels of a screenshot show the marker colour.
marker_pixels() {
    convert "$E2E_OUT/$1.png" -fill black +opaque "#$MARKER" -fill white -opaque "#$MARKER" \
        -format '%[fx:round(mean*w*h)]' info:
}
no_marker() { [ "$(marker_pixels "$1")" = 0 ]; }
