# The generic synchronizer, zovsync mirror against zovhost.exe mirror (the
# system linked into the host, reaching SYNC20.dll and HSLOG20.dll through
# the conduit's imports): a memo database written by Palm::Memo, mirrored,
# changed on both sides and mirrored again in every kind of run must give
# byte-identical handheld, desktop, backup and archive files and the same
# log. Sourced by tests/wine/run.

mirror_scenarios() {
    local tool=$ROOT/tests/native/memo_tool.pl fixture=$WORK/fixtures/memo
    rm -rf "$fixture"
    mkdir -p "$fixture/handheld" "$fixture/desktop"
    if ! perl "$tool" write-handheld "$fixture/handheld/MemoDB.pdb" >"$WORK/logs/fixture-memo.log" 2>&1; then
        fail "memo fixture"
        sed 's/^/    /' "$WORK/logs/fixture-memo.log"
        return
    fi
    local edits=(@ perl "$tool" edit-handheld handheld/MemoDB.pdb :: @ perl "$tool" edit-desktop desktop/Memo.DAT)

    # The first run copies the handheld to the desktop; the changes of both
    # sides then meet in a fast run, and a slow run and a second fast run
    # find nothing left to do.
    compare_native_wine mirror-memo-fast "$fixture" mirror MemoDB --local Memo.DAT :: "${edits[@]}" :: \
        mirror MemoDB --local Memo.DAT :: mirror MemoDB --local Memo.DAT --type 1 :: mirror MemoDB --local Memo.DAT
    # The same changes met by a slow run, with the desktop's categories
    # winning.
    compare_native_wine mirror-memo-slow "$fixture" mirror MemoDB --local Memo.DAT :: "${edits[@]}" :: \
        mirror MemoDB --local Memo.DAT --type 1 --side 2
    # Both copies, and the backup that leaves the handheld as it is.
    compare_native_wine mirror-memo-copies "$fixture" mirror MemoDB --local Memo.DAT --type 2 :: "${edits[@]}" :: \
        mirror MemoDB --local Memo.DAT --type 5 :: mirror MemoDB --local Memo.DAT --type 3 :: \
        mirror MemoDB --local Memo.DAT --type 2
    # A handheld without the database gets it back from the desktop file,
    # its type and creator read from the file's header.
    compare_native_wine mirror-memo-restore "$fixture" mirror MemoDB :: @ rm handheld/MemoDB.pdb :: \
        mirror MemoDB --type 1 :: mirror MemoDB
    # Archives and private memos through runs that fail part of the way: a
    # folder in the backup's place fails the run after the handheld and the
    # desktop file were saved, one in the desktop file's place before
    # anything changed; each next run recovers what the failed one left.
    compare_native_wine mirror-memo-failed-saves "$fixture" mirror MemoDB --local Memo.DAT :: "${edits[@]}" :: \
        @ sh -c 'rm desktop/Memo.BAK && mkdir desktop/Memo.BAK' :: mirror MemoDB --local Memo.DAT :: \
        @ rmdir desktop/Memo.BAK :: \
        @ sh -c 'mv desktop/Memo.DAT desktop/Memo.keep && mkdir desktop/Memo.DAT' :: mirror MemoDB --local Memo.DAT :: \
        @ sh -c 'rmdir desktop/Memo.DAT && mv desktop/Memo.keep desktop/Memo.DAT' :: \
        mirror MemoDB --local Memo.DAT :: mirror MemoDB --local Memo.DAT
    # Nothing on either side: the run fails and changes nothing.
    compare_native_wine mirror-nothing - mirror MemoDB
}

mirror_scenarios
