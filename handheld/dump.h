// A handheld database file as readable text, for the host's dump command
// and for looking at test output.
#pragma once

#include <string>

#include "handheld/pdb_file.h"
#include "platform/files.h"

namespace zov {
namespace handheld {

// The database `dbName` in the card folder `folder`, read through `files`,
// as text: the header fields (dates also as calendar time, type and creator
// as four characters), the application- and sort-information blocks in hex,
// and every record (index, id, attributes spelled out, category, size, hex
// and ASCII bytes) or resource (index, type, id, size, bytes). False with a
// one-line reason in *error when the database is missing or malformed.
bool DumpDatabase(FileSystem& files, const std::string& folder, const std::string& dbName, std::string* text,
                  std::string* error);

// The same text for a database already in memory; `fileName` is shown as
// where it came from.
std::string DumpPdb(const PdbFile& file, const std::string& fileName);

// A handheld date (seconds since 1904-01-01) as "YYYY-MM-DD hh:mm:ss".
std::string HandheldDateText(uint32_t seconds);

}  // namespace handheld
}  // namespace zov
