// Whole-file reading refuses what is not a regular file; the safe write goes through symbolic
// links to their file, keeps the permissions of the file it replaces, never replaces what is not
// a regular file, writes a new name only while it is free, and a save killed at any point leaves
// the old file or the new one and nothing else.

#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "support/FileSizeLimit.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

class FileIOTest : public ::testing::Test {
protected:
    static unsigned Mode(const fs::path& path)
    {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    // The message of the CFileException that reading path throws.
    static std::string ReadError(const fs::path& path)
    {
        try {
            ReadFileBytes(path);
        } catch (const CFileException& e) {
            return e.what();
        }
        ADD_FAILURE() << path << " was read";
        return {};
    }

    CTempFolder m_temp{"qz_fileio"};
    const fs::path& m_dir = m_temp.Path();
};

TEST_F(FileIOTest, OnlyARegularFileIsRead)
{
    fs::create_directory(m_dir / "level.qzl");
    const std::string folder = ReadError(m_dir / "level.qzl");
    EXPECT_NE(folder.find("level.qzl\": it is a folder"), std::string::npos) << folder;

    // A named pipe without a writer: refused at once instead of waiting for one.
    ASSERT_EQ(::mkfifo((m_dir / "pipe.qze").c_str(), 0600), 0);
    const std::string pipe = ReadError(m_dir / "pipe.qze");
    EXPECT_NE(pipe.find("pipe.qze\": it is not a regular file"), std::string::npos) << pipe;

    const std::string missing = ReadError(m_dir / "missing.qze");
    EXPECT_NE(missing.find("Cannot open \"" + (m_dir / "missing.qze").string()), std::string::npos)
        << missing;

    // A link to a regular file is read as that file.
    WriteFileAtomic(m_dir / "real.qze", Bytes{1, 2, 3});
    fs::create_symlink("real.qze", m_dir / "link.qze");
    EXPECT_EQ(ReadFileBytes(m_dir / "link.qze"), (Bytes{1, 2, 3}));
}

TEST_F(FileIOTest, WritingThroughALinkWritesItsFileAndKeepsTheLink)
{
    fs::create_directory(m_dir / "store");
    WriteFileAtomic(m_dir / "store" / "level.qze", Bytes{1});
    fs::permissions(m_dir / "store" / "level.qze", fs::perms::owner_read | fs::perms::owner_write);
    // A relative link, and a link to that link from another folder.
    fs::create_symlink("store/level.qze", m_dir / "near.qze");
    fs::create_directory(m_dir / "work");
    fs::create_symlink(m_dir / "near.qze", m_dir / "work" / "far.qze");

    WriteFileAtomic(m_dir / "work" / "far.qze", Bytes{7, 8});
    EXPECT_TRUE(fs::is_symlink(m_dir / "work" / "far.qze"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "near.qze"));
    EXPECT_EQ(ReadFileBytes(m_dir / "store" / "level.qze"), (Bytes{7, 8}));
    EXPECT_EQ(Mode(m_dir / "store" / "level.qze"), 0600u);
    // Nothing is left beside the links or the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "work"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "store"), {}), 1);

    // A link to a file that does not exist yet makes that file.
    fs::create_symlink("store/new.qzl", m_dir / "dangling.qzl");
    WriteFileAtomic(m_dir / "dangling.qzl", Bytes{5});
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling.qzl"));
    EXPECT_EQ(ReadFileBytes(m_dir / "store" / "new.qzl"), Bytes{5});

    // A loop of links is an error, not a hang.
    fs::create_symlink("loop-b", m_dir / "loop-a");
    fs::create_symlink("loop-a", m_dir / "loop-b");
    EXPECT_THROW(WriteFileAtomic(m_dir / "loop-a", Bytes{1}), CFileException);
}

TEST_F(FileIOTest, AReplacedFileKeepsItsPermissionBits)
{
    for (const unsigned mode : {0600u, 0640u, 0755u, 0660u}) {
        SCOPED_TRACE(mode);
        const fs::path file = m_dir / ("mode" + std::to_string(mode) + ".qze");
        WriteFileAtomic(file, Bytes{1});
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        WriteFileAtomic(file, Bytes{2, 3});
        EXPECT_EQ(ReadFileBytes(file), (Bytes{2, 3}));
        EXPECT_EQ(Mode(file), mode);
    }
    // A new file: what the process's umask allows.
    const ::mode_t mask = ::umask(022);
    WriteFileAtomic(m_dir / "fresh.qze", Bytes{1});
    ::umask(mask);
    EXPECT_EQ(Mode(m_dir / "fresh.qze"), 0644u);
}

// Plays a user whom every file's permissions shut out (as another user's file of mode 0644 does).
bool DeniedToEveryFile(const fs::path&)
{
    return false;
}

TEST_F(FileIOTest, AReadOnlyFileIsNotReplaced)
{
    const struct {
        const char* name;
        unsigned mode;
        bool deniedToTheUser;
        bool throughALink;
    } cases[] = {
        {"no write permission bit", 0444, false, false},
        {"none, but executable", 0555, false, false},
        {"no write permission bit, through a link", 0444, false, true},
        {"permissions that shut the user out", 0644, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir / "level.qze";
        WriteFileAtomic(file, Bytes{1, 2});
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        // A time the write would change.
        const ::timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        const fs::path path = c.throughALink ? m_dir / "link.qze" : file;
        if (c.throughALink)
            fs::create_symlink("level.qze", path);

        const CWriteAccessCheck before =
            c.deniedToTheUser ? SetWriteAccessCheck(&DeniedToEveryFile) : nullptr;
        std::string message;
        try {
            WriteFileAtomic(path, Bytes{3});
        } catch (const CFileException& e) {
            message = e.what();
        }
        if (c.deniedToTheUser)
            SetWriteAccessCheck(before);
        EXPECT_EQ(message, "Cannot write \"" + path.string() + "\": the file is read-only.");

        // The file as it was, and nothing else left in the folder.
        EXPECT_EQ(ReadFileBytes(file), (Bytes{1, 2}));
        EXPECT_EQ(Mode(file), c.mode);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), c.throughALink ? 2 : 1);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        fs::remove(file);
        fs::remove(m_dir / "link.qze");
    }
    // A file the user may write is replaced as before.
    const fs::path file = m_dir / "open.qze";
    WriteFileAtomic(file, Bytes{1});
    WriteFileAtomic(file, Bytes{2});
    EXPECT_EQ(ReadFileBytes(file), Bytes{2});
}

TEST_F(FileIOTest, TheLongestNamesAreWritten)
{
    // 244 and 255 bytes: the longest names the file system allows, also with a folder name's
    // worth of bytes less.
    for (const std::size_t length : {244u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path file = m_dir / (std::string(length - 4, 'n') + ".qze");
        WriteFileAtomic(file, Bytes{1});
        WriteFileAtomic(file, Bytes{2, 3});
        EXPECT_EQ(ReadFileBytes(file), (Bytes{2, 3}));
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 1);
        fs::remove(file);
    }
}

TEST_F(FileIOTest, AFileLargerThanItsStatedSizeIsReadWhole)
{
    // The process's detailed map file states a size of 0 and holds tens of kilobytes in every
    // build (about 1 kB per mapping): the read goes on past the size the file stated, over more
    // than one buffer.
    const CFileBytes bytes = ReadFileBuffer("/proc/self/smaps");
    ASSERT_GT(bytes.size(), 8192u);
    EXPECT_EQ(bytes.data()[bytes.size() - 1], '\n');
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("qz_test_framework"), std::string::npos);

    // A file of its stated size, and an empty one.
    const Bytes data(100000, 0x5A);
    WriteFileAtomic(m_dir / "big.qze", data);
    EXPECT_EQ(ReadFileBytes(m_dir / "big.qze"), data);
    WriteFileAtomic(m_dir / "empty.qze", Bytes{});
    EXPECT_EQ(ReadFileBuffer(m_dir / "empty.qze").size(), 0u);
}

// The two ways the safe write takes: an unnamed file where the file system has them, and a named
// temporary file as on file systems without them.
struct Road {
    const char* name;
    bool unnamed;
};
constexpr Road kRoads[] = {{"unnamed file", true}, {"named temporary file", false}};

// Sets the road for the life of the object.
class CRoad {
public:
    explicit CRoad(const Road& road) : m_before(SetUnnamedTemporaryFiles(road.unnamed)) {}
    ~CRoad() { SetUnnamedTemporaryFiles(m_before); }
    CRoad(const CRoad&) = delete;
    CRoad& operator=(const CRoad&) = delete;

private:
    bool m_before;
};

TEST_F(FileIOTest, WhatIsNotARegularFileIsNeverReplaced)
{
    const std::string notAFile = "it is not a regular file.";
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        const CRoad set(road);
        CTempFolder temp("qz_fileio_targets");
        const fs::path& dir = temp.Path();
        ASSERT_EQ(::mkfifo((dir / "pipe.qze").c_str(), 0644), 0);
        const CSocketFile socket(dir / "socket.qze");
        ASSERT_GE(socket.fd, 0);
        const fs::path device = DeviceToSaveOnto(dir, "null.qze");
        fs::create_directory(dir / "folder.qze");
        fs::create_symlink("pipe.qze", dir / "link.qze");

        struct Case {
            fs::path path;
            std::string why;
        };
        std::vector<Case> cases = {
            {dir / "pipe.qze", notAFile},
            {dir / "socket.qze", notAFile},
            {dir / "folder.qze", "it is a folder, not a file."},
            {dir / "link.qze", notAFile},  // a link to the named pipe
        };
        if (!device.empty())
            cases.push_back({device, notAFile});
        const std::vector<std::string> before = NamesIn(dir);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.string());
            struct stat was {};
            ASSERT_EQ(::lstat(c.path.c_str(), &was), 0);
            std::string message;
            try {
                WriteFileAtomic(c.path, Bytes{1, 2, 3});
            } catch (const CFileException& e) {
                message = e.what();
            }
            EXPECT_EQ(message, "Cannot write \"" + c.path.string() + "\": " + c.why);
            // The same thing of the same kind, and nothing new beside it.
            struct stat now {};
            ASSERT_EQ(::lstat(c.path.c_str(), &now), 0);
            EXPECT_EQ(now.st_ino, was.st_ino);
            EXPECT_EQ(now.st_mode, was.st_mode);
            EXPECT_EQ(NamesIn(dir), before);
        }

        // A regular file is replaced on either road and keeps its mode; nothing is left beside it.
        const fs::path file = dir / "level.qze";
        WriteFileAtomic(file, Bytes{1});
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        const CFileStamp stamp = WriteFileAtomic(file, Bytes{2, 3});
        EXPECT_EQ(ReadFileBytes(file), (Bytes{2, 3}));
        EXPECT_EQ(Mode(file), 0640u);
        EXPECT_EQ(FileStampOf(file), stamp);
        std::vector<std::string> expected = before;
        expected.push_back("level.qze");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NamesIn(dir), expected);
    }
}

TEST_F(FileIOTest, ANewFileTakesOnlyAFreeName)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        const CRoad set(road);
        CTempFolder temp("qz_fileio_new");
        const fs::path& dir = temp.Path();
        WriteFileAtomic(dir / "mine.tmp", Bytes{9, 9});
        fs::create_symlink("nowhere.tmp", dir / "dangling.tmp");
        fs::create_symlink("mine.tmp", dir / "link.tmp");
        fs::create_directory(dir / "folder.tmp");
        ASSERT_EQ(::mkfifo((dir / "pipe.tmp").c_str(), 0644), 0);
        const std::vector<std::string> before = NamesIn(dir);
        for (const char* taken :
             {"mine.tmp", "dangling.tmp", "link.tmp", "folder.tmp", "pipe.tmp"}) {
            SCOPED_TRACE(taken);
            const std::optional<CFileStamp> was = FileStampOf(dir / taken);
            EXPECT_EQ(WriteNewFileAtomic(dir / taken, Bytes{1}), std::nullopt);
            EXPECT_EQ(FileStampOf(dir / taken), was);
            EXPECT_EQ(NamesIn(dir), before);
        }
        EXPECT_EQ(ReadFileBytes(dir / "mine.tmp"), (Bytes{9, 9}));
        EXPECT_FALSE(fs::exists(dir / "nowhere.tmp"));

        // A free name: written, with the usual permissions of a new file, and its stamp is the
        // one the file has.
        const ::mode_t mask = ::umask(022);
        const std::optional<CFileStamp> stamp = WriteNewFileAtomic(dir / "free.tmp", Bytes{4, 5});
        ::umask(mask);
        ASSERT_TRUE(stamp.has_value());
        EXPECT_EQ(ReadFileBytes(dir / "free.tmp"), (Bytes{4, 5}));
        EXPECT_EQ(Mode(dir / "free.tmp"), 0644u);
        EXPECT_EQ(FileStampOf(dir / "free.tmp"), stamp);
        EXPECT_EQ(NamesIn(dir).size(), before.size() + 1);
        // Another file at that name has another stamp.
        fs::remove(dir / "free.tmp");
        WriteFileAtomic(dir / "free.tmp", Bytes{4, 5});
        EXPECT_NE(FileStampOf(dir / "free.tmp"), stamp);
    }
}

TEST_F(FileIOTest, AKilledSaveLeavesTheOldFileOrTheNewOneAndNothingElse)
{
    // A level's worth of bytes, old and new of different sizes and contents.
    const Bytes oldBytes(6 << 20, 0x11);
    Bytes newBytes(8 << 20);
    std::mt19937 random(20240607);
    for (std::uint8_t& b : newBytes)
        b = static_cast<std::uint8_t>(random());
    const fs::path target = m_dir / "level.qze";

    // How long one save takes here, so that the kills fall anywhere in one or two saves.
    using Clock = std::chrono::steady_clock;
    auto fastest = Clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        WriteFileAtomic(target, newBytes);
        fastest = std::min(fastest, Clock::now() - start);
    }
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(fastest) * 3 / 2;
    std::uniform_int_distribution<long> delay(0, span.count());

    constexpr int kKills = 60;
    int completeLeftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        WriteFileAtomic(target, oldBytes);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the new bytes over and over until it is killed.
            try {
                for (;;)
                    WriteFileAtomic(target, newBytes);
            } catch (...) {
            }
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself";

        const Bytes now = ReadFileBytes(target);
        EXPECT_TRUE(now == oldBytes || now == newBytes) << now.size() << " bytes";
        // Nothing else, but for the moment between the new file's being complete and its rename
        // (a few microseconds of each save): a complete copy then.
        for (const std::string& name : NamesIn(m_dir)) {
            if (name == "level.qze")
                continue;
            EXPECT_EQ(ReadFileBytes(m_dir / name), newBytes) << name << " is part of a save";
            ++completeLeftovers;
            fs::remove(m_dir / name);
        }
    }
    EXPECT_LE(completeLeftovers, kKills / 10);
}

}  // namespace

// A streamed write gives the file the blocks its writer hands over, in order, on either road, as
// a replacement and as a new file.
TEST_F(FileIOTest, AStreamedFileHoldsItsBlocksInOrder)
{
    const auto blocks = [](CFileSink& sink) {
        for (std::uint8_t b = 1; b <= 5; ++b)
            sink.Write(Bytes(std::size_t{1} << (b * 3), b));
    };
    Bytes expected;
    for (std::uint8_t b = 1; b <= 5; ++b)
        expected.insert(expected.end(), std::size_t{1} << (b * 3), b);
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        const CRoad set(road);
        const fs::path file = m_dir / (std::string(road.name) + ".qze");
        WriteFileAtomic(file, Bytes{9, 9});
        const CFileStamp stamp = WriteFileStreamed(file, blocks);
        EXPECT_EQ(ReadFileBytes(file), expected);
        EXPECT_EQ(FileStampOf(file), stamp);
        const fs::path fresh = m_dir / (std::string(road.name) + " new.qze");
        ASSERT_TRUE(WriteNewFileStreamed(fresh, blocks));
        EXPECT_EQ(ReadFileBytes(fresh), expected);
        EXPECT_FALSE(WriteNewFileStreamed(fresh, blocks));
    }
}

// A writer that fails halfway, or a file that cannot take the bytes, leaves the old file as it was
// (or the new name free) and nothing beside it, on either road.
TEST_F(FileIOTest, AStreamedWriteThatFailsLeavesTheOldFileAndNothingElse)
{
    const auto failing = [](CFileSink& sink) {
        sink.Write(Bytes(5000, 1));
        throw std::runtime_error("the writer stopped");
    };
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        const CRoad set(road);
        CTempFolder temp("qz_fileio_stream");
        const fs::path& dir = temp.Path();
        WriteFileAtomic(dir / "level.qze", Bytes{1, 2, 3});
        const std::vector<std::string> before = NamesIn(dir);
        EXPECT_THROW(WriteFileStreamed(dir / "level.qze", failing), std::runtime_error);
        EXPECT_THROW(WriteNewFileStreamed(dir / "new.qze", failing), std::runtime_error);
        EXPECT_EQ(ReadFileBytes(dir / "level.qze"), (Bytes{1, 2, 3}));
        EXPECT_EQ(NamesIn(dir), before);

        // Files of at most 64 kB: the sink's write fails.
        std::string message;
        {
            const CFileSizeLimit limit(65536);
            ASSERT_TRUE(limit.IsSet());
            try {
                WriteFileStreamed(dir / "level.qze",
                                  [](CFileSink& sink) { sink.Write(Bytes(200000, 7)); });
            } catch (const CFileException& e) {
                message = e.what();
            }
        }
        EXPECT_EQ(message.rfind("Cannot write \"" + (dir / "level.qze").string() + "\": ", 0), 0u)
            << message;
        EXPECT_EQ(ReadFileBytes(dir / "level.qze"), (Bytes{1, 2, 3}));
        EXPECT_EQ(NamesIn(dir), before);
    }
}

// A mapped file reads the file's bytes (an empty file and one whose stated size is 0 are read),
// refuses what is not a regular file as reading does, and a file cut short while it is mapped
// reads as zeros from the cut on, says it changed and gives the message for it.
TEST_F(FileIOTest, AMappedFileReadsTheBytesAndNoticesACut)
{
    Bytes data(5 * 4096 + 100);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const fs::path file = m_dir / "level.qze";
    WriteFileAtomic(file, data);
    {
        const CMappedFile mapped(file);
        EXPECT_TRUE(
            std::equal(mapped.Bytes().begin(), mapped.Bytes().end(), data.begin(), data.end()));
        EXPECT_FALSE(mapped.Changed());
        EXPECT_NO_THROW(mapped.ThrowIfChanged());
    }
    WriteFileAtomic(m_dir / "empty.qze", Bytes{});
    EXPECT_TRUE(CMappedFile(m_dir / "empty.qze").Bytes().empty());
    EXPECT_GT(CMappedFile("/proc/self/smaps").Bytes().size(), 8192u);

    fs::create_directory(m_dir / "folder.qze");
    ASSERT_EQ(::mkfifo((m_dir / "pipe.qze").c_str(), 0600), 0);
    for (const char* name : {"folder.qze", "pipe.qze", "missing.qze"}) {
        std::string message;
        try {
            const CMappedFile mapped(m_dir / name);
        } catch (const CFileException& e) {
            message = e.what();
        }
        EXPECT_EQ(message, ReadError(m_dir / name));
    }

    // Cut to one page and a bit while mapped (as another program would): every byte still reads.
    const CMappedFile mapped(file);
    ASSERT_EQ(::truncate(file.c_str(), 4096 + 10), 0);
    const std::span<const std::uint8_t> bytes = mapped.Bytes();
    ASSERT_EQ(bytes.size(), data.size());
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i < 4096 + 10) {
            ASSERT_EQ(bytes[i], data[i]) << i;
        }
        zeros += bytes[i] == 0 ? 1 : 0;
    }
    EXPECT_GE(zeros, 4u * 4096u);
    EXPECT_TRUE(mapped.Changed());
    std::string message;
    try {
        mapped.ThrowIfChanged();
    } catch (const CFileException& e) {
        message = e.what();
    }
    EXPECT_EQ(message,
              "Cannot read \"" + file.string() + "\": the file changed while it was read.");
    // Another mapping of the same, shorter file has not changed.
    const CMappedFile again(file);
    EXPECT_EQ(again.Bytes().size(), 4096u + 10u);
    EXPECT_FALSE(again.Changed());
}
