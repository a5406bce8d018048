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

# Quotes and commas in every text field, behind a profile block of 512
# bytes (checked in like the example).
compare_native_wine report-quotes "$ROOT/tests/wine/fixtures/report-quotes" sync --type 0 --stats
expect_changed report-quotes 1 "changed: desktop/ZOVDiet.csv (30 lines)"

# A year, ten years, and the 65535 records a handheld database holds, of
# sample diary.
for days in 365 3650 13225; do
    name=report-$days-days
    if make_fixture "$WORK/fixtures/$name" --days $days >"$WORK/logs/fixture-$name.log" 2>&1; then
        compare_native_wine $name "$WORK/fixtures/$name" sync --type 0 --stats
        expect_changed $name 1 "changed: desktop/ZOVDiet.csv ($(tr -cd '\n' <"$WORK/compare/$name/native/desktop/ZOVDiet.csv" | wc -c) lines)"
    else
        fail "$name fixture"
        sed 's/^/    /' "$WORK/logs/fixture-$name.log" | tail -n 20
    fi
done

# No diary on the handheld: no file, no log entry.
compare_native_wine report-no-diary - sync --type 0 --stats
expect_changed report-no-diary 1 "changed: nothing"

# A report that cannot replace ZOVDiet.csv (a folder of that name stands
# there): the folder stays, no temporary file is left, and the log says the
# file cannot be written. The run changes no file.
fixture=$WORK/fixtures/report-cannot-replace
rm -rf "$fixture"
mkdir -p "$fixture/desktop/ZOVDiet.csv/kept"
cp -a "$ROOT/tests/wine/fixtures/report-example/handheld" "$fixture/"
echo "an earlier file in the folder" >"$fixture/desktop/ZOVDiet.csv/kept/note.txt"
compare_native_wine report-cannot-replace "$fixture" sync --type 0
expect_changed report-cannot-replace 1 "changed: nothing"
