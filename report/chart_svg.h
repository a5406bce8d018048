// The small SVG toolkit the chart page draws with: text building without a
// format string to read, value scales with round steps, the plot frame of a
// chart and its axes, target lines, legends and the chart's figure.
//
// Coordinates and numbers are printed with fixed decimals from plain
// arithmetic (no locale, no transcendental function), so that both builds
// print the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zov::chart_svg {

constexpr uint32_t kSecondsPerDay = 86400;
constexpr double kPageWidth = 960;

// Text with numbers appended as they are needed: raw markup, escaped text,
// fixed-decimal numbers and integers.
class Markup {
public:
    explicit Markup(std::string& out) : out_(out) {}
    Markup& operator<<(const char* raw) {
        out_ += raw;
        return *this;
    }
    Markup& operator<<(const std::string& raw) {
        out_ += raw;
        return *this;
    }
    Markup& operator<<(char raw) {
        out_ += raw;
        return *this;
    }
    // `value` with one decimal, the precision of every coordinate.
    Markup& operator<<(double value) { return Fixed(value, 1); }
    Markup& Fixed(double value, int decimals);
    Markup& Integer(int64_t value);
    // Text for HTML and SVG content and attribute values.
    Markup& Text(const std::string& text);

private:
    std::string& out_;
};

// `value` with `decimals` (0 to 3) decimals, rounded half away from zero;
// "-0" never shows.
std::string Fixed(double value, int decimals);
std::string Escaped(const std::string& text);

// An axis from `low` to `high` in steps of `step`, ticks with `decimals`.
struct Scale {
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0;
};

// The smallest of 1, 2 and 5 times a power of ten that divides `span` into
// at most `ticks` steps.
double NiceStep(double span, int ticks);
// A scale over [low, high] with at most `ticks` steps, widened to whole
// steps; an empty range is widened around its value.
Scale NiceScale(double low, double high, int ticks);

// The plot area of one chart: time in DiarySeconds across, values up.
struct Frame {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double timeFrom = 0;
    double timeTo = 1;
    Scale values;

    double X(double time) const { return left + (time - timeFrom) / (timeTo - timeFrom) * width; }
    double Y(double value) const { return Y(value, values); }
    double Y(double value, const Scale& scale) const {
        return top + height - (value - scale.low) / (scale.high - scale.low) * height;
    }
    double Bottom() const { return top + height; }
    double Right() const { return left + width; }
    // The width of a bar that spans `seconds`, with a gap beside it when
    // there is room.
    double BarWidth(double seconds) const {
        const double span = width * seconds / (timeTo - timeFrom);
        return span > 3 ? span * 0.8 : span;
    }
};

// The frame of a full-width chart: the legend above it, a value axis on
// either side, the time axis below.
constexpr double kLegendY = 20;
Frame FullWidthFrame(double plotHeight);
// The height of the <svg> around a full-width frame.
double FullWidthChartHeight(const Frame& frame);

// Grid lines and labels of the value axis on the left (or, with `right`,
// labels only, on the right edge), its unit above it.
void ValueAxis(Markup& out, const Frame& frame, const Scale& scale, bool right, const char* unit);
// The time axis along the bottom, at most `ticks` date labels.
void TimeAxis(Markup& out, const Frame& frame, int ticks);
// A dashed target line across the frame at `value`. Its label goes above
// the frame's top right corner, where no mark is drawn.
void TargetLine(Markup& out, const Frame& frame, double value, const std::string& label);

enum class Swatch { kBar, kPoint, kLine, kTarget };
// One legend entry at (x, y) in `colour` (a bar's fill may be a pattern,
// "url(#id)"); returns the x after it.
double LegendEntry(Markup& out, double x, double y, Swatch swatch, const char* colour, const std::string& text);

// A <pattern> of diagonal `stripe` lines over `fill`, for bars that must
// differ from solid ones in grey as well; bars use it as "url(#id)". Ids are
// the page's own, so the page defines each pattern once.
void HatchPattern(Markup& out, const char* id, const char* fill, const char* stripe);

// The opening of a chart: its figure, heading, and the <svg> with title and
// description; and its end, with the description shown below it.
void OpenChart(Markup& out, const char* id, const std::string& heading, const std::string& description, double height);
void CloseChart(Markup& out, const std::string& description);
// The empty state: the frame with a line of text in its middle.
void EmptyState(Markup& out, const Frame& frame, const std::string& text);

}  // namespace zov::chart_svg
