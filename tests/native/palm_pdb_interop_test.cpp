// Our database files against Perl's Palm::PDB, an independent reader and
// writer of the format: what SimHandheld writes reads back identically
// there (and Palm::PDB writes it again byte for byte), and what Palm::PDB
// writes loads in SimHandheld with the same records and blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "handheld/card_folder.h"
#include "handheld/sim_handheld.h"
#include "tests/test_support.h"

namespace zov {
namespace handheld {
namespace {

const std::string kTool = std::string(ZOV_SOURCE_DIR) + "/tests/native/palm_pdb_tool.pl";

// The tool writes an empty byte string as "-".
std::string Hex(const std::vector<uint8_t>& bytes) { return bytes.empty() ? "-" : test::Hex(bytes); }

std::string HexCode(uint32_t code) {
    return Hex({static_cast<uint8_t>(code >> 24), static_cast<uint8_t>(code >> 16),
                static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)});
}

// The tool's line format (its dump output and its layout input).
std::string ToolText(const PdbFile& f) {
    std::string text;
    text += "name " + f.name + "\n";
    text += "attributes " + std::to_string(f.attributes) + "\n";
    text += "version " + std::to_string(f.version) + "\n";
    text += "ctime " + std::to_string(f.creationDate) + "\n";
    text += "mtime " + std::to_string(f.modificationDate) + "\n";
    text += "baktime " + std::to_string(f.backupDate) + "\n";
    text += "modnum " + std::to_string(f.modificationNumber) + "\n";
    text += "type " + HexCode(f.type) + "\n";
    text += "creator " + HexCode(f.creator) + "\n";
    text += "seed " + std::to_string(f.uniqueIdSeed) + "\n";
    text += "appinfo " + Hex(f.appInfo) + "\n";
    text += "sort " + Hex(f.sortInfo) + "\n";
    for (const PdbRecord& r : f.records)
        text += "record " + std::to_string(r.attributes) + " " + std::to_string(r.uniqueId) + " " +
                Hex(r.data) + "\n";
    for (const PdbResource& r : f.resources)
        text += "resource " + HexCode(r.type) + " " + std::to_string(r.id) + " " + Hex(r.data) +
                "\n";
    return text;
}

class PalmPdbInterop : public ::testing::Test {
protected:
    // Runs the tool; its standard output is returned, a failure fails the test.
    std::string Tool(const std::string& arguments) {
        const std::string out = (work.path() / "tool.out").string();
        const std::string command =
            "perl '" + kTool + "' " + arguments + " > '" + out + "' 2> '" + out + ".err'";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command << "\n" << test::ReadFile(out + ".err");
        return test::ReadFile(out);
    }

    std::string Quoted(const std::string& path) { return "'" + path + "'"; }

    test::TempDir card;
    test::TempDir work;
};

// Every attribute combination Palm::PDB can hold: categories 0..15 with and
// without the secret bit, busy records, deleted records with and without
// the archive bit (deleted records last: Palm::PDB writes them there).
struct RecordCase {
    uint8_t attributes;  // descriptor bits
    int16_t category;
    uint8_t fileByte;
};

std::vector<RecordCase> AllAttributeRecords() {
    std::vector<RecordCase> cases;
    for (int16_t c = 0; c < 16; ++c) {
        const bool secret = c % 2 == 1;
        cases.push_back({static_cast<uint8_t>(secret ? kRecPrivate : 0), c,
                         static_cast<uint8_t>(0x40 | (secret ? 0x10 : 0) | c)});
    }
    cases.push_back({kRecBusy, 0, 0x60});
    cases.push_back({kRecBusy | kRecPrivate, 8, 0x78});
    cases.push_back({kRecDeleted, 0, 0xC0});
    cases.push_back({kRecDeleted | kRecArchived, 0, 0xC8});
    cases.push_back({kRecDeleted | kRecArchived | kRecPrivate, 0, 0xD8});
    cases.push_back({kRecDeleted | kRecBusy | kRecArchived | kRecPrivate, 0, 0xF8});
    return cases;
}

TEST_F(PalmPdbInterop, WhatSimHandheldWritesReadsBackInPalmPdb) {
    PdbFile start;
    start.name = "Interop";
    start.attributes = kPdbBackup | kPdbHidden;
    start.version = 3;
    start.creationDate = 0xC0000000;
    start.backupDate = 0xC0000010;
    start.modificationNumber = 5;
    start.type = FourCharCode("DATA");
    start.creator = FourCharCode("ZOV4");
    start.sortInfo = {0x00, 0x01, 0x02};
    std::string error;
    ASSERT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), card.str(), start, &error)) << error;

    SimHandheld sim(*DefaultFileSystem(), card.str());
    sim.SetClock([] { return 0xC1234567u; });
    uint8_t h = 0;
    ASSERT_EQ(sim.OpenDatabase("Interop", 0, &h, kOpenReadWrite), 0);
    std::vector<uint8_t> appInfo(276);
    for (size_t i = 0; i < appInfo.size(); ++i) appInfo[i] = static_cast<uint8_t>(i * 7);
    BlockDescriptor block{};
    block.size = block.bytesUsed = static_cast<uint16_t>(appInfo.size());
    block.data = appInfo.data();
    ASSERT_EQ(sim.WriteAppInfoBlock(h, &block), 0);

    PdbFile expected = start;
    expected.appInfo = appInfo;
    expected.modificationDate = 0xC1234567u;
    expected.modificationNumber = 6;
    uint32_t maxId = 0;
    size_t n = 0;
    for (const RecordCase& wanted : AllAttributeRecords()) {
        std::vector<uint8_t> data(n % 5 == 4 ? 0 : n + 1, static_cast<uint8_t>(0xA0 + n));
        RecordDescriptor d{};
        d.handle = h;
        d.attributes = wanted.attributes;
        d.category = wanted.category;
        d.dataSize = static_cast<uint32_t>(data.size());
        d.data = data.data();
        ASSERT_EQ(sim.WriteRecord(&d), 0);
        expected.records.push_back({wanted.fileByte, uint32_t{d.recordId}, data});
        maxId = std::max(maxId, uint32_t{d.recordId});
        ++n;
    }
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    expected.uniqueIdSeed = maxId + 1;

    const std::string file = (card.path() / "Interop.pdb").string();
    EXPECT_EQ(Tool("dump " + Quoted(file)), ToolText(expected));

    // Palm::PDB writes the same file again, byte for byte.
    const std::string copy = (work.path() / "copy.pdb").string();
    Tool("copy " + Quoted(file) + " " + Quoted(copy));
    EXPECT_EQ(test::ReadFile(copy), test::ReadFile(file));
}

TEST_F(PalmPdbInterop, WhatPalmPdbWritesLoadsInSimHandheld) {
    PdbFile wanted;
    wanted.name = "PerlMade";
    wanted.attributes = kPdbBackup | kPdbOkToInstallNewer;
    wanted.version = 2;
    wanted.creationDate = 0xBF000001;
    wanted.modificationDate = 0xBF000002;
    wanted.backupDate = 0xBF000003;
    wanted.modificationNumber = 9;
    wanted.type = FourCharCode("fOOd");
    wanted.creator = FourCharCode("ZOV4");
    wanted.uniqueIdSeed = 0x00ABC000;
    wanted.appInfo = {'c', 'a', 't', 0, 1, 2};
    wanted.sortInfo = {9, 8, 7, 6};
    uint32_t id = 0x00ABB000;
    for (const RecordCase& r : AllAttributeRecords())
        wanted.records.push_back({r.fileByte, id++, std::vector<uint8_t>(id % 7, r.fileByte)});
    const std::string layoutFile = (work.path() / "layout.txt").string();
    test::WriteFile(layoutFile, ToolText(wanted));
    Tool("write " + Quoted(layoutFile) + " " + Quoted((card.path() / "PerlMade.pdb").string()));

    // Our parser sees exactly what was asked for.
    PdbFile parsed;
    std::string error;
    ASSERT_TRUE(ReadDatabaseFile(*DefaultFileSystem(), card.str(), "PerlMade", &parsed, &error)) << error;
    EXPECT_EQ(ToolText(parsed), ToolText(wanted));

    // And SimHandheld serves it: ids, attributes, categories, data, block.
    SimHandheld sim(*DefaultFileSystem(), card.str());
    uint8_t h = 0;
    ASSERT_EQ(sim.OpenDatabase("PerlMade", 0, &h, kOpenRead | kOpenShowSecret), 0);
    uint16_t count = 0;
    ASSERT_EQ(sim.GetDBRecordCount(h, &count), 0);
    ASSERT_EQ(count, wanted.records.size());
    const std::vector<RecordCase> records = AllAttributeRecords();
    for (uint16_t i = 0; i < count; ++i) {
        std::vector<uint8_t> buffer(64);
        RecordDescriptor d{};
        d.handle = h;
        d.recordIndex = i;
        d.bufferCapacity = static_cast<uint16_t>(buffer.size());
        d.data = buffer.data();
        ASSERT_EQ(sim.ReadRecordByIndex(&d), 0);
        EXPECT_EQ(uint32_t{d.recordId}, wanted.records[i].uniqueId) << i;
        // As written, plus the dirty bit every record here carries.
        EXPECT_EQ(d.attributes, records[i].attributes | kRecModified) << i;
        EXPECT_EQ(int16_t{d.category}, int16_t{records[i].category}) << i;
        buffer.resize(d.dataSize);
        EXPECT_EQ(buffer, wanted.records[i].data) << i;
    }
    std::vector<uint8_t> appInfo(32);
    BlockDescriptor block{};
    block.size = static_cast<uint16_t>(appInfo.size());
    block.data = appInfo.data();
    ASSERT_EQ(sim.ReadAppInfoBlock(h, &block), 0);
    appInfo.resize(block.bytesUsed);
    EXPECT_EQ(appInfo, wanted.appInfo);
    EXPECT_EQ(sim.CloseDatabase(h), 0);
}

TEST_F(PalmPdbInterop, ResourceDatabasesBothWays) {
    PdbFile ours;
    ours.name = "OurApp";
    ours.attributes = kPdbResourceDatabase | kPdbBackup;
    ours.type = FourCharCode("appl");
    ours.creator = FourCharCode("ZOV4");
    ours.resources = {{FourCharCode("tAIN"), 1000, {'Z', 'O', 'V', 0}},
                      {FourCharCode("code"), 1, {1, 2, 3}}};
    std::string error;
    ASSERT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), card.str(), ours, &error)) << error;
    EXPECT_EQ(Tool("dump " + Quoted((card.path() / "OurApp.prc").string())), ToolText(ours));

    PdbFile theirs = ours;
    theirs.name = "TheirApp";
    theirs.resources.push_back({FourCharCode("MBAR"), 2000, {0xFF}});
    const std::string layoutFile = (work.path() / "layout.txt").string();
    test::WriteFile(layoutFile, ToolText(theirs));
    Tool("write " + Quoted(layoutFile) + " " + Quoted((card.path() / "TheirApp.prc").string()));
    PdbFile parsed;
    ASSERT_TRUE(ReadDatabaseFile(*DefaultFileSystem(), card.str(), "TheirApp", &parsed, &error)) << error;
    EXPECT_EQ(ToolText(parsed), ToolText(theirs));
}

TEST_F(PalmPdbInterop, ResourcesWrittenThroughTheSyncManagerReadInPalmPdb) {
    SimHandheld sim(*DefaultFileSystem(), card.str());
    sim.SetClock([] { return 0xC2345678u; });
    CreateDescriptor create{};
    std::strcpy(create.name, "SimApp");
    create.flags = kPdbResourceDatabase | kPdbBackup;
    create.type = FourCharCode("appl");
    create.creator = FourCharCode("ZOV4");
    create.version = 4;
    ASSERT_EQ(sim.CreateDatabase(&create), 0);
    auto write = [&](const char* type, uint16_t id, std::vector<uint8_t> data) {
        RecordDescriptor d{};
        d.handle = create.handle;
        d.recordId = FourCharCode(type);
        d.category = static_cast<int16_t>(id);
        d.dataSize = static_cast<uint32_t>(data.size());
        d.data = data.data();
        EXPECT_EQ(sim.WriteResourceRecord(&d), 0);
        return d;
    };
    write("code", 0, {0x4E, 0x75});
    write("tSTR", 0xFFFF, {});
    write("code", 1, {1, 2, 3});
    write("code", 0, {0x4E, 0x71, 0x4E, 0x75});  // in place
    RecordDescriptor gone = write("MBAR", 1000, {9});
    ASSERT_EQ(sim.DeleteResourceRec(&gone), 0);
    ASSERT_EQ(sim.CloseDatabase(create.handle), 0);

    PdbFile expected;
    expected.name = "SimApp";
    expected.attributes = kPdbResourceDatabase | kPdbBackup;
    expected.version = 4;
    expected.creationDate = expected.modificationDate = 0xC2345678u;
    expected.modificationNumber = 1;
    expected.type = FourCharCode("appl");
    expected.creator = FourCharCode("ZOV4");
    expected.uniqueIdSeed = 1;
    expected.resources = {{FourCharCode("code"), 0, {0x4E, 0x71, 0x4E, 0x75}},
                          {FourCharCode("tSTR"), 0xFFFF, {}},
                          {FourCharCode("code"), 1, {1, 2, 3}}};
    const std::string file = (card.path() / "SimApp.prc").string();
    EXPECT_EQ(Tool("dump " + Quoted(file)), ToolText(expected));
    const std::string copy = (work.path() / "copy.prc").string();
    Tool("copy " + Quoted(file) + " " + Quoted(copy));
    EXPECT_EQ(test::ReadFile(copy), test::ReadFile(file));

    // What Palm::PDB writes, the Sync Manager reads by place and by type and id.
    PdbFile theirs = expected;
    theirs.name = "TheirParts";
    const std::string layoutFile = (work.path() / "layout.txt").string();
    test::WriteFile(layoutFile, ToolText(theirs));
    Tool("write " + Quoted(layoutFile) + " " + Quoted((card.path() / "TheirParts.prc").string()));
    uint8_t h = 0;
    ASSERT_EQ(sim.OpenDatabase("TheirParts", 0, &h, kOpenRead), 0);
    for (uint16_t i = 0; i < theirs.resources.size(); ++i) {
        const PdbResource& wanted = theirs.resources[i];
        std::vector<uint8_t> buffer(16);
        RecordDescriptor d{};
        d.handle = h;
        d.recordId = wanted.type;
        d.category = static_cast<int16_t>(wanted.id);
        d.bufferCapacity = static_cast<uint16_t>(buffer.size());
        d.data = buffer.data();
        ASSERT_EQ(sim.ReadRecordById(&d), 0) << i;
        EXPECT_EQ(uint16_t{d.recordIndex}, i);
        buffer.resize(d.dataSize);
        EXPECT_EQ(buffer, wanted.data) << i;
    }
    EXPECT_EQ(sim.CloseDatabase(h), 0);
}

}  // namespace
}  // namespace handheld
}  // namespace zov
