# The report written by the real DLL under Wine against the native build:
# the same ZOVDiet.csv byte for byte, the same log and the same Sync
# Manager calls (--stats: each record read from the handheld once).
# Sourced by tests/wine/run.

# The example diary (checked in; tests/native/report_fixture_test.cpp keeps
# it equal to the one the report tests build).
compare_native_wine report-example "$ROOT/tests/wine/fixtures/report-example" sync --type 0 --stats
# Slow sync reports too; a second run replaces the first report.
compare_native_wine report-slow-twice "$ROOT/tests/wine/fixtures/report-example" \
    sync --type 1 :: sync --type 1 --stats

# A year of sample diary.
if make_fixture "$WORK/fixtures/report-year" --days 365 >"$WORK/logs/fixture-report-year.log" 2>&1; then
    compare_native_wine report-365-days "$WORK/fixtures/report-year" sync --type 0 --stats
else
    fail "report-365-days fixture"
    sed 's/^/    /' "$WORK/logs/fixture-report-year.log" | tail -n 20
fi

# No diary on the handheld: no file, no log entry.
compare_native_wine report-no-diary - sync --type 0 --stats
