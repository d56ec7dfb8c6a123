// The table of editing operations: every row complete (its words with their types, ranges and
// start values, its command and rule), its start values the operations' own, its Create rules
// those of the Create menu, and the README's table written from it.

#include "commands/CommandIds.h"
#include "edit/SplitByPolygon.h"
#include "engine/C3dView.h"
#include "operations/ApplyOperations.h"
#include "support/FixtureLevels.h"
#include "tools/Column.h"
#include "tools/CreateMenu.h"
#include "tools/Dome.h"
#include "tools/ExtrudeChoices.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Only Int and Float words carry a range and a numeric start; every other type must keep
// kNoNumber.
bool IsNumberWord(const CApplyWord& word)
{
    return word.m_type == EApplyWord::Int || word.m_type == EApplyWord::Float;
}

// The start value of a number word as a number; NaN when it is worked out from the selection.
double StartNumber(const CApplyWord& word)
{
    // A start that begins with '(' is worked out from the selection when the operation runs, and a
    // required word has none; both give NaN, so the range checks skip them.
    if (word.m_start == nullptr || word.m_start[0] == '(')
        return std::nan("");
    char* end = nullptr;
    const double value = std::strtod(word.m_start, &end);
    // strtod must use up the whole text: for "1.5x" end stops at 'x' and the result is NaN.
    return *end == '\0' ? value : std::nan("");
}

TEST(ApplyOperationTable, EveryRowIsComplete)
{
    // insert().second is false when the name was already there, which catches two rows with one
    // name.
    std::set<std::string> names;
    for (const CApplyOperation& operation : ApplyOperations()) {
        SCOPED_TRACE(operation.m_name);
        EXPECT_TRUE(names.insert(operation.m_name).second) << "a second row of this name";
        EXPECT_NE(operation.m_run, nullptr);
        // ASSERT, not EXPECT, because the next line builds a std::string from m_help, which must
        // not be null.
        ASSERT_NE(operation.m_help, nullptr);
        // More than 20 characters, so one word or an empty placeholder is not accepted as help.
        EXPECT_GT(std::string(operation.m_help).size(), 20u);
        // m_first 0 means the row has no command; otherwise it covers the ids m_first to m_last, a
        // single id when they are equal.
        if (operation.m_command.m_first != 0) {
            EXPECT_NE(operation.m_enabled, nullptr) << "a command without its enable rule";
            EXPECT_LE(operation.m_command.m_first, operation.m_command.m_last);
        } else {
            EXPECT_EQ(operation.m_enabled, nullptr) << "a rule without a command";
        }
        std::set<std::string> keys;
        for (const CApplyWord& word : operation.m_words) {
            SCOPED_TRACE(word.m_key);
            // Keys are unique within one operation; different operations may share a key such as
            // "depth".
            EXPECT_TRUE(keys.insert(word.m_key).second) << "a word given twice";
            // A word is required exactly when it has no start value, and an optional word's start
            // must be non-empty text.
            if (word.m_required) {
                EXPECT_EQ(word.m_start, nullptr) << "a required word has no start value";
            } else {
                // ASSERT because the next line reads the first character of m_start.
                ASSERT_NE(word.m_start, nullptr) << "an optional word without its start value";
                EXPECT_NE(word.m_start[0], '\0');
            }
            if (!IsNumberWord(word)) {
                EXPECT_EQ(word.m_range.m_low, kNoNumber.m_low);
                EXPECT_EQ(word.m_range.m_high, kNoNumber.m_high);
                continue;
            }
            // Strictly less: a range with low equal to high counts as no range.
            EXPECT_LT(word.m_range.m_low, word.m_range.m_high) << "a number word without a range";
            const double start = StartNumber(word);
            // The operations compare in float.
            if (!std::isnan(start)) {
                // Both sides go through float, so a start on a bound compares the way the
                // operations do.
                EXPECT_GE(static_cast<float>(start), static_cast<float>(word.m_range.m_low));
                EXPECT_LE(static_cast<float>(start), static_cast<float>(word.m_range.m_high));
            }
        }
        // A start value that is a value reads as one: the word given with it is taken.
        std::vector<std::string> words;
        // Each start that is a plain value is passed back as key=start. Required words get the
        // placeholder "1" or "name" so that every required word is given, and optional words whose
        // start is computed are left out.
        for (const CApplyWord& word : operation.m_words)
            if (word.m_start != nullptr && word.m_start[0] != '(')
                words.push_back(std::string(word.m_key) + "=" + word.m_start);
            else if (word.m_required)
                words.push_back(std::string(word.m_key) + "=" +
                                (IsNumberWord(word) ? "1" : "name"));
        CApplyArgs args;
        std::string error;
        // Parsing succeeds only if every fixed start text reads as its word's type and passes the
        // parser's own checks.
        EXPECT_TRUE(ParseApplyArgs(operation, words, args, error)) << error;
    }
}

// The GUI takes one command's enable rule from its first row: every row of it has that rule.
TEST(ApplyOperationTable, TheRowsOfOneCommandShareItsRule)
{
    for (const CApplyOperation& operation : ApplyOperations()) {
        // The m_first != 0 test in the loop condition makes a row without a command run no
        // iterations.
        for (int id = operation.m_command.m_first;
             operation.m_command.m_first != 0 && id <= operation.m_command.m_last; ++id) {
            // FindCommandOperation returns the first row for an id, and its rule is compared by
            // function pointer with this row's.
            const CApplyOperation* first = FindCommandOperation(id);
            ASSERT_NE(first, nullptr) << id;
            EXPECT_EQ(first->m_enabled, operation.m_enabled) << operation.m_name << " " << id;
        }
    }
    EXPECT_EQ(FindCommandOperation(Cmd::kEditCopy), nullptr) << "Copy changes no level";
    // Id 0 means no command, so rows whose m_first is 0 must not match it.
    EXPECT_EQ(FindCommandOperation(0), nullptr);
}

// Every Create menu command has its row, offered exactly while the menu's rule holds, on every
// selection that tells the rules apart.
TEST(ApplyOperationTable, TheCreateCommandsTakeTheRulesOfTheCreateMenu)
{
    CQzlSections level = MakeTwoJoinedRooms();
    CFixtureEngine fixture(std::move(level));
    C3dView& view = fixture.m_view;
    // Index of the first surface that has an adjoin (m_adjoin >= 0), the portal between the two
    // rooms, or -1 when there is none, which the ASSERT below stops on.
    const int portal = [&] {
        for (std::size_t s = 0; s < fixture.m_level.m_surfaces.size(); ++s)
            if (fixture.m_level.m_surfaces[s]->m_adjoin >= 0)
                return static_cast<int>(s);
        return -1;
    }();
    ASSERT_GE(portal, 0);
    const int floor = BoxSurface(fixture.m_level, 0, kBoxFloor);
    struct CSelectionCase {
        int sector;
        int surface;
        std::size_t nodes;
        int lightMode;
    };
    // No sector; a sector alone in both light modes; the floor with 0 to 3 picked nodes; the
    // portal with 0 and 2 nodes. Each case sets sector, surface, node count and light mode in that
    // order.
    const CSelectionCase cases[] = {
        {-1, -1, 0, 1},   {0, -1, 0, 1},    {0, -1, 0, 0},     {0, floor, 0, 1},  {0, floor, 1, 1},
        {0, floor, 2, 1}, {0, floor, 3, 0}, {0, portal, 0, 1}, {0, portal, 2, 1},
    };
    for (const CCreateCommand& command : CreateCommands()) {
        const CApplyOperation* operation = FindCommandOperation(command.m_id);
        ASSERT_NE(operation, nullptr) << "the Create command " << command.m_id << " has no row";
        ASSERT_NE(operation->m_enabled, nullptr);
        for (const CSelectionCase& c : cases) {
            view.m_selection.m_sector = c.sector;
            view.m_selection.m_surface = c.surface;
            // Every picked node is the same point; only the count matters to the rules here.
            view.m_selection.m_pickedNodes.assign(c.nodes, CVector3{1.0f, 0.0f, 1.0f});
            fixture.m_document.m_lightMode = c.lightMode;
            EXPECT_EQ(operation->m_enabled(view),
                      CreateRuleHolds(command.m_rule, &view, fixture.m_document))
                << operation->m_name << " sector " << c.sector << " surface " << c.surface
                << " nodes " << c.nodes << " light " << c.lightMode;
            // The lookup by command id must give the same answer as calling the row's rule
            // directly.
            EXPECT_EQ(CommandOperationEnabled(command.m_id, view), operation->m_enabled(view));
        }
    }
}

// The start values and ranges the table states are those of the operations and their dialogs.
TEST(ApplyOperationTable, StartValuesAndRangesAreTheOperationsOwn)
{
    // Default-constructed values hold each operation's and dialog's own start values, and each
    // entry below pairs an operation and word with one of them.
    const CExtrudeDialogValues extrude;
    const CStairsParams stairs;
    const CLayerParams layer;
    const CDomeParams dome;
    const CSplitPolygonValues polygon;
    const CSwitchParams switchParams;
    const CRectangleValues rectangle;
    const CCylinderValues cylinder;
    const CLandscapeParams landscape;
    struct CStart {
        const char* operation;
        const char* key;
        double value;
    };
    const CStart starts[] = {
        {"extrude-surface", "depth", extrude.depth},
        {"extrude-surface", "indent", extrude.indent},
        {"extrude-surface", "depth2", extrude.depth2},
        {"extrude-surface", "depth3", extrude.depth3},
        {"create-stairs", "count", static_cast<double>(stairs.m_count)},
        {"create-stairs", "height", stairs.m_totalHeight},
        {"create-stairs", "depth", stairs.m_totalDepth},
        {"create-layer", "height", layer.m_height},
        {"create-layer", "indent", layer.m_indent},
        {"create-dome", "depth", dome.m_depth},
        {"create-dome", "splits", static_cast<double>(dome.m_splits)},
        {"split-by-polygon", "sides", static_cast<double>(polygon.m_sides)},
        {"split-by-polygon", "radius", polygon.m_radius},
        {"create-switch", "depth", switchParams.m_depth},
        {"create-switch", "width", switchParams.m_width},
        {"create-switch", "height", switchParams.m_height},
        {"create-column", "width", rectangle.m_width},
        {"create-column", "depth", rectangle.m_depth},
        {"create-column", "height", rectangle.m_height},
        {"create-cylinder", "sides", static_cast<double>(cylinder.m_sides)},
        {"create-cylinder", "radius", cylinder.m_radius},
        {"create-pyramid", "height", cylinder.m_height},
        {"create-landscape", "splits", static_cast<double>(landscape.m_splits)},
        {"create-landscape", "min", landscape.m_minDepth},
        {"create-landscape", "max", landscape.m_maxDepth},
    };
    for (const CStart& start : starts) {
        const CApplyWord* word = FindApplyWord(start.operation, start.key);
        ASSERT_NE(word, nullptr) << start.operation << " " << start.key;
        // A computed start gives NaN and fails here, so every word listed must have a fixed
        // numeric start. EXPECT_FLOAT_EQ allows a few units of float rounding.
        EXPECT_FLOAT_EQ(static_cast<float>(StartNumber(*word)), static_cast<float>(start.value))
            << start.operation << " " << start.key;
    }
    // The dialogs' ranges come from the table: the ranges the operations check.
    EXPECT_EQ(ApplyWordFloatRange("extrude-surface", "depth2").m_low,
              kExtrudeChosenDepthRange.m_low);
    EXPECT_EQ(ApplyWordFloatRange("extrude-surface", "depth3").m_high,
              kExtrudeChosenDepthRange.m_high);
    EXPECT_EQ(ApplyWordIntRange("create-stairs", "count").m_high, kStairsCountRange.m_high);
    // Asking for a float range of the Int word "count" throws, as does asking for the range of a
    // word that "create-stairs" does not have.
    EXPECT_THROW((void)ApplyWordFloatRange("create-stairs", "count"), std::logic_error);
    EXPECT_THROW((void)ApplyWordIntRange("create-stairs", "steps"), std::logic_error);
}

TEST(ApplyOperationTable, TheReadmeTableHasEveryRowWithItsWords)
{
    const std::string table = ApplyTableMarkdown();
    for (const CApplyOperation& operation : ApplyOperations()) {
        const std::string usage = ApplyUsage(operation);
        // The cell holds the name in backticks and then the usage after the name and one
        // separator, in one code span. A '|' becomes "\|" so it does not split the cell; for usage
        // "op a|b" the cell is "| `op` | `a\|b`".
        std::string cell = "| `" + std::string(operation.m_name) + "` | ";
        if (usage.size() > std::string(operation.m_name).size()) {
            cell += "`";
            for (const char c : usage.substr(std::string(operation.m_name).size() + 1))
                cell += c == '|' ? std::string("\\|") : std::string(1, c);
            cell += "`";
        }
        // The trailing " | " requires the cell to be followed by the next column.
        EXPECT_NE(table.find(cell + " | "), std::string::npos) << cell;
    }
    // Number words are written as key=start in backticks followed by their range, "(low to high)".
    EXPECT_NE(table.find("`count=5` (1 to 100)"), std::string::npos);
    EXPECT_NE(table.find("`depth2=1` (-100 to 100)"), std::string::npos);
}

TEST(ApplyOperationTable, TheTableReplacesTheLinesBetweenItsMarksOnly)
{
    // A title, the begin mark, one old row, the end mark and a closing line.
    const std::string before = "# Title\n\n" + std::string(kApplyTableBegin) + "\nold row\n" +
                               std::string(kApplyTableEnd) + "\n\nAfter.\n";
    const std::optional<std::string> written = WithApplyTable(before);
    ASSERT_TRUE(written);
    // Everything outside the marks is kept, and the old row is replaced by a newline and the
    // generated table. Nothing is added between the table and the end mark.
    EXPECT_EQ(*written, "# Title\n\n" + std::string(kApplyTableBegin) + "\n" +
                            ApplyTableMarkdown() + std::string(kApplyTableEnd) + "\n\nAfter.\n");
    // Writing into text that already holds the current table changes nothing.
    EXPECT_EQ(WithApplyTable(*written), *written);
    EXPECT_FALSE(WithApplyTable("no marks\n"));
    // No marks, or the end mark before the begin mark, give no result instead of a rewritten text.
    EXPECT_FALSE(
        WithApplyTable(std::string(kApplyTableEnd) + "\n" + std::string(kApplyTableBegin) + "\n"));
}

}  // namespace
