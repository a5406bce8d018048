// The chart page (report/chart_page.h), drawn with the toolkit of
// report/chart_svg.h.
//
// Colours differ in lightness as well as hue and every series has its own
// mark shape (bars, points, lines, dashed target lines); a bar that misses
// its target is hatched as well as dark, so the charts survive printing in
// grey.
#include "report/chart_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "report/chart_svg.h"
#include "report/diary_numbers.h"
#include "report/weight_trend.h"

namespace zov {

namespace {

using namespace chart_svg;

constexpr const char kDark[] = "#1d3c6e";
constexpr const char kLight[] = "#8db3e2";
constexpr const char kMissed[] = "url(#missed)";  // dark, hatched
constexpr const char kTrend[] = "#c0392b";
constexpr const char kExerciseBar[] = "#a9d1a6";
constexpr const char kExercisePoint[] = "#7a2e1d";
constexpr const char kTarget[] = "#000000";

// What each nutrient is counted in, and whether its target is an upper
// limit or a goal to reach.
struct Nutrient {
    const char* name;
    const char* unit;
    int decimals;
    bool goal;
};
constexpr Nutrient kNutrients[kNutrientCount] = {
    {"Calories", "kcal", 0, false}, {"Total Fat", "g", 1, false}, {"Cholesterol", "mg", 0, false},
    {"Sodium", "mg", 0, false},     {"Carbs", "g", 1, false},     {"Fiber", "g", 1, true},
    {"Sugar", "g", 1, false},       {"Protein", "g", 1, true},
};

std::string Amount(double value, size_t n) { return Fixed(value, kNutrients[n].decimals) + " " + kNutrients[n].unit; }
std::string Kcal(double value) { return Fixed(value, 0) + " kcal"; }
std::string Kilograms(double kg) { return Fixed(kg, 1) + " kg (" + Fixed(kg * KgToPounds, 1) + " lb)"; }
std::string SignedKilograms(double kg) {
    return (kg > 0 ? "+" : "") + Fixed(kg, 2) + " kg (" + (kg > 0 ? "+" : "") + Fixed(kg * KgToPounds, 2) + " lb)";
}

std::string Plural(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Whether `value` keeps nutrient n's target: at most a limit, at least a goal.
bool KeepsTarget(double value, double target, size_t n) {
    if (!(target > 0)) return true;
    return kNutrients[n].goal ? value >= target : value <= target;
}

const char* TargetWord(size_t n) { return kNutrients[n].goal ? "goal" : "limit"; }

// What the page shows: the period, its buckets for the full-width charts and
// for the panels, the weight trend up to the period's end, and the period's
// totals.
struct PageView {
    explicit PageView(const ChartData& chartData) : data(chartData) {}

    const ChartData& data;
    ChartPeriod period;
    BucketKind kind = BucketKind::kDay;
    std::vector<ChartBucket> buckets;
    BucketKind panelKind = BucketKind::kDay;
    std::vector<ChartBucket> panelBuckets;
    std::vector<TrendDay> trend;  // every day of readings up to the period's end
    size_t trendFirst = 0;        // the first of them within the period

    uint32_t foodDays = 0;
    uint32_t exerciseDays = 0;
    uint32_t readings = 0;
    double eaten = 0;
    int64_t burnedOnFoodDays = 0;
    uint64_t minutes = 0;
    int64_t burned = 0;
};

// The frame's time range: the period, at least a week.
void SetTime(Frame& frame, const ChartPeriod& period) {
    frame.timeFrom = static_cast<double>(period.firstDay) * kSecondsPerDay;
    const uint32_t days = std::max<uint32_t>(period.DayCount(), 7);
    frame.timeTo = frame.timeFrom + static_cast<double>(days) * kSecondsPerDay;
}

// The middle of a bucket across, and its bar's width.
double MiddleX(const Frame& frame, const ChartBucket& bucket) {
    return frame.X((static_cast<double>(bucket.firstDay) + bucket.CalendarDays() / 2.0) * kSecondsPerDay);
}
double BarWidth(const Frame& frame, const ChartBucket& bucket) {
    return frame.BarWidth(static_cast<double>(bucket.CalendarDays()) * kSecondsPerDay);
}

// A bar from 0 to `value`, its title `title`.
void Bar(Markup& out, const Frame& frame, const ChartBucket& bucket, double value, const char* fill,
         const std::string& title) {
    const double width = BarWidth(frame, bucket);
    const double zero = frame.Y(std::max(0.0, frame.values.low));
    const double y = frame.Y(value);
    out << "<rect class=\"bar\" x=\"";
    out.Fixed(MiddleX(frame, bucket) - width / 2, 2) << "\" y=\"" << std::min(y, zero) << "\" width=\"";
    out.Fixed(width, 2) << "\" height=\"" << (y < zero ? zero - y : y - zero) << "\" fill=\"" << fill << "\"><title>";
    out.Text(title) << "</title></rect>\n";
}

void Point(Markup& out, double x, double y, double radius, const std::string& title) {
    out << "<circle class=\"point\" cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << radius << "\"><title>";
    out.Text(title) << "</title></circle>\n";
}

// What a bucket's title says of its food days beyond a single day.
std::string OverDays(const ChartBucket& bucket) {
    if (bucket.firstDay == bucket.lastDay) return std::string();
    return " a day on average over " + Plural(bucket.foodDays, "day recorded", "days recorded");
}

// The note under the time axis: what one bucket is.
void BucketNote(Markup& out, const Frame& frame, BucketKind kind, const char* what) {
    out << "<text class=\"unit\" x=\"" << frame.Right() << "\" y=\"" << frame.Bottom() + 34 << "\" text-anchor=\"end\">"
        << what << " per " << BucketName(kind) << "</text>\n";
}

std::string PeriodText(const ChartPeriod& period) {
    return DayText(period.firstDay) + " to " + DayText(period.lastDay);
}

const char* BucketsName(BucketKind kind) {
    switch (kind) {
        case BucketKind::kDay: return "days";
        case BucketKind::kWeek: return "weeks";
        case BucketKind::kMonth: return "months";
        case BucketKind::kQuarter: return "quarters";
        case BucketKind::kYear: return "years";
    }
    return "";
}

std::string ByText(BucketKind kind) { return std::string(" one per ") + BucketName(kind); }

// --- The weight chart --------------------------------------------------

void WeightChart(Markup& out, const PageView& view) {
    Frame frame = FullWidthFrame(250);
    const ChartData& data = view.data;
    const bool hasGoal = data.goalWeight > 0;
    const bool any = view.readings > 0;
    const std::vector<TrendDay> shown(view.trend.begin() + static_cast<long>(view.trendFirst), view.trend.end());

    // The readings' range for the description, widened by the trend and the
    // goal for the scale.
    double lowest = any ? shown.front().reading : 0, highest = lowest;
    double low = lowest, high = lowest;
    for (const TrendDay& day : shown) {
        lowest = std::min(lowest, day.reading);
        highest = std::max(highest, day.reading);
        low = std::min({low, day.reading, day.trend});
        high = std::max({high, day.reading, day.trend});
    }
    if (hasGoal) {
        low = std::min(low, data.goalWeight);
        high = std::max(high, data.goalWeight);
    }

    std::string description;
    TrendRate rate;
    if (!any) {
        description = "The diary holds no weight readings" +
                      std::string(view.period.empty ? "." : " from " + PeriodText(view.period) + ".");
    } else {
        description = Plural(view.readings, "weight reading", "weight readings") + " on " +
                      Plural(shown.size(), "day", "days") + " from " + DayText(shown.front().day) + " to " +
                      DayText(shown.back().day) + ", drawn" + ByText(view.kind) + ": " +
                      Kilograms(shown.front().reading) + " at first, " + Kilograms(shown.back().reading) +
                      " at last; lowest " + Fixed(lowest, 1) + " kg, highest " + Fixed(highest, 1) +
                      " kg. The trend (an exponentially smoothed average, " +
                      "each day 10% of the way to its reading) ends at " + Kilograms(shown.back().trend) + ".";
        rate = RateOfTrend(view.trend);
        if (rate.known)
            description += " It moved " + SignedKilograms(rate.kilogramsPerWeek) + " a week from " +
                           DayText(rate.fromDay) + " to " + DayText(rate.toDay) + ".";
        else
            description += " Its rate needs readings a week apart or more within four weeks.";
    }
    if (hasGoal) {
        description += " Goal weight " + Kilograms(data.goalWeight) + ".";
        using Outcome = GoalProjection::Outcome;
        const GoalProjection projection = ProjectGoal(view.trend, rate, data.goalWeight);
        switch (projection.outcome) {
            case Outcome::kNone: break;
            case Outcome::kAtGoal: description += " The trend is at the goal weight."; break;
            case Outcome::kMovingAway: description += " The trend is not moving toward the goal weight."; break;
            case Outcome::kOnDay:
                description += " At this rate the trend reaches the goal weight on " + DayText(projection.day) + ".";
                break;
            case Outcome::kAfterCalendar:
                description += " At this rate the trend reaches the goal weight after " + DayText(kLastDiaryDay) + ".";
                break;
        }
    } else {
        description += " No goal weight is set.";
    }
    OpenChart(out, "weight", "Body weight and its trend", description, FullWidthChartHeight(frame));
    if (!any) {
        EmptyState(out, frame, "No weight readings in the diary for this period");
        CloseChart(out, description);
        return;
    }

    SetTime(frame, view.period);
    frame.values = NiceScale(low, high, 6);
    ValueAxis(out, frame, frame.values, false, "kg");
    // Pounds on the right, at their own round values.
    Scale pounds;
    pounds.low = frame.values.low * KgToPounds;
    pounds.high = frame.values.high * KgToPounds;
    pounds.step = NiceStep(pounds.high - pounds.low, 6);
    pounds.decimals = pounds.step >= 1 ? 0 : 1;
    pounds.low = std::ceil(pounds.low / pounds.step) * pounds.step;
    for (double lb = pounds.low; lb <= pounds.high; lb += pounds.step) {
        out << "<text class=\"tick\" x=\"" << frame.Right() + 6 << "\" y=\"" << frame.Y(lb / KgToPounds) + 4 << "\">";
        out.Fixed(lb, pounds.decimals) << "</text>\n";
    }
    out << "<text class=\"unit\" x=\"" << frame.Right() + 6 << "\" y=\"" << frame.top - 10 << "\">lb</text>\n";
    TimeAxis(out, frame, 7);
    BucketNote(out, frame, view.kind, "readings averaged");
    if (hasGoal) TargetLine(out, frame, data.goalWeight, "Goal " + Kilograms(data.goalWeight));

    // The trend at each bucket's last day of readings.
    out << "<polyline class=\"trend\" fill=\"none\" stroke=\"" << kTrend << "\" stroke-width=\"2.5\" points=\"";
    size_t at = 0;
    bool first = true;
    for (const ChartBucket& bucket : view.buckets) {
        const TrendDay* last = nullptr;
        for (; at < shown.size() && shown[at].day <= bucket.lastDay; ++at) last = &shown[at];
        if (!last) continue;
        out << (first ? "" : " ") << frame.X((last->day + 0.5) * kSecondsPerDay) << ',' << frame.Y(last->trend);
        first = false;
    }
    out << "\"><title>Trend: " << Kilograms(shown.back().trend) << " on " << DayText(shown.back().day)
        << "</title></polyline>\n<g fill=\"" << kDark << "\">\n";
    const double radius = view.buckets.size() > 80 ? 2.5 : 3.5;
    for (const ChartBucket& bucket : view.buckets) {
        if (!bucket.readings) continue;
        const double kg = bucket.AverageWeight();
        std::string title = BucketText(bucket) + ": " + Kilograms(kg);
        if (bucket.firstDay != bucket.lastDay || bucket.readings > 1)
            title += " on average of " + Plural(bucket.readings, "reading", "readings");
        Point(out, MiddleX(frame, bucket), frame.Y(kg), radius, title);
    }
    out << "</g>\n";
    double x = LegendEntry(out, frame.left, kLegendY, Swatch::kPoint, kDark,
                           view.kind == BucketKind::kDay ? "Weight" : "Average weight");
    x = LegendEntry(out, x, kLegendY, Swatch::kLine, kTrend, "Trend");
    if (hasGoal) LegendEntry(out, x, kLegendY, Swatch::kTarget, kTarget, "Goal weight");
    CloseChart(out, description);
}

// --- Calories -----------------------------------------------------------

void CaloriesChart(Markup& out, const PageView& view) {
    Frame frame = FullWidthFrame(230);
    const double target = view.data.targets[0];
    std::string description;
    if (!view.foodDays) {
        description = "The diary holds no food entries" +
                      std::string(view.period.empty ? "." : " from " + PeriodText(view.period) + ".");
    } else {
        const double days = view.foodDays;
        size_t missed = 0;
        for (const ChartBucket& bucket : view.buckets)
            missed += bucket.foodDays && !KeepsTarget(bucket.AverageNet(), target, 0);
        description = "Net calories (eaten minus burned by exercise) on " +
                      Plural(view.foodDays, "diary day", "diary days") + " from " + PeriodText(view.period) +
                      ", one bar per " + BucketName(view.kind) +
                      " (a day's average over its days with food entries): " +
                      Kcal((view.eaten - static_cast<double>(view.burnedOnFoodDays)) / days) +
                      " net a day on average, " + Kcal(view.eaten / days) + " eaten and " +
                      Kcal(static_cast<double>(view.burnedOnFoodDays) / days) + " burned";
        if (!(target > 0))
            description += "; no daily target is set.";
        else if (missed == 0)
            description += "; the daily target " + Kcal(target) + " is an upper limit, never exceeded.";
        else
            description += "; the daily target " + Kcal(target) + " is an upper limit, exceeded in " +
                           Plural(missed, BucketName(view.kind), BucketsName(view.kind)) + ".";
    }
    OpenChart(out, "calories", "Net calories per day against the daily target", description,
              FullWidthChartHeight(frame));
    if (!view.foodDays) {
        EmptyState(out, frame, "No food entries in the diary for this period");
        CloseChart(out, description);
        return;
    }
    SetTime(frame, view.period);
    double low = 0, high = target;
    for (const ChartBucket& bucket : view.buckets) {
        if (!bucket.foodDays) continue;
        low = std::min(low, bucket.AverageNet());
        high = std::max({high, bucket.AverageNet(), bucket.AverageNutrient(0)});
    }
    frame.values = NiceScale(low, high > low ? high : low + 1, 6);
    ValueAxis(out, frame, frame.values, false, "kcal a day");
    TimeAxis(out, frame, 7);
    BucketNote(out, frame, view.kind, "one bar");
    for (const ChartBucket& bucket : view.buckets) {
        if (!bucket.foodDays) continue;
        const double net = bucket.AverageNet();
        Bar(out, frame, bucket, net, KeepsTarget(net, target, 0) ? kLight : kMissed,
            BucketText(bucket) + ": net " + Kcal(net) + " (eaten " + Kcal(bucket.AverageNutrient(0)) + ", burned " +
                Kcal(bucket.AverageBurnedOnFoodDays()) + ")" + OverDays(bucket));
    }
    out << "<g fill=\"" << kDark << "\">\n";
    for (const ChartBucket& bucket : view.buckets) {
        if (!bucket.foodDays) continue;
        Point(out, MiddleX(frame, bucket), frame.Y(bucket.AverageNutrient(0)), view.buckets.size() > 80 ? 2 : 3,
              BucketText(bucket) + ": eaten " + Kcal(bucket.AverageNutrient(0)) + OverDays(bucket));
    }
    out << "</g>\n";
    if (target > 0) TargetLine(out, frame, target, "Limit " + Kcal(target) + " a day");
    double x = LegendEntry(out, frame.left, kLegendY, Swatch::kBar, kLight, "Net, within the limit");
    x = LegendEntry(out, x, kLegendY, Swatch::kBar, kMissed, "Net, over the limit");
    x = LegendEntry(out, x, kLegendY, Swatch::kPoint, kDark, "Eaten");
    if (target > 0) LegendEntry(out, x, kLegendY, Swatch::kTarget, kTarget, "Daily limit");
    CloseChart(out, description);
}

// --- Nutrients ----------------------------------------------------------

void NutrientsChart(Markup& out, const PageView& view) {
    const double panelWidth = kPageWidth / 4;
    const double panelHeight = 220;
    const double height = 2 * panelHeight + 50;
    const ChartData& data = view.data;
    std::string description;
    if (!view.foodDays) {
        description = "The diary holds no food entries" +
                      std::string(view.period.empty ? "." : " from " + PeriodText(view.period) + ".");
    } else {
        description =
            "Seven small charts, one per nutrient, each with one bar per " + std::string(BucketName(view.panelKind)) +
            " (a day's average over its days with food entries) for " +
            Plural(view.foodDays, "diary day", "diary days") + " from " + PeriodText(view.period) +
            ", and its daily target as a dashed line: an upper limit, or for fiber and protein a goal to reach.";
        for (size_t n = 1; n < kNutrientCount; ++n) {
            description += std::string(n > 1 ? ";" : "") + " " + kNutrients[n].name + " ";
            double sum = 0;
            for (const ChartBucket& bucket : view.panelBuckets) sum += bucket.nutrients[n];
            description += Amount(sum / view.foodDays, n) + " a day on average";
            description += data.targets[n] > 0
                               ? " (" + std::string(TargetWord(n)) + " " + Amount(data.targets[n], n) + ")"
                               : " (no target)";
        }
        description += ".";
    }
    OpenChart(out, "nutrients", "Nutrients per day against their targets", description, height);
    if (!view.foodDays) {
        Frame frame = FullWidthFrame(height - 100);
        EmptyState(out, frame, "No food entries in the diary for this period");
        CloseChart(out, description);
        return;
    }
    double x = LegendEntry(out, 70, kLegendY, Swatch::kBar, kLight, "Target kept (within the limit, or goal reached)");
    x = LegendEntry(out, x, kLegendY, Swatch::kBar, kMissed, "Target missed");
    LegendEntry(out, x, kLegendY, Swatch::kTarget, kTarget, "Daily target");
    for (size_t n = 1; n < kNutrientCount; ++n) {
        const size_t cell = n - 1;
        Frame frame;
        frame.left = static_cast<double>(cell % 4) * panelWidth + 52;
        frame.top = 50 + static_cast<double>(cell / 4) * panelHeight + 34;
        frame.width = panelWidth - 66;
        frame.height = panelHeight - 84;
        SetTime(frame, view.period);
        const double target = data.targets[n];
        double high = target;
        for (const ChartBucket& bucket : view.panelBuckets) high = std::max(high, bucket.AverageNutrient(n));
        frame.values = NiceScale(0, high > 0 ? high : 1, 4);
        out << "<g class=\"panel\">\n<text class=\"panel-title\" x=\"" << frame.left << "\" y=\"" << frame.top - 22
            << "\">" << kNutrients[n].name << " (" << kNutrients[n].unit << ")</text>\n";
        ValueAxis(out, frame, frame.values, false, nullptr);
        TimeAxis(out, frame, 2);
        for (const ChartBucket& bucket : view.panelBuckets) {
            if (!bucket.foodDays) continue;
            const double value = bucket.AverageNutrient(n);
            Bar(out, frame, bucket, value, KeepsTarget(value, target, n) ? kLight : kMissed,
                BucketText(bucket) + ": " + Amount(value, n) + " " + kNutrients[n].name + OverDays(bucket));
        }
        if (target > 0)
            TargetLine(out, frame, target, std::string(kNutrients[n].goal ? "Goal " : "Limit ") + Amount(target, n));
        out << "</g>\n";
    }
    CloseChart(out, description);
}

// --- Exercise -----------------------------------------------------------

void ExerciseChart(Markup& out, const PageView& view) {
    Frame frame = FullWidthFrame(230);
    std::string description;
    if (!view.exerciseDays) {
        description = "The diary holds no exercise entries" +
                      std::string(view.period.empty ? "." : " from " + PeriodText(view.period) + ".");
    } else {
        description = "Exercise on " + Plural(view.exerciseDays, "day", "days") + " from " + PeriodText(view.period) +
                      ", one bar per " + BucketName(view.kind) + " with its total: " + std::to_string(view.minutes) +
                      " minutes in all, " + Fixed(static_cast<double>(view.minutes) / view.exerciseDays, 1) +
                      " minutes per exercise day (" +
                      Fixed(static_cast<double>(view.minutes) / view.period.DayCount(), 1) +
                      " per calendar day), and " + Kcal(static_cast<double>(view.burned)) + " burned in all.";
    }
    OpenChart(out, "exercise", "Exercise", description, FullWidthChartHeight(frame));
    if (!view.exerciseDays) {
        EmptyState(out, frame, "No exercise entries in the diary for this period");
        CloseChart(out, description);
        return;
    }
    SetTime(frame, view.period);
    uint64_t mostMinutes = 0;
    int64_t mostBurned = 0;
    for (const ChartBucket& bucket : view.buckets) {
        mostMinutes = std::max(mostMinutes, bucket.minutes);
        mostBurned = std::max(mostBurned, bucket.burned);
    }
    frame.values = NiceScale(0, mostMinutes > 0 ? static_cast<double>(mostMinutes) : 1, 6);
    const Scale calories = NiceScale(0, mostBurned > 0 ? static_cast<double>(mostBurned) : 1, 6);
    ValueAxis(out, frame, frame.values, false, "minutes");
    ValueAxis(out, frame, calories, true, "kcal burned");
    TimeAxis(out, frame, 7);
    BucketNote(out, frame, view.kind, "totals");
    const std::string per = view.kind == BucketKind::kDay ? "" : std::string(" in the ") + BucketName(view.kind);
    out << "<g fill=\"" << kExerciseBar << "\">\n";
    for (const ChartBucket& bucket : view.buckets) {
        if (!bucket.exerciseDays) continue;
        std::string title = BucketText(bucket) + ": " + std::to_string(bucket.minutes) + " minutes" + per;
        if (bucket.firstDay != bucket.lastDay) title += " on " + Plural(bucket.exerciseDays, "day", "days");
        Bar(out, frame, bucket, static_cast<double>(bucket.minutes), kExerciseBar, title);
    }
    out << "</g>\n";
    // Lines join the points of neighbouring buckets only: a bucket without
    // exercise breaks the line rather than being drawn across.
    const auto pointY = [&](const ChartBucket& bucket) {
        return frame.Y(static_cast<double>(bucket.burned), calories);
    };
    for (size_t i = 0; i < view.buckets.size();) {
        if (!view.buckets[i].exerciseDays) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < view.buckets.size() && view.buckets[end].exerciseDays) ++end;
        if (end - i > 1) {
            out << "<polyline class=\"line\" fill=\"none\" stroke=\"" << kExercisePoint
                << "\" stroke-width=\"1.5\" points=\"";
            for (size_t j = i; j < end; ++j)
                out << (j > i ? " " : "") << MiddleX(frame, view.buckets[j]) << ',' << pointY(view.buckets[j]);
            out << "\"/>\n";
        }
        i = end;
    }
    out << "<g fill=\"" << kExercisePoint << "\">\n";
    for (const ChartBucket& bucket : view.buckets) {
        if (!bucket.exerciseDays) continue;
        Point(out, MiddleX(frame, bucket), pointY(bucket), view.buckets.size() > 80 ? 2 : 3.5,
              BucketText(bucket) + ": " + Kcal(static_cast<double>(bucket.burned)) + " burned" + per);
    }
    out << "</g>\n";
    const double x = LegendEntry(out, frame.left, kLegendY, Swatch::kBar, kExerciseBar, "Minutes (left axis)");
    LegendEntry(out, x, kLegendY, Swatch::kPoint, kExercisePoint, "kcal burned (right axis)");
    CloseChart(out, description);
}

// --- The weekly table ------------------------------------------------------

void WeeksTable(Markup& out, const PageView& view) {
    out << "<section id=\"" << kWeeksId << "\">\n<h2>Week by week</h2>\n";
    std::vector<ChartBucket> weeks = BucketsOf(view.data, view.period, BucketKind::kWeek);
    if (weeks.empty()) {
        out << "<p class=\"summary\">The diary holds no entries.</p>\n</section>\n";
        return;
    }
    const size_t skipped = weeks.size() > kMaxTableWeeks ? weeks.size() - kMaxTableWeeks : 0;
    out << "<p class=\"summary\">Weeks from Monday to Sunday";
    if (skipped)
        out << ", the last " << std::to_string(kMaxTableWeeks)
            << " of the period (choose the period with --from and --to)";
    out << ". Calories are a day's average over the days with food entries; the weight is the week's "
           "average reading and the trend at the week's end.</p>\n<table>\n<thead><tr><th>Week</th>"
           "<th>Days recorded</th><th>Eaten (kcal a day)</th><th>Burned (kcal a day)</th><th>Net (kcal a day)</th>"
           "<th>Weight (kg)</th><th>Trend (kg)</th><th>Exercise (minutes)</th></tr></thead>\n<tbody>\n";
    size_t trendAt = 0;
    const TrendDay* trend = nullptr;
    for (size_t w = 0; w < weeks.size(); ++w) {
        const ChartBucket& week = weeks[w];
        while (trendAt < view.trend.size() && view.trend[trendAt].day <= week.lastDay) trend = &view.trend[trendAt++];
        if (w < skipped) continue;
        out << "<tr><td>" << BucketText(week) << "</td><td>" << std::to_string(week.foodDays) << "</td>";
        if (week.foodDays) {
            out << "<td>";
            out.Fixed(week.AverageNutrient(0), 0) << "</td><td>";
            out.Fixed(week.AverageBurnedOnFoodDays(), 0) << "</td><td>";
            out.Fixed(week.AverageNet(), 0) << "</td>";
        } else {
            out << "<td></td><td></td><td></td>";
        }
        out << "<td>";
        if (week.readings) out.Fixed(week.AverageWeight(), 1);
        out << "</td><td>";
        if (trend) out.Fixed(trend->trend, 1);
        out << "</td><td>" << std::to_string(week.minutes) << "</td></tr>\n";
    }
    out << "</tbody>\n</table>\n</section>\n";
}

const char kStyle[] =
    "body{font-family:\"DejaVu Sans\",Verdana,Arial,sans-serif;color:#111;background:#fff;"
    "max-width:1000px;margin:24px auto;padding:0 16px}\n"
    "h1{font-size:1.6em;margin:0 0 4px}\n"
    "h2{font-size:1.2em;margin:0 0 6px}\n"
    "p.period{margin:0 0 24px;color:#333}\n"
    "figure{margin:0 0 32px;break-inside:avoid;page-break-inside:avoid}\n"
    "figcaption{font-size:1.2em;font-weight:bold;margin:0 0 6px}\n"
    "svg{display:block;width:100%;height:auto}\n"
    "svg.patterns{position:absolute;width:0;height:0}\n"
    "svg text{font-size:12px;fill:#222}\n"
    "svg .panel-title{font-size:13px;font-weight:bold}\n"
    "svg .empty-text{font-size:16px;fill:#444}\n"
    "svg .grid{stroke:#dddddd;stroke-width:1}\n"
    "svg .axis{stroke:#444444;stroke-width:1}\n"
    "p.summary{margin:6px 0 0;color:#333;font-size:0.95em}\n"
    "table{border-collapse:collapse;margin:8px 0 0;font-size:0.9em}\n"
    "th,td{border:1px solid #bbbbbb;padding:2px 6px;text-align:right}\n"
    "th{background:#eeeeee}td:first-child{text-align:left}\n"
    "@media print{body{max-width:none;margin:0}figure{margin-bottom:16px}"
    "table{font-size:8pt}thead{display:table-header-group}tr{break-inside:avoid;page-break-inside:avoid}"
    "th{background:none}}\n";

}  // namespace

std::string RenderChartPage(const ChartData& data, const ChartPeriodRequest& request) {
    PageView view(data);
    view.period = ResolvePeriod(data, request);
    view.kind = ChooseBucketKind(view.period, kMaxChartBuckets);
    view.buckets = BucketsOf(data, view.period, view.kind);
    view.panelKind = ChooseBucketKind(view.period, kMaxPanelBuckets);
    view.panelBuckets = view.panelKind == view.kind ? view.buckets : BucketsOf(data, view.period, view.panelKind);
    if (!view.period.empty) {
        view.trend = WeightTrend(data.weights, view.period.lastDay);
        while (view.trendFirst < view.trend.size() && view.trend[view.trendFirst].day < view.period.firstDay)
            ++view.trendFirst;
    }
    for (const ChartBucket& bucket : view.buckets) {
        view.foodDays += bucket.foodDays;
        view.exerciseDays += bucket.exerciseDays;
        view.readings += bucket.readings;
        view.eaten += bucket.nutrients[0];
        view.burnedOnFoodDays += bucket.burnedOnFoodDays;
        view.minutes += bucket.minutes;
        view.burned += bucket.burned;
    }

    std::string page;
    page.reserve(65536 + 3000 * (view.buckets.size() + view.panelBuckets.size()));
    Markup out(page);
    const std::string title = data.userName.empty() ? "ZOVDiet diary" : "ZOVDiet diary of " + data.userName;
    // The names are the handheld's bytes in the desktop's ANSI code page.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"windows-1252\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out.Text(title) << "</title>\n<style>\n" << kStyle << "</style>\n</head>\n<body>\n<h1>";
    out.Text(title) << "</h1>\n<p class=\"period\">";
    if (view.period.empty)
        out << "The diary holds no entries.";
    else
        out << "From " << PeriodText(view.period) << " (" << Plural(view.period.DayCount(), "day", "days")
            << "), charts by " << BucketName(view.kind) << ", nutrients by " << BucketName(view.panelKind) << ".";
    out << "</p>\n<svg class=\"patterns\" aria-hidden=\"true\" xmlns=\"http://www.w3.org/2000/svg\"><defs>\n";
    HatchPattern(out, "missed", kDark, "#ffffff");
    out << "</defs></svg>\n";
    WeightChart(out, view);
    CaloriesChart(out, view);
    NutrientsChart(out, view);
    ExerciseChart(out, view);
    WeeksTable(out, view);
    out << "</body>\n</html>\n";
    return page;
}

}  // namespace zov
