#pragma once
// Whole-file reading and safe writing (a complete new file, then a rename).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The bytes of a whole file, held in a buffer that is not zero-filled before the read fills it
// (the readers of large levels would otherwise clear every byte once more before reading it).
class CFileBytes {
public:
    CFileBytes() = default;
    CFileBytes(std::unique_ptr<std::uint8_t[]> data, std::size_t size)
        : m_data(std::move(data)), m_size(size)
    {}

    const std::uint8_t* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    const std::uint8_t* begin() const { return m_data.get(); }
    const std::uint8_t* end() const { return m_data.get() + m_size; }
    operator std::span<const std::uint8_t>() const { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_size = 0;
};

// Reads a whole regular file; throws CFileException when it cannot be opened or read, or when
// path names a folder or anything else that is not a regular file. The bytes are those that were
// there when the read ended: a file that grows or shrinks meanwhile gives what the reads returned.
CFileBytes ReadFileBuffer(const std::filesystem::path& path);
// ReadFileBuffer into a vector.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

// The bytes of a whole regular file for reading, mapped into memory where the system allows it
// (no copy of them is made: a large level is read from the system's own pages), else read as
// ReadFileBuffer reads them. The bytes are those of the file's size when it was opened. A file that
// another program cuts short while it is mapped reads as zeros from the cut on instead of ending
// this program, and Changed() tells: what was read from it then counts for nothing. Throws
// CFileException as ReadFileBuffer does.
class CMappedFile {
public:
    explicit CMappedFile(const std::filesystem::path& path);
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    // Maps every page of the file at once, for a reader that goes over all of it: a fault for
    // each few pages costs it more.
    void MapEveryPage() const;
    // Whether the file was cut short while it was mapped.
    bool Changed() const;
    // Throws CFileException ("Cannot read "<path>": the file changed while it was read.") when
    // Changed().
    void ThrowIfChanged() const;

private:
    std::filesystem::path m_path;
    std::span<const std::uint8_t> m_bytes;
    void* m_map = nullptr;   // the mapping, when the bytes are mapped
    std::size_t m_size = 0;  // its length
    int m_slot = -1;         // its entry among the mappings the bus-error handler knows
    CFileBytes m_read;       // the bytes, when they were read instead
};
// The identity of a file as the file system holds it: its device and inode, its size and the
// time its bytes last changed. A file whose stamp is the one taken earlier is that same file,
// unchanged since.
struct CFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const CFileStamp&) const = default;
};
// The stamp of what has the name path (a symbolic link itself, not what it leads to); nullopt
// when nothing has it.
std::optional<CFileStamp> FileStampOf(const std::filesystem::path& path);

// Writes data to path so that the file there holds either its old bytes or all of the new ones,
// whenever the write stops: the bytes go into a new file in the same folder, which replaces the
// old one by a rename once it is complete and synced. On Linux that file has no name while it is
// written (O_TMPFILE): a save that is killed leaves nothing behind; it takes a short hidden
// temporary name only for the moment between being complete and the rename. Where the file
// system has no unnamed files, it has that name from the start and a failed write removes it.
// Throws CFileException on failure; returns the stamp of the file written.
//
// A path that is a symbolic link writes the file it leads to (the link stays), and a file that is
// replaced keeps its permission bits (and, where the system allows it, its owner and group); a
// new file gets the usual permissions of the process (0666 less the umask). What is not a regular
// file is never replaced: a folder ("Cannot write "<path>": it is a folder, not a file."), a named
// pipe, a socket or a device ("Cannot write "<path>": it is not a regular file."). A file that the
// process may not write (the write access check below says so) or that has no write permission
// bit at all (which the super user could write all the same) is read-only: it is not replaced,
// and the message says so ("Cannot write "<path>": the file is read-only."). The temporary file
// has a short hidden name of its own, so that any name the file system allows can be written.
CFileStamp WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> data);
// WriteFileAtomic for a name that nothing has: the complete file takes the name only while it is
// free, and nothing at that name (a file, a link, a folder, anything) is ever replaced or
// followed. Nullopt, with nothing written, when the name is taken.
std::optional<CFileStamp> WriteNewFileAtomic(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> data);

// Where a streamed write's bytes go, block by block, in order. Write throws CFileException when
// the file cannot take them.
class CFileSink {
public:
    virtual ~CFileSink() = default;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};
// The maker of a streamed file's bytes: hands them to the sink in order. The write may call it
// more than once (a file system without unnamed files is found out only once one is complete),
// and each call must hand the same bytes. What it throws ends the write as a failed one: the old
// file stays and nothing is left behind.
using CFileWriter = std::function<void(CFileSink&)>;
// WriteFileAtomic and WriteNewFileAtomic with the bytes handed over by writer as it makes them,
// so that a large file needs no image of itself in memory; the same checks, refusals, rename,
// sync and stamp.
CFileStamp WriteFileStreamed(const std::filesystem::path& path, const CFileWriter& writer);
std::optional<CFileStamp> WriteNewFileStreamed(const std::filesystem::path& path,
                                               const CFileWriter& writer);

// Whether the process may write the existing file at path: by default access(2) with W_OK (the
// file's permissions for the user, as the system decides them).
using CWriteAccessCheck = bool (*)(const std::filesystem::path& path);
// Puts check in the place of the default (null restores it) and returns the one it replaces; for
// tests that play a user whom a file's permissions shut out.
CWriteAccessCheck SetWriteAccessCheck(CWriteAccessCheck check);

// Whether the writes may use unnamed files where the file system has them (the default); false
// makes them write as on a file system without them. Returns the previous setting; for tests.
bool SetUnnamedTemporaryFiles(bool allowed);
