// What a split rollback gives back: after the changes a run of splits may make (pieces appended to
// the lists, corners, adjoins and planes of the surfaces cut rewritten, every plane, box and link
// recomputed), Restore leaves every value it keeps as it was when the rollback was made, stale
// and non-finite values included, bit by bit; the marks of the kept corners come back cleared and,
// for a plain split, the links are those LinkAdjoins gives. A rollback for a run of cuts from a
// current level makes the level current first and gives back what that changed too.

#include "edit/SplitRollback.h"

#include "GridLevel.h"
#include "geometry/SectorBounds.h"
#include "level/QzlSections.h"
#include "support/PassValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every value a rollback keeps or a split run may change, as raw 32-bit words (a NaN equals only
// the same NaN): the list sizes, the world vertices and use counts, each surface's adjoin and
// corners, each sector's list, and what the full passes write (PassValueBytes).
std::vector<std::uint32_t> State(const CQzlSections& level)
{
    std::vector<std::uint32_t> words;
    const auto add = [&words](const auto& value) {
        static_assert(sizeof(value) % 4 == 0);
        const std::size_t at = words.size();
        words.resize(at + sizeof(value) / 4);
        std::memcpy(&words[at], &value, sizeof(value));
    };
    add(level.m_surfaces.size());
    add(level.m_sectors.size());
    add(level.m_adjoins.size());
    for (const CWorldVertex& w : level.m_worldVertices)
        add(w);
    for (const std::int32_t count : level.m_useCounts)
        add(count);
    for (const auto& surface : level.m_surfaces) {
        add(surface->m_adjoin);
        add(surface->m_vertices.size());
        for (const CQzlVertex& corner : surface->m_vertices) {
            add(corner.m_worldVertex);
            add(corner.m_intensity);
            add(corner.m_u);
            add(corner.m_v);
            add(corner.m_marked);
            add(corner.m_spareIndex);
        }
    }
    for (const auto& sector : level.m_sectors) {
        add(sector->m_surfaces.size());
        for (const std::int32_t f : sector->m_surfaces)
            add(f);
    }
    // The planes, boxes, bounds and links, each a whole number of words.
    const std::vector<std::uint8_t> passValues = PassValueBytes(level);
    const std::size_t at = words.size();
    words.resize(at + passValues.size() / 4);
    std::memcpy(&words[at], passValues.data(), passValues.size());
    return words;
}

// A grid of boxes whose planes, boxes, bounds and links are not those the bounds pass and
// LinkAdjoins give (a stale level, some values not finite), with damaged lists and with marked
// corners and spare indices on the surfaces a split cuts.
CQzlSections StaleGrid(int sectors, bool damaged = true)
{
    CQzlSections level;
    GenerateGridLevel(level, sectors);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t f = 0; f < level.m_surfaces.size(); ++f) {
        CQzlSurface& surface = *level.m_surfaces[f];
        const auto k = static_cast<float>(f);
        surface.m_normal = {k, -k, f % 7 == 0 ? kNaN : 0.5f};
        surface.m_plane[3] = k * 0.25f;
        surface.m_box = {{k, k, k}, {-k, 0.0f, k}};
        for (std::size_t c = 0; c < surface.m_vertices.size(); ++c) {
            surface.m_vertices[c].m_marked = static_cast<std::int32_t>(c % 2);
            surface.m_vertices[c].m_spareIndex = static_cast<std::int32_t>(f + c);
        }
    }
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        CQzlSector& sector = *level.m_sectors[s];
        sector.m_boundBox = {{-1, -1, -1}, {static_cast<float>(s), 2, kNaN}};
        sector.m_center = {0.125f, static_cast<float>(s), -0.0f};
        sector.m_radius = static_cast<float>(s) + 0.5f;
    }
    // Lists of other lengths: one names a surface twice, one a surface the level does not hold,
    // one lost a wall.
    if (damaged) {
        level.m_sectors[2]->m_surfaces.push_back(level.m_sectors[2]->m_surfaces[0]);
        level.m_sectors[5]->m_surfaces.push_back(-1);
        level.m_sectors[6]->m_surfaces.pop_back();
    }
    for (std::size_t a = 0; a < level.m_adjoins.size(); ++a) {
        level.m_adjoins[a]->m_otherSector = static_cast<std::int32_t>(a % 3);
        level.m_adjoins[a]->m_otherSurface = -static_cast<std::int32_t>(a);
    }
    return level;
}

// What a run of splits may do to the level: pieces, world vertices and adjoins appended, the
// lists of sectors 0, 4 and 8 grown, the corners and adjoins of the cut surfaces rewritten, the use
// counts changed, every link made afresh and, in a run that keeps the bounds, every plane, box and
// bound recomputed.
void SplitLike(CQzlSections& level, const std::vector<std::int32_t>& cut, bool withBounds)
{
    for (const std::int32_t f : cut) {
        if (f < 0 || static_cast<std::size_t>(f) >= level.m_surfaces.size())
            continue;
        CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(f)];
        surface.m_adjoin = 1000 + f;
        // A run of cuts computes its pieces' planes, also of a surface no sector lists.
        if (withBounds)
            surface.m_plane[3] += 1.0f;
        surface.m_vertices.resize(surface.m_vertices.size() - 1);
        surface.m_vertices.emplace_back().m_worldVertex = 2;
    }
    const int apart = level.AddVertexXYZ(-7.5f, 0.3f, -7.5f);
    level.AddVertexXYZ(0.0f, 0.0f, 0.0f);
    level.m_useCounts[5] += 3;
    // The pieces reach out of the sectors they are appended to: those sectors' bounds grow.
    for (const int s : {0, 4, 8}) {
        level.m_surfaces.push_back(std::make_unique<CQzlSurface>());
        for (const int w : {apart, 0, 1})
            level.m_surfaces.back()->m_vertices.emplace_back().m_worldVertex = w;
        level.m_sectors[static_cast<std::size_t>(s)]->m_surfaces.push_back(
            static_cast<std::int32_t>(level.m_surfaces.size() - 1));
    }
    level.m_adjoins.push_back(std::make_unique<CQzlAdjoin>());
    if (withBounds)
        UpdateSectorBounds(level);
    level.LinkAdjoins();
}

TEST(SplitRollback, RestoreGivesBackEveryValueItKeeps)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> surfaces;  // the surfaces the splits may cut
    };
    const Case cases[] = {
        {"a surface and its twin", {27, 20}},
        {"one surface", {4}},
        {"none", {}},
        {"out of range and named twice", {-1, 13, 9999, 13}},
        {"a surface no sector lists", {41, 4}},
    };
    // How the run starts: a plain split's rollback; a run of cuts from a level that is not
    // current (the rollback makes it so); one from a level that is.
    enum class ERun {
        kPlain,
        kFromStale,
        kFromCurrent
    };
    // The small grid for every case; the large one, whose records are copied on several threads
    // (and, with no surface listed twice, recomputed on several threads), for the first.
    struct Grid {
        int sectors;
        bool damaged;
    };
    for (const auto [sectors, damaged] : {Grid{9, true}, Grid{8200, true}, Grid{8200, false}}) {
        for (const ERun run : {ERun::kPlain, ERun::kFromStale, ERun::kFromCurrent}) {
            // The undamaged grid is there for the passes on several threads.
            if (!damaged && run != ERun::kFromStale)
                continue;
            for (const Case& c : cases) {
                const bool withBounds = run != ERun::kPlain;
                SCOPED_TRACE(std::string(c.name) + " run " + std::to_string(static_cast<int>(run)) +
                             " of " + std::to_string(sectors) + (damaged ? " damaged" : ""));
                CQzlSections level = StaleGrid(sectors, damaged);
                // The level as Restore must leave it: the kept corners unmarked and, for a plain
                // split, the links made afresh.
                CQzlSections expected = StaleGrid(sectors, damaged);
                if (run == ERun::kFromCurrent) {
                    for (CQzlSections* made : {&level, &expected}) {
                        UpdateSectorBounds(*made);
                        made->LinkAdjoins();
                    }
                }
                for (const std::int32_t f : c.surfaces)
                    if (f >= 0 && static_cast<std::size_t>(f) < expected.m_surfaces.size())
                        for (CQzlVertex& corner :
                             expected.m_surfaces[static_cast<std::size_t>(f)]->m_vertices)
                            corner.m_marked = 0;
                if (!withBounds)
                    expected.LinkAdjoins();

                // A plain split's rollback is told the sectors SplitLike appends to, one of them
                // once it is made.
                CSplitRollback rollback =
                    withBounds ? CSplitRollback::ForCurrentRun(level, c.surfaces,
                                                               run == ERun::kFromCurrent)
                               : CSplitRollback(level, c.surfaces, {0, 4, -1, 99999});
                if (!withBounds) {
                    rollback.KeepList(level, 8);
                    rollback.KeepList(level, 0);
                }
                if (run == ERun::kFromStale) {
                    // The level it starts the run from is the one the passes give.
                    CQzlSections passed = StaleGrid(sectors, damaged);
                    UpdateSectorBounds(passed);
                    passed.LinkAdjoins();
                    EXPECT_EQ(State(level), State(passed));
                }
                SplitLike(level, c.surfaces, withBounds);
                ASSERT_NE(State(level), State(expected));
                rollback.Restore(level);
                EXPECT_EQ(State(level), State(expected));
                if (sectors > 9)
                    break;
            }
        }
    }
}

}  // namespace
