# zovsync and zovhost.exe answer alike where the conduit moves no data, and
# exclude each other on one handheld folder. Sourced by tests/wine/run;
# $WORK/fixtures/sample is the sample handheld and desktop folder.

compare_native_wine info - info
compare_native_wine sync-type-2 "$WORK/fixtures/sample" sync --type 2 --stats
expect_changed sync-type-2 1 "changed: nothing"
compare_native_wine sync-type-6 "$WORK/fixtures/sample" sync --type 6 --stats
expect_changed sync-type-6 1 "changed: nothing"
compare_native_wine configure-then-sync "$WORK/fixtures/sample" \
    configure --action nothing --default :: sync --stats :: configure --action desktop :: sync --stats
# Storing an action writes the actions file; a run of the stored next action
# that differs from the default writes it again, one that equals it does not.
expect_changed configure-then-sync 1 "changed: desktop/ZOVDietActions.txt (1 line)"
expect_changed configure-then-sync 2 "changed: nothing"
expect_changed configure-then-sync 3 "changed: desktop/ZOVDietActions.txt (1 line)"
expect_changed configure-then-sync 4 "changed: desktop/ZOVDietActions.txt (1 line)"
compare_native_wine usage-errors - frobnicate :: sync --type x :: sync --bogus :: --user-folder :: sync --type 99 \
    :: snyc :: sync --no-wiat
# The help, the version and the listing come from the same command table in
# both builds.
compare_native_wine help - --help :: -h :: help sync :: sync --help :: configure --help :: help mirror \
    :: dump --bogus :: sample --bogus :: chart --help :: chart --bogus :: --version
compare_native_wine list "$WORK/fixtures/sample" list :: dump zovdietdb

# Each program names itself in its help and error lines.
host_names_itself() {
    local err usage
    err=$(run_wine "$ZOVHOST" frobnicate 2>&1 >/dev/null)
    echo "$err"
    [ "$err" = "zovhost: unknown command 'frobnicate'; zovhost --help lists the commands" ] || return 1
    usage=$(run_wine "$ZOVHOST" --help | head -n 1)
    echo "$usage"
    [[ $usage == "zovhost [--handheld DIR] "* ]]
}
check "zovhost.exe names itself in its help and error lines" host_names_itself

# catch_holder FILE PID: waits until some process holds a lock on the first
# byte of FILE, the byte both hosts lock (zovsync an open file
# description's lock, zovhost.exe a LockFileEx that Wine's server holds as
# a POSIX record lock), while PID runs, and stops PID there (SIGSTOP); true
# when it was caught holding it, false when PID ended first.
catch_holder() {
    python3 - "$1" "$2" <<'PY'
import fcntl, os, signal, struct, sys, time
path, pid = sys.argv[1], int(sys.argv[2])

def held():
    try:
        fd = os.open(path, os.O_RDWR)
    except OSError:
        return False
    try:
        query = struct.pack("hh4xqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 1, 0)
        return struct.unpack("hh4xqqi4x", fcntl.fcntl(fd, fcntl.F_GETLK, query))[0] != fcntl.F_UNLCK
    finally:
        os.close(fd)

def running():
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False

while running():
    if held():
        os.kill(pid, signal.SIGSTOP)
        # Still held once stopped: the holder cannot let go meanwhile.
        if held():
            sys.exit(0)
        os.kill(pid, signal.SIGCONT)
    time.sleep(0.001)
sys.exit(1)
PY
}

# cross_host_lock HOLDER: one host (native or wine) runs a report of the
# longest sample diary; once it holds the handheld folder's lock it is
# stopped there (catch_holder), so that it cannot let go, and the other
# host's sync --no-wait on the same folder must refuse at once; then the
# holder goes on and must finish its report.
cross_host_lock() {
    local holder=$1 dir=$WORK/cross-lock-$1
    make_fixture "$dir" --days 13225 || return 1
    local hh=$dir/handheld desk=$dir/desktop
    local native=("$ZOVSYNC" --handheld "$hh" --user-folder "$desk")
    local windows=(wine "$ZOVHOST" --handheld "$(zov_windows_path "$hh")" --user-folder "$(zov_windows_path "$desk")")
    local hold try
    if [ "$holder" = native ]; then
        hold=("${native[@]}") try=("${windows[@]}")
    else
        hold=("${windows[@]}") try=("${native[@]}")
    fi
    # The holder starts stopped, so that the catcher is watching before it
    # takes the lock, however fast the report or loaded the machine.
    (kill -STOP $BASHPID; cd "$dir" && exec "${hold[@]}" sync --type report) >"$dir/holder.out" 2>&1 &
    local pid=$! caught=0
    until [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = T ]; do sleep 0.01; done
    catch_holder "$hh/.lock" $pid &
    local catcher=$!
    sleep 0.5
    kill -CONT $pid
    wait $catcher && caught=1
    local out="" rc=0
    if [ $caught = 1 ]; then
        out=$(cd "$dir" && "${try[@]}" sync --type nothing --no-wait 2>&1)
        rc=$?
        kill -CONT $pid
    fi
    wait $pid
    local held_rc=$?
    echo "holder ($holder): exit $held_rc"; cat "$dir/holder.out"
    echo "other host: exit $rc"; echo "$out"
    [ $caught = 1 ] || { echo "the holder's lock was never seen"; return 1; }
    [ $held_rc = 0 ] && [ -s "$desk/ZOVDiet.csv" ] || { echo "the holder's report failed"; return 1; }
    [ $rc = 1 ] && grep -q 'is in use by another synchronisation' <<<"$out" ||
        { echo "the other host did not refuse"; return 1; }
}
if have_native && command -v python3 >/dev/null 2>&1; then
    check "zovhost.exe --no-wait refuses a folder zovsync holds" cross_host_lock native
    check "zovsync --no-wait refuses a folder zovhost.exe holds" cross_host_lock wine
else
    missing "zovsync and zovhost.exe exclude each other" "no native zovsync or no python3"
fi
