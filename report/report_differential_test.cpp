// The report against its day-by-day reference (tests/report_reference.h) over
// random diaries: few days shared by many records, records in no order,
// records on the days never shown, unknown kinds, records cut short or
// padded, texts with quotes, and now and then a record that cannot be read.
// Both forms must leave the same file, byte for byte, and the same log.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/diary_date.h"
#include "report/diary_image.h"
#include "tests/report_reference.h"
#include "tests/report_support.h"

namespace zov {
namespace {

// A small fixed generator, so that every build draws the same diaries.
class Draw {
public:
    explicit Draw(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
    bool OneIn(uint32_t n) { return Below(n) == 0; }

private:
    uint32_t state_;
};

// Seconds on one of a few days, the two never shown among them, at any
// time of the day (the last day only up to the end of the diary's range).
uint32_t DrawTime(Draw& draw, const std::vector<uint32_t>& days) {
    const uint32_t day = days[draw.Below(static_cast<uint32_t>(days.size()))];
    const uint32_t start = day * 86400u;
    const uint32_t length = 4294967295u - start < 86399u ? 4294967295u - start + 1 : 86400u;
    return start + draw.Below(length);
}

std::string DrawText(Draw& draw) {
    static const char* const kTexts[] = {"", "Apple", "Pizza 12\"", "\"quoted\"", "a, b", "\"", "\"\"\"",
                                         "Ham \"smoked\", sliced"};
    if (draw.OneIn(8)) return std::string(32, draw.OneIn(2) ? '"' : 'W');  // fills the field: no NUL
    return kTexts[draw.Below(sizeof kTexts / sizeof kTexts[0])];
}

std::vector<uint8_t> DrawRecord(Draw& draw, const std::vector<uint32_t>& days) {
    std::vector<uint8_t> bytes;
    switch (draw.Below(7)) {
    case 0:
    case 1:
    case 2: {
        FoodValues food;
        food.meal = static_cast<uint16_t>(draw.Below(8));
        food.servingSize = draw.Below(200000);
        food.servingUnit = draw.Below(15);
        for (uint32_t& n : food.nutrients) n = draw.OneIn(10) ? draw.Next() : draw.Below(10000000);
        food.name = DrawText(draw);
        food.type = DrawText(draw);
        food.time = DrawTime(draw, days);
        bytes = EncodeFoodRecord(food);
        break;
    }
    case 3:
    case 4: {
        ExerciseValues exercise;
        exercise.intensity = draw.Below(150000);
        exercise.duration = static_cast<uint16_t>(draw.OneIn(10) ? draw.Next() : draw.Below(180));
        exercise.name = DrawText(draw);
        exercise.type = DrawText(draw);
        exercise.time = DrawTime(draw, days);
        bytes = EncodeExerciseRecord(exercise);
        break;
    }
    case 5: {
        WeightValues reading;
        reading.weight = draw.Below(2000000);
        for (uint32_t& m : reading.measurements) m = draw.Below(2000000);
        reading.bodyFat = draw.Below(600000);
        reading.time = DrawTime(draw, days);
        bytes = EncodeWeightRecord(reading);
        break;
    }
    default: {
        // A kind of no section, over the bytes of a food record.
        FoodValues food;
        food.time = DrawTime(draw, days);
        bytes = EncodeFoodRecord(food);
        const uint32_t kinds[] = {3, 4, 0x100, 0x01000000, 0xFFFFFFFFu};
        const uint32_t kind = kinds[draw.Below(5)];
        for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(kind >> (24 - 8 * i));
        break;
    }
    }
    if (draw.OneIn(6)) bytes.resize(draw.Below(static_cast<uint32_t>(bytes.size())));  // cut short
    else if (draw.OneIn(10)) bytes.resize(bytes.size() + draw.Below(300), 0xA5);  // longer than its layout
    return bytes;
}

test::Diary DrawDiary(Draw& draw) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    diary.profile.weight = draw.Below(1500000);
    diary.profile.userName = DrawText(draw);
    diary.hasProfile = !draw.OneIn(10);

    // A handful of days: the two never shown, their neighbours and a few
    // in between, so that many records share a day.
    const uint32_t lastDay = 4294967295u / 86400u;
    std::vector<uint32_t> days = {0, lastDay};
    const uint32_t dayCount = 1 + draw.Below(4);
    for (uint32_t i = 0; i < dayCount; ++i) {
        switch (draw.Below(4)) {
        case 0: days.push_back(1); break;
        case 1: days.push_back(lastDay - 1); break;
        default: days.push_back(36000 + draw.Below(30)); break;
        }
    }
    const uint32_t records = draw.Below(25);
    for (uint32_t i = 0; i < records; ++i) diary.Raw(DrawRecord(draw, days));
    return diary;
}

TEST(ReportDifferential, RandomDiariesGiveTheDayByDayFormsBytes) {
    constexpr uint32_t kDiaries = 3000;
    test::HandheldTest env;
    uint32_t unreadable = 0;
    for (uint32_t seed = 1; seed <= kDiaries; ++seed) {
        Draw draw(seed);
        const test::Diary diary = DrawDiary(draw);
        diary.WriteTo(env.handheldDir.str());
        std::string difference;
        if (!diary.records.empty() && draw.OneIn(5)) {
            test::UnreadableRecord failing(env.handheld.get(), draw.Below(static_cast<uint32_t>(diary.records.size())));
            difference = test::CompareWithDayByDay(env, &failing);
            ++unreadable;
        } else {
            difference = test::CompareWithDayByDay(env);
        }
        ASSERT_EQ(difference, "") << "diary " << seed;
    }
    EXPECT_GT(unreadable, kDiaries / 10) << "the draw reaches the read failures";
}

// The report test diaries and a few built to show each rule.
TEST(ReportDifferential, TestDiariesGiveTheDayByDayFormsBytes) {
    test::HandheldTest env;
    std::vector<test::Diary> diaries;
    diaries.push_back(test::ExampleDiary());
    test::Diary empty;
    empty.profile = test::ExampleProfile();
    diaries.push_back(empty);
    test::Diary runs;  // days out of order, runs of exercises, a first exercise on 1904-01-01
    ExerciseValues early = test::ExerciseOn(1, 1, 0, 0, "Early");
    early.time = 3600;
    runs.Exercise(early)
        .Food(test::FoodOn(7, 10, 8, 0, "A"))
        .Exercise(test::ExerciseOn(7, 9, 18, 0, "B"))
        .Food(test::FoodOn(7, 9, 8, 0, "C"))
        .Exercise(test::ExerciseOn(7, 10, 7, 0, "D"))
        .Food(test::FoodOn(7, 10, 7, 0, "E"))
        .Exercise(test::ExerciseOn(7, 9, 19, 0, "F"))
        .Weight(test::WeightOn(7, 12, 7, 0, 80))
        .Weight(test::WeightOn(7, 10, 7, 0, 81));
    diaries.push_back(runs);
    for (size_t i = 0; i < diaries.size(); ++i) {
        diaries[i].WriteTo(env.handheldDir.str());
        EXPECT_EQ(test::CompareWithDayByDay(env), "") << "diary " << i;
        for (uint32_t index = 0; index < diaries[i].records.size(); ++index) {
            test::UnreadableRecord failing(env.handheld.get(), index);
            EXPECT_EQ(test::CompareWithDayByDay(env, &failing), "") << "diary " << i << ", record " << index;
        }
    }
}

}  // namespace
}  // namespace zov
