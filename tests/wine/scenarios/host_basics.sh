# zovsync and zovhost.exe answer alike where the conduit moves no data.
# Sourced by tests/wine/run; $WORK/fixtures/sample is the sample handheld and
# desktop folder.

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
compare_native_wine usage-errors - frobnicate :: sync --type x :: sync --bogus :: --user-folder
# --help comes from the same command table in both builds.
compare_native_wine help - --help :: sync --help :: configure --help :: dump --bogus :: sample --bogus \
    :: chart --help :: chart --bogus

# Each program names itself in its error lines.
host_names_itself() {
    local err
    err=$(run_wine "$ZOVHOST" frobnicate 2>&1 >/dev/null)
    echo "$err"
    [ "$err" = "zovhost: unknown command 'frobnicate'" ]
}
check "zovhost.exe names itself in its error lines" host_names_itself
