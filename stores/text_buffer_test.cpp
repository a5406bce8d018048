// TextBuffer: block sizes, assignment and appending, parts, trims, searches,
// formatting, resource strings, memory failures and double-byte text.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory_blocks.h"
#include "platform/resources.h"
#include "stores/text_buffer.h"
#include "tests/double_byte_code_page.h"

namespace zov {
namespace {

const Platform platform = DefaultPlatform();

// Forwards to the build's blocks, failing the calls it is told to fail,
// and records the sizes asked for. `platform` hands it in.
class FailingBlocks : public MemoryBlocks {
public:
    FailingBlocks() : platform(DefaultPlatform()), inner_(DefaultMemoryBlocks()) { platform.memory = this; }

    MemoryHandle Allocate(size_t size) override {
        sizes.push_back(size);
        return failAllocate ? nullptr : inner_->Allocate(size);
    }
    void* Lock(MemoryHandle block) override { return failLock ? nullptr : inner_->Lock(block); }
    void Unlock(MemoryHandle block) override { inner_->Unlock(block); }
    MemoryHandle Resize(MemoryHandle block, size_t size) override {
        sizes.push_back(size);
        return failResize ? nullptr : inner_->Resize(block, size);
    }
    void Free(MemoryHandle block) override { inner_->Free(block); }

    bool failAllocate = false;
    bool failLock = false;
    bool failResize = false;
    std::vector<size_t> sizes;
    Platform platform;

private:
    MemoryBlocks* inner_;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

bool AllZero(const TextBuffer& buffer) {
    for (int32_t i = 0; i < buffer.Capacity(); ++i)
        if (buffer.Text()[i] != '\0') return false;
    return true;
}

struct CapacityCase {
    const char* name;
    std::function<int32_t()> capacityAfter;
    int32_t expected;
};

class TextBufferCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(TextBufferCapacity, BlockSizes) { EXPECT_EQ(GetParam().capacityAfter(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Sizes, TextBufferCapacity,
    ::testing::Values(
        CapacityCase{"Default", [] { return TextBuffer(platform).Capacity(); }, 256},
        CapacityCase{"Bytes100", [] { return TextBuffer(platform, 100).Capacity(); }, 256},
        CapacityCase{"Bytes1000", [] { return TextBuffer(platform, 1000).Capacity(); }, 1000},
        CapacityCase{"EmptyText", [] { return TextBuffer(platform, "").Capacity(); }, 0},
        CapacityCase{"SetText300WithoutBlock",
                     [] {
                         TextBuffer b(platform, static_cast<const char*>(nullptr));
                         b.SetText(Repeat('x', 300).c_str());
                         return b.Capacity();
                     },
                     556},
        CapacityCase{"SetText300OnDefault",
                     [] {
                         TextBuffer b(platform);
                         b.SetText(Repeat('x', 300).c_str());
                         return b.Capacity();
                     },
                     620},
        CapacityCase{"Append10To250",
                     [] {
                         TextBuffer b(platform);
                         b.SetText(Repeat('a', 250).c_str());
                         b.AppendText("0123456789");
                         return b.Capacity();
                     },
                     326}),
    [](const ::testing::TestParamInfo<CapacityCase>& info) { return std::string(info.param.name); });

TEST(TextBufferAssign, TextsAndCopies) {
    TextBuffer a(platform, "alpha");
    EXPECT_STREQ(a.Text(), "alpha");
    TextBuffer b(a);
    EXPECT_NE(b.Text(), a.Text());
    EXPECT_EQ(b.CompareBuffer(a), 0);
    b.AppendChar('!').AppendString("?").AppendString(nullptr).AppendBuffer(a);
    EXPECT_STREQ(b.Text(), "alpha!?alpha");
    b.AssignChar('z');
    EXPECT_STREQ(b.Text(), "z");
    b.AssignChar('\0');
    EXPECT_STREQ(b.Text(), "");
    b = a;
    EXPECT_STREQ(b.Text(), "alpha");
    EXPECT_EQ(b.SetText(nullptr), 0);
    EXPECT_STREQ(b.Text(), "");
    EXPECT_TRUE(b.HasBlock());
    EXPECT_EQ(b.IsBlank(), 1);
}

TEST(TextBufferAssign, AssignEmptyZeroFillsAndKeepsTheBlock) {
    TextBuffer b(platform);
    b.SetText("some text");
    const int32_t capacity = b.Capacity();
    b.AssignText("");
    EXPECT_TRUE(b.HasBlock());
    EXPECT_EQ(b.Capacity(), capacity);
    EXPECT_TRUE(AllZero(b));
    b.SetText("more");
    b.Erase();
    EXPECT_TRUE(AllZero(b));
    b.Wipe(1);
    EXPECT_FALSE(b.HasBlock());
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_STREQ(b.Text(), "");
}

TEST(TextBufferAssign, JoinAndAppendSurviveTheirOwnText) {
    TextBuffer b(platform);
    b.SetText("abc");
    EXPECT_EQ(b.SetJoined("", ""), 0);
    EXPECT_STREQ(b.Text(), "abc") << "two empty parts change nothing";
    EXPECT_EQ(b.SetJoined(nullptr, "x"), 0);
    EXPECT_STREQ(b.Text(), "x");
    b.SetText(Repeat('q', 200).c_str());
    // Both parts are the buffer's own text, and the join needs a bigger block.
    EXPECT_EQ(b.SetJoined(b.Text(), b.Text() + 100), 0);
    EXPECT_EQ(std::string(b.Text()), Repeat('q', 300));
    b.AppendText(b.Text());
    EXPECT_EQ(std::string(b.Text()), Repeat('q', 600));
    b.SetText(b.Text() + 590);
    EXPECT_EQ(std::string(b.Text()), Repeat('q', 10));
}

struct PartCase {
    const char* text;
    std::function<TextBuffer(const TextBuffer&)> part;
    const char* expected;
};

class TextBufferParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(TextBufferParts, Extract) {
    TextBuffer source(platform, GetParam().text);
    EXPECT_STREQ(GetParam().part(source).Text(), GetParam().expected);
    EXPECT_STREQ(source.Text(), GetParam().text) << "the source stays";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBufferParts,
    ::testing::Values(PartCase{"abc", [](const TextBuffer& b) { return b.RightPart(10); }, "abc"},
                      PartCase{"abc", [](const TextBuffer& b) { return b.RightPart(2); }, "bc"},
                      PartCase{"abc", [](const TextBuffer& b) { return b.RightPart(0); }, ""},
                      PartCase{"abc", [](const TextBuffer& b) { return b.LeftPart(2); }, "ab"},
                      PartCase{"abc", [](const TextBuffer& b) { return b.LeftPart(10); }, "abc"},
                      PartCase{"", [](const TextBuffer& b) { return b.LeftPart(3); }, ""},
                      PartCase{"abcdef", [](const TextBuffer& b) { return b.Slice(1, -1); }, "bcdef"},
                      PartCase{"abcdef", [](const TextBuffer& b) { return b.Slice(2, 3); }, "cde"},
                      PartCase{"abcdef", [](const TextBuffer& b) { return b.Slice(4, 10); }, "ef"},
                      PartCase{"abcdef", [](const TextBuffer& b) { return b.Slice(9, 2); }, ""},
                      PartCase{"aabxc", [](const TextBuffer& b) { return b.LeadingRunOf("ab"); }, "aab"},
                      PartCase{"aabxc", [](const TextBuffer& b) { return b.LeadingRunNotOf("xc"); }, "aab"},
                      PartCase{"aabxc", [](const TextBuffer& b) { return b.LeadingRunNotOf(""); }, "aabxc"}));

struct SplitCase {
    const char* text;
    const char* rest;
    const char* left;
};

class TextBufferSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TextBufferSplit, SplitFirstWord) {
    TextBuffer b(platform, GetParam().text);
    TextBuffer rest = b.SplitFirstWord();
    EXPECT_STREQ(rest.Text(), GetParam().rest);
    EXPECT_STREQ(b.Text(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBufferSplit,
                         ::testing::Values(SplitCase{"alpha beta  gamma", "beta  gamma", "alpha"},
                                           SplitCase{" alpha", "", " alpha"}, SplitCase{"alpha", "", "alpha"},
                                           SplitCase{"alpha\t \r\nbeta", "beta", "alpha"},
                                           SplitCase{"alpha ", "", "alpha"}, SplitCase{"", "", ""}));

struct TrimCase {
    const char* text;
    std::function<void(TextBuffer&)> trim;
    const char* expected;
};

class TextBufferTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TextBufferTrim, InPlace) {
    TextBuffer b(platform, GetParam().text);
    GetParam().trim(b);
    EXPECT_STREQ(b.Text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBufferTrim,
    ::testing::Values(TrimCase{"a, b, ,", [](TextBuffer& b) { b.TrimTrailingSet(", "); }, "a, b"},
                      TrimCase{"a, b", [](TextBuffer& b) { b.TrimTrailingSet(""); }, "a, b"},
                      TrimCase{"x \t\r\n", [](TextBuffer& b) { b.TrimTrailingSpace(); }, "x"},
                      TrimCase{"x \xA0", [](TextBuffer& b) { b.TrimTrailingSpace(); }, "x \xA0"},
                      TrimCase{"xy--", [](TextBuffer& b) { b.TrimTrailingChar('-'); }, "xy"},
                      TrimCase{"  \vx ", [](TextBuffer& b) { b.TrimLeadingSpace(); }, "x "},
                      TrimCase{"--x-", [](TextBuffer& b) { b.TrimLeadingChar('-'); }, "x-"},
                      TrimCase{"--x", [](TextBuffer& b) { b.TrimLeadingChar('\0'); }, "--x"},
                      TrimCase{"+-x", [](TextBuffer& b) { b.TrimLeadingSet("-+"); }, "x"},
                      TrimCase{"+-x", [](TextBuffer& b) { b.TrimLeadingSet(""); }, "+-x"},
                      TrimCase{"MiXed", [](TextBuffer& b) { b.ToUpper(); }, "MIXED"},
                      TrimCase{"MiXed", [](TextBuffer& b) { b.ToLower(); }, "mixed"},
                      TrimCase{"abc", [](TextBuffer& b) { b.Reverse(); }, "cba"},
                      TrimCase{"abcdef", [](TextBuffer& b) { b.Compact(3); }, "abc"},
                      TrimCase{"abcdef", [](TextBuffer& b) { b.SetCharAt(1, 'X'); }, "aXcdef"},
                      TrimCase{"abcdef", [](TextBuffer& b) { b.SetCharAt(6, 'X'); }, "abcdef"},
                      TrimCase{"abcdef", [](TextBuffer& b) { b.SetByteLength(2); }, "ab"},
                      TrimCase{"abcdef", [](TextBuffer& b) { b.SetByteLength(-7); }, "abcdef"}));

TEST(TextBufferSearch, OffsetsOrMinusOne) {
    TextBuffer b(platform, "one two one");
    EXPECT_EQ(b.FindText("one"), 0);
    EXPECT_EQ(b.FindText("two"), 4);
    EXPECT_EQ(b.FindText(""), -1);
    EXPECT_EQ(b.FindText(nullptr), -1);
    EXPECT_EQ(b.FindText("three"), -1);
    EXPECT_EQ(b.FindChar('o'), 0);
    EXPECT_EQ(b.IndexOfChar('t'), 4);
    EXPECT_EQ(b.FindLastChar('o'), 8);
    EXPECT_EQ(b.FindLastChar('z'), -1);
    EXPECT_EQ(b.FindAnyOf("wx"), 5);
    EXPECT_EQ(b.FindAnyOf(""), -1);
    EXPECT_EQ(b.FindBuffer(TextBuffer(platform, "two")), 4);
    EXPECT_EQ(b.IndexOfBuffer(TextBuffer(platform, "")), -1);
    EXPECT_EQ(b.CharAt(4), 't');
    EXPECT_EQ(b.CharAtIndex(-3), 'o');
    EXPECT_EQ(b.CharAt(11), '\0');

    TextBuffer empty(platform, "");
    EXPECT_EQ(empty.FindChar('a'), -1);
    EXPECT_EQ(empty.FindText("a"), -1);
    EXPECT_EQ(empty.FindBuffer(b), -1);
}

TEST(TextBufferCompare, ByteOrderAndCase) {
    TextBuffer b(platform, "Apple");
    EXPECT_EQ(b.CompareText("Apple"), 0);
    EXPECT_LT(b.CompareText("apple"), 0);
    EXPECT_GT(b.CompareText("App"), 0);
    EXPECT_EQ(b.CompareTextNoCase("aPPLE"), 0);
    EXPECT_NE(b.CompareTextNoCase("apples"), 0);
    EXPECT_GT(TextBuffer(platform, "\xE9").CompareText("z"), 0) << "bytes compare unsigned";
    EXPECT_EQ(TextBuffer(platform, "").CompareText(nullptr), 0);
}

int32_t Estimate(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t estimate = TextBuffer(platform, static_cast<const char*>(nullptr)).EstimateFormat(format, args);
    va_end(args);
    return estimate;
}

TEST(TextBufferFormat, Estimates) {
    EXPECT_EQ(Estimate("%d items", 5), 38);
    EXPECT_EQ(Estimate("100%%"), 4);
    EXPECT_EQ(Estimate("%s", "abc"), 3);
    EXPECT_EQ(Estimate("%s", ""), 1);
    EXPECT_EQ(Estimate("%8s", "abc"), 8);
    EXPECT_EQ(Estimate("%.2s", "abcdef"), 2);
    EXPECT_EQ(Estimate("%c", 'x'), 2);
    EXPECT_EQ(Estimate("%#x", 1), 34);
    EXPECT_EQ(Estimate("%40.10d", 1), 50);
    EXPECT_EQ(Estimate("%*d|%s", 50, 1, "ab"), 50 + 1 + 2);
    EXPECT_EQ(Estimate("%f", 1.5), 128);
    EXPECT_EQ(Estimate("%ld %lu", 1L, 2UL), 32 + 1 + 32);
    EXPECT_EQ(Estimate("%E then %s", 1.5, "abc"), 0) << "the walk stops at a type it does not know";
}

TEST(TextBufferFormat, TextAndItsNulAlwaysFit) {
    TextBuffer b(platform, static_cast<const char*>(nullptr));
    b.Format("%d items", 12);
    EXPECT_STREQ(b.Text(), "12 items");
    // The estimate stops at %E: the exact length still gets its room.
    const std::string tail = Repeat('t', 400);
    b.Format("%E %s", 1.5, tail.c_str());
    EXPECT_EQ(std::string(b.Text()), "1.500000E+00 " + tail);
    EXPECT_GT(b.Capacity(), b.Length());
    // An argument that is the buffer's own text.
    b.SetText("abc");
    b.Format("%s-%s", b.Text(), b.Text());
    EXPECT_STREQ(b.Text(), "abc-abc");
    b.FormatArgs(nullptr, nullptr);
    EXPECT_STREQ(b.Text(), "abc-abc") << "a null format changes nothing";
}

TEST(TextBufferFormat, CompactsTheBlockAfterFormatting) {
    TextBuffer b(platform);
    b.Format("%s", Repeat('w', 1000).c_str());
    EXPECT_EQ(b.Length(), 1000);
    b.Format("%d", 7);
    EXPECT_STREQ(b.Text(), "7");
    EXPECT_EQ(b.Capacity(), 1 + 64);
}

TEST(TextBufferStorage, ResizeAndByteLengths) {
    TextBuffer b(platform);
    b.SetText("abcdefghij");
    EXPECT_EQ(b.ResizeBlock(4), 4);
    EXPECT_EQ(b.Capacity(), 4);
    EXPECT_STREQ(b.Text(), "abc") << "a block cut inside the text keeps it terminated";
    EXPECT_EQ(b.ResizeBlock(0), kMemErrAllocate);
    TextBuffer none(platform, static_cast<const char*>(nullptr));
    EXPECT_EQ(none.ResizeBlock(10), kMemErrAllocate);

    EXPECT_EQ(b.Reserve(100), 0);
    EXPECT_EQ(b.Capacity(), 164);
    EXPECT_STREQ(b.Text(), "abc");
    EXPECT_EQ(b.Text()[50], '\0') << "growth is zero-filled";
    b.SetByteLength(-1);
    EXPECT_EQ(b.Capacity(), 3 + 64);
    b.SetByteLength(500);
    EXPECT_EQ(b.Capacity(), 564);
    EXPECT_STREQ(b.Text(), "abc");
    char* writable = b.WritableBuffer(600);
    EXPECT_EQ(writable, b.Text());
    EXPECT_EQ(b.Capacity(), 664);
}

TEST(TextBufferStorage, FailuresLeaveTheTextAsItWas) {
    FailingBlocks blocks;
    TextBuffer b(blocks.platform);
    b.SetText("kept");
    blocks.failResize = true;
    EXPECT_EQ(b.SetText(Repeat('x', 400).c_str()), kMemErrAllocate);
    EXPECT_STREQ(b.Text(), "kept");
    EXPECT_EQ(b.AppendText(Repeat('y', 400).c_str()), kMemErrAllocate);
    EXPECT_EQ(b.SetJoined(Repeat('z', 300).c_str(), "!"), kMemErrAllocate);
    EXPECT_STREQ(b.Text(), "kept");
    EXPECT_EQ(b.Capacity(), 256);
    b.Format("%s", Repeat('f', 300).c_str());
    EXPECT_EQ(b.Length(), 255) << "formatting cut at the block's end, terminated";

    blocks.failAllocate = true;
    TextBuffer fresh(blocks.platform, static_cast<const char*>(nullptr));
    EXPECT_EQ(fresh.AllocateBlock(10), kMemErrAllocate);
    EXPECT_FALSE(fresh.HasBlock());
    EXPECT_FALSE(TextBuffer(blocks.platform).HasBlock()) << "a constructor that cannot allocate leaves no block";
    blocks.failAllocate = false;
    blocks.failLock = true;
    EXPECT_EQ(fresh.AllocateBlock(10), kMemErrLock);
    EXPECT_FALSE(fresh.HasBlock());
    EXPECT_EQ(fresh.Capacity(), 0);
}

// A string table with one long string, to reach the growing loads;
// `platform` hands it in.
class LongStrings : public Resources {
public:
    LongStrings() : platform(DefaultPlatform()) { platform.resources = this; }

    int LoadString(uint32_t id, char* buffer, int capacity) override {
        if (!buffer || capacity <= 0) return 0;
        const std::string text = id == 1 ? long_ : id == 2 ? "short" : "";
        const int length = std::min<int>(static_cast<int>(text.size()), capacity - 1);
        std::memcpy(buffer, text.data(), static_cast<size_t>(length));
        buffer[length] = '\0';
        return length;
    }
    int ModuleFileName(char*, int) override { return 0; }

    std::string long_ = Repeat('L', 700);
    Platform platform;
};

TEST(TextBufferResources, LoadsWholeStringsOfAnyLength) {
    int module = 0;
    LongStrings strings;
    TextBuffer b(strings.platform);
    b.SetResourceModule(&module);
    EXPECT_EQ(b.LoadResourceText(2), 1);
    EXPECT_STREQ(b.Text(), "short");
    EXPECT_EQ(b.LoadResourceText(1), 1);
    EXPECT_EQ(std::string(b.Text()), strings.long_);
    EXPECT_LE(b.Capacity(), 700 + 64) << "compacted after loading";
    strings.long_ = Repeat('M', 255);
    EXPECT_EQ(b.LoadResourceText(1), 1);
    EXPECT_EQ(std::string(b.Text()), strings.long_);
    EXPECT_EQ(b.LoadResourceText(3), 0);
    EXPECT_STREQ(b.Text(), "");
}

TEST(TextBufferResources, ReadsTheLibrarysTable) {
    int module = 0;
    TextBuffer b(platform);
    b.SetResourceModule(&module);
    EXPECT_EQ(b.ResourceModule(), &module);
    EXPECT_EQ(b.LoadResourceText(3380), 1);
    EXPECT_STREQ(b.Text(), "Record Index %u");
    EXPECT_EQ(b.LoadResourceText(9999), 0);
    EXPECT_STREQ(b.Text(), "");
}

TEST(TextBufferResources, WithoutAnyModuleNothingIsLoaded) {
    Platform noModule = DefaultPlatform();
    noModule.moduleInstance = nullptr;
    TextBuffer b(noModule, "before");
    EXPECT_EQ(b.LoadResourceText(3380), 0);
    EXPECT_STREQ(b.Text(), "before");
}

TEST(TextBufferDoubleByte, CharactersStayWhole) {
    test::DoubleByteCodePage codePage;
    // "a", a double-byte character 0x88 'b', "c", another 0x90 0x41.
    TextBuffer b(codePage.platform, "a\x88" "bc\x90" "A");
    EXPECT_EQ(b.Length(), 6);
    EXPECT_EQ(b.CharAt(1), '\x88');
    EXPECT_EQ(b.CharAt(2), 'c') << "character 2 follows the double-byte one";
    EXPECT_STREQ(b.LeftPart(2).Text(), "a") << "a cut character is left out";
    EXPECT_STREQ(b.LeftPart(3).Text(), "a\x88" "b");
    EXPECT_STREQ(b.Slice(1, 3).Text(), "\x88" "bc");
    EXPECT_EQ(b.FindChar('b'), -1) << "a trail byte is not a character";
    EXPECT_EQ(b.FindChar('c'), 3);
    EXPECT_EQ(b.FindText("A"), -1);
    EXPECT_EQ(b.FindAnyOf("\x90" "A"), 4);

    TextBuffer upper(b);
    upper.ToUpper();
    EXPECT_STREQ(upper.Text(), "A\x88" "bC\x90" "A") << "trail bytes keep their case";
    EXPECT_EQ(upper.CompareTextNoCase("a\x88" "bc\x90" "A"), 0);

    b.Reverse();
    EXPECT_STREQ(b.Text(), "\x90" "Ac\x88" "ba");
    b.SetText("ab\x88 xy");
    b.TrimTrailingSpace();
    EXPECT_STREQ(b.Text(), "ab\x88 xy") << "a trail byte space is no whitespace";
}

}  // namespace
}  // namespace zov
