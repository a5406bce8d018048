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
// Files are reached through a FileSystem (the disk, or a file layer in
// memory for fuzzing and fault loops); paths are as this process names them
// and `folder` may end in a separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handheld/pdb_file.h"
#include "platform/files.h"

namespace zov {
namespace handheld {

constexpr size_t kMaxDatabaseNameLength = 31;

// The lock file in the card folder that a synchronisation holds, so that
// one at a time reaches the card. No database file name starts with '.'.
constexpr char kCardLockFileName[] = ".lock";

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

// The whole file at `path` into *image. False with a reason when it cannot
// be opened (*notFound, when given, tells whether it does not exist) or
// read, or is larger than kPdbMaxFileSize.
bool ReadDatabaseImage(FileSystem& files, const std::string& path, PdbImage* image, std::string* error,
                       bool* notFound = nullptr);

// Every file of database `name` in `folder`, its .pdb before its .prc. A
// file whose header names another database is passed over; one whose
// header names none (too short, empty or unterminated name) still counts.
// Empty when there is none or the name is invalid.
std::vector<std::string> DatabaseFiles(FileSystem& files, const std::string& folder, const std::string& name);

// Where database `name` lives in `folder`: the first of DatabaseFiles.
// False when there is none or the name is invalid.
bool FindDatabaseFile(FileSystem& files, const std::string& folder, const std::string& name, std::string* path);

// True when a file of either kind exists under the file names `name` maps
// to, whatever it holds: a new database must not replace it (on a file
// system that ignores case it may be another database's file).
bool DatabaseFileTaken(FileSystem& files, const std::string& folder, const std::string& name);

// Reads database `name` from `folder`. False with a reason when it is
// missing (*notFound set), unreadable, larger than kPdbMaxFileSize or
// malformed, or its header names another database (counted as missing).
bool ReadDatabaseFile(FileSystem& files, const std::string& folder, const std::string& name, PdbFile* file,
                      std::string* error, bool* notFound = nullptr);
// The same with the header's fields only (no records or blocks), read from
// the start of the file: its header and entry list, with the checks
// ReadDatabaseFile makes (it fails exactly when that would).
bool ReadDatabaseHeader(FileSystem& files, const std::string& folder, const std::string& name, PdbFile* header,
                        std::string* error, bool* notFound = nullptr);

// Writes `file` into `folder` under the file name its name and kind map to:
// in full to a temporary file beside it, then renamed over any earlier file
// in one step, so that the file always holds either its old or its new
// contents (a .pdb for a record database, a .prc for a resource database;
// one of the other kind left from before is removed afterwards). False with
// a reason, the earlier file untouched and no temporary file left.
bool WriteDatabaseFile(FileSystem& files, const std::string& folder, const PdbFile& file, std::string* error);

}  // namespace handheld
}  // namespace zov
