// What an operation's steps say reaches the user through the operation: one refusal of its own
// with the step's reason, or, when it goes through, what the steps said, each text once.

#include "commands/StepMessages.h"

#include "support/FixtureLevels.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(StepRefusalText, TheOperationsFirstSentenceHeadsTheStepsReason)
{
    const struct {
        const char* own;
        const char* said;
        const char* shown;
    } cases[] = {
        // A step's refusal of its own gives its reason, laid out as the operation lays out its.
        {"Cannot create Landscape. The landscape cannot be built on the current surface.",
         "Cannot create Pyramid. The sector above the surface cannot be divided into wedges.",
         "Cannot create Landscape. The sector above the surface cannot be divided into wedges."},
        {"Cannot create door.\n\nThe door cannot be built on the current surface.",
         "Cannot delete Sector.\n\nThere must be at least 1 sector.",
         "Cannot create door.\n\nThere must be at least 1 sector."},
        // A message that is no refusal is the reason whole.
        {"Cannot create door.\n\nThe door cannot be built on the current surface.",
         "Extruding to opposite surface cannot take,\nplace since no unique opposite surface "
         "exist.",
         "Cannot create door.\n\nExtruding to opposite surface cannot take,\nplace since no "
         "unique opposite surface exist."},
        // A number's point ends no sentence.
        {"Cannot create Dome.\n\nThe dome cannot be built on the current surface.",
         "Cannot create Layer.\n\nThe specified height exceeds the current sector\nwhich has an "
         "allowable height of 0.50000.",
         "Cannot create Dome.\n\nThe specified height exceeds the current sector\nwhich has an "
         "allowable height of 0.50000."},
        // An operation's message of one sentence puts the reason under it; a step's refusal of
        // one sentence is the reason whole.
        {"Cannot carve sector.", "Cannot split sector. The plane does not cut the sector.",
         "Cannot carve sector.\n\nThe plane does not cut the sector."},
        {"Cannot create stairs.\n\nThe stairs cannot be built.", "Cannot extrude.",
         "Cannot create stairs.\n\nCannot extrude."},
        // A step that said nothing: the operation's message alone.
        {"Cannot create switch.\n\nThe switch cannot be built on the current surface.", "",
         "Cannot create switch.\n\nThe switch cannot be built on the current surface."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(StepRefusalText(c.own, c.said), c.shown);
    }
}

class StepMessagesTest : public ::testing::Test {
protected:
    CFixtureEngine m_engine{MakeBoxRoom()};
    C3dView& m_view = m_engine.m_view;
};

TEST_F(StepMessagesTest, AnOperationThatGoesThroughShowsWhatItsStepsSaidOnceAtTheEnd)
{
    {
        CStepMessages messages(m_view);
        m_view.GetHost().ShowMessage("A ring could not be made.");
        m_view.GetHost().RequestFrame(true);
        m_view.GetHost().ShowMessage("A ring could not be made.");
        m_view.GetHost().ShowMessage("The cap was left open.");
        // Nothing reaches the user while the operation runs; every other call does.
        EXPECT_TRUE(m_engine.m_host.Messages().empty());
        EXPECT_EQ(m_engine.m_host.Count(CRecordingEngineHost::ECall::RequestFrame), 1u);
        EXPECT_EQ(messages.Kept().size(), 3u);
    }
    EXPECT_EQ(m_engine.m_host.Messages(),
              (std::vector<std::string>{"A ring could not be made.", "The cap was left open."}));
    EXPECT_EQ(&m_view.GetHost(), &m_engine.m_host);
}

TEST_F(StepMessagesTest, ARefusalShowsOneMessageOnlyFromTheOutermostOperation)
{
    {
        CStepMessages outer(m_view);
        {
            // An inner builder refuses for its step; its message goes to the builder around it.
            CStepMessages inner(m_view);
            m_view.GetHost().ShowMessage("Cannot split sector. The plane does not cut it.");
            inner.RefuseForStep("Cannot create Pyramid. The pyramid cannot be built.");
        }
        EXPECT_TRUE(m_engine.m_host.Messages().empty());
        outer.RefuseForStep("Cannot create Landscape. The landscape cannot be built.");
        EXPECT_EQ(&m_view.GetHost(), &m_engine.m_host);
    }
    EXPECT_EQ(m_engine.m_host.Messages(),
              std::vector<std::string>{"Cannot create Landscape. The plane does not cut it."});

    // A refusal for a reason of the operation's own drops what the steps said.
    m_engine.m_host.Clear();
    {
        CStepMessages messages(m_view);
        m_view.GetHost().ShowMessage("Cannot extrude. The surface is adjoined.");
        messages.Refuse("Cannot create Dome.\n\nThe dome does not fit.");
    }
    EXPECT_EQ(m_engine.m_host.Messages(),
              std::vector<std::string>{"Cannot create Dome.\n\nThe dome does not fit."});
}

TEST_F(StepMessagesTest, AnOperationThatThrowsTakesTheKeptMessagesWithItAndGivesTheHostBack)
{
    EXPECT_THROW(
        {
            CStepMessages messages(m_view);
            m_view.GetHost().ShowMessage("Cannot split sector. The plane does not cut it.");
            throw std::runtime_error("out of memory");
        },
        std::runtime_error);
    EXPECT_TRUE(m_engine.m_host.Messages().empty());
    EXPECT_EQ(&m_view.GetHost(), &m_engine.m_host);
}

}  // namespace
