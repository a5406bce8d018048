// The CSV field reader and the number rules: the edges that decide what
// reaches the handheld.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "loaders/csv_reader.h"
#include "platform/files.h"
#include "tests/param_names.h"
#include "tests/test_support.h"

namespace zov {
namespace {

struct FieldCase {
    const char* name;
    int32_t index;
    std::string line;
    int32_t maxChars;
    std::string expected;
};

class CsvField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvField, CutsOutTheField) {
    const FieldCase& c = GetParam();
    // A sentinel behind the cap shows that nothing is written past
    // out[maxChars].
    std::vector<char> out(static_cast<size_t>(c.maxChars) + 8, '#');
    const int32_t count = ReadCsvField(c.index, c.line.c_str(), out.data(), c.maxChars);
    EXPECT_STREQ(out.data(), c.expected.c_str());
    EXPECT_EQ(count, static_cast<int32_t>(c.expected.size()));
    for (size_t i = static_cast<size_t>(c.maxChars) + 1; i < out.size(); ++i) ASSERT_EQ(out[i], '#') << i;
    // The same field of the line cut at once.
    std::fill(out.begin(), out.end(), '#');
    EXPECT_EQ(CsvFields(c.line.c_str()).Copy(c.index, out.data(), c.maxChars), count);
    EXPECT_STREQ(out.data(), c.expected.c_str());
}

const std::string kForty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvField,
    ::testing::Values(
        FieldCase{"QuotedComma", 1, "12,\"Oats, rolled\",3\n", 31, "Oats, rolled"},
        FieldCase{"QuotesAnywhere", 0, "ab\"c,d\"e,f", 255, "abc,de"},
        FieldCase{"AfterQuotedPart", 1, "ab\"c,d\"e,f", 255, "f"},
        FieldCase{"PastTheLastField", 5, "a,b", 255, ""},
        FieldCase{"OnlyLineFeed", 0, "\n", 255, ""},
        FieldCase{"EmptyLine", 0, "", 255, ""},
        FieldCase{"EmptyFirstField", 0, ",x", 255, ""},
        FieldCase{"SecondAfterEmpty", 1, ",x", 255, "x"},
        FieldCase{"EmptyMiddleField", 1, "a,,c", 255, ""},
        FieldCase{"CappedAt31", 0, kForty + ",x", 31, kForty.substr(0, 31)},
        FieldCase{"CapOnLaterField", 1, "1," + kForty + ",x", 31, kForty.substr(0, 31)},
        FieldCase{"FieldAfterCappedOne", 2, "1," + kForty + ",x", 31, "x"},
        FieldCase{"CapZero", 0, "abc", 0, ""},
        FieldCase{"DoubledQuotesVanish", 1, "a,\"\"\"x\"\"\",b", 255, "x"},
        FieldCase{"FieldAfterDoubledQuotes", 2, "a,\"\"\"x\"\"\",b", 255, "b"},
        FieldCase{"UnbalancedQuote", 0, "\"a,b,c", 255, "a,b,c"},
        FieldCase{"NothingAfterUnbalanced", 1, "\"a,b,c", 255, ""},
        FieldCase{"SpacesStay", 1, "a, b ,c", 255, " b "},
        FieldCase{"LineEndDropped", 2, "a,b,c\r\n", 255, "c"},
        FieldCase{"CarriageReturnInside", 0, "a\rb\nc,d", 255, "abc"},
        FieldCase{"LastFieldWithoutLineEnd", 2, "a,b,c", 255, "c"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// The field reader copies runs of ordinary characters at once, and
// CsvFields cuts every field of a line in one pass; the rules are those of
// a walk character by character, which this is.
int32_t FieldCharacterByCharacter(int32_t index, const char* line, char* out, int32_t maxChars) {
    int32_t copied = 0, commas = 0;
    bool inQuotes = false;
    for (const char* p = line; *p && commas <= index; ++p) {
        if (*p == '"')
            inQuotes = !inQuotes;
        else if (*p == ',' && !inQuotes)
            ++commas;
        else if (*p != '\r' && *p != '\n' && commas == index && copied < maxChars)
            out[copied++] = *p;
    }
    out[copied] = '\0';
    return copied;
}

TEST(CsvFieldReaders, MatchTheCharacterByCharacterWalk) {
    std::mt19937 random(20261224);
    const char alphabet[] = {'a', 'b', ',', ',', '"', '\r', '\n', ' '};
    std::vector<char> out(300), expected(300);
    for (int round = 0; round < 20000; ++round) {
        std::string line(random() % 300, ' ');
        for (char& c : line) c = alphabet[random() % sizeof alphabet];
        const int32_t index = static_cast<int32_t>(random() % 9) - 1;
        const int32_t cap = round % 5 == 0 ? 254 : static_cast<int32_t>(random() % 9);
        const int32_t count = ReadCsvField(index, line.c_str(), out.data(), cap);
        const int32_t expectedCount = FieldCharacterByCharacter(index, line.c_str(), expected.data(), cap);
        ASSERT_EQ(count, expectedCount) << line << " field " << index << " cap " << cap;
        ASSERT_STREQ(out.data(), expected.data()) << line << " field " << index << " cap " << cap;
        // The fields of a line piece cut at once, as a loader takes them.
        const std::string piece = line.substr(0, kCsvLineSize - 1);
        const int32_t pieceCount = FieldCharacterByCharacter(index, piece.c_str(), expected.data(), cap);
        ASSERT_EQ(CsvFields(piece.c_str()).Copy(index, out.data(), cap), pieceCount) << piece << " field " << index;
        ASSERT_STREQ(out.data(), expected.data()) << piece << " field " << index << " cap " << cap;
    }
}

struct NumberCase {
    const char* text;
    int32_t expected;
};

class Fixed4 : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Fixed4, Converts) { EXPECT_EQ(ParseFixed4(GetParam().text), GetParam().expected) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Fixed4,
    ::testing::Values(NumberCase{"12", 120000}, NumberCase{"12.5", 125000}, NumberCase{"0.25", 2500},
                      NumberCase{"1.23456", 12345}, NumberCase{".5", 5000}, NumberCase{"3.", 30000},
                      NumberCase{"1.5x", 10005},  // fraction text "5x00"
                      NumberCase{"1.0005", 10005}, NumberCase{"abc", 0}, NumberCase{"", 0},
                      NumberCase{"-12", -120000},
                      NumberCase{"-1.5", -5000},  // the fraction is added to a negative whole part
                      NumberCase{"-0.5", 5000}, NumberCase{" 2.5", 25000},
                      NumberCase{"300000", -1294967296},        // the product wraps
                      NumberCase{"214748.3648", INT32_MIN},     // the sum wraps
                      NumberCase{"1.2.3", 10002}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return test::SpelledName(info.param.text); });

class Int : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Int, Converts) { EXPECT_EQ(ParseInt(GetParam().text), GetParam().expected) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Int,
    ::testing::Values(NumberCase{" 42abc", 42}, NumberCase{"-7", -7}, NumberCase{"x1", 0}, NumberCase{"", 0},
                      NumberCase{"+5", 5}, NumberCase{"\t\r\n 9", 9}, NumberCase{"- 5", 0}, NumberCase{"--1", 0},
                      NumberCase{"2147483647", INT32_MAX}, NumberCase{"2147483648", INT32_MIN},
                      NumberCase{"-2147483648", INT32_MIN}, NumberCase{"4294967301", 5},
                      NumberCase{"99999999999", 1215752191}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return test::SpelledName(info.param.text); });

// Reads every line piece of a file written with `bytes`.
class CsvLine : public ::testing::Test {
protected:
    std::vector<std::string> ReadAll(const std::string& bytes) {
        test::WriteFile(dir.path() / "in.csv", bytes);
        std::unique_ptr<TextFile> file = DefaultFileSystem()->OpenText((dir.hostFolder() + "in.csv").c_str(), TextMode::kRead);
        EXPECT_NE(file, nullptr);
        std::vector<std::string> lines;
        if (!file) return lines;
        std::memset(line, '#', sizeof line);
        while (ReadCsvLine(file.get(), line)) {
            EXPECT_LT(std::strlen(line), static_cast<size_t>(kCsvLineSize));
            lines.push_back(line);
        }
        return lines;
    }
    test::TempDir dir;
    char line[kCsvLineSize];
};

TEST_F(CsvLine, LongLineComesInTwoPieces) {
    const std::string body(300, 'x');
    const std::vector<std::string> lines = ReadAll(body + "\r\nnext\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], body.substr(0, 254));
    EXPECT_EQ(lines[1], body.substr(254) + "\n");
    EXPECT_EQ(lines[2], "next\n");
}

TEST_F(CsvLine, LineOfExactly254LeavesItsLineFeedAlone) {
    const std::string body(254, 'y');
    const std::vector<std::string> lines = ReadAll(body + "\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], body);
    EXPECT_EQ(lines[1], "\n");
}

TEST_F(CsvLine, TextModeLineEndsAndCtrlZ) {
    EXPECT_EQ(ReadAll("a\r\nb\rc\n\nlast"), (std::vector<std::string>{"a\n", "b\rc\n", "\n", "last"}));
    EXPECT_EQ(ReadAll("a\nb\x1A" "c\nd\n"), (std::vector<std::string>{"a\n", "b"}));
    EXPECT_EQ(ReadAll("\x1A" "a\n"), std::vector<std::string>{});
}

// A zero byte ends the line for the field reader wherever it lies (at
// every place of the word step); the next line comes whole.
TEST_F(CsvLine, AZeroByteEndsTheLineItIsIn) {
    for (size_t at = 0; at <= 20; ++at) {
        std::string bytes(22, '\xE9');
        bytes[at] = '\0';
        bytes[at + 1 < 22 ? at + 1 : at] = '\0';
        const std::vector<std::string> lines = ReadAll(bytes + "\r\nnext\r\n");
        EXPECT_EQ(lines, (std::vector<std::string>{std::string(at, '\xE9'), "next\n"})) << at;
    }
}

TEST_F(CsvLine, EndOfFileKeepsTheLastLineRead) {
    ReadAll("first\nsecond\n");
    EXPECT_STREQ(line, "second\n");
    EXPECT_TRUE(ReadAll("").empty());
    EXPECT_EQ(line[0], '#') << "nothing read: the buffer is left alone";
}

}  // namespace
}  // namespace zov
