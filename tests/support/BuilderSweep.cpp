/*
 * SweepSpots turns the first surfaces of each sector's list into spots that carry the corners,
 * centroid, normal and a few derived points for operations to aim at. SweepRun makes a fresh
 * fixture engine from the shape and, when the run names a game, swaps that game's resources in. It
 * rebuilds every sector, keeps the stored level bytes, then runs the operation with the spot
 * selected inside UndoGivesBackExactBytes, and swaps the game back. A refusal and a build are then
 * judged separately. Each fault becomes a test failure and is counted in tally.failed, and the
 * host's messages are returned.
 */
#include "support/BuilderSweep.h"

#include "SyntheticGame.h"
#include "commands/Undo.h"
#include "engine/RenderData.h"
#include "geometry/Predicates.h"
#include "level/QzeFile.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"

#include <gtest/gtest.h>

#include <utility>

std::vector<CSweepSpot> SweepSpots(const CQzlSections& level, std::size_t perSector)
{
    std::vector<CSweepSpot> spots;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        const std::vector<std::int32_t>& list = level.m_sectors[s]->m_surfaces;
        // perSector caps the surfaces taken from each sector's list; its default of SIZE_MAX takes
        // them all.
        for (std::size_t k = 0; k < list.size() && k < perSector; ++k) {
            const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(list[k])];
            CSweepSpot spot;
            spot.sector = static_cast<int>(s);
            spot.surface = list[k];
            spot.portal = surface.m_adjoin >= 0;
            spot.normal = surface.m_normal;
            // The kind depends only on the normal's y. A normal of (0, 1, 0) is a floor, (0, -1,
            // 0) a ceiling, and (1, 0, 0) a wall.
            const char* kind = spot.normal.y > 0.5f    ? "floor"
                               : spot.normal.y < -0.5f ? "ceiling"
                                                       : "wall";
            spot.name = "sector " + std::to_string(s) + ", surface " + std::to_string(list[k]) +
                        " (" + kind + (spot.portal ? " portal" : "") + ")";
            for (const CQzlVertex& v : surface.m_vertices)
                spot.corners.push_back(WorldPosition(level, v.m_worldVertex));
            const std::vector<CVector3>& corners = spot.corners;
            const std::size_t n = corners.size();
            for (const CVector3& c : corners)
                spot.centroid = spot.centroid + c;
            // For corners (0,0,0), (1,0,0), (1,0,1), (0,0,1), the sum is (2,0,2), so the centroid
            // is (0.5,0,0.5).
            spot.centroid = spot.centroid * (1.0f / static_cast<float>(n));
            const CVector3 edge = corners[1] - corners[0];
            spot.along = edge / VectorLength(edge);
            spot.edgeMiddle = (corners[0] + corners[1]) * 0.5f;
            // The cross product lies in the surface and square to the first edge, and it is
            // flipped if it points away from the centroid. With the corners above and normal
            // (0,1,0), along is (1,0,0), and the cross product is (0,0,-1). The centroid minus
            // edgeMiddle is (0,0,0.5), the dot product is -0.5, so inward becomes (0,0,1).
            spot.inward = VectorCross(spot.normal, spot.along);
            if (Dot(spot.inward, spot.centroid - spot.edgeMiddle) < 0.0f)
                spot.inward = spot.inward * -1.0f;
            const CVector3 towards = spot.edgeMiddle - spot.centroid;
            // Here towards is (0,0,-0.5) and its length is 0.5, so towardsEdge is (0.5,0,0.4).
            spot.towardsEdge = spot.centroid + towards * (0.1f / VectorLength(towards));
            // With four corners, n / 2 picks corners 2 and 3, the edge across from the first edge;
            // the middle is (0.5,0,1).
            spot.oppositeMiddle = (corners[n / 2] + corners[(n / 2 + 1) % n]) * 0.5f;
            spots.push_back(std::move(spot));
        }
    }
    return spots;
}

std::vector<std::string> SweepRun(const CSweepShape& shape, const CSweepSpot& spot,
                                  const CSweepRun& run, CSweepTally& tally)
{
    CFixtureEngine engine(shape.make());
    // The engine's game and the synthetic game's resources trade places for the run only. Both are
    // swapped back before any check, so the run's game gets its own resources again.
    if (run.game != nullptr)
        std::swap(engine.m_game, run.game->m_resources);
    C3dView& view = engine.m_view;
    CQzlSections& level = engine.m_level;
    // Every sector is rebuilt before the bytes are taken, as when a document opens, so the refusal
    // check compares against the opened state.
    RebuildAll(view, false, ERebuildAll::Restore);
    const std::vector<std::uint8_t> before = WriteLevelBytes(level);
    bool built = false;
    std::string problems;
    // Half the runs start as the editor's do after its idle work has found the level current
    // (a builder's first cut then need not make it so), the others from a level not known to be.
    const bool idleFirst = spot.surface % 2 == 0;
    const ::testing::AssertionResult undo = UndoGivesBackExactBytes(
        view,
        [&] {
            view.m_selection.m_sector = spot.sector;
            view.m_selection.m_surface = spot.surface;
            // A vertex of -1 leaves no vertex current.
            view.m_selection.m_vertex = -1;
            built = run.build(engine);
            if (built) {
                // The oracle runs inside the step, on the built level, before undo is checked.
                const ::testing::AssertionResult sound = LevelIsSound(level);
                if (!sound)
                    problems = sound.message();
            }
            return built;
        },
        idleFirst);
    if (run.game != nullptr)
        std::swap(engine.m_game, run.game->m_resources);

    const std::string where = run.what + " on " + shape.name + ", " + spot.name;
    const auto fail = [&](const std::string& text) {
        ++tally.failed;
        ADD_FAILURE() << where << ": " << text;
    };
    // On a refusal, the undo result is not judged. The run instead needs a message (unless
    // silentRefusal), unchanged bytes and no undo step.
    if (!built) {
        ++tally.refused;
        if (!run.silentRefusal && engine.m_host.Messages().empty())
            fail("refused without a message");
        if (WriteLevelBytes(level) != before)
            fail("refused, but the level bytes changed");
        if (CanUndo(view))
            fail("refused, but an undo step was left");
        return engine.m_host.Messages();
    }
    ++tally.built;
    if (!problems.empty())
        fail("the level oracle after the build:\n" + problems);
    // The undo result is judged only after a build.
    if (!undo)
        fail(undo.message());
    return engine.m_host.Messages();
}
