#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "handheld/card_folder.h"
#include "handheld/sim_handheld.h"
#include "platform/fault_files.h"
#include "tests/test_support.h"

namespace zov {
namespace handheld {
namespace {

constexpr uint32_t kClock = 0xC1000000;

class SimHandheldTest : public ::testing::Test {
protected:
    SimHandheldTest() : sim(faults, folder.str()) {
        sim.SetClock([] { return kClock; });
    }

    uint8_t Create(const char* name, uint32_t flags = 0) {
        CreateDescriptor create{};
        std::strcpy(create.name, name);
        create.creator = FourCharCode("ZOV4");
        create.type = FourCharCode("DATA");
        create.flags = flags;
        create.version = 1;
        EXPECT_EQ(sim.CreateDatabase(&create), 0);
        return create.handle;
    }

    uint8_t Open(const char* name, uint8_t mode = kOpenReadWrite) {
        uint8_t handle = 0;
        EXPECT_EQ(sim.OpenDatabase(name, 0, &handle, mode), 0) << name;
        return handle;
    }

    // Writes `bytes` as record `id`; returns the descriptor as answered.
    RecordDescriptor Write(uint8_t handle, uint32_t id, std::vector<uint8_t> bytes,
                           uint8_t attributes = 0, int16_t category = 0,
                           int32_t expect = 0) {
        RecordDescriptor d{};
        d.handle = handle;
        d.recordId = id;
        d.attributes = attributes;
        d.category = category;
        d.dataSize = static_cast<uint32_t>(bytes.size());
        d.data = bytes.data();
        EXPECT_EQ(sim.WriteRecord(&d), expect);
        return d;
    }

    int32_t Read(uint8_t handle, uint16_t index, RecordDescriptor* d, std::vector<uint8_t>* bytes,
                 uint16_t capacity = 1024) {
        bytes->assign(capacity, 0xEE);
        *d = RecordDescriptor{};
        d->handle = handle;
        d->recordIndex = index;
        d->bufferCapacity = capacity;
        d->data = bytes->data();
        const int32_t result = sim.ReadRecordByIndex(d);
        if (result == 0) bytes->resize(d->dataSize);
        return result;
    }

    PdbFile Load(const std::string& name) {
        PdbFile file;
        std::string error;
        EXPECT_TRUE(ReadDatabaseFile(*DefaultFileSystem(), folder.str(), name, &file, &error)) << error;
        return file;
    }

    test::TempDir folder;
    // The disk, with failures to inject.
    FaultFileSystem faults{DefaultFileSystem()};
    SimHandheld sim;
};

TEST_F(SimHandheldTest, CreateWritesTheHeaderAtOnce) {
    const uint8_t h = Create("Fresh", kPdbBackup);
    EXPECT_NE(h, 0);
    EXPECT_EQ(test::ListFiles(folder.path()), std::vector<std::string>{"Fresh.pdb"});
    const PdbFile file = Load("Fresh");
    EXPECT_EQ(file.attributes, kPdbBackup);
    EXPECT_EQ(file.version, 1);
    EXPECT_EQ(file.type, FourCharCode("DATA"));
    EXPECT_EQ(file.creator, FourCharCode("ZOV4"));
    EXPECT_EQ(file.creationDate, kClock);
    EXPECT_EQ(sim.CloseDatabase(h), 0);
    // A resource database goes into a .prc file.
    EXPECT_EQ(sim.CloseDatabase(Create("Res", kPdbResourceDatabase)), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "Res.prc"));
}

TEST_F(SimHandheldTest, AttributesAndCategoriesMapOntoTheFileByte) {
    struct Case {
        uint8_t attributes;
        int16_t category;
        uint8_t fileByte;
        uint8_t readAttributes;
        int16_t readCategory;
    };
    const Case cases[] = {
        {0, 0, 0x40, kRecModified, 0},
        {0, 15, 0x4F, kRecModified, 15},
        {kRecPrivate, 3, 0x53, kRecModified | kRecPrivate, 3},
        {kRecBusy, 1, 0x61, kRecModified | kRecBusy, 1},
        {kRecArchived, 2, 0x42, kRecModified, 2},  // archived counts only when deleted
        {kRecDeleted, 5, 0xC5, kRecDeleted | kRecModified, 5},
        {kRecDeleted | kRecArchived, 0, 0xC8, kRecDeleted | kRecModified | kRecArchived, 0},
        {kRecDeleted | kRecArchived | kRecPrivate | kRecBusy, 7, 0xFF,
         kRecDeleted | kRecModified | kRecBusy | kRecPrivate | kRecArchived, 7},
        // Categories keep their low four bits and set no other attribute.
        {0, 16, 0x40, kRecModified, 0},
        {0, 0x7F, 0x4F, kRecModified, 15},
        {0, -1, 0x4F, kRecModified, 15},
        {kRecDeleted, 0x0F, 0xC7, kRecDeleted | kRecModified, 7},
    };
    const uint8_t h = Create("Attrs");
    for (const Case& c : cases) Write(h, 0, {1}, c.attributes, c.category);
    ASSERT_EQ(sim.CloseDatabase(h), 0);

    const PdbFile file = Load("Attrs");
    ASSERT_EQ(file.records.size(), std::size(cases));
    const uint8_t reopened = Open("Attrs", kOpenRead);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(file.records[i].attributes, cases[i].fileByte) << i;
        RecordDescriptor d;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(Read(reopened, static_cast<uint16_t>(i), &d, &bytes), 0);
        EXPECT_EQ(d.attributes, cases[i].readAttributes) << i;
        EXPECT_EQ(int16_t{d.category}, cases[i].readCategory) << i;
        EXPECT_EQ(uint16_t{d.recordIndex}, i);
        EXPECT_EQ(uint32_t{d.recordId}, file.records[i].uniqueId);
    }
}

TEST_F(SimHandheldTest, NewRecordsGetFreshIdsAndGoToTheEnd) {
    const uint8_t h = Create("Ids");
    const RecordDescriptor a = Write(h, 0, {1});
    const RecordDescriptor b = Write(h, 0, {2});
    EXPECT_NE(uint32_t{a.recordId}, 0u);
    EXPECT_NE(uint32_t{a.recordId}, uint32_t{b.recordId});
    EXPECT_EQ(uint16_t{a.recordIndex}, 0);
    EXPECT_EQ(uint16_t{b.recordIndex}, 1);
    // An id the handheld does not have adds a record with that id, and that
    // id is never handed out afterwards.
    const RecordDescriptor c = Write(h, 500, {3});
    EXPECT_EQ(uint32_t{c.recordId}, 500u);
    EXPECT_EQ(uint16_t{c.recordIndex}, 2);
    EXPECT_GT(uint32_t{Write(h, 0, {4}).recordId}, 500u);
    // Writing an existing id replaces that record in place.
    const RecordDescriptor replaced = Write(h, a.recordId, {9, 9}, 0, 4);
    EXPECT_EQ(uint16_t{replaced.recordIndex}, 0);
    uint16_t count = 0;
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), 0);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(sim.CloseDatabase(h), 0);

    // After reopening, new ids stay above every id ever handed out.
    const PdbFile file = Load("Ids");
    EXPECT_EQ(file.records[0].data, (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(file.records[0].attributes, 0x44);
    const uint8_t again = Open("Ids");
    const uint32_t next = Write(again, 0, {5}).recordId;
    for (const PdbRecord& r : file.records) EXPECT_GT(next, r.uniqueId);
    EXPECT_EQ(uint32_t{Write(again, 0x1000000, {}, 0, 0, kSimErrBadArgument).recordId}, 0x1000000u);
}

// Lookups by id stay right however records moved: after single deletes
// before and after them (more than a few in a row), purges, additions and
// replacements. A list of the ids in order is the reference.
// Enough records to fill many of the blocks that written bytes are kept in,
// a few too long to share one, some written over: every read and the file
// written back give each record's last bytes, and so does a second open
// that writes over records read from the file.
TEST_F(SimHandheldTest, WrittenRecordsKeepTheirLastBytesThroughCloseAndReopen) {
    std::vector<std::vector<uint8_t>> expected;
    const auto bytesOf = [](size_t i, size_t size) {
        std::vector<uint8_t> bytes(size);
        for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(i * 7 + k);
        return bytes;
    };
    const auto expectRecords = [&](uint8_t h, const char* when) {
        for (size_t i = 0; i < expected.size(); ++i) {
            RecordDescriptor d;
            std::vector<uint8_t> bytes;
            ASSERT_EQ(Read(h, static_cast<uint16_t>(i), &d, &bytes, 30000), 0) << when << " " << i;
            EXPECT_EQ(bytes, expected[i]) << when << " " << i;
        }
    };
    const auto expectFile = [&](const char* when) {
        const PdbFile file = Load("Many");
        ASSERT_EQ(file.records.size(), expected.size()) << when;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(file.records[i].data, expected[i]) << when << " " << i;
    };

    const uint8_t h = Create("Many");
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < 600; ++i) {
        expected.push_back(bytesOf(i, i % 50 == 0 ? 17000 + i : (i * 53) % 700));
        const uint32_t id = Write(h, 0, expected.back()).recordId;  // a copy: the descriptor is packed
        ids.push_back(id);
    }
    for (size_t i = 0; i < ids.size(); i += 3) {
        expected[i] = bytesOf(i + 1000, i % 2 ? 3 : 0);
        Write(h, ids[i], expected[i]);
    }
    expectRecords(h, "before the close");
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    expectFile("after the close");

    const uint8_t again = Open("Many");
    for (size_t i = 1; i < ids.size(); i += 5) {
        expected[i] = bytesOf(i + 2000, 40);
        Write(again, ids[i], expected[i]);
    }
    expectRecords(again, "after the reopen");
    ASSERT_EQ(sim.CloseDatabase(again), 0);
    expectFile("after the second close");
}

TEST_F(SimHandheldTest, RecordsAreFoundByIdWhereverDeletesAndPurgesMovedThem) {
    const uint8_t h = Create("Moves");
    std::vector<uint32_t> ids;
    for (uint8_t i = 0; i < 200; ++i) ids.push_back(uint32_t{Write(h, 0, {i}).recordId});
    auto remove = [&](uint32_t id) {
        RecordDescriptor d{};
        d.handle = h;
        d.recordId = id;
        ASSERT_EQ(sim.DeleteRecord(&d), 0) << id;
        ids.erase(std::find(ids.begin(), ids.end(), id));
        EXPECT_EQ(sim.DeleteRecord(&d), kSyncErrNotFound) << id;
    };
    auto expectAllFound = [&] {
        for (size_t i = 0; i < ids.size(); ++i) {
            std::vector<uint8_t> bytes(16, 0);
            RecordDescriptor d{};
            d.handle = h;
            d.recordId = ids[i];
            d.bufferCapacity = 16;
            d.data = bytes.data();
            ASSERT_EQ(sim.ReadRecordById(&d), 0) << ids[i];
            EXPECT_EQ(uint16_t{d.recordIndex}, i) << ids[i];
        }
    };
    // Deletes from the front move every later record; more of them than a
    // lookup tolerates before the ids are placed anew.
    for (int i = 0; i < 40; ++i) remove(ids[static_cast<size_t>(i) * 3 % ids.size()]);
    expectAllFound();
    // A replacement after the deletes stays in place; a deleted id adds a
    // record at the end under that id.
    const uint32_t kept = ids[100];
    EXPECT_EQ(uint16_t{Write(h, kept, {7}).recordIndex}, 100);
    const uint32_t gone = ids.front();
    remove(gone);
    EXPECT_EQ(uint16_t{Write(h, gone, {8}).recordIndex}, ids.size());
    ids.push_back(gone);
    expectAllFound();
    // Records marked deleted, then purged.
    for (size_t i = 0; i < ids.size(); i += 2) Write(h, ids[i], {1}, kRecDeleted);
    ASSERT_EQ(sim.PurgeDeletedRecords(h), 0);
    std::vector<uint32_t> left;
    for (size_t i = 1; i < ids.size(); i += 2) left.push_back(ids[i]);
    ids = left;
    remove(ids[5]);
    expectAllFound();
    uint16_t count = 0;
    ASSERT_EQ(sim.GetDBRecordCount(h, &count), 0);
    EXPECT_EQ(count, ids.size());
}

TEST_F(SimHandheldTest, LoadedRecordsWithoutUsableIdsGetFreshOnes) {
    PdbFile file;
    file.name = "Installed";
    file.uniqueIdSeed = 0;
    file.records = {{0, 0, {1}}, {0, 7, {2}}, {0, 7, {3}}, {0, 0, {4}}};
    std::string error;
    ASSERT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), folder.str(), file, &error)) << error;
    const uint8_t h = Open("Installed", kOpenRead);
    std::vector<uint32_t> ids;
    for (uint16_t i = 0; i < 4; ++i) {
        RecordDescriptor d;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(Read(h, i, &d, &bytes), 0);
        ids.push_back(uint32_t{d.recordId});
    }
    EXPECT_EQ(ids[1], 7u);
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
}

TEST_F(SimHandheldTest, EveryWriteMarksTheRecordDirty) {
    PdbFile file;
    file.name = "Clean";
    file.records = {{0x02, 1, {1}}};
    ASSERT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), folder.str(), file, nullptr));
    const uint8_t h = Open("Clean");
    RecordDescriptor d;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Read(h, 0, &d, &bytes), 0);
    EXPECT_EQ(d.attributes, 0);
    EXPECT_EQ(int16_t{d.category}, 2);
    Write(h, 1, {1}, 0, 2);
    ASSERT_EQ(Read(h, 0, &d, &bytes), 0);
    EXPECT_EQ(d.attributes, kRecModified);
}

TEST_F(SimHandheldTest, ReadOnlyDatabaseRefusesWritesAndCloseWritesNothing) {
    const uint8_t created = Create("Locked");
    Write(created, 0, {1, 2});
    ASSERT_EQ(sim.CloseDatabase(created), 0);
    const std::string before = test::ReadFile(folder.path() / "Locked.pdb");

    sim.SetClock([] { return kClock + 100; });
    const uint8_t h = Open("Locked", kOpenRead | kOpenShowSecret);
    Write(h, 0, {3}, 0, 0, kSimErrReadOnly);
    uint8_t block[4] = {1, 2, 3, 4};
    BlockDescriptor b{};
    b.size = b.bytesUsed = 4;
    b.data = block;
    EXPECT_EQ(sim.WriteAppInfoBlock(h, &b), kSimErrReadOnly);
    uint16_t count = 0;
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(sim.CloseDatabase(h), 0);
    EXPECT_EQ(test::ReadFile(folder.path() / "Locked.pdb"), before);

    // Opened for writing but left unchanged: nothing is written either.
    EXPECT_EQ(sim.CloseDatabase(Open("Locked")), 0);
    EXPECT_EQ(test::ReadFile(folder.path() / "Locked.pdb"), before);
}

TEST_F(SimHandheldTest, WriteBackStampsTheModificationAndKeepsTheBackupDate) {
    PdbFile file;
    file.name = "Dated";
    file.creationDate = 10;
    file.modificationDate = 20;
    file.backupDate = 30;
    file.modificationNumber = 41;
    ASSERT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), folder.str(), file, nullptr));
    const uint8_t h = Open("Dated");
    Write(h, 0, {1});
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    const PdbFile after = Load("Dated");
    EXPECT_EQ(after.creationDate, 10u);
    EXPECT_EQ(after.modificationDate, kClock);
    EXPECT_EQ(after.backupDate, 30u);
    EXPECT_EQ(after.modificationNumber, 42u);
    EXPECT_GT(after.uniqueIdSeed, after.records[0].uniqueId);
    EXPECT_EQ(test::ListFiles(folder.path()), std::vector<std::string>{"Dated.pdb"});  // no temporary left
}

TEST_F(SimHandheldTest, PrivateRecordsAreReadableInEveryMode) {
    const uint8_t created = Create("Secret");
    Write(created, 0, {7}, kRecPrivate, 1);
    ASSERT_EQ(sim.CloseDatabase(created), 0);
    const uint8_t modes[] = {kOpenRead, kOpenRead | kOpenShowSecret, kOpenReadWrite};
    for (uint8_t mode : modes) {
        const uint8_t h = Open("Secret", mode);
        RecordDescriptor d;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(Read(h, 0, &d, &bytes), 0) << int(mode);
        EXPECT_EQ(bytes, std::vector<uint8_t>{7});
        EXPECT_TRUE(d.attributes & kRecPrivate);
        EXPECT_EQ(sim.CloseDatabase(h), 0);
    }
}

TEST_F(SimHandheldTest, ARecordLargerThanTheBufferIsNotCopied) {
    const uint8_t h = Create("Big");
    Write(h, 0, std::vector<uint8_t>(100, 0x55), 0, 3);
    RecordDescriptor d;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(Read(h, 0, &d, &bytes, 99), kSimErrBufferTooSmall);
    EXPECT_EQ(uint32_t{d.dataSize}, 100u);
    EXPECT_EQ(int16_t{d.category}, 3);
    EXPECT_EQ(bytes, std::vector<uint8_t>(99, 0xEE));
    EXPECT_EQ(Read(h, 0, &d, &bytes, 100), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(100, 0x55));
    EXPECT_EQ(Read(h, 1, &d, &bytes), kSyncErrNotFound);
    // Records are at most 65535 bytes, the most a read buffer holds.
    Write(h, 0, std::vector<uint8_t>(65536), 0, 0, kSimErrRecordTooLarge);
    Write(h, 0, std::vector<uint8_t>(65535));
}

TEST_F(SimHandheldTest, ApplicationInfoBlock) {
    const uint8_t h = Create("Blocks");
    uint8_t buffer[8] = {};
    BlockDescriptor b{};
    b.size = sizeof buffer;
    b.data = buffer;
    EXPECT_EQ(sim.ReadAppInfoBlock(h, &b), kSyncErrNotFound);
    EXPECT_EQ(b.bytesUsed, 0);

    uint8_t block[6] = {1, 2, 3, 4, 5, 6};
    BlockDescriptor w{};
    w.size = 6;
    w.bytesUsed = 6;
    w.data = block;
    EXPECT_EQ(sim.WriteAppInfoBlock(h, &w), 0);
    w.bytesUsed = 7;  // more than the buffer declared
    EXPECT_EQ(sim.WriteAppInfoBlock(h, &w), kSimErrBadArgument);

    EXPECT_EQ(sim.ReadAppInfoBlock(h, &b), 0);
    EXPECT_EQ(b.bytesUsed, 6);
    EXPECT_EQ(b.size, sizeof buffer);
    EXPECT_EQ(0, std::memcmp(buffer, block, 6));

    // A smaller buffer gets the first `size` bytes and a failure.
    uint8_t small[4] = {};
    BlockDescriptor s{};
    s.size = 4;
    s.data = small;
    EXPECT_EQ(sim.ReadAppInfoBlock(h, &s), kSimErrBufferTooSmall);
    EXPECT_EQ(s.bytesUsed, 4);
    EXPECT_EQ(0, std::memcmp(small, block, 4));
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    EXPECT_EQ(Load("Blocks").appInfo, std::vector<uint8_t>(block, block + 6));
}

TEST_F(SimHandheldTest, DeletingAnOpenDatabaseDeletesItForGood) {
    const uint8_t h = Create("Doomed");
    Write(h, 0, {1});
    EXPECT_EQ(sim.DeleteDatabase("Doomed", 0), 0);
    Write(h, 0, {2});
    EXPECT_EQ(sim.CloseDatabase(h), 0);
    uint8_t handle = 0;
    EXPECT_EQ(sim.OpenDatabase("Doomed", 0, &handle, kOpenRead), kSyncErrNotFound);
    EXPECT_EQ(sim.DeleteDatabase("Doomed", 0), kSyncErrNotFound);
    EXPECT_EQ(test::ListFiles(folder.path()), std::vector<std::string>{"Doomed.pdb"}) << "until the session ends";
    EXPECT_TRUE(sim.EndSession().empty());
    EXPECT_TRUE(test::ListFiles(folder.path()).empty());
}

// A list deleted and re-created keeps its old file until the new one is in
// place; when the new one cannot be written the old one stays, and the
// failure is handed to the host at the end of the session.
TEST_F(SimHandheldTest, ADatabaseDeletedAndRecreatedLosesItsOldFileOnlyToTheNewOne) {
    ASSERT_EQ(sim.CloseDatabase(Create("List")), 0);
    uint8_t h = Open("List");
    Write(h, 0, {1});
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    const std::string before = test::ReadFile(folder.path() / "List.pdb");

    ASSERT_EQ(sim.DeleteDatabase("List", 0), 0);
    h = Create("List");
    EXPECT_EQ(test::ReadFile(folder.path() / "List.pdb"), before) << "the creation writes nothing yet";
    Write(h, 0, {2});
    Write(h, 0, {3});
    // A full disk.
    faults.FailWritesAfter(10);
    EXPECT_EQ(sim.CloseDatabase(h), kSimErrIo);
    faults.ClearFaults();
    EXPECT_EQ(test::ReadFile(folder.path() / "List.pdb"), before);
    ASSERT_EQ(sim.SessionFailures().size(), 1u);
    EXPECT_EQ(sim.SessionFailures()[0].database, "List");
    EXPECT_EQ(Load("List").records.size(), 1u) << "the old list is the handheld's again";

    const std::vector<CardFailure> failures = sim.EndSession();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].reason.find("write-back failed"), std::string::npos) << failures[0].reason;
    EXPECT_EQ(test::ReadFile(folder.path() / "List.pdb"), before) << "the ended session removed nothing";
    EXPECT_TRUE(sim.SessionFailures().empty());

    // With room for it, the new list replaces the old one at its close.
    ASSERT_EQ(sim.DeleteDatabase("List", 0), 0);
    h = Create("List");
    Write(h, 0, {4});
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    EXPECT_TRUE(sim.EndSession().empty());
    ASSERT_EQ(Load("List").records.size(), 1u);
    EXPECT_EQ(Load("List").records[0].data, std::vector<uint8_t>{4});
}

// A database the conduit never closed may be half-built: the session's end
// drops it unwritten, keeps the file it was to replace and says so.
TEST_F(SimHandheldTest, EndingTheSessionDropsWhatIsStillOpenAndSaysSo) {
    ASSERT_EQ(sim.CloseDatabase(Create("Unclosed")), 0);
    const std::string before = test::ReadFile(folder.path() / "Unclosed.pdb");
    ASSERT_EQ(sim.DeleteDatabase("Unclosed", 0), 0);
    Write(Create("Unclosed"), 0, {7});
    const uint8_t reader = Create("OnlyRead");
    ASSERT_EQ(sim.CloseDatabase(reader), 0);
    Open("OnlyRead", kOpenRead);

    const std::vector<CardFailure> failures = sim.EndSession();
    ASSERT_EQ(failures.size(), 1u) << "an unchanged database left open is no failure";
    EXPECT_EQ(failures[0].database, "Unclosed");
    EXPECT_NE(failures[0].reason.find("never closed"), std::string::npos);
    EXPECT_EQ(sim.OpenDatabaseCount(), 0);
    EXPECT_EQ(test::ReadFile(folder.path() / "Unclosed.pdb"), before);
}

TEST_F(SimHandheldTest, HandleAndOpenErrors) {
    uint8_t handle = 0;
    EXPECT_EQ(sim.OpenDatabase("Missing", 0, &handle, kOpenRead), kSyncErrNotFound);
    const uint8_t h = Create("Once");
    EXPECT_EQ(sim.OpenDatabase("Once", 0, &handle, kOpenRead), kSimErrAlreadyOpen);
    EXPECT_EQ(sim.OpenDatabase("Once", 1, &handle, kOpenRead), kSyncErrNotFound);
    EXPECT_EQ(sim.OpenDatabase("Once", 0, &handle, 0), kSimErrBadArgument);
    EXPECT_EQ(sim.OpenDatabase(nullptr, 0, &handle, kOpenRead), kSimErrBadArgument);
    EXPECT_EQ(sim.OpenDatabase(std::string(32, 'x').c_str(), 0, &handle, kOpenRead),
              kSimErrBadArgument);
    CreateDescriptor again{};
    std::strcpy(again.name, "Once");
    EXPECT_EQ(sim.CreateDatabase(&again), kSimErrExists);
    EXPECT_EQ(sim.CloseDatabase(h), 0);
    EXPECT_EQ(sim.CloseDatabase(h), kSimErrBadHandle);
    uint16_t count;
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), kSimErrBadHandle);

    // Handles are not soon reused, and only so many databases are open.
    std::vector<uint8_t> handles;
    for (int i = 0; i < kMaxOpenDatabases; ++i) {
        handles.push_back(Create(("Db" + std::to_string(i)).c_str()));
        EXPECT_NE(handles.back(), h);
        EXPECT_NE(handles.back(), 0);
    }
    CreateDescriptor extra{};
    std::strcpy(extra.name, "OneTooMany");
    EXPECT_EQ(sim.CreateDatabase(&extra), kSimErrTooManyOpen);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "OneTooMany.pdb"));
}

TEST_F(SimHandheldTest, MalformedFileGivesACleanError) {
    test::WriteFile(folder.path() / "Torn.pdb", std::string("Torn\0", 5) + std::string(35, '\0'));
    uint8_t handle = 0;
    EXPECT_EQ(sim.OpenDatabase("Torn", 0, &handle, kOpenRead), kSimErrMalformedFile);
    EXPECT_EQ(sim.OpenDatabaseCount(), 0);
}

TEST_F(SimHandheldTest, NamesNeedingEscapesWorkEndToEnd) {
    const char* name = "a/b:c%.";
    EXPECT_EQ(sim.CloseDatabase(Create(name)), 0);
    EXPECT_EQ(test::ListFiles(folder.path()), std::vector<std::string>{"a%2Fb%3Ac%25..pdb"});
    EXPECT_EQ(sim.CloseDatabase(Open(name)), 0);
    EXPECT_EQ(sim.DeleteDatabase(name, 0), 0);
    EXPECT_TRUE(sim.EndSession().empty());
    EXPECT_TRUE(test::ListFiles(folder.path()).empty());
}

TEST_F(SimHandheldTest, LinkAndNoFolder) {
    uint32_t link = 0;
    EXPECT_EQ(sim.OpenLink(&link), 0);
    EXPECT_EQ(sim.OpenLink(&link), kSimErrAlreadyOpen);
    EXPECT_EQ(sim.CloseLink(link + 1), kSimErrBadHandle);
    EXPECT_EQ(sim.CloseLink(link), 0);

    SimHandheld detached(*DefaultFileSystem());
    uint8_t handle = 0;
    EXPECT_EQ(detached.OpenDatabase("x", 0, &handle, kOpenRead), kSimErrNoHandheld);
    EXPECT_EQ(detached.CallCount(SimOp::OpenDatabase), 1u);
}

TEST_F(SimHandheldTest, ByteOrderConversionsReadHandheldOrder) {
    const uint8_t word[2] = {0x12, 0x34};
    const uint8_t dword[4] = {0x12, 0x34, 0x56, 0x78};
    uint16_t w;
    uint32_t d;
    std::memcpy(&w, word, 2);
    std::memcpy(&d, dword, 4);
    EXPECT_EQ(sim.HHToHostWord(w), 0x1234);
    EXPECT_EQ(sim.HHToHostDWord(d), 0x12345678u);
    const uint32_t back = sim.HostToHHDWord(0x12345678u);
    EXPECT_EQ(0, std::memcmp(&back, dword, 4));
    EXPECT_TRUE(sim.CalledOperations().empty());  // not counted
}

TEST_F(SimHandheldTest, InjectedFailureAtTheNthCallOnce) {
    const uint8_t h = Create("Inject");
    ASSERT_TRUE(sim.InjectFailure(SimOp::WriteRecord, 2, 0x777, false));
    Write(h, 0, {1});
    Write(h, 0, {2}, 0, 0, 0x777);
    Write(h, 0, {3});
    uint16_t count = 0;
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), 0);
    EXPECT_EQ(count, 2);  // the failed write added nothing
    EXPECT_EQ(sim.CallCount(SimOp::WriteRecord), 3u);

    // A failed open hands out no handle and opens nothing.
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    ASSERT_TRUE(sim.InjectFailure(SimOp::OpenDatabase, 1, 5, false));
    uint8_t handle = 0;
    EXPECT_EQ(sim.OpenDatabase("Inject", 0, &handle, kOpenRead), 5);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(sim.OpenDatabaseCount(), 0);
    EXPECT_EQ(sim.CloseDatabase(Open("Inject")), 0);
}

TEST_F(SimHandheldTest, InjectedFailurePersistsAndCanBeCleared) {
    const uint8_t h = Create("Sticky");
    ASSERT_TRUE(sim.InjectFailure(SimOp::GetDBRecordCount, 2, 9, true));
    uint16_t count = 0;
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), 0);
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), 9);
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), 9);
    sim.ResetCounters();
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), 9);  // resetting counters keeps it
    sim.ClearFailures();
    EXPECT_EQ(sim.GetDBRecordCount(h, &count), 0);
    EXPECT_FALSE(sim.InjectFailure(SimOp::Count, 1, 1, false));
    EXPECT_FALSE(sim.InjectFailure(SimOp::WriteRecord, 0, 1, false));
}

TEST_F(SimHandheldTest, CountersListCalledOperationsInFixedOrder) {
    uint32_t link;
    sim.GetDBRecordCount(0, nullptr);
    sim.OpenLink(&link);
    const uint8_t h = Create("Count");
    Write(h, 0, {1});
    Write(h, 0, {2});
    sim.CloseDatabase(h);
    sim.CloseLink(link);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"SyncOpenLink[22]", 1}, {"SyncCloseLink[23]", 1}, {"SyncCreateDatabase[27]", 1},
        {"SyncCloseDatabase[28]", 1}, {"SyncWriteRecord[32]", 2}, {"SyncGetDBRecordCount", 1}};
    EXPECT_EQ(sim.CalledOperations(), expected);
    sim.ResetCounters();
    EXPECT_TRUE(sim.CalledOperations().empty());
    EXPECT_EQ(sim.CallCount(SimOp::WriteRecord), 0u);
}

TEST_F(SimHandheldTest, AFailedWriteBackKeepsTheOldFile) {
    const uint8_t created = Create("Safe");
    Write(created, 0, {1});
    ASSERT_EQ(sim.CloseDatabase(created), 0);
    const std::string before = test::ReadFile(folder.path() / "Safe.pdb");
    // Whichever step of the write-back fails, the old file stays, the handle
    // is released and the failure is recorded for the host.
    for (FileOperation step : {FileOperation::kOpen, FileOperation::kWrite, FileOperation::kClose,
                               FileOperation::kRename}) {
        const uint8_t h = Open("Safe");
        Write(h, 0, {2});
        faults.FailCall(step, 1);
        EXPECT_EQ(sim.CloseDatabase(h), kSimErrIo) << FileOperationName(step);
        faults.ClearFaults();
        EXPECT_EQ(test::ReadFile(folder.path() / "Safe.pdb"), before);
        EXPECT_EQ(test::ListFiles(folder.path()), std::vector<std::string>{"Safe.pdb"}) << "no temporary file left";
        EXPECT_EQ(sim.OpenDatabaseCount(), 0);
        const std::vector<CardFailure> failures = sim.EndSession();
        ASSERT_EQ(failures.size(), 1u) << FileOperationName(step);
        EXPECT_EQ(failures[0].database, "Safe");
    }
}

TEST_F(SimHandheldTest, AttachDropsOpenDatabasesWithoutWriting) {
    const uint8_t h = Create("Dropped");
    Write(h, 0, {1});
    test::TempDir other;
    sim.Attach(other.str());
    EXPECT_EQ(sim.OpenDatabaseCount(), 0);
    EXPECT_EQ(sim.CloseDatabase(h), kSimErrBadHandle);
    EXPECT_TRUE(Load("Dropped").records.empty());
}

}  // namespace
}  // namespace handheld
}  // namespace zov
