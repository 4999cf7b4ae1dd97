#!/usr/bin/env bash
# One saver per user, against another user (`nobody`): a lock on a lock file
# they could open once, and our folder's name in the shared place taken
# before us while the home folder has no place. Neither stops our saver, nor
# lets a second one run. Acting as another user takes root; else skipped.
source "$(dirname "$0")/harness.sh" "$@"

if [ "$(id -u)" != 0 ]; then
    echo "needs root, to act as another user: skipped"
    exit 77
fi
AS_NOBODY=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

SIZE=800x600
BASE=$ZELVO3_TEST_LOCK_BASE   # stands in for the home folder and /tmp
LOCK="$BASE/.zelvo3-saver-$(uname -n | tr / _).lock"
start_display "$SIZE"
write_settings 5
# The other user must reach the lock places.
chmod 711 "$E2E_TMP"
chmod 755 "$BASE"

# Starts a saver that must run, a second that must end at once, and ends the
# first with four keys.
one_saver_runs() {   # one_saver_runs WHAT
    local first
    if ! start_saver "$SIZE"; then
        fail "$1: our saver starts"
        return
    fi
    first=$E2E_PID
    pass "$1: our saver starts"
    launch /s
    check_ends "$E2E_PID" 0 "$1: a second saver ends at once"
    check "$1: the first saver runs alone" [ "$(mapped_windows | wc -l)" = 1 ]
    for _ in 1 2 3 4; do press_key Escape; done
    check "$1: the first saver ends on the fourth key" ends_within "$first" "$E2E_END_TIMEOUT"
}

# True while someone holds a lock on the file that a write lock would meet.
held() { ! flock -n -x "$1" true; }

# A lock file all may read, "chmod -R go+r ~" say, on which the other user
# takes a shared or an exclusive lock through a descriptor open for reading.
for how in --shared --exclusive; do
    rm -f "$LOCK"
    : >"$LOCK"
    chmod 644 "$LOCK"
    # One process, opening the file for reading, locking it and sleeping.
    "${AS_NOBODY[@]}" bash -c 'exec 3<"$1" && flock "$2" 3 && exec sleep 60' - "$LOCK" "$how" &
    holder=$!
    E2E_PIDS+=("$holder")
    for _ in $(seq 50); do held "$LOCK" && break; sleep 0.1; done
    check "the other user holds the lock file ($how)" held "$LOCK"
    one_saver_runs "another user's $how lock on a lock file all may read"
    check "the lock file is ours alone now ($how)" [ "$(stat -c %a "$LOCK")" = 600 ]
    kill "$holder" 2>/dev/null
done

# The home folder has no place (others may write to it), and before any
# saver of ours the other user makes a file at our folder's name in the
# shared place: the private runtime folder keeps our savers to one.
rm -f "$LOCK"
chmod 1777 "$BASE"
"${AS_NOBODY[@]}" touch "$BASE/zelvo3-$(id -u)"
check "the other user's file is in our folder's place" [ "$(stat -c %U "$BASE/zelvo3-$(id -u)")" = nobody ]
one_saver_runs "no place at home, another user's file at zelvo3-UID, a private runtime folder"
check "the lock was in the runtime folder" [ -f "$XDG_RUNTIME_DIR/zelvo3-saver.lock" ]
check "the other user's file is left as it was" [ -f "$BASE/zelvo3-$(id -u)" ]

finish
