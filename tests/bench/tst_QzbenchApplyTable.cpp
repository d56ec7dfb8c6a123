// qzbench apply-table: writes the table of operations into a README between its marking lines,
// and with check fails, naming the command that updates it, while the README's table differs.

#include "framework/FileIO.h"
#include "operations/ApplyOperations.h"
#include "support/QzbenchProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

// Reads the whole file and returns its bytes unchanged as a string, so the comparisons below see
// every byte the command wrote, line endings included.
std::string ReadText(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // The string's characters are reinterpreted as bytes without any conversion, so the README on
    // disk holds exactly the text given.
    WriteFileAtomic(path,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(QzbenchApplyTable, CheckFailsOnAStaleTableUntilTheCommandWritesIt)
{
    const CTempFolder temp;
    const std::filesystem::path readme = temp / "README.md";
    // A table row stands between the marking lines, with text both before and after them, so the
    // test can tell that only the lines between the markers are replaced.
    const std::string stale = "# Notes\n\n" + std::string(kApplyTableBegin) +
                              "\n| `delete-surface` | | an old line |\n" +
                              std::string(kApplyTableEnd) + "\n\nThe rest.\n";
    WriteText(readme, stale);
    const std::string quoted = std::string("'").append(readme.string()).append("'");

    int status = -1;
    // With the table out of date, check exits 1 and names the command that updates it, using the
    // path without quotes.
    std::string output = RunQzbench("LC_ALL=C", "apply-table check " + quoted, status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("run \"qzbench apply-table " + readme.string() + "\""), std::string::npos)
        << output;
    // A failing check leaves the README untouched.
    EXPECT_EQ(ReadText(readme), stale) << "check writes nothing";

    // Without check, the command rewrites the table. The result must equal what WithApplyTable
    // makes of the stale text, including the stairs row, and the text after the end marker must
    // survive.
    output = RunQzbench("LC_ALL=C", "apply-table " + quoted, status);
    EXPECT_EQ(status, 0) << output;
    const std::string written = ReadText(readme);
    EXPECT_EQ(written, *WithApplyTable(stale));
    EXPECT_NE(written.find("| `create-stairs` | `[count=INT]"), std::string::npos);
    EXPECT_NE(written.find("\n\nThe rest.\n"), std::string::npos);

    // Once the table has been written, check finds it current and exits 0.
    output = RunQzbench("LC_ALL=C", "apply-table check " + quoted, status);
    EXPECT_EQ(status, 0) << output;
}

TEST(QzbenchApplyTable, AReadmeWithoutTheMarkingLinesIsLeftAsItWas)
{
    const CTempFolder temp;
    const std::filesystem::path readme = temp / "README.md";
    WriteText(readme, "# Notes\n\nNo table here.\n");
    // The empty mode writes and "check " only checks. With no marking lines, each mode exits 2,
    // names the begin marker and leaves the text as it was.
    for (const char* mode : {"", "check "}) {
        int status = -1;
        const std::string output = RunQzbench(
            "LC_ALL=C", std::string("apply-table ") + mode + "'" + readme.string() + "'", status);
        EXPECT_EQ(status, 2) << output;
        EXPECT_NE(output.find(std::string(kApplyTableBegin)), std::string::npos) << output;
        EXPECT_EQ(ReadText(readme), "# Notes\n\nNo table here.\n");
    }
}

}  // namespace
