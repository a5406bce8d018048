#include "report/chart_svg.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "report/chart_data.h"
#include "report/diary_image.h"

namespace zov::chart_svg {

namespace {

constexpr const char kTargetColour[] = "#000000";

// Digits of `value` >= 0 at the end of `end`; returns the first.
char* Digits(char* end, uint64_t value) {
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    return end;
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

int DecimalsOf(double step) { return step >= 1 ? 0 : step >= 0.1 ? 1 : 2; }

}  // namespace

Markup& Markup::Fixed(double value, int decimals) {
    static constexpr double kPowers[] = {1, 10, 100, 1000};
    decimals = std::clamp(decimals, 0, 3);
    if (!std::isfinite(value)) value = 0;  // never drawn; kept out of the integer conversion
    const bool negative = value < 0;
    // Beyond 2^62 no decimal is kept; such values are never coordinates.
    const double magnitude = std::min(std::fabs(value) * kPowers[decimals] + 0.5, 4.6e18);
    const uint64_t scaled = static_cast<uint64_t>(magnitude);
    char buffer[32];
    char* const end = buffer + sizeof buffer;
    char* first = Digits(end, scaled / static_cast<uint64_t>(kPowers[decimals]));
    if (negative && scaled != 0) *--first = '-';
    out_.append(first, end);
    if (decimals > 0) {
        char fraction[4];
        uint64_t rest = scaled % static_cast<uint64_t>(kPowers[decimals]);
        for (int i = decimals - 1; i >= 0; --i, rest /= 10) fraction[i] = static_cast<char>('0' + rest % 10);
        out_ += '.';
        out_.append(fraction, static_cast<size_t>(decimals));
    }
    return *this;
}

Markup& Markup::Integer(int64_t value) {
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char* first = Digits(end, magnitude);
    if (value < 0) *--first = '-';
    out_.append(first, end);
    return *this;
}

Markup& Markup::Text(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const size_t special = std::min(text.find_first_of("&<>\"", at), text.size());
        out_.append(text, at, special - at);
        if (special == text.size()) break;
        switch (text[special]) {
            case '&': out_ += "&amp;"; break;
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            default: out_ += "&quot;"; break;
        }
        at = special + 1;
    }
    return *this;
}

std::string Fixed(double value, int decimals) {
    std::string text;
    Markup(text).Fixed(value, decimals);
    return text;
}

std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    Markup(out).Text(text);
    return out;
}

double NiceStep(double span, int ticks) {
    const double raw = span / ticks;
    double base = 0.01;
    while (base * 10 <= raw) base *= 10;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * base >= raw) return factor * base;
    }
    return 10 * base;
}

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

Frame FullWidthFrame(double plotHeight) {
    Frame frame;
    frame.left = 70;
    frame.top = 50;
    frame.width = 810;
    frame.height = plotHeight;
    return frame;
}

double FullWidthChartHeight(const Frame& frame) { return frame.Bottom() + 40; }

void ValueAxis(Markup& out, const Frame& frame, const Scale& scale, bool right, const char* unit) {
    const double x = right ? frame.Right() + 6 : frame.left - 6;
    const char* anchor = right ? "start" : "end";
    for (double value = scale.low; value <= scale.high + scale.step / 2; value += scale.step) {
        const double y = frame.Y(value, scale);
        if (!right)
            out << "<line class=\"grid\" x1=\"" << frame.left << "\" y1=\"" << y << "\" x2=\"" << frame.Right()
                << "\" y2=\"" << y << "\"/>\n";
        out << "<text class=\"tick\" x=\"" << x << "\" y=\"" << y + 4 << "\" text-anchor=\"" << anchor << "\">";
        out.Fixed(value, scale.decimals) << "</text>\n";
    }
    if (unit)
        out << "<text class=\"unit\" x=\"" << x << "\" y=\"" << frame.top - 10 << "\" text-anchor=\"" << anchor << "\">"
            << unit << "</text>\n";
}

void TimeAxis(Markup& out, const Frame& frame, int ticks) {
    out << "<line class=\"axis\" x1=\"" << frame.left << "\" y1=\"" << frame.Bottom() << "\" x2=\"" << frame.Right()
        << "\" y2=\"" << frame.Bottom() << "\"/>\n";
    for (uint32_t t : TimeTicks(frame, ticks)) {
        const double x = frame.X(t);
        out << "<line class=\"axis\" x1=\"" << x << "\" y1=\"" << frame.Bottom() << "\" x2=\"" << x << "\" y2=\""
            << frame.Bottom() + 5 << "\"/>\n";
        out << "<text class=\"tick\" x=\"" << x << "\" y=\"" << frame.Bottom() + 18 << "\" text-anchor=\"middle\">"
            << DateOf(t) << "</text>\n";
    }
}

void TargetLine(Markup& out, const Frame& frame, double value, const std::string& label) {
    const double y = frame.Y(value);
    out << "<line class=\"target\" x1=\"" << frame.left << "\" y1=\"" << y << "\" x2=\"" << frame.Right() << "\" y2=\""
        << y << "\" stroke=\"" << kTargetColour << "\" stroke-dasharray=\"6 4\" stroke-width=\"1.5\"/>\n";
    out << "<text class=\"label\" x=\"" << frame.Right() << "\" y=\"" << frame.top - 6 << "\" text-anchor=\"end\">";
    out.Text(label) << "</text>\n";
}

double LegendEntry(Markup& out, double x, double y, Swatch swatch, const char* colour, const std::string& text) {
    switch (swatch) {
        case Swatch::kBar:
            out << "<rect x=\"" << x << "\" y=\"" << y - 10 << "\" width=\"12\" height=\"12\" fill=\"" << colour
                << "\" stroke=\"#444444\" stroke-width=\"0.5\"/>\n";
            break;
        case Swatch::kPoint:
            out << "<circle cx=\"" << x + 6 << "\" cy=\"" << y - 4 << "\" r=\"4\" fill=\"" << colour << "\"/>\n";
            break;
        case Swatch::kLine:
        case Swatch::kTarget:
            out << "<line x1=\"" << x - 2 << "\" y1=\"" << y - 4 << "\" x2=\"" << x + 16 << "\" y2=\"" << y - 4
                << "\" stroke=\"" << colour << "\" stroke-width=\"" << (swatch == Swatch::kLine ? "2.5" : "1.5") << '"'
                << (swatch == Swatch::kTarget ? " stroke-dasharray=\"6 4\"" : "") << "/>\n";
            break;
    }
    out << "<text class=\"legend\" x=\"" << x + 18 << "\" y=\"" << y << "\">";
    out.Text(text) << "</text>\n";
    return x + 18 + 7.0 * static_cast<double>(text.size()) + 20;
}

void HatchPattern(Markup& out, const char* id, const char* fill, const char* stripe) {
    out << "<pattern id=\"" << id << "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
        << "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"" << fill
        << "\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"" << stripe
        << "\" stroke-width=\"2.5\"/></pattern>\n";
}

void OpenChart(Markup& out, const char* id, const std::string& heading, const std::string& description, double height) {
    out << "<figure id=\"" << id << "\">\n<figcaption>";
    out.Text(heading) << "</figcaption>\n<svg viewBox=\"0 0 ";
    out.Fixed(kPageWidth, 0) << ' ';
    out.Fixed(height, 0) << "\" role=\"img\" aria-labelledby=\"" << id << "-title " << id
                         << "-desc\" xmlns=\"http://www.w3.org/2000/svg\">\n<title id=\"" << id << "-title\">";
    out.Text(heading) << "</title>\n<desc id=\"" << id << "-desc\">";
    out.Text(description) << "</desc>\n";
}

void CloseChart(Markup& out, const std::string& description) {
    out << "</svg>\n<p class=\"summary\">";
    out.Text(description) << "</p>\n</figure>\n";
}

void EmptyState(Markup& out, const Frame& frame, const std::string& text) {
    out << "<rect class=\"empty\" x=\"" << frame.left << "\" y=\"" << frame.top << "\" width=\"" << frame.width
        << "\" height=\"" << frame.height << "\" fill=\"#f4f4f4\" stroke=\"#999999\" stroke-dasharray=\"4 4\"/>\n";
    out << "<text class=\"empty-text\" x=\"" << frame.left + frame.width / 2 << "\" y=\""
        << frame.top + frame.height / 2 + 6 << "\" text-anchor=\"middle\">";
    out.Text(text) << "</text>\n";
}

}  // namespace zov::chart_svg
