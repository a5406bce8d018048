// Files as the system sees them: paths in the host's form, binary files
// opened unshared in the desktop database's four modes, text files with the
// Windows C runtime's text mode on every OS, whole-file copies and atomic
// replacement, and locks.
//
// Paths arrive with backslashes (the user folder ends with one); on POSIX
// every backslash is mapped to '/'. Text mode: "\n" is written as CR LF; on
// reading CR LF arrives as LF, a lone CR stays, and a Ctrl-Z byte ends the
// file.
//
// Sharing, the same in every file layer: a file opened exclusively (every
// binary open, every temporary file) cannot be opened again, through any
// file layer of any process on the same files, until it is closed; shared
// opens (text files, the source of a copy) exclude only exclusive ones. A
// file held open either way cannot be replaced, renamed or removed.
//
// FileSystem is the interface the system opens files through; the build's
// default instance works on the disk. Another instance (MemoryFileSystem,
// the FaultFileSystem decorator) is handed in through the Platform context
// instead. Every file and lock a FileSystem returns belongs to the caller
// and must be destroyed before that FileSystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/c_locale_format.h"  // ZOV_PRINTF

// windows.h names CopyFileA or CopyFileW CopyFile; FileSystem's own
// CopyFile must keep its name wherever windows.h came first.
#ifdef CopyFile
#undef CopyFile
#endif

namespace zov {

// An open binary file. Reads and writes share one position, which starts at
// the beginning of the file.
class BinaryFile {
public:
    virtual ~BinaryFile() = default;  // closes the file when still open

    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Reads up to `count` bytes at the position into `buffer` and sets
    // *bytesRead to how many arrived: fewer than `count` only at end of file
    // (0 there). False when the read failed; *bytesRead then says how many
    // arrived before the failure. A count of 0 succeeds with 0.
    virtual bool Read(void* buffer, size_t count, size_t* bytesRead) = 0;
    // Writes all `count` bytes at the position. False when any of them could
    // not be written (on a full disk some may have been).
    virtual bool Write(const void* data, size_t count) = 0;
    // Moves the position to `offset` from the start (past the end is
    // allowed: a write there fills the gap with zero bytes).
    virtual bool Seek(uint64_t offset) = 0;
    // The file's current size in bytes; false when it cannot be told.
    virtual bool Size(uint64_t* size) = 0;
    // Puts the file's data written so far on the disk, so that a power cut
    // from now on keeps it; false when that failed.
    virtual bool Sync() = 0;
    // Releases the file. False when the close (or an earlier write's data
    // reaching the file) failed. Every operation after Close fails; closing
    // twice returns the first result.
    virtual bool Close() = 0;

protected:
    BinaryFile() = default;
};

// How the desktop database file is opened: the numbers are its open modes.
// Every mode opens the file exclusively (see Sharing above).
enum class OpenMode {
    kRead = 0,          // read an existing file; fails when it is missing
    kWrite = 1,         // write an existing file, kept as it is; fails when missing
    kReadWrite = 2,     // read and write; created empty when missing
    kReadWriteNew = 3,  // read and write; emptied, or created empty
};

// How a text file is opened; both open the file shared.
enum class TextMode {
    kRead,   // an existing file, from its start
    kWrite,  // created, or emptied when it exists
};

// What a text file open for writing gathers before it hands its bytes to
// the file: a report or a page costs one write per piece, not per line.
constexpr size_t kTextWritePiece = 64 * 1024;

// A text file open for reading or for writing, over a binary file whose
// bytes it translates (text mode, above) and buffers.
class TextFile {
public:
    explicit TextFile(std::unique_ptr<BinaryFile> file);
    virtual ~TextFile();  // Close()

    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // fgets: reads up to n - 1 characters, stopping after a newline, and
    // terminates the buffer. Null at end of file (or after a failed read)
    // with nothing read. *count, when given, gets the characters read (zero
    // bytes among them counted), so that the caller need not look for the
    // terminator.
    char* Gets(char* buffer, int n, size_t* count = nullptr);
    // Writes the text; its length, or EOF when the write failed (Close then
    // reports the failure too).
    int Puts(const char* text);
    // The same for `length` characters of `text`, which need no terminator.
    int Write(const char* text, size_t length);
    // printf-style; the number of characters formatted, or -1 on failure.
    int Printf(const char* format, ...) ZOV_PRINTF(2, 3);
    // Writes what is buffered to the file; false when that or an earlier
    // write failed.
    bool Flush();
    // Flushes and closes; false when a write (or the close itself) failed.
    // Closing twice returns the first result.
    virtual bool Close();

private:
    int ReadByte();
    int ReadChar();
    void WriteBytes(const char* text, size_t length);

    std::unique_ptr<BinaryFile> file_;
    std::string buffer_;  // read: bytes not yet delivered; write: room, the first writeUsed_ bytes not yet written
    size_t readAt_ = 0;
    size_t writeUsed_ = 0;
    bool writing_ = false;
    bool atEnd_ = false;     // the binary file has no more bytes
    bool sawCtrlZ_ = false;  // text mode's end of file
    bool failed_ = false;
    bool closed_ = false;
    bool closeResult_ = true;
};

// A file written in place of another: the bytes go to a temporary file in
// the destination's folder, which replaces the destination only at Commit.
// Until then, and whenever anything fails, the destination stays as it was.
class AtomicFile : public BinaryFile {
public:
    ~AtomicFile() override;  // Discard() unless committed

    // Writes, seeks, size and sync go to the temporary file; reads fail.
    bool Read(void* buffer, size_t count, size_t* bytesRead) override;
    bool Write(const void* data, size_t count) override;
    bool Seek(uint64_t offset) override;
    bool Size(uint64_t* size) override;
    bool Sync() override;
    // Syncs and closes the temporary file without replacing anything;
    // Commit still can, when this succeeded.
    bool Close() override;

    // Syncs and closes the temporary file, renames it over the destination
    // (creating it when missing) and syncs the destination's folder, so
    // that after a power cut the destination holds either its old bytes or
    // exactly what was written. True when all of it succeeded. False when a
    // write, the sync, the close or the rename failed: the temporary file
    // is then removed and the destination left as it was; or when only the
    // folder's sync failed: the new file is then in place but may not
    // survive a power cut. Nothing can be written after Commit; committing
    // twice returns the first result.
    bool Commit();
    // Closes and removes the temporary file; the destination stays as it was.
    void Discard();

private:
    friend class FileSystem;
    AtomicFile(class FileSystem* files, std::string destination, std::string temporary,
               std::unique_ptr<BinaryFile> file);

    FileSystem* files_;
    std::string destination_;
    std::string temporary_;
    std::unique_ptr<BinaryFile> file_;
    bool failed_ = false;
    bool closed_ = false;
    bool done_ = false;
    bool committed_ = false;
};

// A text file written in place of another, as AtomicFile.
class AtomicTextFile : public TextFile {
public:
    ~AtomicTextFile() override;  // discards unless committed

    // Flushes, closes and renames over the destination; false (temporary
    // file removed, destination as it was) when anything failed.
    bool Commit();
private:
    friend class FileSystem;
    explicit AtomicTextFile(std::unique_ptr<AtomicFile> file);

    AtomicFile* atomic_;  // the TextFile's file
};

// Held while it exists: an exclusive lock on a path. Released at
// destruction, or by the system when the process ends.
class FileLock {
public:
    virtual ~FileLock() = default;

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

protected:
    FileLock() = default;
};

enum class LockWait {
    kWait,    // wait until the lock is free
    kNoWait,  // fail at once when another holder has it
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The host-form path as this file layer names it.
    virtual std::string MapPath(const char* hostPath) = 0;
    // True when hostPath names a regular file (not a folder).
    virtual bool FileExists(const char* hostPath) = 0;
    // True when hostPath names a folder.
    virtual bool FolderExists(const char* hostPath) = 0;

    // Opens hostPath in `mode`, exclusively. Null when the file is missing
    // (modes 0 and 1), its folder is missing, it is held open elsewhere, or
    // it cannot be opened for another reason; then nothing was created or
    // emptied.
    virtual std::unique_ptr<BinaryFile> Open(const char* hostPath, OpenMode mode) = 0;
    // Opens hostPath shared, for reading an existing file or for writing an
    // emptied or new one; null when it cannot be opened (missing, folder
    // missing, held open exclusively).
    virtual std::unique_ptr<BinaryFile> OpenShared(const char* hostPath, TextMode mode) = 0;
    // OpenShared as a text file.
    std::unique_ptr<TextFile> OpenText(const char* hostPath, TextMode mode);

    // Creates a new, empty file with a unique name in the folder of
    // `destination` (which need not exist) and opens it exclusively for
    // writing; sets *temporaryPath to its host-form path. Null when it cannot
    // be created. The caller renames or removes it.
    virtual std::unique_ptr<BinaryFile> CreateTemporary(const char* destination,
                                                        std::string* temporaryPath) = 0;
    // The file a replace of hostPath writes: where a symbolic link at
    // hostPath leads (followed to its end), so that the link stays and its
    // target is replaced in the target's own folder; hostPath itself when
    // it is no link (and in file layers without links).
    virtual std::string ReplacedPath(const char* hostPath);
    // Writing in place of hostPath (ReplacedPath), atomically (AtomicFile);
    // null when the temporary file cannot be created.
    std::unique_ptr<AtomicFile> OpenAtomic(const char* hostPath);
    std::unique_ptr<AtomicTextFile> OpenAtomicText(const char* hostPath);

    // Renames the file `from` to `to` in one step. With replaceExisting a
    // file at `to` is replaced; without, an existing `to` makes it fail.
    // False, with nothing changed, when `from` is missing, either file is
    // held open, or the rename fails.
    virtual bool Rename(const char* from, const char* to, bool replaceExisting) = 0;
    // Copies the whole file `source` to `destination`. With failIfExists an
    // existing destination makes it fail; otherwise it is replaced. The
    // destination changes only when the complete copy is in place (a copy in
    // a temporary file, synced and renamed over it, and the folder synced,
    // as AtomicFile::Commit does); on failure it stays as it was and no
    // temporary file remains.
    virtual bool CopyFile(const char* source, const char* destination, bool failIfExists) = 0;
    // Removes the file. False when there was none, or it is held open, or it
    // could not be removed.
    virtual bool RemoveFile(const char* hostPath) = 0;
    // Creates the folder and every missing folder above it, each synced
    // into its parent. True when it exists as a folder afterwards and every
    // folder made was synced.
    virtual bool CreateFolder(const char* hostPath) = 0;
    // The names of the files (not folders) directly in the folder, sorted
    // bytewise; false when it is not a folder or cannot be listed.
    virtual bool ListFolder(const char* hostPath, std::vector<std::string>* names) = 0;
    // Puts the folder's names as they are now (files created, renamed in or
    // out, removed) on the disk, so that a power cut from now on keeps
    // them; false when that failed or it is no folder.
    virtual bool SyncFolder(const char* hostPath) = 0;

    // True when hostPath is a temporary file (IsTemporaryFileName) that no
    // running process is writing any more: one that a killed run or a power
    // cut left behind.
    virtual bool IsLeftover(const char* hostPath) = 0;

    // The last step of every atomic replace: renames the complete, synced
    // temporary file over `destination` (Rename) and syncs the
    // destination's folder. False when the rename failed (nothing changed)
    // or the folder's sync did (the new file is in place).
    bool ReplaceWithTemporary(const char* temporary, const char* destination, bool replaceExisting);

    // Takes the exclusive lock of hostPath, a lock file: created empty when
    // missing and left in place afterwards. Every other LockFile of the same
    // path, in this process or another, waits or fails until the lock is
    // released. Null when the lock file cannot be created or opened, or
    // with kNoWait when another holder has the lock.
    virtual std::unique_ptr<FileLock> LockFile(const char* hostPath, LockWait wait) = 0;

protected:
    // CopyFile for file layers without a copy of their own: the source
    // opened shared, read into a temporary file beside the destination,
    // which is then renamed over it. Every step goes through this object.
    bool CopyThroughTemporary(const char* source, const char* destination, bool failIfExists);
};

// Removes the temporary files in `folder` that are leftovers (IsLeftover)
// and gives their names; meant for a run that holds the folder's lock.
std::vector<std::string> RemoveLeftovers(FileSystem& files, const char* folder);

// The build's file layer on the disk; never null.
FileSystem* DefaultFileSystem();

// The whole file, opened shared; false when it cannot be opened or read.
bool ReadWholeFile(FileSystem& files, const char* hostPath, std::string* bytes);
// Replaces (or creates) the file with exactly `bytes`, atomically.
bool ReplaceWholeFile(FileSystem& files, const char* hostPath, const std::string& bytes);

// The folder part of a host-form path, without its last separator ("" for
// a bare file name: the current folder).
std::string FolderOf(const char* hostPath);

// For file layers: the path of a temporary file beside `destination`, in
// the same folder and in the same path form, named from the process and a
// sequence number ("~<process>-<sequence>.tmp", both hexadecimal).
std::string TemporaryPathBeside(const char* destination, unsigned long process,
                                unsigned long sequence);
// True for a file name (no folder) of that form: a file a run is writing.
bool IsTemporaryFileName(const std::string& name);
// The process number in such a name; false for a name of another form.
bool TemporaryFileProcess(const std::string& name, unsigned long* process);

// True when Windows opens a device instead of a file for `name` (a file
// name without folder): CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9
// and LPT1 to LPT9, in any case, whatever follows the first '.' and with
// trailing spaces before it ignored.
bool IsWindowsDeviceName(const std::string& name);

}  // namespace zov
