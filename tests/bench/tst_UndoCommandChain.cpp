// A long seeded chain of editing operations of every kind, each run as qzbench apply runs it (a
// row of its table, inside an undo step) with a random selection, random picked nodes and random
// words. A step that leaves a level the oracle finds fault with is taken back at once by the
// editor's Undo command (restore and full rebuild), which must give back the exact bytes from
// before it; the chain goes on until 52 steps the oracle passes are made. Then the Undo command,
// run until there is nothing left to undo, gives back the level as it was opened byte for byte,
// and the Redo command, run as many times, the level the chain made.

#include "ApplyOperations.h"
#include "commands/Undo.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "level/QzlSections.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The values a word of each type is given: sizes, depths and angles the dialogs take, a few of
// them refused, and the names each named word takes (with some that the operation refuses).
constexpr float kFloats[] = {-0.5f, -0.25f, 0.1f,  0.25f, 0.37f, 0.5f,
                             0.75f, 1.0f,   1.13f, 2.0f,  7.0f};
const std::map<std::string, std::vector<std::string>, std::less<>>& Names()
{
    static const std::map<std::string, std::vector<std::string>, std::less<>> names = {
        {"axis", {"x", "y", "z"}},
        {"type", {"new", "keep", "connect", "hidden"}},
        {"shape", {"parallelogram", "rotated", "rectangular", "cylindrical", "circular"}},
        {"direction", {"up", "down", "left", "right"}},
        {"template", {"door", "elevator", "crate"}},
        {"group", {"Default"}},
        {"old", {"Default"}},
        {"new", {"Other"}},
        {"from", {"missing.qzl"}},
        {"name", {"crate", "new.mat"}},
        {"names", {"dflt.cmp"}},
        {"colormap", {"dflt.cmp"}},
        {"script", {"00_door.cog"}},
        {"switch", {"switch"}},
        {"siding", {"dflt.mat"}},
        {"value", {"1"}},
        {"start", {"0x000000"}},
        {"end", {"0xFFFFFF"}},
        {"marks", {"x"}},
    };
    return names;
}

class CChain {
public:
    explicit CChain(std::uint32_t seed) : m_random(seed) {}

    int Below(int n) { return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(m_random) : 0; }
    bool OneIn(int n) { return Below(n) == 0; }

    // The selection and picked nodes of the next step, as a user's clicks leave them: a sector,
    // mostly one of its surfaces, sometimes a corner of it and a thing, and up to three nodes on
    // the surface (its corners, edge middles and centre).
    void Select(C3dView& view)
    {
        const CQzlSections& level = view.GetLevel();
        CSelection& selection = view.m_selection;
        selection = CSelection{};
        if (level.m_sectors.empty())
            return;
        selection.m_sector = Below(static_cast<int>(level.m_sectors.size()));
        const std::vector<std::int32_t>& surfaces =
            level.m_sectors[static_cast<std::size_t>(selection.m_sector)]->m_surfaces;
        if (!surfaces.empty() && !OneIn(8))
            selection.m_surface =
                surfaces[static_cast<std::size_t>(Below(static_cast<int>(surfaces.size())))];
        if (!level.m_things.empty() && OneIn(2))
            selection.m_thing = Below(static_cast<int>(level.m_things.size()));
        if (selection.m_surface < 0)
            return;
        const CQzlSurface& surface =
            *level.m_surfaces[static_cast<std::size_t>(selection.m_surface)];
        const int corners = static_cast<int>(surface.m_vertices.size());
        if (corners == 0)
            return;
        if (OneIn(3)) {
            selection.m_vertex = Below(corners);
            selection.m_vertexSurface = selection.m_surface;
        }
        const auto corner = [&](int i) {
            const CWorldVertex& w = level.m_worldVertices[static_cast<std::size_t>(
                surface.m_vertices[static_cast<std::size_t>(i % corners)].m_worldVertex)];
            return CVector3{w.x, w.y, w.z};
        };
        CVector3 centre;
        for (int i = 0; i < corners; ++i)
            centre = centre + corner(i) / static_cast<float>(corners);
        for (int n = Below(4); n > 0; --n) {
            const int i = Below(corners);
            switch (Below(3)) {
            case 0:
                selection.m_pickedNodes.push_back(corner(i));
                break;
            case 1:
                selection.m_pickedNodes.push_back((corner(i) + corner(i + 1)) * 0.5f);
                break;
            default:
                selection.m_pickedNodes.push_back(centre);
                break;
            }
        }
    }

    // The operation's words: every required one and about half of the others, each with a value
    // of its type.
    std::vector<std::string> Words(const CApplyOperation& operation)
    {
        std::vector<std::string> words;
        for (const CApplyWord& word : operation.m_words) {
            if (!word.m_required && OneIn(2))
                continue;
            std::string value;
            switch (word.m_type) {
            case EApplyWord::Int:
                value = std::to_string(Below(4));
                break;
            case EApplyWord::Float:
                value = std::to_string(kFloats[Below(static_cast<int>(std::size(kFloats)))]);
                break;
            case EApplyWord::YesNo:
                value = OneIn(2) ? "yes" : "no";
                break;
            case EApplyWord::Name: {
                const auto names = Names().find(word.m_key);
                value = names == Names().end() ? "x"
                                               : names->second[static_cast<std::size_t>(Below(
                                                     static_cast<int>(names->second.size())))];
                break;
            }
            }
            words.push_back(std::string(word.m_key) + "=" + value);
        }
        return words;
    }

private:
    std::mt19937 m_random;
};

std::string Described(const CApplyOperation& operation, const std::vector<std::string>& words,
                      const CSelection& selection)
{
    std::string text = operation.m_name;
    for (const std::string& word : words)
        text += " " + word;
    text += " sector=" + std::to_string(selection.m_sector) +
            " surface=" + std::to_string(selection.m_surface) +
            " vertex=" + std::to_string(selection.m_vertex) +
            " thing=" + std::to_string(selection.m_thing) +
            " nodes=" + std::to_string(selection.m_pickedNodes.size());
    return text;
}

// An L of three rooms 2 wide and 1.5 high, joined through their walls, a crate in each.
CQzlSections ChainLevel()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0.0f, 0.0f, 0.0f}, {2.0f, 1.5f, 2.0f});
    AddBoxSector(level, {2.0f, 0.0f, 0.0f}, {4.0f, 1.5f, 2.0f});
    AddBoxSector(level, {2.0f, 0.0f, 2.0f}, {4.0f, 1.5f, 4.0f});
    JoinSurfaces(level, BoxSurface(level, 0, kBoxXHigh), BoxSurface(level, 1, kBoxXLow));
    JoinSurfaces(level, BoxSurface(level, 1, kBoxZHigh), BoxSurface(level, 2, kBoxZLow));
    AddCrate(level, 0, {1.0f, 0.5f, 1.0f});
    AddCrate(level, 1, {3.0f, 0.5f, 1.0f});
    AddCrate(level, 2, {3.0f, 0.5f, 3.0f});
    FinishFixture(level);
    return level;
}

TEST(UndoCommandChain, UndoAllThenRedoAllGiveBackTheExactBytes)
{
    constexpr std::size_t kSteps = 52;
    CFixtureEngine engine(ChainLevel());
    C3dView& view = engine.m_view;
    // Room for every undo step of the chain (Cut and Carve take one of their own inside the step).
    engine.m_settings.m_undoRedo = static_cast<std::int32_t>(4 * kSteps);
    CQzlSections& level = view.GetLevel();
    // Opened as the editor opens a level.
    RebuildAll(view, true);
    const Bytes opened = SnapshotBytes(level);

    CChain chain(38u);
    const std::span<const CApplyOperation> operations = ApplyOperations();
    std::size_t steps = 0;
    std::size_t rejected = 0;  // steps the oracle found fault with, undone at once
    for (int tries = 0; steps < kSteps && tries < 1000; ++tries) {
        const CApplyOperation& operation =
            operations[static_cast<std::size_t>(chain.Below(static_cast<int>(operations.size())))];
        chain.Select(view);
        const std::vector<std::string> words = chain.Words(operation);
        CApplyArgs args;
        std::string error;
        ASSERT_TRUE(ParseApplyArgs(operation, words, args, error)) << error;
        const std::string step = Described(operation, words, view.m_selection);
        const Bytes before = SnapshotBytes(level);
        if (!RunUndoable(view, [&] { return operation.m_run(view, args); }))
            continue;
        if (!CheckLevelOracle(level).empty()) {
            // An edit a user may make and Check reports (a corner moved out of its surface's
            // plane, a surface taken out of a sector, a cog not yet given its values), not one to
            // build on: the Undo command takes it back at once.
            ASSERT_TRUE(UndoCommand(view)) << step;
            ASSERT_TRUE(SnapshotBytes(level) == before) << "Undo of " << step;
            ++rejected;
            continue;
        }
        ++steps;
    }
    ASSERT_EQ(steps, kSteps);
    const Bytes made = SnapshotBytes(level);
    const std::size_t undoSteps = view.GetHistory().UndoList().size();

    std::size_t undone = 0;
    while (UndoCommand(view))
        ++undone;
    EXPECT_EQ(undone, undoSteps);
    EXPECT_TRUE(SnapshotBytes(level) == opened) << "after undoing every step";
    // The steps undone at once went onto the redo list before the later edits, which kept it: the
    // Redo command gives back the chain's steps first, newest undone first.
    std::size_t redone = 0;
    while (redone < undone && RedoCommand(view))
        ++redone;
    EXPECT_EQ(redone, undoSteps);
    EXPECT_TRUE(SnapshotBytes(level) == made) << "after redoing every step";
    EXPECT_EQ(CanRedo(view), rejected > 0);
}

}  // namespace
