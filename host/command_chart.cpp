// chart: the diary as one self-contained HTML page of charts, written by
// the system's ChartWriter linked into this program.
#include "host/command_bodies.h"
#include "host/command_options.h"
#include "report/chart_writer.h"

namespace zov::host {

namespace {

// The period `chart` is asked for, or a usage error in *error.
bool ChartPeriodOf(const ParsedOptions& args, ChartPeriodRequest* period, std::string* error) {
    const auto day = [&](const TextHandle& option, bool* has, uint32_t* value) {
        const std::optional<std::string> text = args.Get(option);
        if (!text) return true;
        *has = ParseIsoDay(*text, value);
        if (!*has)
            *error = "bad date for " + std::string(option.name) + " '" + *text +
                     "' (YYYY-MM-DD, from 1904-01-01 to 2040-02-06)";
        return *has;
    };
    if (!day(kFromOption, &period->hasFrom, &period->fromDay) || !day(kToOption, &period->hasTo, &period->toDay))
        return false;
    if (period->hasFrom && period->hasTo && period->fromDay > period->toDay) {
        *error = "--from " + *args.Get(kFromOption) + " is after --to " + *args.Get(kToOption);
        return false;
    }
    period->days = static_cast<uint32_t>(args.Get(kChartDaysOption).value_or(0));
    if (period->days && period->hasFrom && period->hasTo) {
        *error = "--days goes with --from or --to, not with both";
        return false;
    }
    return true;
}

}  // namespace

int RunChart(HostRun& run, const ParsedOptions& args) {
    const GlobalOptions& options = run.Options();
    HostBackend& backend = run.Backend();
    ChartPeriodRequest period;
    std::string periodError;
    if (!ChartPeriodOf(args, &period, &periodError)) return Usage(periodError);
    if (const int status = run.CheckHandheldFolder()) return status;
    std::string out = args.Get(kChartOutOption).value_or("");
    if (out.empty()) {
        if (const int status = run.CheckUserFolder()) return status;
        out = backend.HostPath(options.userFolder) + kSeparator + kChartFileName;
    }
    // The chart is written by the system linked into this program: the
    // conduit itself is not loaded, as for mirror.
    if (!run.AttachHandheld()) return 1;
    if (!run.BeginHandheldSession(true, true)) return 1;
    run.RemoveLeftoversIn("handheld", options.handheld, options.handheld);
    const Platform platform = backend.SystemPlatform();
    const ChartStatus status =
        WithProgress(backend, "chart", [&] { return ChartWriter(platform).WriteChart(out.c_str(), period); });
    backend.EndHandheldSession();  // the chart only reads the handheld
    switch (status) {
        case ChartStatus::kWritten: return 0;
        case ChartStatus::kNoDiary: ErrorLine("no diary (ZOVDietDb) on the handheld"); break;
        case ChartStatus::kCannotRead: ErrorLine("cannot read the diary ZOVDietDb"); break;
        case ChartStatus::kCannotWrite: ErrorLine("cannot write '" + out + "'"); break;
    }
    return 1;
}

}  // namespace zov::host
