# Shared by the end-to-end tests on a file system that stops answering,
# after harness.sh: a FUSE mount of BACKING at MOUNT whose requests wait
# while the GATE file exists. The test is skipped where FUSE cannot mount.

if [ ! -c /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
    echo "SKIP: this machine cannot mount a FUSE file system"
    exit 77
fi

STALL_FS="$(dirname "$E2E_BIN")/zelvo-stall-fs"
BACKING="$E2E_TMP/backing"
MOUNT="$E2E_TMP/mnt"
GATE="$E2E_TMP/gate"
STALL_PID=""
mkdir -p "$BACKING" "$MOUNT"

# The mount must be gone, and every process stuck in it freed, before the
# harness waits for its children and removes its files: the gate opens, the
# mount goes, and a file system that still does not end is killed, which
# fails whatever waits on it.
unmount_stalling() {
    rm -f "$GATE"
    [ -n "$STALL_PID" ] || return 0
    fusermount3 -u -z "$MOUNT" 2>/dev/null
    ends_within "$STALL_PID" "$E2E_END_TIMEOUT" || kill -KILL "$STALL_PID" 2>/dev/null
    STALL_PID=""
}
trap 'unmount_stalling; e2e_cleanup' EXIT

# Mounts the backing folder at MOUNT: mount_stalling [PREFIX]
# Requests under PREFIX, or every request without one, wait while the gate
# is shut.
mount_stalling() {
    local i
    "$STALL_FS" "$BACKING" "$GATE" "${1:-}" "$MOUNT" -f >>"$E2E_OUT/stall_fs.log" 2>&1 &
    STALL_PID=$!
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        grep -q " $MOUNT fuse" /proc/mounts && return 0
        sleep 0.1
    done
    echo "SKIP: the stalling file system could not be mounted"
    cat "$E2E_OUT/stall_fs.log"
    exit 77
}
