// Edits that delete sectors move the sectors behind them down by one without building them again:
// on a grid of 1,000 joined boxes the delete of a sector (first, middle, last), the merge of two
// sectors, a carve that deletes its catwalk and the delete of a group build only the sectors whose
// surfaces changed, and every sector's render data, the use counts and the things' colours are
// then what building every moved sector again gives. Each edit is undone and redone exactly and
// leaves a sound level.

#include "GridLevel.h"

#include "commands/FinishEdit.h"
#include "edit/Carve.h"
#include "edit/Merge.h"
#include "edit/SelectionDelete.h"
#include "engine/3doModel.h"
#include "engine/RenderData.h"
#include "level/QzlSections.h"
#include "operations/BuilderOperations.h"
#include "operations/EditOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"
#include "tools/SectorLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using ECall = CRecordingEngineHost::ECall;

constexpr int kGridSectors = 1000;  // 32 columns of boxes 2 wide and deep, 1.5 high
constexpr int kColumns = 32;

template <class T>
void Append(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

template <class T>
void AppendAll(std::vector<std::uint8_t>& bytes, const std::vector<T>& values)
{
    Append(bytes, values.size());
    for (const T& value : values)
        Append(bytes, value);
}

// What a sector's build and refresh give, for every sector of the level: its bounds, its surfaces'
// planes, boxes, texture sizes and lit vertices, the use counts and the colours of the things'
// models.
std::vector<std::uint8_t> RenderState(const CQzlSections& level)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& sector : level.m_sectors) {
        Append(bytes, sector->m_boundBox);
        Append(bytes, sector->m_center);
        Append(bytes, sector->m_radius);
        for (const std::int32_t index : sector->m_surfaces) {
            const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(index)];
            Append(bytes, surface.m_normal);
            Append(bytes, surface.m_plane);
            Append(bytes, surface.m_box);
            Append(bytes, surface.m_textureWidth);
            Append(bytes, surface.m_textureHeight);
            AppendAll(bytes, surface.m_renderVertices);
        }
    }
    AppendAll(bytes, level.m_useCounts);
    for (const auto& adjoin : level.m_adjoins)
        Append(bytes, adjoin->m_dist);
    for (const auto& thing : level.m_things) {
        Append(bytes, thing->m_sector);
        if (thing->m_model == nullptr)
            continue;
        for (const auto& mesh : thing->m_model->m_meshes)
            if (mesh)
                for (const C3doFace& face : mesh->m_faces)
                    AppendAll(bytes, face.m_vertices);
    }
    return bytes;
}

// The sector delete of the Delete command, inside the step the case holds.
bool DeleteCurrentSector(C3dView& view)
{
    return RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector},
                        EUndoStep::kHeld);
}

struct CEditCase {
    const char* name;
    int sector;                          // current before the edit
    std::function<bool(C3dView&)> edit;  // the edit with its finish
    // The sectors built again (by their numbers afterwards): exactly these when given, else at
    // most maxRebuilt.
    std::vector<int> rebuilt;
    std::size_t maxRebuilt = 0;
};

// The rectangle on the wall x = 0 of sector 0 that a sector-mode carve cuts through it.
const std::vector<CVector3> kCarveOutline{
    {0.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.5f}, {0.0f, 1.0f, 1.5f}, {0.0f, 1.0f, 0.5f}};

TEST(RenumberedSectors, EditsThatDeleteSectorsBuildOnlyWhatChanged)
{
    const int middle = 16 * kColumns + 16;
    const int last = kGridSectors - 1;
    const CEditCase cases[] = {
        // The twins behind it took their new numbers: sector 1 is 0, sector 32 is 31.
        {"the first sector", 0, DeleteCurrentSector, {0, kColumns - 1}},
        {"a sector in the middle",
         middle,
         DeleteCurrentSector,
         {middle - kColumns, middle - 1, middle, middle + kColumns - 1}},
        {"the last sector", last, DeleteCurrentSector, {last - kColumns, last - 1}},
        {"the first two sectors merged",
         0,
         [](C3dView& view) {
             return RunOperation(view, Op::kMergeSectors, CMergeParams{1}, EUndoStep::kHeld);
         },
         {},
         4},
        {"two sectors in the middle merged",
         middle,
         [middle](C3dView& view) {
             return RunOperation(view, Op::kMergeSectors, CMergeParams{middle + 1},
                                 EUndoStep::kHeld);
         },
         {},
         4},
        {"a carve of the first sector that deletes its catwalk",
         0,
         [](C3dView& view) {
             view.m_selection.m_pickedNodes = kCarveOutline;
             return FinishCarve(view, CarveSectorPiece(view, true, CCarveLook{}));
         },
         {},
         8},
        {"a group of one sector in the middle",
         -1,
         [middle](C3dView& view) {
             view.GetLevel().m_sectors[static_cast<std::size_t>(middle)]->m_groupName = "Lone";
             const std::size_t sectors = view.GetLevel().m_sectors.size();
             return RunOperation(view, Op::kDeleteGroup, {"lone"}, EUndoStep::kHeld) &&
                    view.GetLevel().m_sectors.size() == sectors - 1;
         },
         {middle - kColumns, middle - 1, middle, middle + kColumns - 1}},
    };
    for (const CEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections grid;
        GenerateGridLevel(grid, kGridSectors);
        CFixtureEngine f(std::move(grid));
        C3dView& view = f.m_view;
        CQzlSections& level = f.m_level;
        view.m_selection.m_sector = c.sector;
        ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
            std::map<const CQzlSector*, std::uint64_t> stamps;
            for (const auto& sector : level.m_sectors)
                stamps[sector.get()] = sector->m_renderVersion;
            const std::vector<const CQzlSector*> before = [&] {
                std::vector<const CQzlSector*> records;
                for (const auto& sector : level.m_sectors)
                    records.push_back(sector.get());
                return records;
            }();
            if (!c.edit(view))
                return false;

            std::vector<int> rebuilt;
            std::size_t moved = level.m_sectors.size();
            for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
                const CQzlSector* record = level.m_sectors[s].get();
                const auto stamp = stamps.find(record);
                if (stamp == stamps.end() || stamp->second != record->m_renderVersion)
                    rebuilt.push_back(static_cast<int>(s));
                if (moved == level.m_sectors.size() && (s >= before.size() || before[s] != record))
                    moved = s;
            }
            if (c.rebuilt.empty()) {
                EXPECT_LE(rebuilt.size(), c.maxRebuilt);
            } else {
                EXPECT_EQ(rebuilt, c.rebuilt);
            }

            // Building every sector that moved again changes nothing.
            const std::vector<std::uint8_t> state = RenderState(level);
            for (std::size_t s = moved; s < level.m_sectors.size(); ++s)
                RebuildSector(view, static_cast<int>(s));
            EXPECT_TRUE(RenderState(level) == state);
            return true;
        }));
        EXPECT_TRUE(LevelIsSound(level));
    }
}

// A delete without a twin to build that moves sectors is shown as one that builds them: its
// result builds the first sector that moved, the picked nodes go, a frame is drawn and the level
// is marked modified. One that moves none builds nothing.
TEST(RenumberedSectors, ADeleteWithoutTwinsIsShownWhenItMovesSectors)
{
    for (const int sector : {0, 1}) {
        SCOPED_TRACE(sector);
        CQzlSections rooms = MakeEmptyLevel();
        AddBoxSector(rooms, {0, 0, 0}, {1, 1, 1});
        AddBoxSector(rooms, {3, 0, 0}, {4, 1, 1});
        FinishFixture(rooms);
        CFixtureEngine f(std::move(rooms));
        C3dView& view = f.m_view;
        view.m_selection.m_sector = sector;
        ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
            view.m_selection.m_pickedNodes = {{0.5f, 0.0f, 0.5f}};
            f.m_host.Clear();
            const std::optional<CEditResult> done = RemoveCurrentSector(view);
            if (!done)
                return false;
            const bool moved = sector == 0;
            EXPECT_EQ(done->m_sectors, moved ? std::vector<int>{0} : std::vector<int>{});
            FinishEdit(view, done);
            EXPECT_EQ(view.m_selection.m_pickedNodes.empty(), moved);
            EXPECT_EQ(f.m_host.Count(ECall::RequestFrame), moved ? 1u : 0u);
            EXPECT_EQ(f.m_host.Count(ECall::SetModifiedFlag), moved ? 1u : 0u);
            return true;
        }));
        EXPECT_EQ(f.m_level.m_sectors.size(), 1u);
        EXPECT_TRUE(LevelIsSound(f.m_level));
    }
}

}  // namespace
