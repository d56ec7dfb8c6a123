/*
 * Reads, edits and writes game archives: a 16-byte header (magic, version, directory offset, entry
 * count), then one fixed record per entry (offset, size, NUL-ended path), then the entries' data.
 * One directory parser serves both a memory image and a file through a ReadAt callback, so both
 * get the same bounds checks. In memory an archive keeps its directory and m_data, which holds
 * each entry's bytes at the same index. Add and Remove change both vectors together, and Pack then
 * lays the data out in directory order right after the records. GetBytes serializes that layout,
 * and Save, WriteArchive and RewriteArchive load, change and write whole files.
 */
#include "resources/GobArchive.h"

#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "framework/StringUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every archive begins with these four bytes; ReadDirectory compares them and GetBytes writes
// them.
constexpr std::uint8_t kMagic[4] = {'G', 'O', 'B', ' '};
// Offsets and sizes are 32-bit words, so no position in an archive may pass this; reading, loading
// and adding each check against it.
constexpr std::uint64_t kMaxArchiveSize = std::numeric_limits<std::uint32_t>::max();

// Little-endian read: bytes 01 02 00 00 give 0x201, which is 513.
std::uint32_t GetWord(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::size_t CountBackslashes(std::string_view path)
{
    // This is the path's folder depth: "MAT\\A.MAT" has one backslash.
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\'));
}

// Index of the last backslash, 0 when there is none.
std::size_t LastBackslash(std::string_view path)
{
    const std::size_t at = path.rfind('\\');
    // With no folder the prefix InsertionIndex compares is empty, so a root path's prefix equals
    // every entry's.
    return at == std::string_view::npos ? 0 : at;
}

// <0, 0, >0 comparing bytes as unsigned values, letter case counting.
int CompareBytes(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    // memcmp is skipped for zero bytes, where an empty view's data() may be null.
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0)
        return c;
    // With a shared prefix the shorter sorts first: "MAT" comes before "MATS".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

[[noreturn]] void NotAnArchive(const std::string& fileName, const std::string& why)
{
    // Every format failure throws badFormat with the file's name and never returns.
    throw CArchiveException(CArchiveException::badFormat,
                            "\"" + fileName + "\" is not a game archive: " + why);
}

// The archive's end when its entries are packed: header, directory, then every entry's data.
std::uint64_t PackedSize(std::size_t count, std::uint64_t dataBytes)
{
    // Computed in 64 bits, so a count near 2^32 times the record size is compared whole.
    // PackedSize(count, 0) is where the data begins.
    return CGobArchive::kHeaderSize + std::uint64_t{CGobArchive::kRecordSize} * count + dataBytes;
}

// A file opened for reading; closed when it goes out of scope.
struct CReadOnlyFd {
    int fd = -1;
    ~CReadOnlyFd()
    {
        // The fd stays -1 when open failed, so only an opened file is closed.
        if (fd >= 0)
            ::close(fd);
    }
};

std::string ErrnoText()
{
    return std::strerror(errno);
}

}  // namespace

// --- The format ---

std::vector<std::uint8_t> CGobArchive::EmptyArchiveBytes()
{
    // An archive with no entries serialized: the header alone, with a count of zero.
    return CGobArchive().GetBytes();
}

CGobDirectory CGobArchive::ReadDirectory(const ReadAt& readAt, std::uint64_t fileSize,
                                         const std::string& fileName)
{
    // The checks run in order: header length, magic, directory inside the file, directory under 4
    // GB, each path ended, and each entry's data inside the file. readAt must fill its whole
    // buffer or throw.
    if (fileSize < kHeaderSize)
        NotAnArchive(fileName, "it is shorter than the 16-byte header.");
    std::uint8_t header[kHeaderSize];
    readAt(0, header);
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        NotAnArchive(fileName, "it does not begin with \"GOB \".");

    CGobDirectory directory;
    directory.m_version = GetWord(header + 4);
    directory.m_directoryOffset = GetWord(header + 8);
    const std::uint32_t count = GetWord(header + 12);
    // This is the end of the records. A 64-bit value keeps a huge count from wrapping before it is
    // compared with the file size.
    const std::uint64_t directoryEnd = PackedSize(count, 0);
    if (directoryEnd > fileSize)
        NotAnArchive(fileName, "its directory of " + std::to_string(count) +
                                   " entries runs past the end of the file.");
    // fileSize may exceed 4 GB, so a directory that fits the file can still overflow 32-bit
    // offsets.
    if (directoryEnd > kMaxArchiveSize)
        NotAnArchive(fileName, "its directory of " + std::to_string(count) +
                                   " entries is larger than 32-bit offsets reach.");

    // The directory lies inside the file, so its size is bounded by what is really there.
    std::vector<std::uint8_t> records(directoryEnd - kHeaderSize);
    // A zero count gives no records, and readAt is never asked for an empty range.
    if (!records.empty())
        readAt(kHeaderSize, records);
    directory.m_entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* record = records.data() + std::size_t{kRecordSize} * i;
        // The path field follows the offset and size words at record bytes 0 and 4.
        const auto* pathField = reinterpret_cast<const char*>(record + 8);
        // A field with no NUL is refused rather than read past its record.
        const void* nul = std::memchr(pathField, '\0', kPathFieldSize);
        if (!nul)
            NotAnArchive(fileName,
                         "the path of entry " + std::to_string(i + 1) + " has no terminating NUL.");
        CGobEntry entry;
        entry.m_path.assign(pathField, static_cast<const char*>(nul));
        entry.m_offset = GetWord(record);
        entry.m_size = GetWord(record + 4);
        // The sum is taken in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap in 32 bits and
        // look inside the file.
        if (std::uint64_t{entry.m_offset} + entry.m_size > fileSize)
            NotAnArchive(fileName, "the data of entry " + std::to_string(i + 1) + " (\"" +
                                       entry.m_path + "\") run past the end of the file.");
        directory.m_entries.push_back(std::move(entry));
    }
    return directory;
}

CGobDirectory CGobArchive::ReadDirectory(std::span<const std::uint8_t> image,
                                         const std::string& fileName)
{
    // The parser only asks for ranges it has already checked against image.size(), so memcpy stays
    // inside the image.
    const ReadAt readAt = [image](std::uint64_t offset, std::span<std::uint8_t> buffer) {
        std::memcpy(buffer.data(), image.data() + offset, buffer.size());
    };
    return ReadDirectory(readAt, image.size(), fileName);
}

CGobDirectory CGobArchive::ReadDirectory(const std::filesystem::path& file)
{
    CReadOnlyFd f;
    // Only the header and the records are read, through pread; the entries' data is never loaded.
    f.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0)
        throw CFileException("Cannot open \"" + file.string() + "\": " + ErrnoText() + ".");
    struct stat st {};
    // Only regular files are read, since st_size gives the length that ReadDirectory checks
    // offsets against.
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw CFileException("Cannot read \"" + file.string() + "\": not a regular file.");
    const ReadAt readAt = [&f, &file](std::uint64_t offset, std::span<std::uint8_t> buffer) {
        std::size_t done = 0;
        while (done < buffer.size()) {
            // pread may return fewer bytes than asked, so the loop goes on from done. EINTR
            // retries, and end of file or an error throws.
            const ssize_t n = ::pread(f.fd, buffer.data() + done, buffer.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw CFileException("Cannot read \"" + file.string() + "\".");
            done += static_cast<std::size_t>(n);
        }
    };
    return ReadDirectory(readAt, static_cast<std::uint64_t>(st.st_size), file.filename().string());
}

std::size_t CGobArchive::InsertionIndex(const std::vector<CGobEntry>& entries,
                                        std::string_view path)
{
    // The result is the index before the first entry the new path sorts ahead of, or the end when
    // it sorts after all. The loop starts at 1, so index 0 is never returned. Example: for entries
    // ["A.TXT", "MAT\\X.MAT"], "B.TXT" has depth 0 and "MAT\\X.MAT" has depth 1, so the new path
    // goes in at 1.
    const std::size_t n = CountBackslashes(path);
    const std::size_t b = LastBackslash(path);
    for (std::size_t j = 1; j < entries.size(); ++j) {
        const std::string_view e = entries[j].m_path;
        const std::size_t ne = CountBackslashes(e);
        const std::size_t m = std::min(b, LastBackslash(e));
        // Only the folder prefix up to the nearer last backslash is compared: for "MAT\\A.MAT"
        // against "MAT\\X.MAT" both prefixes are "MAT" and equal, and the whole paths then place
        // it first.
        const int prefix = CompareBytes(path.substr(0, m), e.substr(0, m));
        if (prefix < 0)
            return j;
        if (prefix == 0 && n < ne)
            return j;
        if (n <= ne && CompareBytes(path, e) <= 0)
            return j;
    }
    return entries.size();
}

std::vector<CGobFolderItem> CGobArchive::BuildFolderTree(const CGobDirectory& directory,
                                                         const std::filesystem::path& archivePath)
{
    std::vector<CGobFolderItem> items;
    // Item 0 stands for the archive itself with parent -1 and depth 0. Top-level folders hang
    // under it.
    items.push_back({-1, archivePath.filename().string(), archivePath.string(), kHeaderSize, 0});
    // Each folder is one item, found by its path whatever the order of the entries and the letter
    // case of their folder names (the game does not tell "MAT" from "mat"): a folder whose entries
    // stand apart, or around a sub-folder's, is still shown once, under its own parent.
    std::map<std::string, int> folderItems;  // lower-case folder path -> item
    std::set<int> withEntry;                 // folders whose item names one of their own entries
    for (std::size_t i = 0; i < directory.m_entries.size(); ++i) {
        const std::string& path = directory.m_entries[i].m_path;
        // The item points at the entry's directory record, not its data: entry 2 sits at
        // kHeaderSize + 2 * kRecordSize.
        const auto position = static_cast<std::uint32_t>(kHeaderSize + kRecordSize * i);
        const std::size_t last = path.rfind('\\');
        // Entries at the root make no folder item.
        if (last == std::string::npos)
            continue;
        int parent = 0;
        // One pass per backslash up to the last, one per folder level: "A\\B\\c.x" visits "A",
        // then "A\\B".
        for (std::size_t cut = path.find('\\'); cut != std::string::npos && cut <= last;
             cut = path.find('\\', cut + 1)) {
            const std::string folder = path.substr(0, cut);
            const bool own = cut == last;  // the entry's own folder, not one above it
            const auto [at, added] =
                folderItems.try_emplace(ToLowerAscii(folder), static_cast<int>(items.size()));
            if (added) {
                const std::size_t nameAt = folder.rfind('\\');
                const std::string label =
                    nameAt == std::string::npos ? folder : folder.substr(nameAt + 1);
                // Depth counts the folder's own levels: "A" is 1 and "A\\B" is 2.
                const auto depth = static_cast<std::uint32_t>(CountBackslashes(folder) + 1);
                // A folder made for its own entry takes that entry's path. A folder made only as
                // an ancestor takes its path with a backslash and the deeper entry's position
                // until an entry of its own replaces them.
                items.push_back({parent, label, own ? path : folder + '\\', position, depth});
            }
            // A folder first met above a deeper entry takes the first entry of its own when one
            // comes.
            if (own && withEntry.insert(at->second).second) {
                CGobFolderItem& item = items[static_cast<std::size_t>(at->second)];
                item.m_path = path;
                item.m_offset = position;
            }
            // The next, deeper folder hangs under this one.
            parent = at->second;
        }
    }
    return items;
}

void CGobArchive::CheckEntryPath(std::string_view path)
{
    // One byte of the field must stay free for the NUL that ReadDirectory requires, so a path may
    // have at most kPathFieldSize - 1 characters.
    if (path.size() >= kPathFieldSize)
        throw CArchiveException(CArchiveException::badFormat,
                                "\"" + std::string(path) +
                                    "\" cannot be stored in a game archive: a path must be "
                                    "shorter than 128 characters.");
    // An embedded NUL would cut the path short when it is read back.
    if (path.find('\0') != std::string_view::npos)
        throw CArchiveException(CArchiveException::badFormat,
                                "A path that holds a NUL character cannot be stored in a game "
                                "archive.");
}

// --- The archive in memory ---

CGobArchive CGobArchive::FromBytes(std::span<const std::uint8_t> image, const std::string& fileName)
{
    CGobArchive archive;
    archive.m_directory = ReadDirectory(image, fileName);
    // The sum is taken in 64 bits, with each entry counted on its own even where entries share
    // data.
    std::uint64_t dataBytes = 0;
    for (const CGobEntry& entry : archive.m_directory.m_entries)
        dataBytes += entry.m_size;
    // Entries may share data in a file written by another tool; packed apart they must still fit
    // 32-bit offsets, which also bounds what is copied here.
    if (PackedSize(archive.m_directory.m_entries.size(), dataBytes) > kMaxArchiveSize)
        throw CArchiveException(CArchiveException::badFormat,
                                "\"" + fileName +
                                    "\" cannot be rewritten: its entries hold more than 4 GB.");
    archive.m_data.reserve(archive.m_directory.m_entries.size());
    for (const CGobEntry& entry : archive.m_directory.m_entries) {
        // ReadDirectory has already checked offset plus size against the image, so these ranges
        // are in bounds.
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(entry.m_offset);
        archive.m_data.emplace_back(first, first + static_cast<std::ptrdiff_t>(entry.m_size));
    }
    // Pack rewrites the offsets to the layout GetBytes will write, not the source file's.
    archive.Pack();
    return archive;
}

CGobArchive CGobArchive::Load(const std::filesystem::path& file)
{
    // The whole file is read into memory, unlike ReadDirectory(path).
    return FromBytes(ReadFileBytes(file), file.filename().string());
}

std::vector<std::uint8_t> CGobArchive::GetBytes() const
{
    const std::vector<CGobEntry>& entries = m_directory.m_entries;
    // Pack's offsets have to match this layout: records in order, then m_data[i] for entries[i].
    // The directory offset word is written back as it was read.
    std::size_t total = kHeaderSize + kRecordSize * entries.size();
    for (const std::vector<std::uint8_t>& data : m_data)
        total += data.size();
    // Filled through a cursor into a buffer of the final size.
    std::vector<std::uint8_t> out(total, 0);
    std::size_t at = 0;
    const auto put = [&out, &at](const void* bytes, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        // out already has its final size, so each put copies into place at the cursor.
        std::copy(p, p + size, out.begin() + static_cast<std::ptrdiff_t>(at));
        at += size;
    };
    const auto putWord = [&put](std::uint32_t value) {
        const std::uint8_t b[4] = {
            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        put(b, sizeof b);
    };
    put(kMagic, sizeof kMagic);
    putWord(m_directory.m_version);
    putWord(m_directory.m_directoryOffset);
    putWord(static_cast<std::uint32_t>(entries.size()));
    for (const CGobEntry& entry : entries) {
        putWord(entry.m_offset);
        putWord(entry.m_size);
        put(entry.m_path.data(), entry.m_path.size());
        // The skipped bytes keep the zeros out was made with, so every path ends with a NUL.
        at += kPathFieldSize - entry.m_path.size();  // the rest of the path field stays zero
    }
    for (const std::vector<std::uint8_t>& data : m_data)
        put(data.data(), data.size());
    return out;
}

void CGobArchive::Save(const std::filesystem::path& file) const
{
    WriteFileAtomic(file, GetBytes());
}

std::size_t CGobArchive::Add(const std::string& path, std::span<const std::uint8_t> data)
{
    // An existing entry of the same path is not looked for; the new one is added beside it.
    CheckEntryPath(path);
    std::vector<CGobEntry>& entries = m_directory.m_entries;
    // Pack keeps the last entry's data at the end, so end is the current file size; an empty
    // archive ends at kHeaderSize.
    const std::uint64_t end = entries.empty()
                                  ? kHeaderSize
                                  : std::uint64_t{entries.back().m_offset} + entries.back().m_size;
    // The new record shifts every data offset by one record, and that record is counted along with
    // the new data.
    if (end + kRecordSize + data.size() > kMaxArchiveSize)
        throw CArchiveException(CArchiveException::badFormat,
                                "\"" + path +
                                    "\" cannot be added: a game archive holds at most "
                                    "4 GB.");
    const std::size_t j = InsertionIndex(entries, path);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(j),
                   CGobEntry{path, 0, static_cast<std::uint32_t>(data.size())});
    m_data.emplace(m_data.begin() + static_cast<std::ptrdiff_t>(j), data.begin(), data.end());
    Pack();
    return j;
}

bool CGobArchive::Remove(std::string_view path)
{
    std::vector<CGobEntry>& entries = m_directory.m_entries;
    // The match is exact and letter case counts. When no entry matches, false is returned and
    // nothing changes.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [path](const CGobEntry& e) { return e.m_path == path; });
    if (it == entries.end())
        return false;
    const auto index = it - entries.begin();
    entries.erase(it);
    // The same index in m_data keeps the two vectors paired.
    m_data.erase(m_data.begin() + index);
    Pack();
    return true;
}

void CGobArchive::Pack()
{
    std::vector<CGobEntry>& entries = m_directory.m_entries;
    // Add and FromBytes have checked that the packed archive fits 32-bit offsets.
    auto offset = static_cast<std::uint32_t>(PackedSize(entries.size(), 0));
    for (CGobEntry& entry : entries) {
        entry.m_offset = offset;
        offset += entry.m_size;
    }
}

// --- Operations on an archive file ---

void CGobArchive::CreateEmptyArchive(const std::filesystem::path& file)
{
    WriteFileAtomic(file, EmptyArchiveBytes());
}

void CGobArchive::WriteArchive(const std::filesystem::path& file, const std::string& entryPath,
                               std::span<const std::uint8_t> data)
{
    // The path is checked before the load, so a bad path fails without reading the archive.
    CheckEntryPath(entryPath);
    CGobArchive archive = Load(file);
    archive.Add(entryPath, data);
    archive.Save(file);
}

bool CGobArchive::RewriteArchive(const std::filesystem::path& file, std::string_view entryPath)
{
    CGobArchive archive = Load(file);
    // When no entry has that path, false is returned and the file is left unwritten.
    if (!archive.Remove(entryPath))
        return false;
    archive.Save(file);
    return true;
}
