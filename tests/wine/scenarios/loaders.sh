# The lists to the handheld, zovsync against zovhost.exe with the real DLL:
# the same input files must give byte-identical handheld databases and the
# same log entries. Sourced by tests/wine/run.

# loaders_write_lists DIR: input files with the edges the reader decides
# (CR LF and a lone CR, a quoted comma, doubled and unbalanced quotes, a
# blank data line, a line longer than 254 characters, a 40-character name,
# wrapping numbers, Ctrl-Z ending the file early).
loaders_write_lists() {
    local dir=$1 long
    mkdir -p "$dir/handheld" "$dir/desktop/ToHH"
    long=$(printf 'L%.0s' $(seq 1 300))
    printf '%s\r\n' "Food list" "Categories,for,foods" "0,Unfiled" "1,Fruit" "2,\"Grains, cereals\"" "" \
        "Category,Name,Type,Serving size,Serving unit,Calories,Total fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein,Other" \
        "1,Apple,Fruit,1,3,52,0.2,0,1,14,2.4,10,0.3,0.5" \
        "2,\"Oats, rolled\",Grains,40,0,150,2.5,0,1,27,4,1,5" \
        "" \
        "2,Spaghetti bolognese with parmesan cheese,Pasta,1,7,221" \
        "3,\"a,\"\"b\"\",c\",\"unbalanced,x,y,-1.5,1.5x,300000" \
        "-1,Odd numbers,x,-1.5,4294967301,1.5x,300000,214748.3648,.5,3." \
        "1,$long,Long,1" \
        "1,Pe$(printf '\r')ar,Fruit,1,11,57" >"$dir/desktop/ToHH/ZOVFoodDb.csv"
    {
        printf '%s\n' "Categories" "5,Cardio" "2,Strength" "3," "Category,Name,Type,METs" \
            "5,Running,Cardio,8.5" "2,\"Weight lifting, vigorous\",Strength,6" "17,Category seventeen,x,1.25"
        printf '\032' "5,After the end of file,Cardio,1"
        printf '\n'
    } >"$dir/desktop/ToHH/ZOVExerDb.csv"
}

loaders_scenarios() {
    local fixtures=$WORK/fixtures
    loaders_write_lists "$fixtures/lists"
    compare_native_wine lists "$fixtures/lists" sync --type 3 --stats
    expect_changed lists 1 "changed: handheld/ZOVExerDb.pdb (3 records), handheld/ZOVFoodDb.pdb (9 records)"

    # Bad input over lists already on the handheld: the food file has no
    # marker, the exercise file is empty; both lists must stay as they were.
    rm -rf "$fixtures/lists-bad"
    cp -a "$fixtures/lists" "$fixtures/lists-bad"
    if have_native; then
        "$ZOVSYNC" --handheld "$fixtures/lists-bad/handheld" --user-folder "$fixtures/lists-bad/desktop" \
            sync --type 3 >/dev/null 2>&1
    fi
    rm -f "$fixtures/lists-bad/desktop/HotSync.log"
    printf 'Food list\r\n0,Unfiled\r\nCategory,Name\r\n1,Apple' >"$fixtures/lists-bad/desktop/ToHH/ZOVFoodDb.csv"
    : >"$fixtures/lists-bad/desktop/ToHH/ZOVExerDb.csv"
    compare_native_wine lists-bad-input "$fixtures/lists-bad" sync --type 3 --stats
    expect_changed lists-bad-input 1 "changed: nothing"
    check "zovhost.exe keeps the lists on bad input" loaders_check_unchanged "$fixtures/lists-bad" \
        "$WORK/compare/lists-bad-input/wine"

    # No food file: only the exercise list is rebuilt.
    rm -rf "$fixtures/lists-no-food"
    cp -a "$fixtures/lists" "$fixtures/lists-no-food"
    rm "$fixtures/lists-no-food/desktop/ToHH/ZOVFoodDb.csv"
    compare_native_wine lists-no-food "$fixtures/lists-no-food" sync --type 3 --stats
    expect_changed lists-no-food 1 "changed: handheld/ZOVExerDb.pdb (3 records)"

    compare_native_wine lists-sample "$fixtures/sample" sync --type 3 --stats
    expect_changed lists-sample 1 "changed: handheld/ZOVExerDb.pdb (26 records), handheld/ZOVFoodDb.pdb (30 records)"

    # The lists both ways: the sample lists loaded, written out, loaded
    # again; the second load keeps the first one's databases in Backup, and
    # restore puts them back.
    compare_native_wine lists-round-trip "$fixtures/sample" sync --type 3 :: \
        @ mkdir first second :: @ cp handheld/ZOVFoodDb.pdb handheld/ZOVExerDb.pdb first :: \
        lists export :: lists export --force :: sync --type 3 :: \
        @ cp handheld/ZOVFoodDb.pdb handheld/ZOVExerDb.pdb second :: lists restore
    expect_changed lists-round-trip 3 \
        "changed: desktop/ToHH/ZOVExerDb.csv (35 lines), desktop/ToHH/ZOVFoodDb.csv (42 lines)"
    expect_changed lists-round-trip 4 "changed: desktop/Backup/ZOVExerDb.pdb (26 records), desktop/Backup/ZOVFoodDb.pdb (30 records), handheld/ZOVExerDb.pdb (26 records), handheld/ZOVFoodDb.pdb (30 records)"
    expect_changed lists-round-trip 5 "changed: handheld/ZOVExerDb.pdb (26 records), handheld/ZOVFoodDb.pdb (30 records)"
    check "zovhost.exe lists come back from their files and from Backup" loaders_check_round_trip \
        "$WORK/compare/lists-round-trip/wine"

    # Nothing to write out or put back: one line each, exit status 1.
    compare_native_wine lists-none - lists export :: lists restore
}

# loaders_check_round_trip RUN: the lists loaded from the exported files
# have the category blocks and records (attributes, ids, bytes) of the
# first load, as Palm::PDB reads them; Backup and the restored handheld hold
# the first load's files byte for byte.
loaders_check_round_trip() {
    local run=$1 db tool=$ROOT/tests/native/palm_pdb_tool.pl
    for db in ZOVFoodDb.pdb ZOVExerDb.pdb; do
        diff <(perl "$tool" dump "$run/first/$db" | grep -E '^(appinfo|record) ') \
            <(perl "$tool" dump "$run/second/$db" | grep -E '^(appinfo|record) ') || return 1
        [ "$(perl "$tool" dump "$run/first/$db" | grep -c '^record ')" -gt 20 ] || { echo "$db: too few records"; return 1; }
        cmp "$run/first/$db" "$run/desktop/Backup/$db" || return 1
        cmp "$run/first/$db" "$run/handheld/$db" || return 1
    done
    echo "both lists the same after the round trip, kept and restored byte for byte"
}

# loaders_check_unchanged BEFORE AFTER: the handheld databases of the run
# are those of the fixture, and the log holds the two bad-category entries.
loaders_check_unchanged() {
    local before=$1 after=$2 db
    for db in ZOVFoodDb.pdb ZOVExerDb.pdb; do
        [ -f "$before/handheld/$db" ] || { echo "fixture has no $db"; return 1; }
        cmp "$before/handheld/$db" "$after/handheld/$db" || return 1
    done
    local log
    log=$(tr -d '\r' <"$after/desktop/HotSync.log")
    grep -qxF "22	ZOVFoodDb.csv: Invalid category format '1,Apple'" <<<"$log" || {
        echo "no food entry in:"; echo "$log"; return 1; }
    grep -qxF "22	ZOVExerDb.csv: Invalid category format ''" <<<"$log" || {
        echo "no exercise entry in:"; echo "$log"; return 1; }
    echo "both lists unchanged, both entries logged"
}

loaders_scenarios
