# The chart page written by zovhost.exe (the system's windows build linked
# in, the stand-ins reached through SYNC20.dll's imports) against zovsync:
# the same page byte for byte, the same changed line, for the whole diary
# and for periods. Sourced by tests/wine/run; a 3650-day diary and a full
# one are made here, the sample fixture by run.

compare_native_wine chart-sample "$WORK/fixtures/sample" chart :: chart --out page.html
expect_changed chart-sample 1 "changed: desktop/ZOVDiet.html ($(tr -cd '\n' <"$WORK/compare/chart-sample/native/desktop/ZOVDiet.html" | wc -c) lines)"
expect_changed chart-sample 2 "changed: page.html ($(tr -cd '\n' <"$WORK/compare/chart-sample/native/page.html" | wc -c) lines)"
check "zovhost.exe chart page equals its --out copy" \
    cmp "$WORK/compare/chart-sample/wine/desktop/ZOVDiet.html" "$WORK/compare/chart-sample/wine/page.html"

if make_fixture "$WORK/fixtures/chart-ten-years" --days 3650 >"$WORK/logs/fixture-chart-ten-years.log" 2>&1; then
    compare_native_wine chart-3650-days "$WORK/fixtures/chart-ten-years" chart
    compare_native_wine chart-range "$WORK/fixtures/chart-ten-years" chart --from 2025-03-10 --to 2025-06-30
    compare_native_wine chart-last-days "$WORK/fixtures/chart-ten-years" chart --days 45
else
    fail "chart-3650-days fixture"
    sed 's/^/    /' "$WORK/logs/fixture-chart-ten-years.log" | tail -n 20
fi

# The largest diary a handheld holds: 13225 sample days fill its 65535 records.
if make_fixture "$WORK/fixtures/chart-full" --days 13225 >"$WORK/logs/fixture-chart-full.log" 2>&1; then
    compare_native_wine chart-65535-records "$WORK/fixtures/chart-full" chart
else
    fail "chart-65535-records fixture"
    sed 's/^/    /' "$WORK/logs/fixture-chart-full.log" | tail -n 20
fi

# A period the host refuses: one line on stderr, exit status 2, nothing changed.
compare_native_wine chart-bad-period "$WORK/fixtures/sample" chart --from 2024-02-30

# No diary: one line on stderr, exit status 1, nothing changed.
compare_native_wine chart-no-diary - chart
expect_changed chart-no-diary 1 "changed: nothing"
