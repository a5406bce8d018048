// dump: a handheld database as readable text.
#include <algorithm>
#include <cstdio>

#include "handheld/card_folder.h"
#include "handheld/dump.h"
#include "host/command_bodies.h"
#include "host/display_text.h"
#include "host/suggestions.h"

namespace zov::host {

int RunDump(HostRun& run, const ParsedOptions& args) {
    const GlobalOptions& options = run.Options();
    FileSystem& files = run.Files();
    if (const int status = run.CheckHandheldFolder()) return status;
    const std::string& database = args.operands[0];
    if (handheld::DatabaseFiles(files, options.handheld, database).empty()) {
        ErrorLine("no database '" + database + "' in the handheld folder '" + options.handheld + "'" +
                  DidYouMean(database, HandheldDatabaseNames(files, options.handheld)));
        return 1;
    }
    // Read through the run's files, then shown under its file's name.
    handheld::PdbFile file;
    std::string error;
    if (!handheld::ReadDatabaseFile(files, options.handheld, database, &file, &error)) {
        ErrorLine(error);
        return 1;
    }
    std::string path;
    handheld::FindDatabaseFile(files, options.handheld, database, &path);
    const size_t slash = path.find_last_of("/\\");
    const std::string text = handheld::DumpPdb(file, slash == std::string::npos ? path : path.substr(slash + 1));
    // A name or text in the file reaches the terminal without its control
    // characters.
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        std::printf("%s\n", EscapeControls(text.substr(from, end - from)).c_str());
        from = end + 1;
    }
    return 0;
}

}  // namespace zov::host
