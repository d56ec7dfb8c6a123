// The words of an operation read the same in every locale: a number word is written with a
// decimal point, as the node= words and the level files are, whatever the user's locale.

#include "operations/ApplyOperations.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ApplyWordsInTheCommaLocale : public ::testing::Test {
protected:
    void TearDown() override { RestoreNumericLocale(); }
};

TEST_F(ApplyWordsInTheCommaLocale, NumbersTakeTheDecimalPointOnly)
{
    QZ_USE_COMMA_LOCALE();
    const CApplyOperation& operation = *FindApplyOperation("move-vertices");
    struct CCase {
        const char* amount;
        bool reads;
        float value;
    };
    const CCase cases[] = {
        {"0.5", true, 0.5f},  {"-2.25", true, -2.25f}, {"1e-3", true, 0.001f},
        {"0,5", false, 0.0f}, {"1.5x", false, 0.0f},   {"1e39", false, 0.0f},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.amount);
        const std::vector<std::string> words = {"axis=x", std::string("amount=") + c.amount};
        CApplyArgs args;
        std::string error;
        EXPECT_EQ(ParseApplyArgs(operation, words, args, error), c.reads) << error;
        if (c.reads)
            EXPECT_FLOAT_EQ(args.Float("amount"), c.value);
        else
            EXPECT_EQ(error, std::string("\"amount=") + c.amount + "\": amount takes FLOAT");
    }
}

}  // namespace

namespace {

// A word left out takes its start value in the table; one the operation works out itself reads
// as nothing (0, empty, no), and a word given takes its value.
TEST(ApplyWords, AWordLeftOutTakesItsStartValue)
{
    CApplyArgs args;
    std::string error;
    const std::vector<std::string> words = {"height=3.5"};
    ASSERT_TRUE(ParseApplyArgs(*FindApplyOperation("create-door"), words, args, error)) << error;
    EXPECT_EQ(args.Name("template"), "door");
    EXPECT_FLOAT_EQ(args.Float("width"), 1.0f);
    EXPECT_FLOAT_EQ(args.Float("height"), 3.5f);
    EXPECT_FLOAT_EQ(args.Float("thickness"), 0.2f);
    EXPECT_FALSE(args.YesNo("connect"));
    EXPECT_EQ(args.Name("direction"), "up");
    EXPECT_FALSE(args.Has("width"));

    ASSERT_TRUE(ParseApplyArgs(*FindApplyOperation("split-surface"), {}, args, error)) << error;
    EXPECT_TRUE(args.YesNo("grid"));
    EXPECT_EQ(args.Name("marks"), "");
    ASSERT_TRUE(ParseApplyArgs(*FindApplyOperation("create-light"), {}, args, error)) << error;
    EXPECT_EQ(args.Name("end"), "0xFFFFFF");
    EXPECT_FLOAT_EQ(args.Float("distance"), 0.5f);
}

}  // namespace
