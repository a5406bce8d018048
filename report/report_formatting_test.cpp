// Dates, numbers, name tables and the three entry lines of the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "report/diary_date.h"
#include "report/diary_entries.h"
#include "report/diary_image.h"
#include "report/diary_numbers.h"
#include "report/line_builder.h"
#include "report/name_tables.h"
#include "tests/param_names.h"
#include "tests/test_support.h"

namespace zov {
namespace {

uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct DateCase {
    uint32_t seconds;
    int year, month, day, hour, minute, second, weekday;
};

class SecondsToDateCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(SecondsToDateCases, BreaksDownEveryField) {
    const DateCase& c = GetParam();
    DiaryDate date;
    SecondsToDate(c.seconds, date);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.hour, c.hour);
    EXPECT_EQ(date.minute, c.minute);
    EXPECT_EQ(date.second, c.second);
    EXPECT_EQ(date.weekday, c.weekday);
}

INSTANTIATE_TEST_SUITE_P(
    Range, SecondsToDateCases,
    ::testing::Values(DateCase{0, 1904, 1, 1, 0, 0, 0, 5}, DateCase{1, 1904, 1, 1, 0, 0, 1, 5},
                      DateCase{86400u * 59, 1904, 2, 29, 0, 0, 0, 1},   // the first leap day
                      DateCase{86400u * 366, 1905, 1, 1, 0, 0, 0, 0},
                      DateCase{3034670461u, 2000, 2, 29, 12, 1, 1, 2},
                      DateCase{3034713599u, 2000, 2, 29, 23, 59, 59, 2},
                      DateCase{3034713600u, 2000, 3, 1, 0, 0, 0, 3},
                      DateCase{3108671999u, 2002, 7, 4, 23, 59, 59, 4},
                      DateCase{4294967294u, 2040, 2, 6, 6, 28, 14, 1},
                      DateCase{4294967295u, 2040, 2, 6, 6, 28, 15, 1}),
    // Named after the date the seconds give, e.g. 1904_02_29_000000.
    [](const ::testing::TestParamInfo<DateCase>& info) {
        const DateCase& c = info.param;
        char name[32];
        std::snprintf(name, sizeof name, "%04d_%02d_%02d_%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute,
                      c.second);
        return std::string(name);
    });

TEST(DiaryDateTest, DaysInMonthOfEveryMonth) {
    const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(DaysInMonth(month, 2001), common[month - 1]) << month;
        EXPECT_EQ(DaysInMonth(month, 2000), month == 2 ? 29 : common[month - 1]) << month;
    }
    EXPECT_EQ(DaysInMonth(2, 1904), 29);
    EXPECT_EQ(DaysInMonth(2, 2040), 29);
}

TEST(DiaryDateTest, EveryDayFollowsTheCalendar) {
    // Walks the calendar a day at a time from 1904-01-01 (a Friday) to the
    // last day the seconds reach, 2040-02-06.
    int year = 1904, month = 1, day = 1, weekday = 5;
    for (uint32_t days = 0; days <= 4294967295u / 86400; ++days) {
        // The day's last second (the last day ends at 06:28:15).
        const uint32_t last = days * 86400 + std::min(86399u, 4294967295u - days * 86400);
        DiaryDate d;
        SecondsToDate(last, d);
        ASSERT_TRUE(d.year == year && d.month == month && d.day == day && d.weekday == weekday &&
                    d.hour == static_cast<int>(last % 86400 / 3600))
            << "day " << days << ": " << d.year << "-" << d.month << "-" << d.day;
        weekday = (weekday + 1) % 7;
        if (++day > DaysInMonth(month, year)) {
            day = 1;
            if (++month > 12) month = 1, ++year;
        }
    }
}

TEST(DiaryDateTest, DiarySecondsOfIsTheInverse) {
    for (uint32_t seconds : {0u, 1u, 86399u, 3034670461u, 3108671999u, 4294967295u}) {
        DiaryDate d;
        SecondsToDate(seconds, d);
        EXPECT_EQ(DiarySecondsOf(d.year, d.month, d.day, d.hour, d.minute, d.second), seconds);
    }
}

TEST(DiaryDateTest, CompareDayOrdersDaysOnly) {
    DiaryDate august5, july10, july10evening;
    SecondsToDate(DiarySecondsOf(2002, 8, 5, 1, 0), august5);
    SecondsToDate(DiarySecondsOf(2002, 7, 10, 8, 0), july10);
    SecondsToDate(DiarySecondsOf(2002, 7, 10, 23, 59, 59), july10evening);
    const DiaryDate before = august5;

    EXPECT_GT(august5.CompareDay(july10), 0) << "the month decides though the day is smaller";
    EXPECT_LT(july10.CompareDay(august5), 0);
    EXPECT_EQ(july10.CompareDay(july10evening), 0);
    DiaryDate nextYear;
    SecondsToDate(DiarySecondsOf(2003, 1, 1), nextYear);
    EXPECT_LT(august5.CompareDay(nextYear), 0);
    EXPECT_EQ(std::memcmp(&august5, &before, sizeof before), 0) << "comparing changes nothing";

    DiaryDate copy;
    copy.Clear();
    EXPECT_EQ(copy.year | copy.month | copy.day | copy.hour | copy.minute | copy.second | copy.weekday, 0);
    copy.Assign(august5);
    copy.Assign(copy);
    EXPECT_EQ(std::memcmp(&copy, &august5, sizeof copy), 0);
}

TEST(DiaryNumbersTest, ConstantsHaveTheirBitPatterns) {
    EXPECT_EQ(Bits(KgToPounds), 0x40019F03621D5253u);
    EXPECT_EQ(Bits(CmToInches), 0x3FD925B894DF4EF7u);
    EXPECT_EQ(Bits(kCalorieFactor), 0x3F91EB851EB851ECu);
    EXPECT_EQ(Bits(kRoundingAddend), 0x3FE0000000000000u);
    EXPECT_EQ(Bits(kDecimalStep), 0x3FB999999999999Au);
}

TEST(DiaryNumbersTest, FixedToRealMultipliesFourTimes) {
    EXPECT_EQ(FixedToReal(68100), 6.810000000000001);
    EXPECT_NE(FixedToReal(68100), 68100 / 10000.0);
    EXPECT_EQ(FixedToReal(0), 0.0);
    // Every value exactly, those from 2^31 (negative as 32-bit integers) too.
    for (const uint32_t value : {1u, 2147483647u, 2147483648u, 2147483649u, 4294967295u}) {
        volatile double real = static_cast<double>(value);
        for (int i = 0; i < 4; ++i) real = real * kDecimalStep;
        EXPECT_EQ(FixedToReal(value), real) << value;
    }
}

TEST(DiaryNumbersTest, FixedToNearestWordRoundsAboveFive) {
    const struct {
        uint32_t value;
        uint16_t expected;
    } cases[] = {{235999, 23}, {236000, 24}, {235000, 23}, {0, 0}, {5999, 0}, {6000, 1}, {9999, 1},
                 {655350000, 65535}, {655359999, 0}};  // kept to 16 bits
    for (const auto& c : cases) EXPECT_EQ(FixedToNearestWord(c.value), c.expected) << c.value;
}

TEST(DiaryNumbersTest, ExerciseCaloriesRoundHalfUp) {
    EXPECT_EQ(ExerciseCalories(35000, 813000, 45), 224);
    EXPECT_EQ(ExerciseCalories(35000, 813000, 0), 0);
    EXPECT_EQ(ExerciseCalories(10000, 10000000, 2), 35) << "35.0 exactly";
    EXPECT_EQ(ExerciseCalories(4294967295u, 4294967295u, 65535), 2147483647L) << "saturates, never overflows";
}

TEST(NameTablesTest, TextsAndOutOfRange) {
    EXPECT_STREQ(MealName(2), "Launch");
    EXPECT_STREQ(MealName(5), "Evening snack");
    EXPECT_STREQ(MealName(6), "");
    EXPECT_STREQ(ServingUnitName(6), "fl oz");
    EXPECT_STREQ(ServingUnitName(12), "serving");
    EXPECT_STREQ(ServingUnitName(13), "");
    EXPECT_STREQ(ServingUnitName(0xFFFFFFFFu), "");
    EXPECT_STREQ(ActivityLevelName(4), "Extra active");
    EXPECT_STREQ(ActivityLevelName(5), "");
}

// The line builder gives printf's bytes for the conversions the lines use,
// and cuts the line to its buffer as snprintf does.
TEST(LineBuilderText, MatchesPrintfAndCutsToTheBuffer) {
    for (long value : {0L, 5L, 42L, 1092L, -7L, -123456L, 2147483647L, -2147483647L - 1}) {
        for (int width : {0, 2, 4, 12}) {
            char expected[64], built[64];
            std::snprintf(expected, sizeof expected, "%*ld|%0*ld", width, value, width, value);
            LineBuilder line(built, sizeof built);
            line.Number(value, width).Char('|').Number(value, width, true);
            EXPECT_STREQ(built, expected) << value << " width " << width;
        }
    }
    char out[8];
    LineBuilder line(out, sizeof out);
    line.Text("12:").Number(5, 2, true).Decimal(1.5, 6, 3).Text("more");
    EXPECT_STREQ(out, "12:05 1");
    char one[1];
    LineBuilder empty(one, sizeof one);
    empty.Text("x").Number(7).Decimal(2.25, 7, 2).Char('\n');
    EXPECT_STREQ(one, "");
}

// The lines' decimals are printf's for every value the report shows:
// Fixed4 quantities through FixedToReal, their inches, at the widths and
// precisions of the fields, every value ending in 5 or 50 ten-thousandths
// among them (under Wine against the windows build's printf).
TEST(LineBuilderText, DecimalsOfEveryFixed4TheReportShows) {
    const auto ExpectAsPrintf = [](double value, int width, int decimals) {
        char expected[64], built[64];
        std::snprintf(expected, sizeof expected, "%*.*f", width, decimals, value);
        LineBuilder line(built, sizeof built);
        line.Decimal(value, width, decimals);
        EXPECT_STREQ(built, expected) << "%" << width << "." << decimals << "f";
    };
    uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t fixed = i < 100000 ? static_cast<uint32_t>(i) * 5u : state;
        const double value = FixedToReal(fixed);
        ExpectAsPrintf(value, 7, 2);
        ExpectAsPrintf(value, 6, 3);
        ExpectAsPrintf(value * CmToInches, 6, 2);
        if (HasFailure()) return;
    }
    ExpectAsPrintf(FixedToReal(4294967295u), 7, 2);
}

// The entry lines, with the simulated handheld doing the byte-order
// conversions.
class EntryLines : public ::testing::Test {
protected:
    EntryLines() {
        DiaryProfileValues profile;
        profile.weight = 813000;
        profileBytes = EncodeProfileBlock(profile);
    }
    template <typename Entry>
    std::string Line(const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> area(bytes);
        area.resize(200, 0);
        char out[kLineBufferSize];
        std::memset(out, 'x', sizeof out);
        Entry entry(*env.handheld, profileBytes.data(), area.data());
        entry.FormatLine(out, sizeof out);
        return out;
    }
    test::HandheldTest env;
    std::vector<uint8_t> profileBytes;
};

TEST_F(EntryLines, Food) {
    FoodValues food;
    food.meal = 2;
    food.servingSize = 15000;
    food.servingUnit = 7;
    food.nutrients[0] = 1800000;
    food.nutrients[7] = 4294967295u;
    food.name = "Ham, \"smoked\"";
    food.type = "Deli";
    food.time = DiarySecondsOf(2002, 7, 10, 0, 5, 59);
    // Quotes inside a quoted field are doubled, commas stay as they are.
    EXPECT_EQ(Line<DiaryFoodEntry>(EncodeFoodRecord(food)),
              "00:05,Launch,\"Ham, \"\"smoked\"\"\",\"Deli\", 1.500,cup, 180.00,   0.00,   0.00,   0.00,   0.00,"
              "   0.00,   0.00,429496.73\n");

    food.meal = 6;
    food.servingUnit = 13;
    food.name = std::string(32, 'N');  // fills its width: no NUL
    food.type = "";
    EXPECT_EQ(Line<DiaryFoodEntry>(EncodeFoodRecord(food)),
              "00:05,,\"" + std::string(32, 'N') + "\",\"\", 1.500,, 180.00,   0.00,   0.00,   0.00,   0.00,"
              "   0.00,   0.00,429496.73\n");

    // A field of nothing but quotes, without a NUL: every one doubled.
    food.name = std::string(32, '"');
    food.type = "12\"";
    EXPECT_EQ(Line<DiaryFoodEntry>(EncodeFoodRecord(food)),
              "00:05,,\"" + std::string(64, '"') + "\",\"12\"\"\", 1.500,, 180.00,   0.00,   0.00,   0.00,   0.00,"
              "   0.00,   0.00,429496.73\n");
}

TEST_F(EntryLines, Exercise) {
    ExerciseValues walk;
    walk.intensity = 35000;
    walk.duration = 45;
    walk.name = "Walking";
    walk.type = "Outdoor";
    walk.time = DiarySecondsOf(2002, 7, 9, 18, 0);
    EXPECT_EQ(Line<DiaryExerciseEntry>(EncodeExerciseRecord(walk)), "18:00,\"Walking\",\"Outdoor\",00:45,224\n");
    walk.duration = 0;
    EXPECT_EQ(Line<DiaryExerciseEntry>(EncodeExerciseRecord(walk)), "18:00,\"Walking\",\"Outdoor\",00:00,0\n");
    walk.duration = 65535;
    walk.intensity = 0;
    EXPECT_EQ(Line<DiaryExerciseEntry>(EncodeExerciseRecord(walk)), "18:00,\"Walking\",\"Outdoor\",1092:15,0\n");
    walk.name = "\"Power\" walk";
    walk.type = "Out\"door";
    EXPECT_EQ(Line<DiaryExerciseEntry>(EncodeExerciseRecord(walk)),
              "18:00,\"\"\"Power\"\" walk\",\"Out\"\"door\",1092:15,0\n");
}

TEST_F(EntryLines, Weight) {
    WeightValues reading;
    reading.weight = 68100;  // 6.81 kg: 15 lb only with the four-step conversion
    reading.measurements[0] = 1010000;
    reading.bodyFat = 235999;
    reading.time = DiarySecondsOf(2002, 7, 10, 7, 5);
    EXPECT_EQ(Line<WeightEntry>(EncodeWeightRecord(reading)),
              "07/10/2002,07:05,6,15,1'01,101.00/ 39.69,  0.00/  0.00,  0.00/  0.00,  0.00/  0.00,  0.00/  0.00,"
              "  0.00/  0.00,  0.00/  0.00,23\n");
    reading.bodyFat = 236000;
    EXPECT_EQ(Line<WeightEntry>(EncodeWeightRecord(reading)).substr(120), "0.00,24\n");
    reading.bodyFat = 235000;
    EXPECT_EQ(Line<WeightEntry>(EncodeWeightRecord(reading)).substr(120), "0.00,23\n");
}

}  // namespace
}  // namespace zov
