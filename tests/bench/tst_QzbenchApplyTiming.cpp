// qzbench apply times the command as the editor runs it (operation_ms=), then the idle work
// after it (idle_ms=), and opens the level with the visibility settings of the words
// render-method=N and removal-level=N.

#include "GridLevel.h"
#include "level/QzeFile.h"
#include "support/QzbenchProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The number after key= in output; -1 when it is not there.
double ValueOf(const std::string& output, const std::string& key)
{
    const std::size_t at = output.find(key + "=");
    if (at == std::string::npos)
        return -1.0;
    return std::strtod(output.c_str() + at + key.size() + 1, nullptr);
}

TEST(QzbenchApplyTiming, PrintsTheCommandsTimeForEitherMethodAndRefusesMalformedSettings)
{
    const CTempFolder temp;
    CQzlSections level;
    GenerateGridLevel(level, 12);
    SaveQzeFile(temp / "in.qze", level, CDocumentFields{});
    // Sector 5 of the 4-column grid spans x 2 to 4: split across x = 3.
    const std::string split = "split-sector sector=5 node=3,0,2 node=3,1.5,2 node=3,0,4 ";

    for (const std::string settings : {"", "render-method=2", "render-method=0 removal-level=1",
                                       "removal-level=9 render-method=2"}) {
        SCOPED_TRACE(settings);
        int status = -1;
        const std::string output =
            RunQzbenchApply(temp / "in.qze", temp / "out.qze", split + settings, status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_GE(ValueOf(output, "operation_ms"), 0.0) << output;
        // The idle work after the command: the next ready snapshot, a figure of its own.
        EXPECT_GE(ValueOf(output, "idle_ms"), 0.0) << output;
        EXPECT_LT(output.find("operation_ms="), output.find("idle_ms=")) << output;
        EXPECT_EQ(ValueOf(output, "sectors"), 13.0) << output;
    }

    const struct {
        const char* word;
        const char* message;
    } malformed[] = {
        {"render-method=", "\"render-method=\": render-method takes a number from 0"},
        {"render-method=two", "\"render-method=two\": render-method takes a number from 0"},
        {"removal-level=-1", "\"removal-level=-1\": removal-level takes a number from 0"},
        {"removal-level=3x", "\"removal-level=3x\": removal-level takes a number from 0"},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.word);
        int status = -1;
        const std::string output =
            RunQzbenchApply(temp / "in.qze", temp / "bad.qze", split + c.word, status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(output.find("operation_ms="), std::string::npos) << output;
    }
}

}  // namespace
