// The folder that serves as the handheld's memory card: which file holds a
// database, and reading and replacing those files safely.
//
// File names: a database named N lives in "E.pdb" (record database) or
// "E.prc" (resource database), where E is N with every byte that cannot
// stand in a portable file name written as %XX (two upper-case hex digits):
// / \ : * ? " < > | and %, control characters and DEL, bytes of 0x80 and
// above, and a leading '.'. When the part of N before its first '.' is a
// reserved device name on Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9,
// CONIN$, CONOUT$; any case), its first character is escaped too. The mapping
// is reversible. Names are 1 to 31 bytes.
//
// The name in a file's header is the database's real name; the file name
// only locates it. A file whose header names another database (as happens
// on a file system that ignores case) does not count as that database.
//
// Paths are as this process opens them; `folder` may end in a separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handheld/pdb_file.h"

namespace zov {
namespace handheld {

constexpr size_t kMaxDatabaseNameLength = 31;

// True when `name` can name a database: 1 to 31 bytes, no NUL.
bool IsValidDatabaseName(const std::string& name);

// The escaped file stem of a valid name (no extension); empty for an
// invalid name.
std::string DatabaseFileStem(const std::string& name);

// The file name of database `name`: stem plus ".pdb" or ".prc"; empty for an
// invalid name.
std::string DatabaseFileName(const std::string& name, bool resourceDatabase);

// Reverses DatabaseFileName: false for a name that no database maps to
// (wrong extension, bad or needless escape, invalid result).
bool DatabaseNameFromFileName(const std::string& fileName, std::string* name,
                              bool* resourceDatabase);

// `folder` and `file` joined with this OS's separator.
std::string JoinPath(const std::string& folder, const std::string& file);

bool IsFolder(const std::string& path);
bool FileExists(const std::string& path);

// The whole file into *bytes. False when it cannot be opened or read, or is
// larger than kPdbMaxFileSize; *notFound (when given) tells whether it does
// not exist.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error,
                   bool* notFound = nullptr);

// Replaces (or creates) `path` with `bytes`: written in full to a temporary
// file beside it, flushed to disk, then renamed over `path` in one step, so
// that `path` always holds either its old or its new contents. The temporary
// file is removed on failure.
bool ReplaceFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string* error);

// Removes `path`; true when it is gone (also when it never existed).
bool RemoveFileIfPresent(const std::string& path);

// Every file of database `name` in `folder`, its .pdb before its .prc, with
// the same rule as FindDatabaseFile; empty when there is none or the name is
// invalid.
std::vector<std::string> DatabaseFiles(const std::string& folder, const std::string& name);

// Where database `name` lives in `folder`: the path of its .pdb file, or of
// its .prc file when only that holds it. A file whose header names another
// database is passed over; one whose header names none (too short, empty or
// unterminated name) still counts. False
// when there is none or the name is invalid.
bool FindDatabaseFile(const std::string& folder, const std::string& name, std::string* path);

// True when a file of either kind exists under the file names `name` maps
// to, whatever it holds: a new database must not replace it (on a file
// system that ignores case it may be another database's file).
bool DatabaseFileTaken(const std::string& folder, const std::string& name);

// Reads database `name` from `folder`. False with a reason when it is
// missing (*notFound set), unreadable or malformed, or its header names
// another database (counted as missing).
bool ReadDatabaseFile(const std::string& folder, const std::string& name, PdbFile* file,
                      std::string* error, bool* notFound = nullptr);

// Writes `file` into `folder` under the file name its name and kind map to,
// replacing any earlier file atomically (a .pdb for a record database, a
// .prc for a resource database). For the host's sample data and for tests.
bool WriteDatabaseFile(const std::string& folder, const PdbFile& file, std::string* error);

}  // namespace handheld
}  // namespace zov
