#include "framework/FileIO.h"

#include "framework/CFormat.h"
#include "framework/Exceptions.h"
#include "framework/StringUtil.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string ErrnoText()
{
    return std::strerror(errno);
}

// Closes a descriptor when it goes out of scope.
struct CFd {
    int fd = -1;
    ~CFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file that a write to path changes: path itself, or the end of the chain of symbolic links
// that starts there (a relative link is taken from the folder of the link).
std::filesystem::path LinkTarget(const std::filesystem::path& path)
{
    std::filesystem::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(p, error);
        if (error)
            throw CFileException("Cannot write " + Quoted(path.string()) + ": " + error.message() +
                                 ".");
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    throw CFileException("Cannot write " + Quoted(path.string()) + ": too many symbolic links.");
}

CFileStamp StampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec};
}

bool MayWriteByAccess(const std::filesystem::path& path)
{
    // Only a denial is an answer: a file gone meanwhile is the write's own business.
    return ::access(path.c_str(), W_OK) == 0 ||
           (errno != EACCES && errno != EPERM && errno != EROFS);
}

std::atomic<CWriteAccessCheck> g_writeAccessCheck{&MayWriteByAccess};

// Whether the existing regular file (of status st) may not be replaced: no write permission bit
// at all, or none that lets this process write it.
bool IsReadOnly(const std::filesystem::path& file, const struct stat& st)
{
    return (st.st_mode & 0222) == 0 || !g_writeAccessCheck.load()(file);
}

std::atomic<bool> g_unnamedFiles{true};

// A short hidden name in folder for a file of its own; random, so that another is tried when one
// is taken.
std::filesystem::path TemporaryName(const std::filesystem::path& folder, std::random_device& random)
{
    return folder / FormatC(".qz%08x.tmp", random());
}

constexpr int kNameAttempts = 100;

// Creates a new file with a short hidden name in folder for writing; its path goes to tmp. The
// name is taken only when no file has it (O_EXCL), else another is tried.
int CreateTemporaryFile(const std::filesystem::path& folder, std::filesystem::path& tmp)
{
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        tmp = TemporaryName(folder, random);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file fd the name target; fails (EEXIST among others) when target is taken.
// Through the process's own link to the descriptor, else by the descriptor itself (which the
// system allows only to some processes).
bool LinkUnnamedFile(int fd, const std::filesystem::path& target)
{
    const std::string self = FormatC("/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    return ::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0;
}

// Renames from to to unless to is taken (EEXIST then); where the file system cannot say so in
// the rename itself, by a second link and the removal of the first.
bool RenameToFreeName(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// Why what has the status st is not a file to read or replace (a folder, a named pipe, a socket,
// a device); null for a regular file.
const char* NotAFile(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return "it is a folder, not a file";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    return nullptr;
}

// Why an existing file at the write's target may not be replaced; empty when it may.
std::string RefusalOf(const std::filesystem::path& file, const struct stat& st)
{
    if (const char* kind = NotAFile(st))
        return kind;
    // The rename would replace a file whatever its permissions say: a read-only one is kept.
    if (IsReadOnly(file, st))
        return "the file is read-only";
    return {};
}

// The sink of a streamed write: each block straight to the file.
class CDescriptorSink : public CFileSink {
public:
    using CFailure = std::function<CFileException(const std::string&)>;
    CDescriptorSink(int fd, CFailure fail) : m_fd(fd), m_fail(std::move(fail)) {}

    void Write(std::span<const std::uint8_t> bytes) override
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw m_fail(ErrnoText());
            }
            done += static_cast<std::size_t>(n);
        }
        m_written += bytes.size();
        // The disk write of what the file holds so far is started, not waited for: the sync at
        // the end then waits for the last blocks only, as the rest was written meanwhile. Its
        // failures are the sync's to report.
        if (m_written - m_started >= kStartWriteBytes) {
            (void)::sync_file_range(m_fd, static_cast<off_t>(m_started),
                                    static_cast<off_t>(m_written - m_started),
                                    SYNC_FILE_RANGE_WRITE);
            m_started = m_written;
        }
    }

private:
    static constexpr std::size_t kStartWriteBytes = std::size_t{4} << 20;
    int m_fd;
    CFailure m_fail;
    std::size_t m_written = 0;  // bytes handed to the file
    std::size_t m_started = 0;  // of which the disk write was started
};

// One write of writer's bytes to path (replacing what is there when replace is set, else only
// into a free name): the file is made unnamed when unnamed is set and the file system allows it,
// else under a temporary name. Nullopt when the name is taken (not replacing); when the unnamed
// file cannot be given a name for a reason of the system's, unnamedFailed is set and nothing is
// left.
std::optional<CFileStamp> WriteOnce(const std::filesystem::path& path,
                                    const std::filesystem::path& file, const struct stat* old,
                                    const CFileWriter& writer, bool replace, bool unnamed,
                                    bool& unnamedFailed)
{
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    CFd f;
    std::filesystem::path tmp;  // the temporary name; empty while the file has none
    if (unnamed) {
        f.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // A file system or a system without unnamed files: one with names.
        if (f.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw CFileException("Cannot create " + Quoted(path.string()) + ": " + ErrnoText() +
                                 ".");
    }
    if (f.fd < 0) {
        f.fd = CreateTemporaryFile(folder, tmp);
        if (f.fd < 0)
            throw CFileException("Cannot create " + Quoted(path.string()) + ": " + ErrnoText() +
                                 ".");
    }
    // A failure from here removes the temporary name, when the file has one.
    const auto dropName = [&] {
        if (!tmp.empty())
            ::unlink(tmp.c_str());
    };
    const auto fail = [&](const std::string& why) {
        dropName();
        return CFileException("Cannot write " + Quoted(path.string()) + ": " + why + ".");
    };

    if (old != nullptr) {
        // Owner and group first (changing them may clear the set-id bits), then the mode. Only
        // the super user may give a file away; otherwise the new file stays the writer's own.
        if (::fchown(f.fd, old->st_uid, old->st_gid) != 0)
            (void)!::fchown(f.fd, static_cast<uid_t>(-1), old->st_gid);
        if (::fchmod(f.fd, old->st_mode & 07777) != 0)
            throw fail(ErrnoText());
    }
    // A failure of the sink or of the writer leaves nothing behind.
    CDescriptorSink sink(f.fd, [&path](const std::string& why) {
        return CFileException("Cannot write " + Quoted(path.string()) + ": " + why + ".");
    });
    try {
        writer(sink);
    } catch (...) {
        dropName();
        throw;
    }
    struct stat st {};
    if (::fsync(f.fd) != 0 || ::fstat(f.fd, &st) != 0)
        throw fail(ErrnoText());
    const CFileStamp stamp = StampOf(st);

    // Closed once it has a name (an unnamed file would go with its descriptor); a failure to
    // close is a failed write.
    const auto closeFile = [&f] {
        const int fd = std::exchange(f.fd, -1);
        return ::close(fd) == 0;
    };

    if (tmp.empty() && !replace) {
        // A new file: the complete file takes the name itself, which fails when it is taken.
        if (!LinkUnnamedFile(f.fd, file)) {
            if (errno != EEXIST)
                unnamedFailed = true;
            return std::nullopt;
        }
        if (!closeFile()) {
            const std::string why = ErrnoText();
            ::unlink(file.c_str());
            throw fail(why);
        }
        return stamp;
    }
    if (tmp.empty()) {
        // A temporary name, which the rename then moves over the old file (a link never
        // replaces a name).
        std::random_device random;
        for (int attempt = 0; attempt < kNameAttempts && tmp.empty(); ++attempt) {
            std::filesystem::path name = TemporaryName(folder, random);
            if (LinkUnnamedFile(f.fd, name))
                tmp = std::move(name);
            else if (errno != EEXIST)
                break;
        }
        if (tmp.empty()) {
            unnamedFailed = true;
            return std::nullopt;
        }
    }
    if (!closeFile())
        throw fail(ErrnoText());
    if (replace) {
        if (std::rename(tmp.c_str(), file.c_str()) != 0)
            throw fail(ErrnoText());
    } else if (!RenameToFreeName(tmp, file)) {
        if (errno != EEXIST)
            throw fail(ErrnoText());
        dropName();
        return std::nullopt;
    }
    return stamp;
}

// WriteFileAtomic (replace set) and WriteNewFileAtomic.
std::optional<CFileStamp> WriteFile(const std::filesystem::path& path, const CFileWriter& data,
                                    bool replace)
{
    std::filesystem::path file = path;
    struct stat old {};
    bool replacing = false;
    if (replace) {
        file = LinkTarget(path);
        if (::stat(file.c_str(), &old) == 0) {
            if (const std::string refusal = RefusalOf(file, old); !refusal.empty())
                throw CFileException("Cannot write " + Quoted(path.string()) + ": " + refusal +
                                     ".");
            replacing = true;
        }
    } else if (::lstat(path.c_str(), &old) == 0) {
        return std::nullopt;
    }

    bool unnamedFailed = false;
    if (g_unnamedFiles.load()) {
        std::optional<CFileStamp> stamp =
            WriteOnce(path, file, replacing ? &old : nullptr, data, replace, true, unnamedFailed);
        if (!unnamedFailed)
            return stamp;
    }
    return WriteOnce(path, file, replacing ? &old : nullptr, data, replace, false, unnamedFailed);
}

}  // namespace

CWriteAccessCheck SetWriteAccessCheck(CWriteAccessCheck check)
{
    return g_writeAccessCheck.exchange(check != nullptr ? check : &MayWriteByAccess);
}

namespace {

// Opens a regular file for reading and gives its status; throws CFileException when it cannot be
// opened or is no regular file.
void OpenForReading(const std::filesystem::path& path, CFd& f, struct stat& st)
{
    // Without blocking: opening a named pipe must not wait for a writer before it is refused.
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (f.fd < 0)
        throw CFileException("Cannot open " + Quoted(path.string()) + ": " + ErrnoText() + ".");
    if (::fstat(f.fd, &st) != 0)
        throw CFileException("Cannot read " + Quoted(path.string()) + ": " + ErrnoText() + ".");
    if (const char* kind = NotAFile(st))
        throw CFileException("Cannot open " + Quoted(path.string()) + ": " + kind + ".");
}

// Reads the opened file (of status st) to its end.
CFileBytes ReadOpened(const std::filesystem::path& path, const CFd& f, const struct stat& st)
{
    // Read into a buffer of the file's size (plus room to notice growth); a file that grows
    // meanwhile moves to a buffer twice as large, as often as it keeps growing.
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 4096;
    auto data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == capacity) {
            const std::size_t larger = capacity * 2;
            auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(larger);
            std::memcpy(grown.get(), data.get(), used);
            data = std::move(grown);
            capacity = larger;
        }
        const ssize_t n = ::read(f.fd, data.get() + used, capacity - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw CFileException("Cannot read " + Quoted(path.string()) + ": " + ErrnoText() + ".");
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    return CFileBytes(std::move(data), used);
}

// ---- the bus-error handler of mapped files ----
//
// Reading a page of a mapped file past its end raises SIGBUS: so does a file that another program
// cuts short while it is mapped. The handler puts zero pages in place of the mapping from the
// faulting page on and notes it for the mapping, and the reading goes on; a fault outside the
// mappings goes to the handler there was before (the default one ends the program as before). The
// mappings are kept in a fixed table of atomics, which the handler may read at any moment.

constexpr int kMappingSlots = 64;

struct CMappingSlot {
    std::atomic<std::uintptr_t> m_start{0};  // 0 free, 1 taken while being filled in
    std::atomic<std::size_t> m_length{0};
    std::atomic<bool> m_changed{false};
};

CMappingSlot g_mappings[kMappingSlots];
struct sigaction g_previousBusHandler {};
std::uintptr_t g_pageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (CMappingSlot& slot : g_mappings) {
        const std::uintptr_t start = slot.m_start.load(std::memory_order_acquire);
        const std::size_t length = slot.m_length.load(std::memory_order_acquire);
        if (start <= 1 || address < start || address - start >= length)
            continue;
        const std::uintptr_t from = address & ~(g_pageSize - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(from), start + length - from, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            break;
        slot.m_changed.store(true, std::memory_order_release);
        return;
    }
    if ((g_previousBusHandler.sa_flags & SA_SIGINFO) != 0 &&
        g_previousBusHandler.sa_sigaction != nullptr) {
        g_previousBusHandler.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousBusHandler.sa_handler == SIG_DFL || g_previousBusHandler.sa_handler == SIG_IGN) {
        // The faulting access runs again under the default action, which ends the program.
        ::signal(SIGBUS, SIG_DFL);
        return;
    }
    g_previousBusHandler.sa_handler(signal);
}

void InstallBusErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        if (page > 0)
            g_pageSize = static_cast<std::uintptr_t>(page);
        struct sigaction action {};
        action.sa_sigaction = &OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousBusHandler);
    });
}

// Enters a mapping into the table; -1 when the table is full.
int EnterMapping(const void* start, std::size_t length)
{
    for (int i = 0; i < kMappingSlots; ++i) {
        CMappingSlot& slot = g_mappings[i];
        std::uintptr_t free = 0;
        if (!slot.m_start.compare_exchange_strong(free, 1))
            continue;
        slot.m_changed.store(false);
        slot.m_length.store(0);
        slot.m_start.store(reinterpret_cast<std::uintptr_t>(start), std::memory_order_release);
        slot.m_length.store(length, std::memory_order_release);
        return i;
    }
    return -1;
}

void LeaveMapping(int i)
{
    g_mappings[i].m_length.store(0, std::memory_order_release);
    g_mappings[i].m_start.store(0, std::memory_order_release);
}

}  // namespace

CFileBytes ReadFileBuffer(const std::filesystem::path& path)
{
    CFd f;
    struct stat st {};
    OpenForReading(path, f, st);
    return ReadOpened(path, f, st);
}

CMappedFile::CMappedFile(const std::filesystem::path& path) : m_path(path)
{
    CFd f;
    struct stat st {};
    OpenForReading(path, f, st);
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > 0) {
        InstallBusErrorHandler();
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, f.fd, 0);
        if (map != MAP_FAILED) {
            m_slot = EnterMapping(map, size);
            if (m_slot >= 0) {
                m_map = map;
                m_size = size;
                m_bytes = {static_cast<const std::uint8_t*>(map), size};
                return;
            }
            ::munmap(map, size);
        }
    }
    // Nothing to map, or a file or a system that maps no files: read.
    m_read = ReadOpened(path, f, st);
    m_bytes = m_read;
}

CMappedFile::~CMappedFile()
{
    if (m_map == nullptr)
        return;
    LeaveMapping(m_slot);
    ::munmap(m_map, m_size);
}

void CMappedFile::MapEveryPage() const
{
    // A system without the advice, or a file cut short meanwhile, leaves the pages to be mapped
    // as they are read.
    if (m_map != nullptr)
        (void)::madvise(m_map, m_size, MADV_POPULATE_READ);
}

bool CMappedFile::Changed() const
{
    return m_slot >= 0 && g_mappings[m_slot].m_changed.load(std::memory_order_acquire);
}

void CMappedFile::ThrowIfChanged() const
{
    if (Changed())
        throw CFileException("Cannot read " + Quoted(m_path.string()) +
                             ": the file changed while it was read.");
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path)
{
    const CFileBytes bytes = ReadFileBuffer(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<CFileStamp> FileStampOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

namespace {

CFileWriter WriterOf(std::span<const std::uint8_t> data)
{
    return [data](CFileSink& sink) { sink.Write(data); };
}

}  // namespace

CFileStamp WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> data)
{
    return WriteFileStreamed(path, WriterOf(data));
}

std::optional<CFileStamp> WriteNewFileAtomic(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> data)
{
    return WriteNewFileStreamed(path, WriterOf(data));
}

CFileStamp WriteFileStreamed(const std::filesystem::path& path, const CFileWriter& writer)
{
    // Replacing, the write gives a stamp or throws.
    return *WriteFile(path, writer, true);
}

std::optional<CFileStamp> WriteNewFileStreamed(const std::filesystem::path& path,
                                               const CFileWriter& writer)
{
    return WriteFile(path, writer, false);
}

bool SetUnnamedTemporaryFiles(bool allowed)
{
    return g_unnamedFiles.exchange(allowed);
}
