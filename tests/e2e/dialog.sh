# Shared by the end-to-end tests of the options dialog, after harness.sh:
# where the dialog and its options stand, finding its windows, reading which
# options are on from a screenshot, and opening and closing it.

SETTINGS="$HOME/.config/zelvo_scr.cnf"
DIALOG_NAME='^Zelvo The Burrowkin Screen Saver$'
BOX_NAME='^SCRNSAVE:ZelvoBK Screen Saver$'
MENU_HEIGHT=20        # the menu bar above the client area, pixels
DIALOG_GEOMETRY=313x244+182+199

# Left, Top, Width, Height in twips of each option, by its value.
OPTION_RECTS=(
    ""
    "240 480 2895 255" "240 720 2895 255" "240 960 1695 255" "240 1200 1815 255" "600 1680 495 255"
    "2160 480 1455 375" "2160 840 1335 375" "3600 480 855 375" "600 2040 975 255" "3600 960 855 1215"
)
OKAY_CENTRE="162 162"   # window pixels

# The centre of an option's round button, in window pixels (the button is as
# tall as the caption's font, 11 pixels, and sits two pixels in).
option_centre() {
    local l t w h
    read -r l t w h <<<"${OPTION_RECTS[$1]}"
    echo "$((l / 15 + 7)) $((MENU_HEIGHT + t / 15 + (h / 15 - 11) / 2 + 6))"
}

window_shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
window_absent() { ! window_shown "$1"; }
dialog_in_place() { mapped_windows | grep -qx "$DIALOG_GEOMETRY"; }

# Which options show a dot, as "value value ..." (screen shot $1).
options_on() {
    local v x y on=""
    for v in $(seq 10); do
        read -r x y <<<"$(option_centre "$v")"
        level=$(convert "$E2E_OUT/$1.png" -crop "1x1+$((182 + x))+$((199 + y))" +repage \
            -format '%[fx:round(255*intensity)]' info:)
        [ "$level" -lt 128 ] && on="$on $v"
    done
    echo "${on# }"
}

click_at() {   # click_at WINDOW X Y
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

# Clicks option VALUE, and "Okay", of the dialog in $DIALOG.
choose() {   # choose VALUE
    local x y
    read -r x y <<<"$(option_centre "$1")"
    click_at "$DIALOG" "$x" "$y"
}
click_okay() {
    local x y
    read -r x y <<<"$OKAY_CENTRE"
    click_at "$DIALOG" "$x" "$y"
}

# Asks the window to close, as a window manager's close box does.
close_window() {
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
e = Event()
e.xclient.type = 33  # ClientMessage
e.xclient.window = int(sys.argv[1])
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
PY
}

settings_hold() { [ "$(cat "$SETTINGS" 2>/dev/null)" = "$(printf '%s\r\n' "$1")" ]; }

# Opens the dialog and waits for it: open_dialog (its id lands in DIALOG).
open_dialog() {
    launch /c
    DIALOG=$(wait_window "$DIALOG_NAME") || { fail "the dialog appeared"; return 1; }
    sleep 0.3
}

ended_with() {   # ended_with PID STATUS
    ends_within "$1" "$E2E_END_TIMEOUT" && [ "$(status_of "$1")" = "$2" ]
}

