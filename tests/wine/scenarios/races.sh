# Runs of zovhost.exe at the same time on one folder pair: 20 configure
# runs for 20 users and 10 list loads. Every user's action must be stored,
# both lists whole, every run's log entries kept and every exit status 0;
# the locks are the Windows ones (LockFileEx) through Wine. Sourced by
# tests/wine/run; the native suite runs the same 20 times (Races tests).

races_concurrent_runs() {
    local dir=$WORK/races
    make_fixture "$dir" --days 2 || return 1
    local hh desk words=(report handheld desktop nothing) i
    hh=$(zov_windows_path "$dir/handheld")
    desk=$(zov_windows_path "$dir/desktop")
    for i in $(seq 0 19); do
        ( run_wine "$ZOVHOST" --handheld "$hh" --user-folder "$desk" --user "U$i" \
            configure --action "${words[$((i % 4))]}" >"$dir/configure.$i.out" 2>&1
          echo $? >"$dir/configure.$i.rc" ) &
    done
    for i in $(seq 0 9); do
        ( run_wine "$ZOVHOST" --handheld "$hh" --user-folder "$desk" sync --type 3 >"$dir/sync.$i.out" 2>&1
          echo $? >"$dir/sync.$i.rc" ) &
    done
    wait
    local ok=0 actions=(0 3 2 6)
    for i in $(seq 0 19); do
        [ "$(cat "$dir/configure.$i.rc")" = 0 ] || { echo "configure $i: exit $(cat "$dir/configure.$i.rc")"; ok=1; }
        grep -qxF "U$i	0	${actions[$((i % 4))]}" "$dir/desktop/ZOVDietActions.txt" ||
            { echo "U$i's action is not stored"; ok=1; }
    done
    [ "$(wc -l <"$dir/desktop/ZOVDietActions.txt")" = 20 ] || { echo "not one line per user"; ok=1; }
    for i in $(seq 0 9); do
        [ "$(cat "$dir/sync.$i.rc")" = 0 ] || { echo "sync $i: exit $(cat "$dir/sync.$i.rc")"; cat "$dir/sync.$i.out"; ok=1; }
        grep -qF "log 20 ZOVDiet. 30 foods copied to handheld." "$dir/sync.$i.out" || { echo "sync $i: no summary"; ok=1; }
    done
    [ "$(grep -c 'copied to handheld' "$dir/desktop/HotSync.log")" = 20 ] || { echo "log entries lost"; ok=1; }
    local db
    for db in ZOVFoodDb ZOVExerDb; do
        "$ZOVSYNC" --handheld "$dir/handheld" dump "$db" >"$dir/$db.dump" 2>&1 || { echo "$db does not load"; ok=1; }
    done
    grep -qx 'records:             30' "$dir/ZOVFoodDb.dump" || { echo "the food list is not whole"; ok=1; }
    grep -qx 'records:             26' "$dir/ZOVExerDb.dump" || { echo "the exercise list is not whole"; ok=1; }
    [ $ok = 0 ] && echo "20 configure runs and 10 list loads at once: nothing lost"
    return $ok
}

if have_native; then
    check "zovhost.exe runs at the same time lose nothing" races_concurrent_runs
else
    missing "zovhost.exe runs at the same time lose nothing" "no native zovsync at $ZOVSYNC"
fi
