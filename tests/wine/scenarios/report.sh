# The report written by the real DLL under Wine against the native build:
# the same ZOVDiet.csv byte for byte, the same log and the same Sync
# Manager calls (--stats: each record read from the handheld once).
# Sourced by tests/wine/run.

# The example diary (checked in; tests/native/report_fixture_test.cpp keeps
# it equal to the one the report tests build).
compare_native_wine report-example "$ROOT/tests/wine/fixtures/report-example" sync --type 0 --stats
expect_changed report-example 1 "changed: desktop/ZOVDiet.csv (34 lines)"
# Slow sync reports too; a second run replaces the first report.
compare_native_wine report-slow-twice "$ROOT/tests/wine/fixtures/report-example" \
    sync --type 1 :: sync --type 1 --stats
# The second report has the same bytes, but it was written again.
expect_changed report-slow-twice 1 "changed: desktop/ZOVDiet.csv (34 lines)"
expect_changed report-slow-twice 2 "changed: desktop/ZOVDiet.csv (34 lines)"

# A year of sample diary.
if make_fixture "$WORK/fixtures/report-year" --days 365 >"$WORK/logs/fixture-report-year.log" 2>&1; then
    compare_native_wine report-365-days "$WORK/fixtures/report-year" sync --type 0 --stats
    expect_changed report-365-days 1 "changed: desktop/ZOVDiet.csv ($(tr -cd '\n' <"$WORK/compare/report-365-days/native/desktop/ZOVDiet.csv" | wc -c) lines)"
else
    fail "report-365-days fixture"
    sed 's/^/    /' "$WORK/logs/fixture-report-year.log" | tail -n 20
fi

# No diary on the handheld: no file, no log entry.
compare_native_wine report-no-diary - sync --type 0 --stats
expect_changed report-no-diary 1 "changed: nothing"
