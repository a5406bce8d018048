// The sample food and exercise lists a newcomer can load at once with
// `sync --type 3`: ToHH/ZOVFoodDb.csv and ToHH/ZOVExerDb.csv in the user's
// desktop folder, as a desktop tool leaves them (CR LF line ends).
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace zov::host {

// The paths of both list files in `userFolder` (this program's own form).
std::vector<std::string> SampleListPaths(const std::string& userFolder);

// Writes both files into `userFolder`/ToHH (a path in this program's own
// form), creating ToHH when needed and replacing earlier sample files.
// False with *error set when a folder or file cannot be written.
bool WriteSampleLists(FileSystem& files, const std::string& userFolder, std::string* error);

}  // namespace zov::host
