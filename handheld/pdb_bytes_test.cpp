#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "handheld/pdb_bytes.h"
#include "handheld/pdb_file.h"

namespace zov {
namespace handheld {
namespace {

using Bytes = std::vector<uint8_t>;

// A record database image of `records`, each record's bytes as given.
Bytes Image(const std::vector<Bytes>& records) {
    PdbFile file;
    file.name = "Shared";
    for (size_t i = 0; i < records.size(); ++i) file.records.push_back({0, static_cast<uint32_t>(i + 1), records[i]});
    Bytes image;
    std::string error;
    EXPECT_TRUE(SerializePdb(file, &image, &error)) << error;
    return image;
}

// The image in memory of its own, as a database file is read.
PdbImage Kept(const Bytes& image) {
    PdbImage kept = PdbImage::OfSize(image.size());
    std::copy(image.begin(), image.end(), kept.bytes.get());
    return kept;
}

PdbFile Parsed(const std::vector<Bytes>& records) {
    PdbFile file;
    std::string error;
    EXPECT_TRUE(ParsePdb(Kept(Image(records)), &file, &error)) << error;
    return file;
}

// Bytes that share a block (the image of a parsed file), as records read
// from a file do.
PdbBytes SharedBytes(const Bytes& bytes) { return Parsed({bytes}).records[0].data; }

TEST(PdbBytes, ParsedRecordsReferToTheImageAndOutliveIt) {
    PdbImage image = Kept(Image({{1, 2, 3}, {}, {4, 5}}));
    const uint8_t* const start = image.bytes.get();
    const size_t size = image.size;
    PdbRecord kept;
    {
        PdbFile file;
        ASSERT_TRUE(ParsePdb(std::move(image), &file, nullptr));
        ASSERT_EQ(file.records.size(), 3u);
        // No copy: the bytes lie in the image that was handed over.
        for (const PdbRecord& r : file.records)
            EXPECT_TRUE(r.data.empty() || (r.data.data() >= start && r.data.data() + r.data.size() <= start + size));
        EXPECT_TRUE(file.records[1].data.empty());
        kept = std::move(file.records[2]);
    }
    // The image lives as long as a record refers to it.
    EXPECT_EQ(kept.data, (Bytes{4, 5}));
}

// Every way of changing bytes, on bytes of their own and on shared ones: the
// result is what a vector gives, and nothing else that shared the bytes
// changes.
TEST(PdbBytes, ChangesActAsOnAVectorAndLeaveSharersAlone) {
    struct Case {
        const char* what;
        std::function<void(PdbBytes&)> change;
        std::function<void(Bytes&)> expected;
    };
    const Bytes start = {10, 11, 12, 13, 14};
    const Bytes longer(300, 7);  // past any small size
    const Case cases[] = {
        {"write through operator[]", [](PdbBytes& b) { b[1] = 99; }, [](Bytes& v) { v[1] = 99; }},
        {"write through data", [](PdbBytes& b) { b.data()[4] = 98; }, [](Bytes& v) { v.data()[4] = 98; }},
        {"write through begin", [](PdbBytes& b) { *b.begin() = 97; }, [](Bytes& v) { *v.begin() = 97; }},
        {"write through back", [](PdbBytes& b) { b.back() = 96; }, [](Bytes& v) { v.back() = 96; }},
        {"push_back", [](PdbBytes& b) { b.push_back('!'); }, [](Bytes& v) { v.push_back('!'); }},
        {"many push_back", [](PdbBytes& b) { for (int i = 0; i < 1000; ++i) b.push_back(static_cast<uint8_t>(i)); },
         [](Bytes& v) { for (int i = 0; i < 1000; ++i) v.push_back(static_cast<uint8_t>(i)); }},
        {"pop_back", [](PdbBytes& b) { b.pop_back(); }, [](Bytes& v) { v.pop_back(); }},
        {"resize longer", [](PdbBytes& b) { b.resize(8); }, [](Bytes& v) { v.resize(8); }},
        {"resize longer with a value", [](PdbBytes& b) { b.resize(7, 5); }, [](Bytes& v) { v.resize(7, 5); }},
        {"resize shorter", [](PdbBytes& b) { b.resize(2); }, [](Bytes& v) { v.resize(2); }},
        {"resize to nothing", [](PdbBytes& b) { b.resize(0); }, [](Bytes& v) { v.resize(0); }},
        {"clear", [](PdbBytes& b) { b.clear(); }, [](Bytes& v) { v.clear(); }},
        {"assign a count of a value", [](PdbBytes& b) { b.assign(size_t{3}, uint8_t{4}); },
         [](Bytes& v) { v.assign(size_t{3}, uint8_t{4}); }},
        {"assign a longer vector", [&](PdbBytes& b) { b.assign(longer.begin(), longer.end()); },
         [&](Bytes& v) { v.assign(longer.begin(), longer.end()); }},
        {"assign from a string", [](PdbBytes& b) { const std::string s = "text"; b.assign(s.begin(), s.end()); },
         [](Bytes& v) { const std::string s = "text"; v.assign(s.begin(), s.end()); }},
        {"assign its own tail", [](PdbBytes& b) { b.assign(b.data() + 2, b.data() + b.size()); },
         [](Bytes& v) { v = Bytes(v.begin() + 2, v.end()); }},
        {"assign its own bytes", [](PdbBytes& b) { b.assign(b.begin(), b.end()); }, [](Bytes&) {}},
        {"assign a list", [](PdbBytes& b) { b = {1, 2}; }, [](Bytes& v) { v = {1, 2}; }},
        {"copy assign longer", [&](PdbBytes& b) { b = PdbBytes(longer); }, [&](Bytes& v) { v = longer; }},
        {"copy assign shared bytes", [](PdbBytes& b) { const PdbBytes other = SharedBytes({8, 9}); b = other; },
         [](Bytes& v) { v = {8, 9}; }},
        {"reserve", [](PdbBytes& b) { b.reserve(1000); }, [](Bytes&) {}},
    };
    for (const Case& c : cases) {
        for (bool shared : {false, true}) {
            const std::string what = std::string(c.what) + (shared ? " (shared)" : " (own)");
            PdbBytes bytes = shared ? SharedBytes(start) : PdbBytes(start);
            const PdbBytes sharer = bytes;  // a copy of shared bytes shares them
            Bytes expected = start;
            c.change(bytes);
            c.expected(expected);
            EXPECT_EQ(bytes, expected) << what;
            EXPECT_EQ(bytes.size(), expected.size()) << what;
            EXPECT_GE(bytes.capacity(), bytes.size()) << what;
            EXPECT_EQ(sharer, start) << what;
        }
    }
}

TEST(PdbBytes, ACopiedFileIsIndependentOfItsOriginal) {
    const PdbFile original = Parsed({{1, 2, 3}, {4}});
    PdbFile copy = original;
    copy.records[0].data[0] = 50;
    copy.records[1].data.push_back(51);
    EXPECT_EQ(original.records[0].data, (Bytes{1, 2, 3}));
    EXPECT_EQ(original.records[1].data, (Bytes{4}));
    EXPECT_EQ(copy.records[0].data, (Bytes{50, 2, 3}));
    EXPECT_EQ(copy.records[1].data, (Bytes{4, 51}));
}

TEST(PdbBytes, MovedFromBytesAreEmptyAndUsable) {
    for (bool shared : {false, true}) {
        PdbBytes from = shared ? SharedBytes({1, 2, 3}) : PdbBytes{1, 2, 3};
        PdbBytes to = std::move(from);
        EXPECT_EQ(to, (Bytes{1, 2, 3}));
        EXPECT_TRUE(from.empty());
        from.push_back(9);
        EXPECT_EQ(from, Bytes{9});
    }
}

TEST(PdbBytes, ComparesWithVectorsBothWays) {
    const PdbBytes bytes{1, 2};
    EXPECT_TRUE(bytes == (Bytes{1, 2}));
    EXPECT_TRUE((Bytes{1, 2}) == bytes);
    EXPECT_TRUE(bytes != (Bytes{1, 3}));
    EXPECT_TRUE((Bytes{1}) != bytes);
    EXPECT_TRUE(PdbBytes() == Bytes());
    EXPECT_TRUE(SharedBytes({1, 2}) == bytes);
    EXPECT_EQ(static_cast<Bytes>(bytes), (Bytes{1, 2}));
}

TEST(PdbBytes, MoreThanFourGigabytesIsRefusedAndChangesNothing) {
    if constexpr (sizeof(size_t) > 4) {
        for (bool shared : {false, true}) {
            PdbBytes bytes = shared ? SharedBytes({1, 2}) : PdbBytes{1, 2};
            const size_t tooMany = size_t{bytes.max_size()} + 1;
            EXPECT_THROW(bytes.resize(tooMany), std::length_error);
            EXPECT_THROW(bytes.reserve(tooMany), std::length_error);
            EXPECT_EQ(bytes, (Bytes{1, 2}));
        }
    }
}

TEST(PdbByteStore, KeepsEveryStoredRecordAcrossBlocksAndAfterItGoes) {
    std::vector<PdbBytes> records;
    std::vector<Bytes> expected;
    {
        PdbByteStore store;
        // 300 records of up to 1000 bytes fill several blocks; every seventh
        // is long enough to get bytes of its own, every eleventh is empty.
        for (size_t i = 0; i < 300; ++i) {
            const size_t size = i % 11 == 0 ? 0 : i % 7 == 0 ? 20000 + i : (i * 37) % 1000;
            Bytes bytes(size);
            for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(i + k);
            records.emplace_back(Bytes{0xEE});  // storing replaces what was there
            store.Store(bytes.data(), bytes.size(), &records.back());
            expected.push_back(bytes);
        }
        // Storing over a record replaces its bytes, the others keep theirs.
        const Bytes over = {1, 2, 3};
        store.Store(over.data(), over.size(), &records[5]);
        expected[5] = over;
    }
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i], expected[i]) << i;
}

}  // namespace
}  // namespace handheld
}  // namespace zov
