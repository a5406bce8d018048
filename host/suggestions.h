// Names a user most likely meant: a misspelt command, option or handheld
// database gets the closest known names as a suggestion, so that a typo
// says what was meant instead of only that it is unknown.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace zov::host {

// The names among `names` closest to `name`, compared without regard to
// case: those differing by the fewest single letters (inserted, removed or
// replaced), at most two, or only in case. Empty when none is that close;
// an exact match is no suggestion.
std::vector<std::string> ClosestNames(const std::string& name, const std::vector<std::string>& names);

// " (did you mean A?)" or " (did you mean A or B?)" for ClosestNames, or
// "" when there is none.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& names);

// The databases in the handheld folder, by name, sorted and each once.
std::vector<std::string> HandheldDatabaseNames(FileSystem& files, const std::string& handheldFolder);

}  // namespace zov::host
