// The single-level episode file: the exact text written for the default fields and for every
// kind and power form, the read-back of written files, and files that are short, damaged or
// hostile.

#include "episode/EpisodeFile.h"
#include "episode/StartGoalsCogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace {

// Views the characters of text as unsigned bytes without copying, so the span is only valid while
// the string behind text lives; this is all the tests need, since each call passes a literal or a
// local string.
std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Takes fields by value, lets ReadEpisode update that copy in place and returns it, so the
// caller's fields stay untouched; any field whose line the reader skips keeps the value it had at
// the start.
CDocumentFields Read(std::string_view text, CDocumentFields fields = DefaultDocumentFields())
{
    ReadEpisode(Bytes(text), fields);
    return fields;
}

TEST(EpisodeFile, NewDocumentWritesTheExactFile)
{
    CDocumentFields fields = DefaultDocumentFields();
    // The default fields give a quoted title, a TYPE line, SEQ 1, one tab-separated level line and
    // end, each ending in CRLF; a zero power is written as 0 followed by an empty column.
    EXPECT_EQ(WriteEpisode(fields), "\"QzEdit Level\"\r\n"
                                    "TYPE 1\r\n"
                                    "SEQ 1\r\n"
                                    "10:\t1\t1\tLEVEL\t\tqzedit.qzl\t0\t\t0\t\t-1\t-1\r\n"
                                    "end\r\n");
}

TEST(EpisodeFile, LevelLineOfEachTypeKindAndPower)
{
    struct Case {
        int type, kind, light, dark;
        const char* typeLine;  // empty: no type line
        const char* levelLine;
    };
    // Each row pairs field values with the exact type and level lines they must produce; the last
    // two rows hold values beyond the valid lists, which must give no type line and the same
    // columns as the default fields.
    const Case cases[] = {
        {2, 1, 6, 7, "TYPE 8\r\n", "10:\t1\t1\tCUT\t\tlev.qzl\t26\t32\t-1\t-1\r\n"},
        {1, 2, 8, 8, "TYPE 2\r\n", "10:\t1\t1\tDECIDE\tlev.qzl\t28\t33\t-1\t-1\r\n"},
        {3, 0, 1, 0, "TYPE 16\r\n", "10:\t1\t1\tLEVEL\t\tlev.qzl\t22\t0\t\t-1\t-1\r\n"},
        // Values outside their lists (a damaged .qze): no type line, the level line complete.
        {4, 3, 9, -1, "", "10:\t1\t1\tLEVEL\t\tlev.qzl\t0\t\t0\t\t-1\t-1\r\n"},
        {-1, -1, -5, 100, "", "10:\t1\t1\tLEVEL\t\tlev.qzl\t0\t\t0\t\t-1\t-1\r\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from the defaults, so only the fields set below differ between rows.
        CDocumentFields fields = DefaultDocumentFields();
        fields.m_episodeTitle = std::string("T");
        fields.m_levelFileName = "lev.qzl";
        fields.m_episodeType = c.type;
        fields.m_levelKind = c.kind;
        fields.m_lightPower = c.light;
        fields.m_darkPower = c.dark;
        // On failure the type and kind are printed, which tells the rows apart.
        EXPECT_EQ(WriteEpisode(fields),
                  std::string("\"T\"\r\n") + c.typeLine + "SEQ 1\r\n" + c.levelLine + "end\r\n")
            << c.type << " " << c.kind;
    }
}

TEST(EpisodeFile, FileNameIsLowerCasedInTheDocumentToo)
{
    CDocumentFields fields = DefaultDocumentFields();
    fields.m_levelFileName = "MyLevel.QZL";
    const std::string text = WriteEpisode(fields);
    // WriteEpisode lowers the case of the stored file name as well as the written one, so it must
    // be able to change the fields it is given.
    EXPECT_EQ(fields.m_levelFileName, "mylevel.qzl");
    EXPECT_NE(text.find("\tmylevel.qzl\t"), std::string::npos);
}

TEST(EpisodeFile, WrittenFilesReadBack)
{
    // 4 types × 3 kinds × 9 powers gives 108 round trips; dark is 8 - power, so both powers run
    // over 0..8 in opposite order and every pair sums to 8.
    for (int type = 0; type < 4; ++type)
        for (int kind = 0; kind < 3; ++kind)
            for (int power = 0; power < 9; ++power) {
                CDocumentFields fields = DefaultDocumentFields();
                fields.m_episodeTitle = "Title";
                fields.m_levelFileName = "a.qzl";
                fields.m_episodeType = type;
                fields.m_levelKind = kind;
                fields.m_lightPower = power;
                fields.m_darkPower = 8 - power;
                const std::string text = WriteEpisode(fields);
                // Reading starts from the default fields, so a value the reader failed to set
                // would come back as its default instead of the written one.
                const CDocumentFields read = Read(text);
                // The title comes back in lower case.
                EXPECT_EQ(read.m_episodeTitle, "title");
                EXPECT_EQ(read.m_levelFileName, "a.qzl");
                EXPECT_EQ(read.m_episodeType, type);
                EXPECT_EQ(read.m_levelKind, kind);
                EXPECT_EQ(read.m_lightPower, power) << text;
                EXPECT_EQ(read.m_darkPower, 8 - power) << text;
            }
}

TEST(EpisodeFile, ReadingLeavesFieldsWhoseLinesAreMissingOrDamaged)
{
    // Every field starts away from its default, so a field the reader leaves alone can be told
    // apart from one it reset.
    CDocumentFields start = DefaultDocumentFields();
    start.m_episodeTitle = "Old";
    start.m_levelFileName = "old.qzl";
    start.m_episodeType = 1;
    start.m_levelKind = 1;
    start.m_lightPower = 2;
    start.m_darkPower = 3;
    struct Case {
        const char* name;
        std::string_view text;
        const char* title;
        const char* file;
        int type, kind, light, dark;
    };
    // The literal is split after \0 so the following 6 is not taken into an octal escape; sizeof
    // minus 1 drops only the terminator and keeps the zero byte inside the view.
    static const char kWithZero[] = "\"N\"\ntype 1\nseq 1\n10: 1 1 cut b.qzl 2\0"
                                    "6 32\n";
    const std::string_view withZero(kWithZero, sizeof kWithZero - 1);
    const Case cases[] = {
        {"empty", "", "Old", "old.qzl", 1, 1, 2, 3},
        {"title only", "\"New\"", "new", "old.qzl", 1, 1, 2, 3},
        {"comments and blank lines skipped",
         "# c\n\n\"New\"\n#x\ntype 8\n\nseq 1\n10: 1 1 decide b.qzl 27 32 -1 -1\n", "new", "b.qzl",
         2, 2, 7, 7},
        {"unknown type number", "\"N\"\ntype 5\nseq 1\n10: 1 1 cut b.qzl 0 0 -1 -1\n", "n", "b.qzl",
         1, 1, 0, 0},
        {"type without number", "\"N\"\ntype\nseq 1\n10: 1 1 level b.qzl 0 0 -1 -1\n", "n", "b.qzl",
         1, 0, 0, 0},
        {"no type line", "\"N\"\nseq 1\n10: 1 1 level b.qzl 22 22 -1 -1\n", "n", "b.qzl", 1, 0, 1,
         1},
        {"sequence of none", "\"N\"\ntype 2\nseq 0\n10: 1 1 level b.qzl 22 22 -1 -1\n", "n",
         "old.qzl", 1, 1, 2, 3},
        {"negative sequence", "\"N\"\ntype 2\nseq -4\n10: 1 1 level b.qzl 22 22 -1 -1\n", "n",
         "old.qzl", 1, 1, 2, 3},
        {"no seq line", "\"N\"\ntype 2\n10: 1 1 level b.qzl 22 22 -1 -1\n", "n", "old.qzl", 1, 1, 2,
         3},
        {"level line without .qzl", "\"N\"\ntype 1\nseq 1\n10: 1 1 level b.txt 22 22 -1 -1\n", "n",
         "old.qzl", 0, 1, 2, 3},
        {"unknown kind and bins", "\"N\"\ntype 1\nseq 1\n10: 1 1 boss b.qzl 29 25 -1 -1\n", "n",
         "b.qzl", 0, 1, 2, 3},
        {"level line cut short", "\"N\"\ntype 1\nseq 1\n10: 1 1 cut b.qzl\n", "n", "b.qzl", 0, 1, 2,
         3},
        {"level line of words", "\"N\"\ntype 1\nseq 1\nten: one .qzl\n", "n", "old.qzl", 0, 1, 2,
         3},
        {"byte 0 ends the line", withZero, "n", "b.qzl", 0, 1, 2, 3},
        {"quotes inside the title", "\"A \"b\" c\"\r\n", "a b c", "old.qzl", 1, 1, 2, 3},
    };
    for (const Case& c : cases) {
        // Every case reads over the same start fields, and the message text, which no line sets,
        // must come through unchanged.
        const CDocumentFields read = Read(c.text, start);
        EXPECT_EQ(read.m_episodeTitle, c.title) << c.name;
        EXPECT_EQ(read.m_levelFileName, c.file) << c.name;
        EXPECT_EQ(read.m_episodeType, c.type) << c.name;
        EXPECT_EQ(read.m_levelKind, c.kind) << c.name;
        EXPECT_EQ(read.m_lightPower, c.light) << c.name;
        EXPECT_EQ(read.m_darkPower, c.dark) << c.name;
        EXPECT_EQ(read.m_messageText, start.m_messageText) << c.name;
    }
}

TEST(EpisodeFile, LongAndBinaryLinesAreReadSafely)
{
    // A file name far longer than any buffer of a name, and bytes of every value.
    const std::string name(100000, 'x');
    const CDocumentFields read =
        Read("\"N\"\ntype 1\nseq 1\n10: 1 1 level " + name + ".qzl 22 22 -1 -1\n");
    EXPECT_EQ(read.m_levelFileName, name + ".qzl");
    EXPECT_EQ(read.m_lightPower, 1);

    std::string noise;
    // Since 37 is odd, each run of 256 values of i yields every byte value once, so 4096 bytes
    // hold each value 16 times.
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 37 + 11) & 0xff);
    const CDocumentFields fields = Read(noise);
    // Nothing in the noise forms a valid level line, so the kind keeps its default 0.
    EXPECT_EQ(fields.m_levelKind, 0);
    // Counts and numbers beyond the int range.
    const CDocumentFields big =
        Read("\"N\"\ntype 99999999999999999999\nseq 99999999999999999999\n10: 1 1 cut b.qzl "
             "99999999999999999999 -99999999999999999999 -1 -1\n");
    // Only the ranges are checked here: numbers past the int range must still leave the type in
    // 0..3 and both powers in 0..8.
    EXPECT_GE(big.m_episodeType, 0);
    EXPECT_LE(big.m_episodeType, 3);
    EXPECT_GE(big.m_lightPower, 0);
    EXPECT_LE(big.m_lightPower, 8);
    EXPECT_GE(big.m_darkPower, 0);
    EXPECT_LE(big.m_darkPower, 8);
}

}  // namespace
