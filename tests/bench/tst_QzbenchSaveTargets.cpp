// qzbench roundtrip onto what is not a regular file (a named pipe, a socket, a device, a folder,
// a link to a pipe) fails with a message that names it and leaves it as it was; onto a link to a
// regular file it writes that file and keeps the link; a save leaves no other file behind.

#include "framework/FileIO.h"
#include "support/QzbenchProcess.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(QzbenchSaveTargets, WhatIsNotARegularFileIsRefused)
{
    CTempFolder temp("qz_save_targets");
    const fs::path& dir = temp.Path();
    CQzlSections level = MakeBoxRoom();
    SaveQzeFile(dir / "in.qze", level, CDocumentFields{});
    ASSERT_EQ(::mkfifo((dir / "pipe.qze").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.qzl").c_str(), 0644), 0);
    const CSocketFile socket(dir / "socket.qze");
    ASSERT_GE(socket.fd, 0);
    fs::create_directory(dir / "folder.qze");
    fs::create_symlink("pipe.qze", dir / "link.qze");
    const fs::path device = DeviceToSaveOnto(dir, "null.qze");

    std::vector<std::pair<fs::path, std::string>> cases = {
        {dir / "pipe.qze", "it is not a regular file."},
        {dir / "pipe.qzl", "it is not a regular file."},
        {dir / "socket.qze", "it is not a regular file."},
        {dir / "link.qze", "it is not a regular file."},
        {dir / "folder.qze", "it is a folder, not a file."},
    };
    if (!device.empty())
        cases.emplace_back(device, "it is not a regular file.");
    const std::vector<std::string> before = NamesIn(dir);
    for (const auto& [target, why] : cases) {
        SCOPED_TRACE(target.string());
        struct stat was {};
        ASSERT_EQ(::lstat(target.c_str(), &was), 0);
        int status = -1;
        const std::string output = RunQzbench(
            "LC_ALL=C", "roundtrip '" + (dir / "in.qze").string() + "' '" + target.string() + "'",
            status);
        EXPECT_EQ(status, 3) << output;
        EXPECT_NE(output.find("Cannot write \"" + target.string() + "\": " + why),
                  std::string::npos)
            << output;
        struct stat now {};
        ASSERT_EQ(::lstat(target.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, was.st_ino);
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(NamesIn(dir), before);
    }

    // A link to a regular file: the file is written, the link stays, nothing else is left.
    fs::create_directory(dir / "store");
    WriteFileAtomic(dir / "store" / "level.qze", std::vector<std::uint8_t>{1});
    fs::create_symlink("store/level.qze", dir / "linked.qze");
    int status = -1;
    const std::string output = RunQzbench("LC_ALL=C",
                                          "roundtrip '" + (dir / "in.qze").string() + "' '" +
                                              (dir / "linked.qze").string() + "'",
                                          status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(fs::is_symlink(dir / "linked.qze"));
    EXPECT_EQ(ReadFileBytes(dir / "store" / "level.qze"), ReadFileBytes(dir / "in.qze"));
    EXPECT_EQ(NamesIn(dir / "store"), std::vector<std::string>{"level.qze"});
}

}  // namespace
