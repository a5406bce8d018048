// The system's own number formatting and parsing in a process whose C
// locale writes a decimal comma: the text buffer, the report's entry lines
// and the lists' parser keep the full stop.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "loaders/csv_reader.h"
#include "report/diary_entries.h"
#include "report/diary_image.h"
#include "report/diet_layouts.h"
#include "stores/text_buffer.h"
#include "tests/report_support.h"
#include "tests/test_support.h"

namespace zov {
namespace {

class SystemInDecimalCommaLocale : public ::testing::TestWithParam<test::DecimalCommaLocale> {};

TEST_P(SystemInDecimalCommaLocale, TextBufferAndEntryLinesKeepTheFullStop) {
    ZOV_SET_DECIMAL_COMMA_LOCALE(locale);

    test::HandheldTest env;
    TextBuffer buffer(env.platform);
    buffer.Format("%7.2f", 63.0);
    EXPECT_STREQ(buffer.Text(), "  63.00");

    const std::vector<uint8_t> profile = EncodeProfileBlock(test::ExampleProfile());
    FoodValues food = test::FoodOn(7, 10, 8, 15, "Oatmeal");
    food.servingSize = 15000;
    const std::vector<uint8_t> record = EncodeFoodRecord(food);
    char line[1024];
    DiaryFoodEntry(*env.platform.syncManager, profile.data(), record.data()).FormatLine(line, sizeof line);
    EXPECT_NE(std::string(line).find(", 1.500,"), std::string::npos) << line;
}

TEST_P(SystemInDecimalCommaLocale, ListParserKeepsReadingTheFullStop) {
    ZOV_SET_DECIMAL_COMMA_LOCALE(locale);
    EXPECT_EQ(ParseFixed4("1.5"), 15000);
    EXPECT_EQ(ParseFixed4(" 81.3"), 813000);
    EXPECT_EQ(ParseFixed4("2,5"), 20000) << "a comma ends the number";
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemInDecimalCommaLocale, ::testing::ValuesIn(test::DecimalCommaLocales()),
                         [](const ::testing::TestParamInfo<test::DecimalCommaLocale>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
}  // namespace zov
