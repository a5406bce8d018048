# zovhost.exe mirror and report runs killed at random moments: the native
# MirrorKill tests (tests/native/mirror_kill_test.cpp) with zovhost.exe
# under Wine as the host they kill, on a smaller memo database and fewer
# rounds. Every change of either side must be live on both once a later
# run has finished, every file must be whole, and the next run must remove
# the temporary files a killed one left.
# Sourced by tests/wine/run.

mirror_kill_runs() {
    (cd "$WORK" && ZOV_KILL_HOST=$ZOVHOST ZOV_KILL_RECORDS=2000 ZOV_KILL_ROUNDS=3 \
        "$NATIVE_BUILD/zov_tests" --gtest_filter='MirrorKill.*' --gtest_color=no)
}

if [ -x "$NATIVE_BUILD/zov_tests" ]; then
    check "zovhost.exe mirror and report runs killed at random moments lose nothing" mirror_kill_runs
else
    missing "zovhost.exe mirror and report runs killed at random moments lose nothing" "no native zov_tests at $NATIVE_BUILD"
fi
