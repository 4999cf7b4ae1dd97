# Shared by the end-to-end tests on a file system that stops answering,
# after harness.sh: a FUSE mount of BACKING at MOUNT whose requests wait
# while the GATE file exists, and that lists each request that waits in
# STALL_REPORT. A test may mount more of them (mount_stalling_fs). The test
# is skipped where FUSE cannot mount.

if [ ! -c /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
    echo "SKIP: this machine cannot mount a FUSE file system"
    exit 77
fi

STALL_FS="$(dirname "$E2E_BIN")/zelvo-stall-fs"
BACKING="$E2E_TMP/backing"
MOUNT="$E2E_TMP/mnt"
GATE="$E2E_TMP/gate"
STALL_REPORT="$E2E_TMP/stalled"
STALL_PIDS=()
STALL_MOUNTS=()
STALL_GATES=()
mkdir -p "$BACKING" "$MOUNT"

# Every mount must be gone, and every process stuck in one freed, before the
# harness waits for its children and removes its files: the gates open, the
# mounts go, and a file system that still does not end is killed, which
# fails whatever waits on it.
unmount_stalling() {
    local i
    for i in "${!STALL_PIDS[@]}"; do
        rm -f "${STALL_GATES[$i]}"
        fusermount3 -u -z "${STALL_MOUNTS[$i]}" 2>/dev/null
        ends_within "${STALL_PIDS[$i]}" "$E2E_END_TIMEOUT" || kill -KILL "${STALL_PIDS[$i]}" 2>/dev/null
    done
    STALL_PIDS=()
    STALL_MOUNTS=()
    STALL_GATES=()
}
trap 'unmount_stalling; e2e_cleanup' EXIT

# Mounts a stalling file system: mount_stalling_fs BACKING GATE PREFIX REPORT MOUNT
# Requests under PREFIX, or every request with an empty one, wait while
# GATE exists, each adding a line to REPORT (emptied here).
mount_stalling_fs() {
    local i
    mkdir -p "$1" "$5"
    : >"$4"
    "$STALL_FS" "$@" -f >>"$E2E_OUT/stall_fs.log" 2>&1 &
    STALL_PIDS+=($!)
    STALL_GATES+=("$2")
    STALL_MOUNTS+=("$5")
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        grep -q " $5 fuse" /proc/mounts && return 0
        sleep 0.1
    done
    echo "SKIP: the stalling file system could not be mounted"
    cat "$E2E_OUT/stall_fs.log"
    exit 77
}

# Mounts the backing folder at MOUNT: mount_stalling [PREFIX]
mount_stalling() { mount_stalling_fs "$BACKING" "$GATE" "${1:-}" "$STALL_REPORT" "$MOUNT"; }

# Waits until a request of the file system with REPORT waits at its shut
# gate: a request for PATH (as seen from the mount's root, /zelvo_scr.cnf
# say) or anything under it, of the kind REQUEST (write, getattr, ...) if
# given: waits_at_gate PATH [REQUEST] [REPORT]
waits_at_gate() {
    local path=$1 request=${2:-[a-z]*} report=${3:-$STALL_REPORT} i
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        grep -q -e "^$request $path\$" -e "^$request $path/" "$report" && return 0
        sleep 0.1
    done
    return 1
}
