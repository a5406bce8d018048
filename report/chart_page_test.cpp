// The chart page: one mark per bucket in each chart and within a few
// hundred marks at any length, a week as the average of its days, units and
// target directions, a period, a title and a description for every chart,
// the empty states, and a page that depends on the data alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/chart_page.h"
#include "report/diary_image.h"
#include "tests/report_support.h"

namespace zov {
namespace {

using test::Count;
using test::Figure;

// The text of the first <tag id="id"> ... </tag>.
std::string Element(const std::string& text, const std::string& tag, const std::string& id) {
    const std::string open = "<" + tag + " id=\"" + id + "\">";
    const size_t start = text.find(open);
    if (start == std::string::npos) return std::string();
    const size_t from = start + open.size();
    return text.substr(from, text.find("</" + tag + ">", from) - from);
}

ChartDay Day(int month, int day) {
    ChartDay out;
    const uint32_t midnight = DiarySecondsOf(2024, month, day);
    SecondsToDate(midnight, out.date);
    out.midnight = midnight;
    return out;
}

// `days` days of food from 01/01/2024, exercise on every other one and a
// weight every third.
ChartData Diary(int days) {
    ChartData data;
    data.userName = "Sam <Sample> & \"Co\"";
    data.goalWeight = 66;
    for (size_t i = 0; i < kNutrientCount; ++i) data.targets[i] = 100.0 * static_cast<double>(i + 1);
    for (int d = 0; d < days; ++d) {
        ChartFoodDay food;
        food.day = Day(1, 1);
        food.day.midnight += static_cast<uint32_t>(d) * 86400u;
        SecondsToDate(food.day.midnight, food.day.date);
        for (size_t i = 0; i < kNutrientCount; ++i) food.nutrients[i] = 50.0 * static_cast<double>(i + 1 + d % 3);
        food.entries = 3;
        data.foodDays.push_back(food);
        if (d % 2 == 0) {
            ChartExerciseDay exercise;
            exercise.day = food.day;
            exercise.minutes = 30 + static_cast<uint32_t>(d % 5);
            exercise.caloriesBurned = 200 + d;
            exercise.entries = 1;
            data.exerciseDays.push_back(exercise);
        }
        if (d % 3 == 0) {
            ChartWeight weight;
            weight.time = food.day.midnight + 7 * 3600;
            SecondsToDate(weight.time, weight.date);
            weight.kilograms = 72.4 - 0.05 * d;
            data.weights.push_back(weight);
        }
    }
    return data;
}

struct MarkCase {
    const char* name;
    int days;
    size_t buckets;       // of the full-width charts
    size_t panelBuckets;  // of each nutrient panel
    const char* per;      // the bucket's name
    size_t weighed;       // buckets with a weight reading (every third day)
    size_t exercised;     // buckets with exercise (every other day)
};

class ChartMarks : public ::testing::TestWithParam<MarkCase> {};

// Diaries from Monday 01/01/2024: by day up to 160 days, then by week; the
// panels by day up to 60 days. Each chart stays within a few hundred marks.
TEST_P(ChartMarks, OneMarkPerBucketInEveryChart) {
    const MarkCase& c = GetParam();
    const ChartData data = Diary(c.days);
    const std::string page = RenderChartPage(data);
    const std::string calories = Figure(page, "calories");
    EXPECT_EQ(Count(calories, "class=\"bar\""), c.buckets);
    EXPECT_EQ(Count(calories, "class=\"point\""), c.buckets);
    EXPECT_EQ(Count(Figure(page, "nutrients"), "class=\"bar\""), 7 * c.panelBuckets);
    EXPECT_EQ(Count(Figure(page, "nutrients"), "class=\"panel\""), 7u);
    // Calories are drawn once, in their own chart.
    EXPECT_EQ(Figure(page, "nutrients").find(">Calories"), std::string::npos);
    EXPECT_EQ(Count(Figure(page, "weight"), "class=\"point\""), c.weighed);
    EXPECT_EQ(Count(Figure(page, "weight"), "class=\"trend\""), 1u);
    EXPECT_EQ(Count(Figure(page, "exercise"), "class=\"bar\""), c.exercised);
    EXPECT_EQ(Count(Figure(page, "exercise"), "class=\"point\""), c.exercised);
    EXPECT_NE(calories.find(std::string(">one bar per ") + c.per + "</text>"), std::string::npos);
    EXPECT_NE(Element(calories, "desc", "calories-desc").find(std::string("one bar per ") + c.per),
              std::string::npos);
    for (const char* id : kChartIds) {
        const std::string figure = Figure(page, id);
        ASSERT_FALSE(figure.empty()) << id;
        EXPECT_NE(figure.find("role=\"img\" aria-labelledby=\"" + std::string(id) + "-title " + id + "-desc\""),
                  std::string::npos)
            << id;
        EXPECT_FALSE(Element(figure, "title", std::string(id) + "-title").empty()) << id;
        EXPECT_GT(Element(figure, "desc", std::string(id) + "-desc").size(), 40u) << id;
        EXPECT_EQ(Count(figure, "class=\"empty\""), 0u) << id;
        EXPECT_LE(Count(figure, "class=\"bar\"") + Count(figure, "class=\"point\""), 500u) << id;
    }
    EXPECT_NE(Figure(page, "weight").find("Goal 66.0 kg (145.4 lb)"), std::string::npos);
}

const MarkCase kMarkCases[] = {
    {"OneDay", 1, 1, 1, "day", 1, 1},
    {"FourWeeks", 28, 28, 28, "day", 10, 14},
    // The 53rd week is Monday and Tuesday, 12/30-31, without a reading.
    {"OneYear", 366, 53, 53, "week", 52, 53},
    {"TenYears", 3650, 120, 40, "month", 120, 120},  // to 12/29/2033; the panels by quarter
};
INSTANTIATE_TEST_SUITE_P(Diaries, ChartMarks, ::testing::ValuesIn(kMarkCases),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// The first week of Diary(): calories 50, 100, 150, 50, 100, 150, 50 (650),
// burned 200, 202, 204, 206 on days 0, 2, 4, 6 (812): 92.9 eaten, 116.0
// burned, -23.1 net a day.
TEST(ChartPage, AWeekIsTheAverageOfItsDaysWithUnitsAndDirections) {
    const std::string page = RenderChartPage(Diary(366));
    EXPECT_NE(Figure(page, "calories").find("<title>01/01/2024 to 01/07/2024: net -23 kcal (eaten 93 kcal, burned "
                                            "116 kcal) a day on average over 7 days recorded</title>"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><td>01/01/2024 to 01/07/2024</td><td>7</td><td>93</td><td>116</td><td>-23</td>"),
              std::string::npos);
    // Targets 100, 200, ... 800: fiber (600 g) and protein (800 g) are goals.
    const std::string nutrients = Figure(page, "nutrients");
    for (const char* label : {">Limit 200.0 g</text>", ">Limit 300 mg</text>", ">Limit 400 mg</text>",
                              ">Limit 500.0 g</text>", ">Goal 600.0 g</text>", ">Limit 700.0 g</text>",
                              ">Goal 800.0 g</text>"})
        EXPECT_NE(nutrients.find(label), std::string::npos) << label;
    EXPECT_NE(nutrients.find("Fiber 350.0 g a day on average (goal 600.0 g)"), std::string::npos);
    EXPECT_NE(nutrients.find("Sodium 250 mg a day on average (limit 400 mg)"), std::string::npos);
    EXPECT_NE(Figure(page, "calories").find(">Limit 100 kcal a day</text>"), std::string::npos);
    // Fiber stays short of its goal: every bar is hatched; fat (at most 150 g
    // a day, limit 200 g) keeps its limit: none is.
    const std::string fiber = nutrients.substr(nutrients.find(">Fiber (g)<"));
    const std::string fiberPanel = fiber.substr(0, fiber.find("</g>"));
    EXPECT_EQ(Count(fiberPanel, "fill=\"url(#missed)\""), 53u);
    const std::string fat = nutrients.substr(nutrients.find(">Total Fat (g)<"));
    EXPECT_EQ(Count(fat.substr(0, fat.find("</g>")), "fill=\"url(#missed)\""), 0u);
}

TEST(ChartPage, APeriodShowsItsDaysOnly) {
    const ChartData data = Diary(60);
    ChartPeriodRequest request;
    request.hasFrom = request.hasTo = true;
    ASSERT_TRUE(ParseIsoDay("2024-01-10", &request.fromDay));
    ASSERT_TRUE(ParseIsoDay("2024-01-19", &request.toDay));
    const std::string page = RenderChartPage(data, request);
    EXPECT_NE(page.find("<p class=\"period\">From 01/10/2024 to 01/19/2024 (10 days), charts by day"),
              std::string::npos);
    EXPECT_EQ(Count(Figure(page, "calories"), "class=\"bar\""), 10u);
    EXPECT_EQ(page.find("01/09/2024:"), std::string::npos);
    EXPECT_EQ(page.find("01/20/2024:"), std::string::npos);
    // The trend goes on from the readings before the period: its first
    // reading in the period is 01/10 (day 9), and the trend there is not it.
    EXPECT_NE(Figure(page, "weight").find("4 weight readings on 4 days from 01/10/2024 to 01/19/2024"),
              std::string::npos);

    request.hasFrom = false;
    request.days = 3;
    EXPECT_NE(RenderChartPage(data, request).find("From 01/17/2024 to 01/19/2024 (3 days)"), std::string::npos);
}

TEST(ChartPage, SelfContainedAndTheSameBytesForTheSameDiary) {
    const ChartData data = Diary(40);
    const std::string page = RenderChartPage(data);
    EXPECT_EQ(RenderChartPage(data), page);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("href="), std::string::npos);
    // Patterns are the page's own.
    EXPECT_EQ(Count(page, "url("), Count(page, "url(#"));
    EXPECT_EQ(page.find('\r'), std::string::npos);
    // Every "http" is an SVG namespace name, which is never fetched.
    EXPECT_EQ(Count(page, "http"), Count(page, "xmlns=\"http://www.w3.org/2000/svg\""));
    // The user's name, escaped.
    EXPECT_NE(page.find("<h1>ZOVDiet diary of Sam &lt;Sample&gt; &amp; &quot;Co&quot;</h1>"), std::string::npos);
    EXPECT_EQ(page.find("<Sample>"), std::string::npos);

    ChartData other = data;
    other.foodDays[3].nutrients[0] += 1;
    EXPECT_NE(RenderChartPage(other), page);
}

struct EmptyCase {
    const char* name;
    void (*empty)(ChartData&);
    std::vector<const char*> emptyCharts;
};

const EmptyCase kEmptyCases[] = {
    {"NoWeights", [](ChartData& d) { d.weights.clear(); }, {"weight"}},
    {"NoExercises", [](ChartData& d) { d.exerciseDays.clear(); }, {"exercise"}},
    {"NoFoodDays", [](ChartData& d) { d.foodDays.clear(); }, {"calories", "nutrients"}},
    {"NoEntries", [](ChartData& d) { d = ChartData(); }, {"weight", "calories", "nutrients", "exercise"}},
};

class ChartEmptyState : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(ChartEmptyState, SaysSoInPlaceOfThePlot) {
    ChartData data = Diary(10);
    GetParam().empty(data);
    const std::string page = RenderChartPage(data);
    for (const char* id : kChartIds) {
        const std::string figure = Figure(page, id);
        bool empty = false;
        for (const char* e : GetParam().emptyCharts) empty = empty || std::string(e) == id;
        EXPECT_EQ(Count(figure, "class=\"empty\""), empty ? 1u : 0u) << id;
        EXPECT_FALSE(Element(figure, "title", std::string(id) + "-title").empty()) << id;
        const std::string description = Element(figure, "desc", std::string(id) + "-desc");
        if (empty) {
            EXPECT_EQ(Count(figure, "class=\"bar\"") + Count(figure, "class=\"point\""), 0u) << id;
            EXPECT_EQ(description.rfind("The diary holds no ", 0), 0u) << id << ": " << description;
            EXPECT_NE(figure.find(" in the diary for this period</text>"), std::string::npos) << id;
        } else {
            EXPECT_EQ(description.find("holds no"), std::string::npos) << id << ": " << description;
        }
        // Nothing undefined leaks into the marks.
        EXPECT_EQ(figure.find("nan"), std::string::npos) << id;
        EXPECT_EQ(figure.find("inf"), std::string::npos) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Diaries, ChartEmptyState, ::testing::ValuesIn(kEmptyCases),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

TEST(ChartPage, OneReadingAndNoTargetsStillDrawAxes) {
    ChartData data;
    ChartWeight weight;
    weight.time = DiarySecondsOf(2024, 3, 1, 7);
    SecondsToDate(weight.time, weight.date);
    weight.kilograms = 70;
    data.weights.push_back(weight);
    ChartFoodDay food;
    food.day = Day(3, 1);
    data.foodDays.push_back(food);  // nothing eaten that day, no targets set
    const std::string page = RenderChartPage(data);
    const std::string weights = Figure(page, "weight");
    EXPECT_EQ(Count(weights, "class=\"point\""), 1u);
    EXPECT_GE(Count(weights, "class=\"tick\""), 3u);
    EXPECT_EQ(Count(weights, "class=\"target\""), 0u) << "no goal weight set";
    EXPECT_NE(weights.find("No goal weight is set."), std::string::npos);
    EXPECT_EQ(Count(Figure(page, "calories"), "class=\"target\""), 0u);
    EXPECT_NE(Figure(page, "calories").find("no daily target is set"), std::string::npos);
    EXPECT_EQ(page.find("nan"), std::string::npos);
    EXPECT_EQ(page.find("inf"), std::string::npos);
}

TEST(ChartPage, ADiaryAtTheEndOfTheHandheldsClock) {
    // A reading at the last DiarySeconds and a day from 1904: the axis spans
    // the whole clock and labels only dates within it.
    ChartData data;
    ChartWeight last;
    last.time = 4294967295u;
    SecondsToDate(last.time, last.date);
    last.kilograms = 429496.7295;
    ChartWeight first;
    SecondsToDate(0, first.date);
    data.weights = {first, last};
    ChartExerciseDay exercise;
    SecondsToDate(0, exercise.day.date);
    exercise.minutes = 65535;
    exercise.caloriesBurned = 2147483647;
    data.exerciseDays.push_back(exercise);
    const std::string page = RenderChartPage(data);
    const std::string weights = Figure(page, "weight");
    EXPECT_EQ(Count(weights, "class=\"point\""), 2u);
    EXPECT_NE(weights.find(">01/01/1920</text>"), std::string::npos);
    EXPECT_NE(weights.find(">01/01/2040</text>"), std::string::npos);
    EXPECT_EQ(weights.find("/2041"), std::string::npos);
    EXPECT_NE(page.find("From 01/01/1904 to 02/06/2040 (49711 days)"), std::string::npos);
    EXPECT_NE(Figure(page, "exercise").find("01/01/1904 to 12/31/1904: 2147483647 kcal burned in the year</title>"),
              std::string::npos);
    EXPECT_EQ(page.find("nan"), std::string::npos);
    EXPECT_EQ(page.find("inf"), std::string::npos);
}

}  // namespace
}  // namespace zov
