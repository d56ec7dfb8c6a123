// qzbench apply refuses the values the builders' dialogs refuse, with the dialog's message on
// its error stream, exit status 2 and nothing written: a dome of 2147483647 rings is refused at
// once instead of being built for ever, and sizes that made degenerate surfaces are refused.

#include "support/FixtureLevels.h"
#include "support/QzbenchProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

class QzbenchApplyRangesTest : public QzbenchApplyFileTest {
protected:
    QzbenchApplyRangesTest() : QzbenchApplyFileTest("qz_apply_ranges") {}

    void SetUp() override
    {
        const CQzlSections level = SaveBoxRoom({0, 0, 0}, {4, 3, 4});
        const auto surface = [&level](EBoxSide side) {
            return " sector=0 surface=" + std::to_string(BoxSurface(level, 0, side));
        };
        m_floor = surface(kBoxFloor);
        m_ceiling = surface(kBoxCeiling);
        m_wall = surface(kBoxZLow);
    }

    // What "qzbench apply in.qze out.qze words" writes on its error stream alone, with its exit
    // status in status; a run that has not ended after 30 seconds is stopped (status 124).
    std::string ErrorsOf(const std::string& words, int& status) const
    {
        const std::string command = "LC_ALL=C timeout 30 '" + std::string(QZ_QZBENCH) +
                                    "' apply '" + In().string() + "' '" + Out().string() + "' " +
                                    words + " 2>&1 >/dev/null";
        return RunShellCommand(command, status);
    }

    std::string m_floor;
    std::string m_ceiling;
    std::string m_wall;
};

TEST_F(QzbenchApplyRangesTest, ValuesTheDialogsRefuseAreRefusedWithTheirMessages)
{
    const std::string hundredth = "Please enter a number between 0.01 and 100.";
    const struct {
        std::string words;
        std::string message;
    } cases[] = {
        {"create-dome" + m_ceiling + " splits=2147483647",
         "Please enter an integer between 1 and 100."},
        {"create-dome" + m_ceiling + " depth=0.001", hundredth},
        {"create-layer" + m_floor + " indent=5", "Please enter a number between -1 and 1."},
        {"expand-surface" + m_wall + " node=2,1,0 node=2,2,0 depth=0.0001",
         "Please enter a number between 0.01 and 1000."},
        {"create-door" + m_wall + " node=2,0,0 node=2,1,0 direction=left thickness=0.000001",
         "Cannot create door.\n\nThe selected door object must measure from 0.01 to 100 in X, "
         "Y and Z."},
        {"create-elevator" + m_floor + " node=2,0,2 node=2,0,3 width=1000",
         "Cannot create elevator.\n\nThe selected elevator object must measure from 0.01 to 100 "
         "in X, Y and Z."},
        {"create-pyramid" + m_floor + " node=2,0,2 node=2,0,3 radius=0.001",
         "Please enter a number between 0.1 and 100."},
        {"create-column" + m_floor + " node=2,0,2 node=2,0,3 height=1000", hundredth},
        {"create-cylinder" + m_floor + " node=2,0,2 node=2,0,3 up-down=60",
         "Please enter a number between -45 and 45."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        int status = -1;
        const auto started = std::chrono::steady_clock::now();
        const std::string errors = ErrorsOf(c.words, status);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_EQ(status, 2) << errors;
        // qzbench prints a message on one line.
        std::string line = c.message;
        std::replace(line.begin(), line.end(), '\n', ' ');
        EXPECT_NE(errors.find("refused: " + line), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }
}

}  // namespace
