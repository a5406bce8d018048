// The chart page (report/chart_page.h).
//
// Coordinates come from plain arithmetic on the data and are printed with
// fixed decimals through the locale-free formatter (FormatC), so that both
// builds print the same bytes whatever locale the process has; no transcendental function is used (scales step by multiplying).
// Colours differ in lightness as well as hue and every series has its own
// mark shape (bars, points, dashed target lines), so the charts survive
// printing in grey.
#include "report/chart_page.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <iterator>
#include <vector>

#include "platform/c_locale_format.h"
#include "report/diary_image.h"
#include "report/diary_numbers.h"

namespace zov {

namespace {

constexpr uint32_t kSecondsPerDay = 86400;
constexpr double kWidth = 960;

// Dark, light and accent: distinct in grey as well as in colour.
constexpr const char kDark[] = "#1d3c6e";
constexpr const char kLight[] = "#8db3e2";
constexpr const char kExerciseBar[] = "#a9d1a6";
constexpr const char kExercisePoint[] = "#7a2e1d";
constexpr const char kTarget[] = "#000000";

const char* const kNutrientNames[kNutrientCount] = {"Calories", "Total Fat", "Cholesterol", "Sodium",
                                                    "Carbs",    "Fiber",     "Sugar",       "Protein"};

// Appends printf-style text.
void Append(std::string& out, const char* format, ...) ZOV_PRINTF(2, 3);
void Append(std::string& out, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int length = FormatCArgs(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(length));
        return;
    }
    std::vector<char> large(static_cast<size_t>(length) + 1);
    va_start(args, format);
    FormatCArgs(large.data(), large.size(), format, args);
    va_end(args);
    out.append(large.data(), static_cast<size_t>(length));
}

// Text for HTML and SVG content and attribute values.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t special = std::min(text.find_first_of("&<>\"", at), text.size());
        out.append(text, at, special - at);
        if (special == text.size()) break;
        switch (text[special]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += "&quot;"; break;
        }
        at = special + 1;
    }
    return out;
}

// A value with `decimals` decimals ("-0" never shows).
std::string Number(double value, int decimals) {
    char text[64];
    FormatFixedPoint(text, sizeof text, value, 0, decimals);
    std::string out = text;
    if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

// The decimals a value needs in the charts' texts: whole numbers from 100
// on, one decimal below.
std::string Amount(double value) { return Number(value, value >= 100 || value <= -100 ? 0 : 1); }

// An axis: from `low` to `high` in steps of `step`, each tick printed with
// `decimals` decimals.
struct Scale {
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0;
};

// The smallest of 1, 2 and 5 times a power of ten that divides `span` into
// at most `ticks` steps.
double NiceStep(double span, int ticks) {
    const double raw = span / ticks;
    double base = 0.01;
    while (base * 10 <= raw) base *= 10;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * base >= raw) return factor * base;
    }
    return 10 * base;
}

int DecimalsOf(double step) { return step >= 1 ? 0 : step >= 0.1 ? 1 : 2; }

// A scale over [low, high] with at most `ticks` steps, widened to whole
// steps; an empty range is widened around its value.
Scale NiceScale(double low, double high, int ticks) {
    if (!(high > low)) {
        const double half = (low < 0 ? -low : low) * 0.05 + 0.5;
        low = low >= 0 && low - half < 0 ? 0 : low - half;
        high += half;
    }
    Scale scale;
    scale.step = NiceStep(high - low, ticks);
    scale.low = std::floor(low / scale.step) * scale.step;
    scale.high = std::ceil(high / scale.step) * scale.step;
    if (scale.high <= scale.low) scale.high = scale.low + scale.step;
    scale.decimals = DecimalsOf(scale.step);
    return scale;
}

// The plot area of one chart and its two ranges: time in DiarySeconds
// across, values up.
struct Frame {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double timeFrom = 0;
    double timeTo = 1;
    Scale values;

    double X(double time) const { return left + (time - timeFrom) / (timeTo - timeFrom) * width; }
    double Y(double value) const { return top + height - (value - values.low) / (values.high - values.low) * height; }
    double Y(double value, const Scale& scale) const {
        return top + height - (value - scale.low) / (scale.high - scale.low) * height;
    }
    double Bottom() const { return top + height; }
    double Right() const { return left + width; }
    // The width of one day's bar.
    double DayWidth() const {
        const double day = width * kSecondsPerDay / (timeTo - timeFrom);
        return day > 3 ? day * 0.8 : day;
    }
};

// The time range every chart shares: from the first day of the diary's
// entries to the end of its last, at least a week.
struct TimeRange {
    bool any = false;
    uint32_t first = 0;
    uint32_t last = 0;  // midnight of the last day
};

void Include(TimeRange& range, uint32_t time) {
    const uint32_t midnight = time - time % kSecondsPerDay;
    if (!range.any || midnight < range.first) range.first = midnight;
    if (!range.any || midnight > range.last) range.last = midnight;
    range.any = true;
}

TimeRange TimeRangeOf(const ChartData& data) {
    TimeRange range;
    for (const ChartWeight& weight : data.weights) Include(range, weight.time);
    for (const ChartFoodDay& day : data.foodDays) Include(range, day.day.midnight);
    for (const ChartExerciseDay& day : data.exerciseDays) Include(range, day.day.midnight);
    return range;
}

void SetTime(Frame& frame, const TimeRange& range) {
    frame.timeFrom = range.first;
    double to = static_cast<double>(range.last) + kSecondsPerDay;
    if (to - frame.timeFrom < 7.0 * kSecondsPerDay) to = frame.timeFrom + 7.0 * kSecondsPerDay;
    frame.timeTo = to;
}

std::string DateOf(uint32_t seconds) {
    DiaryDate date;
    SecondsToDate(seconds, date);
    return ChartDateText(date);
}

// The dates the time axis labels: every 1, 2, 7 or 14 days from the first
// day, or the first of every 1, 2, 3, 6, 12, 24, 60, 120, 240 or 600 months
// (months whose count from year 0 that step divides, so that years land on
// January and decades on round years), whichever gives at most `ticks`
// labels.
std::vector<uint32_t> TimeTicks(const Frame& frame, int ticks) {
    std::vector<uint32_t> out;
    // The range may end past the last DiarySeconds (the end of 2040-02-06).
    const uint64_t from = static_cast<uint64_t>(frame.timeFrom);
    const uint64_t to = std::min(static_cast<uint64_t>(frame.timeTo), uint64_t{0xFFFFFFFFu});
    const uint64_t days = (to - from) / kSecondsPerDay;
    for (uint64_t step : {1u, 2u, 7u, 14u}) {
        if ((days + step - 1) / step <= static_cast<uint64_t>(ticks)) {
            for (uint64_t t = from; t < to; t += step * kSecondsPerDay) out.push_back(static_cast<uint32_t>(t));
            return out;
        }
    }
    DiaryDate start;
    SecondsToDate(static_cast<uint32_t>(from), start);
    const int firstMonth = start.year * 12 + start.month - 1;
    constexpr int kMonthSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600};
    for (int step : kMonthSteps) {
        out.clear();
        // The widest step is taken whatever its count; a narrower one is
        // given up as soon as it has too many.
        const bool widest = step == kMonthSteps[std::size(kMonthSteps) - 1];
        // Up to February 2040, the last month that begins within DiarySeconds.
        for (int month = (firstMonth + step - 1) / step * step; month <= 2040 * 12 + 1; month += step) {
            const uint64_t t = DiarySecondsOf(month / 12, month % 12 + 1, 1);
            if (t < from) continue;
            if (t >= to) break;
            out.push_back(static_cast<uint32_t>(t));
            if (!widest && out.size() > static_cast<size_t>(ticks)) break;
        }
        if (out.size() <= static_cast<size_t>(ticks)) return out;
    }
    return out;
}

// Grid lines and labels of the value axis on the left (or, with `right`,
// labels only, on the right edge).
void ValueAxis(std::string& out, const Frame& frame, const Scale& scale, bool right, const char* unit) {
    for (double value = scale.low; value <= scale.high + scale.step / 2; value += scale.step) {
        const double y = frame.Y(value, scale);
        if (!right)
            Append(out, "<line class=\"grid\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", frame.left, y,
                   frame.Right(), y);
        Append(out, "<text class=\"tick\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\">%s</text>\n",
               right ? frame.Right() + 6 : frame.left - 6, y + 4, right ? "start" : "end",
               Number(value, scale.decimals).c_str());
    }
    if (unit)
        Append(out, "<text class=\"unit\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\">%s</text>\n",
               right ? frame.Right() + 6 : frame.left - 6, frame.top - 14, right ? "start" : "end", unit);
}

// The time axis along the bottom with its date labels.
void TimeAxis(std::string& out, const Frame& frame, int ticks) {
    Append(out, "<line class=\"axis\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", frame.left, frame.Bottom(),
           frame.Right(), frame.Bottom());
    for (uint32_t t : TimeTicks(frame, ticks)) {
        const double x = frame.X(t);
        Append(out, "<line class=\"axis\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", x, frame.Bottom(), x,
               frame.Bottom() + 5);
        Append(out, "<text class=\"tick\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n", x,
               frame.Bottom() + 18, DateOf(t).c_str());
    }
}

// A dashed target line across the frame at `value`, labelled at its right
// end.
void TargetLine(std::string& out, const Frame& frame, double value, const std::string& label) {
    const double y = frame.Y(value);
    Append(out,
           "<line class=\"target\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
           "stroke-dasharray=\"6 4\" stroke-width=\"1.5\"/>\n",
           frame.left, y, frame.Right(), y, kTarget);
    Append(out, "<text class=\"label\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n", frame.Right() - 4,
           y - 5, Escaped(label).c_str());
}

// One legend entry at (x, y): a swatch of `shape` ("bar", "point",
// "target") and its text. Returns the x after it.
double LegendEntry(std::string& out, double x, double y, const char* shape, const char* colour,
                   const std::string& text) {
    if (shape[0] == 'b')
        Append(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"12\" height=\"12\" fill=\"%s\"/>\n", x, y - 10, colour);
    else if (shape[0] == 'p')
        Append(out, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"/>\n", x + 6, y - 4, colour);
    else
        Append(out,
               "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-dasharray=\"6 4\" "
               "stroke-width=\"1.5\"/>\n",
               x - 2, y - 4, x + 16, y - 4, colour);
    Append(out, "<text class=\"legend\" x=\"%.1f\" y=\"%.1f\">%s</text>\n", x + 18, y, Escaped(text).c_str());
    return x + 18 + 7.0 * static_cast<double>(text.size()) + 20;
}

// The opening of a chart: its figure, heading, and the <svg> with its
// title and description.
void OpenChart(std::string& out, const char* id, const std::string& heading, const std::string& description,
               double height) {
    Append(out, "<figure id=\"%s\">\n<figcaption>%s</figcaption>\n", id, Escaped(heading).c_str());
    Append(out,
           "<svg viewBox=\"0 0 %.0f %.0f\" role=\"img\" aria-labelledby=\"%s-title %s-desc\" "
           "xmlns=\"http://www.w3.org/2000/svg\">\n",
           kWidth, height, id, id);
    Append(out, "<title id=\"%s-title\">%s</title>\n<desc id=\"%s-desc\">%s</desc>\n", id, Escaped(heading).c_str(),
           id, Escaped(description).c_str());
}

void CloseChart(std::string& out, const std::string& description) {
    Append(out, "</svg>\n<p class=\"summary\">%s</p>\n</figure>\n", Escaped(description).c_str());
}

// The empty state: the frame with a line of text in its middle.
void EmptyState(std::string& out, const Frame& frame, const std::string& text) {
    Append(out,
           "<rect class=\"empty\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#f4f4f4\" "
           "stroke=\"#999999\" stroke-dasharray=\"4 4\"/>\n",
           frame.left, frame.top, frame.width, frame.height);
    Append(out, "<text class=\"empty-text\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n",
           frame.left + frame.width / 2, frame.top + frame.height / 2 + 6, Escaped(text).c_str());
}

std::string Plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// --- The weight chart --------------------------------------------------

void WeightChart(std::string& out, const ChartData& data, const TimeRange& range) {
    const double height = 340;
    Frame frame;
    frame.left = 70;
    frame.top = 40;
    frame.width = 810;
    frame.height = 250;
    const auto& weights = data.weights;
    const bool hasGoal = data.goalWeight > 0;

    std::string description;
    if (weights.empty()) {
        description = "The diary holds no weight readings.";
    } else {
        double lowest = weights.front().kilograms;
        double highest = lowest;
        for (const ChartWeight& w : weights) {
            lowest = std::min(lowest, w.kilograms);
            highest = std::max(highest, w.kilograms);
        }
        description = Plural(weights.size(), "weight reading", "weight readings") + " from " +
                      ChartDateText(weights.front().date) + " to " + ChartDateText(weights.back().date) + ": " +
                      Number(weights.front().kilograms, 1) + " kg (" +
                      Number(weights.front().kilograms * KgToPounds, 1) + " lb) at first, " +
                      Number(weights.back().kilograms, 1) + " kg (" + Number(weights.back().kilograms * KgToPounds, 1) +
                      " lb) at last; lowest " + Number(lowest, 1) + " kg, highest " + Number(highest, 1) + " kg.";
    }
    description += hasGoal ? " Goal weight " + Number(data.goalWeight, 1) + " kg (" +
                                 Number(data.goalWeight * KgToPounds, 1) + " lb)."
                           : " No goal weight is set.";
    OpenChart(out, "weight", "Body weight", description, height);
    if (weights.empty()) {
        EmptyState(out, frame, "No weight readings in the diary");
        CloseChart(out, description);
        return;
    }

    double low = weights.front().kilograms;
    double high = low;
    for (const ChartWeight& w : weights) {
        low = std::min(low, w.kilograms);
        high = std::max(high, w.kilograms);
    }
    if (hasGoal) {
        low = std::min(low, data.goalWeight);
        high = std::max(high, data.goalWeight);
    }
    SetTime(frame, range);
    frame.values = NiceScale(low, high, 6);
    // Pounds on the right, at their own round values.
    Scale pounds;
    pounds.low = frame.values.low * KgToPounds;
    pounds.high = frame.values.high * KgToPounds;
    pounds.step = NiceStep(pounds.high - pounds.low, 6);
    pounds.decimals = DecimalsOf(pounds.step);

    ValueAxis(out, frame, frame.values, false, "kg");
    for (double lb = std::ceil(pounds.low / pounds.step) * pounds.step; lb <= pounds.high; lb += pounds.step) {
        const double y = frame.Y(lb / KgToPounds);
        Append(out, "<text class=\"tick\" x=\"%.1f\" y=\"%.1f\">%s</text>\n", frame.Right() + 6, y + 4,
               Number(lb, pounds.decimals).c_str());
    }
    Append(out, "<text class=\"unit\" x=\"%.1f\" y=\"%.1f\">lb</text>\n", frame.Right() + 6, frame.top - 14);
    TimeAxis(out, frame, 7);
    if (hasGoal)
        TargetLine(out, frame, data.goalWeight,
                   "Goal " + Number(data.goalWeight, 1) + " kg (" + Number(data.goalWeight * KgToPounds, 1) + " lb)");

    Append(out, "<polyline class=\"line\" fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\" points=\"", kDark);
    for (size_t i = 0; i < weights.size(); ++i)
        Append(out, "%s%.1f,%.1f", i ? " " : "", frame.X(weights[i].time), frame.Y(weights[i].kilograms));
    Append(out, "\"/>\n<g fill=\"%s\">\n", kDark);
    const double radius = weights.size() > 200 ? 2 : 3.5;
    for (const ChartWeight& w : weights)
        Append(out, "<circle class=\"point\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\"><title>%s: %s kg (%s lb)</title></circle>\n",
               frame.X(w.time), frame.Y(w.kilograms), radius, ChartDateText(w.date).c_str(),
               Number(w.kilograms, 1).c_str(), Number(w.kilograms * KgToPounds, 1).c_str());
    Append(out, "</g>\n");
    double x = LegendEntry(out, frame.left, 22, "point", kDark, "Weight");
    if (hasGoal) LegendEntry(out, x, 22, "target", kTarget, "Goal weight");
    CloseChart(out, description);
}

// --- Calories and nutrients --------------------------------------------

std::string DaysText(const ChartData& data) {
    return Plural(data.foodDays.size(), "diary day", "diary days") + " from " +
           ChartDateText(data.foodDays.front().day.date) + " to " + ChartDateText(data.foodDays.back().day.date);
}

// One day's bars of nutrient `n` in `frame`: dark above the target, light
// at or below it.
void NutrientBars(std::string& out, const ChartData& data, const Frame& frame, size_t n, const char* name) {
    const double target = data.targets[n];
    const double width = frame.DayWidth();
    for (const ChartFoodDay& day : data.foodDays) {
        const double value = day.nutrients[n];
        const double x = frame.X(day.day.midnight + kSecondsPerDay / 2.0) - width / 2;
        const double y = frame.Y(value);
        const bool over = target > 0 && value > target;
        Append(out,
               "<rect class=\"bar\" x=\"%.2f\" y=\"%.1f\" width=\"%.2f\" height=\"%.1f\" fill=\"%s\">"
               "<title>%s: %s %s</title></rect>\n",
               x, y, width, frame.Bottom() - y, over ? kDark : kLight, ChartDateText(day.day.date).c_str(),
               Amount(value).c_str(), name);
    }
}

double Average(const ChartData& data, size_t n) {
    double sum = 0;
    for (const ChartFoodDay& day : data.foodDays) sum += day.nutrients[n];
    return sum / static_cast<double>(data.foodDays.size());
}

Scale NutrientScale(const ChartData& data, size_t n, int ticks) {
    double high = data.targets[n];
    for (const ChartFoodDay& day : data.foodDays) high = std::max(high, day.nutrients[n]);
    return NiceScale(0, high > 0 ? high : 1, ticks);
}

void CaloriesChart(std::string& out, const ChartData& data, const TimeRange& range) {
    const double height = 320;
    Frame frame;
    frame.left = 70;
    frame.top = 40;
    frame.width = 810;
    frame.height = 230;
    const double target = data.targets[0];
    std::string description;
    if (data.foodDays.empty()) {
        description = "The diary holds no food entries.";
    } else {
        size_t above = 0;
        for (const ChartFoodDay& day : data.foodDays) above += target > 0 && day.nutrients[0] > target;
        description = "Calories eaten on " + DaysText(data) + ": " + Amount(Average(data, 0)) + " a day on average";
        description += target > 0 ? ", against a daily target of " + Amount(target) + "; " +
                                         Plural(above, "day", "days") + " above the target."
                                   : "; no daily target is set.";
    }
    OpenChart(out, "calories", "Calories eaten per day", description, height);
    if (data.foodDays.empty()) {
        EmptyState(out, frame, "No food entries in the diary");
        CloseChart(out, description);
        return;
    }
    SetTime(frame, range);
    frame.values = NutrientScale(data, 0, 6);
    ValueAxis(out, frame, frame.values, false, "Calories");
    TimeAxis(out, frame, 7);
    NutrientBars(out, data, frame, 0, "calories");
    if (target > 0) TargetLine(out, frame, target, "Target " + Amount(target));
    double x = LegendEntry(out, frame.left, 22, "bar", kLight, "At or below the target");
    x = LegendEntry(out, x, 22, "bar", kDark, "Above the target");
    if (target > 0) LegendEntry(out, x, 22, "target", kTarget, "Daily target");
    CloseChart(out, description);
}

void NutrientsChart(std::string& out, const ChartData& data, const TimeRange& range) {
    const double panelWidth = kWidth / 4;
    const double panelHeight = 210;
    const double height = 2 * panelHeight + 40;
    std::string description;
    if (data.foodDays.empty()) {
        description = "The diary holds no food entries.";
    } else {
        description = "Eight small charts, one per nutrient, each with one bar per day for the " + DaysText(data) +
                      " and its daily target as a dashed line:";
        for (size_t n = 0; n < kNutrientCount; ++n) {
            description += std::string(n ? "; " : " ") + kNutrientNames[n] + " " + Amount(Average(data, n)) +
                           " a day on average";
            description += data.targets[n] > 0 ? " (target " + Amount(data.targets[n]) + ")" : " (no target)";
        }
        description += ".";
    }
    OpenChart(out, "nutrients", "Nutrients per day against their targets", description, height);
    if (data.foodDays.empty()) {
        Frame frame;
        frame.left = 70;
        frame.top = 40;
        frame.width = 810;
        frame.height = height - 80;
        EmptyState(out, frame, "No food entries in the diary");
        CloseChart(out, description);
        return;
    }
    double x = LegendEntry(out, 70, 22, "bar", kLight, "At or below the target");
    x = LegendEntry(out, x, 22, "bar", kDark, "Above the target");
    LegendEntry(out, x, 22, "target", kTarget, "Daily target");
    for (size_t n = 0; n < kNutrientCount; ++n) {
        Frame frame;
        frame.left = static_cast<double>(n % 4) * panelWidth + 52;
        frame.top = 40 + static_cast<double>(n / 4) * panelHeight + 24;
        frame.width = panelWidth - 66;
        frame.height = panelHeight - 70;
        SetTime(frame, range);
        frame.values = NutrientScale(data, n, 4);
        Append(out, "<g class=\"panel\">\n<text class=\"panel-title\" x=\"%.1f\" y=\"%.1f\">%s</text>\n", frame.left,
               frame.top - 10, kNutrientNames[n]);
        ValueAxis(out, frame, frame.values, false, nullptr);
        TimeAxis(out, frame, 2);
        NutrientBars(out, data, frame, n, kNutrientNames[n]);
        if (data.targets[n] > 0) TargetLine(out, frame, data.targets[n], Amount(data.targets[n]));
        Append(out, "</g>\n");
    }
    CloseChart(out, description);
}

// --- Exercise -----------------------------------------------------------

void ExerciseChart(std::string& out, const ChartData& data, const TimeRange& range) {
    const double height = 320;
    Frame frame;
    frame.left = 70;
    frame.top = 40;
    frame.width = 810;
    frame.height = 230;
    const auto& days = data.exerciseDays;
    std::string description;
    uint64_t minutes = 0;
    int64_t burned = 0;
    for (const ChartExerciseDay& day : days) {
        minutes += day.minutes;
        burned += day.caloriesBurned;
    }
    if (days.empty()) {
        description = "The diary holds no exercise entries.";
    } else {
        description = "Exercise on " + Plural(days.size(), "day", "days") + " from " +
                      ChartDateText(days.front().day.date) + " to " + ChartDateText(days.back().day.date) + ": " +
                      std::to_string(minutes) + " minutes in all, " +
                      Amount(static_cast<double>(minutes) / static_cast<double>(days.size())) +
                      " a day on average, and " + std::to_string(burned) + " calories burned in all.";
    }
    OpenChart(out, "exercise", "Exercise per day", description, height);
    if (days.empty()) {
        EmptyState(out, frame, "No exercise entries in the diary");
        CloseChart(out, description);
        return;
    }
    SetTime(frame, range);
    uint32_t mostMinutes = 0;
    int64_t mostBurned = 0;
    for (const ChartExerciseDay& day : days) {
        mostMinutes = std::max(mostMinutes, day.minutes);
        mostBurned = std::max(mostBurned, day.caloriesBurned);
    }
    frame.values = NiceScale(0, mostMinutes > 0 ? mostMinutes : 1, 6);
    const Scale calories = NiceScale(0, mostBurned > 0 ? static_cast<double>(mostBurned) : 1, 6);
    ValueAxis(out, frame, frame.values, false, "minutes");
    ValueAxis(out, frame, calories, true, "calories");
    TimeAxis(out, frame, 7);

    const double width = frame.DayWidth();
    Append(out, "<g fill=\"%s\">\n", kExerciseBar);
    for (const ChartExerciseDay& day : days) {
        const double x = frame.X(day.day.midnight + kSecondsPerDay / 2.0) - width / 2;
        const double y = frame.Y(day.minutes);
        Append(out,
               "<rect class=\"bar\" x=\"%.2f\" y=\"%.1f\" width=\"%.2f\" height=\"%.1f\"><title>%s: %u minutes</title>"
               "</rect>\n",
               x, y, width, frame.Bottom() - y, ChartDateText(day.day.date).c_str(), day.minutes);
    }
    Append(out, "</g>\n");
    // A line joins the points of a few months; over years it would hide
    // the bars, and the points alone show the spread.
    const bool dense = days.size() > 120;
    if (!dense) {
        Append(out, "<polyline class=\"line\" fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\" points=\"",
               kExercisePoint);
        for (size_t i = 0; i < days.size(); ++i)
            Append(out, "%s%.1f,%.1f", i ? " " : "", frame.X(days[i].day.midnight + kSecondsPerDay / 2.0),
                   frame.Y(static_cast<double>(days[i].caloriesBurned), calories));
        Append(out, "\"/>\n");
    }
    Append(out, "<g fill=\"%s\">\n", kExercisePoint);
    const double radius = dense ? 1.2 : 3.5;
    for (const ChartExerciseDay& day : days)
        Append(out, "<circle class=\"point\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\"><title>%s: %lld calories burned</title></circle>\n",
               frame.X(day.day.midnight + kSecondsPerDay / 2.0),
               frame.Y(static_cast<double>(day.caloriesBurned), calories), radius, ChartDateText(day.day.date).c_str(),
               static_cast<long long>(day.caloriesBurned));
    Append(out, "</g>\n");
    const double x = LegendEntry(out, frame.left, 22, "bar", kExerciseBar, "Minutes (left axis)");
    LegendEntry(out, x, 22, "point", kExercisePoint, "Calories burned (right axis)");
    CloseChart(out, description);
}

const char kStyle[] =
    "body{font-family:\"DejaVu Sans\",Verdana,Arial,sans-serif;color:#111;background:#fff;"
    "max-width:1000px;margin:24px auto;padding:0 16px}\n"
    "h1{font-size:1.6em;margin:0 0 4px}\n"
    "p.period{margin:0 0 24px;color:#333}\n"
    "figure{margin:0 0 32px;break-inside:avoid;page-break-inside:avoid}\n"
    "figcaption{font-size:1.2em;font-weight:bold;margin:0 0 6px}\n"
    "svg{display:block;width:100%;height:auto}\n"
    "svg text{font-size:12px;fill:#222}\n"
    "svg .panel-title{font-size:13px;font-weight:bold}\n"
    "svg .empty-text{font-size:16px;fill:#444}\n"
    "svg .grid{stroke:#dddddd;stroke-width:1}\n"
    "svg .axis{stroke:#444444;stroke-width:1}\n"
    "p.summary{margin:6px 0 0;color:#333;font-size:0.95em}\n"
    "@media print{body{max-width:none;margin:0}figure{margin-bottom:16px}}\n";

}  // namespace

std::string RenderChartPage(const ChartData& data) {
    std::string out;
    // Room for a bar or point per day of a long diary.
    out.reserve(4096 + 1200 * data.foodDays.size() + 400 * (data.exerciseDays.size() + data.weights.size()));
    const TimeRange range = TimeRangeOf(data);
    const std::string title = data.userName.empty() ? "ZOVDiet diary" : "ZOVDiet diary of " + data.userName;
    // The names are the handheld's bytes in the desktop's ANSI code page.
    Append(out,
           "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"windows-1252\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>%s</title>\n"
           "<style>\n%s</style>\n</head>\n<body>\n<h1>%s</h1>\n",
           Escaped(title).c_str(), kStyle, Escaped(title).c_str());
    if (range.any)
        Append(out, "<p class=\"period\">From %s to %s.</p>\n", DateOf(range.first).c_str(), DateOf(range.last).c_str());
    else
        Append(out, "<p class=\"period\">The diary holds no entries.</p>\n");
    WeightChart(out, data, range);
    CaloriesChart(out, data, range);
    NutrientsChart(out, data, range);
    ExerciseChart(out, data, range);
    Append(out, "</body>\n</html>\n");
    return out;
}

}  // namespace zov
