// qzbench apply runs the applies of the Sector, Surface, Vertex and Things views: each writes the
// fields given into the current record and keeps the others, the level stays sound and the
// editor's Undo gives back the level as opened; values outside the forms' ranges are refused with
// the forms' messages and nothing written.

#include "level/LevelFile.h"
#include "level/QzlAdjoin.h"
#include "level/QzlMaterial.h"
#include "level/QzlSector.h"
#include "level/QzlSurface.h"
#include "level/QzlThing.h"
#include "support/FixtureLevels.h"
#include "support/HandMadeShapes.h"
#include "support/LevelOracle.h"
#include "support/QzbenchProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

class QzbenchApplyFormsTest : public QzbenchApplyFileTest {
protected:
    QzbenchApplyFormsTest() : QzbenchApplyFileTest("qz_apply_forms") {}

    // Two rooms joined through x = 1, two colour maps and a sound; sector 0's tint is not a whole
    // byte; a crate in sector 0 with a path of one frame.
    void SetUp() override
    {
        CQzlSections level = MakeTwoJoinedRooms();
        level.m_colormaps.push_back("OTHER.CMP");
        level.m_sounds.push_back("DRIP.WAV");
        CQzlSector& sector = *level.m_sectors[0];
        sector.m_tint[0] = 0.3f;
        sector.m_tint[1] = 0.6f;
        sector.m_tint[2] = 0.9f;
        const int crate = AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
        level.m_things[crate]->m_frames.push_back({0.25f, 0.5f, 0.5f});
        SaveIn(level);
        m_floor = BoxSurface(level, 0, kBoxFloor);
        m_portal = BoxSurface(level, 0, kBoxXHigh);
        m_wall = BoxSurface(level, 0, kBoxXLow);
    }

    std::string Surface(int surface) const { return "sector=0 surface=" + std::to_string(surface); }

    int m_floor = -1;
    int m_portal = -1;
    int m_wall = -1;
};

TEST_F(QzbenchApplyFormsTest, EachFormWritesTheFieldsGivenAndUndoes)
{
    const CQzlSections in = LoadLevelFile(In(), 0).m_contents.m_level;
    struct CCase {
        std::string words;
        std::function<void(const CQzlSections&)> check;
    };
    const CCase cases[] = {
        {"set-sector sector=0 flags=0x40 color-map=other.cmp ambient-light=0.25 sound=drip.wav "
         "volume=2 extra-light=0.5 group-name=hall tint=0x804000",
         [](const CQzlSections& out) {
             const CQzlSector& sector = *out.m_sectors[0];
             EXPECT_EQ(sector.m_flags, 0x40u);
             EXPECT_EQ(sector.m_colormap, 1);
             EXPECT_EQ(sector.m_ambientLight, 0.25f);
             EXPECT_EQ(sector.m_sound, 0);
             EXPECT_EQ(sector.m_soundVolume, 2.0f);
             EXPECT_EQ(sector.m_extraLight, 0.5f);
             EXPECT_EQ(sector.m_groupName, "hall");
             EXPECT_EQ(sector.m_tint[0], 0.5f);
             EXPECT_EQ(sector.m_tint[1], 0.25f);
             EXPECT_EQ(sector.m_tint[2], 0.0f);
         }},
        // Another field alone: the tint the form shows in bytes keeps its exact components.
        {"set-sector sector=0 volume=3",
         [&in](const CQzlSections& out) {
             const CQzlSector& sector = *out.m_sectors[0];
             EXPECT_EQ(sector.m_soundVolume, 3.0f);
             EXPECT_EQ(sector.m_tint[0], 0.3f);
             EXPECT_EQ(sector.m_tint[2], 0.9f);
             EXPECT_EQ(sector.m_colormap, in.m_sectors[0]->m_colormap);
             EXPECT_EQ(sector.m_flags, in.m_sectors[0]->m_flags);
         }},
        {"set-surface " + Surface(m_wall) +
             " material=newwall.mat geometry=-1 light-mode=2 surface-flags=0x8 extra-light=0.5",
         [this, &in](const CQzlSections& out) {
             const CQzlSurface& wall = *out.m_surfaces[m_wall];
             ASSERT_EQ(out.m_materials.size(), in.m_materials.size() + 1);
             EXPECT_EQ(out.m_materials.back()->m_name, "NEWWALL.MAT");
             EXPECT_EQ(wall.m_material, static_cast<int>(in.m_materials.size()));
             EXPECT_EQ(wall.m_geo, -1);
             EXPECT_EQ(wall.m_light, 2);
             EXPECT_EQ(wall.m_tex, in.m_surfaces[m_wall]->m_tex);
             EXPECT_EQ(wall.m_surfaceFlags, 0x8u);
             EXPECT_EQ(wall.m_extraLight, 0.5f);
         }},
        {"set-surface " + Surface(m_portal) + " adjoin-flags=0x3 face-flags=0x2",
         [this, &in](const CQzlSections& out) {
             const CQzlSurface& portal = *out.m_surfaces[m_portal];
             EXPECT_EQ(out.m_adjoins[portal.m_adjoin]->m_flags, 0x3u);
             EXPECT_EQ(portal.m_faceFlags, 0x2u);
             EXPECT_EQ(portal.m_material, in.m_surfaces[m_portal]->m_material);
         }},
        // The light goes to every corner on the same world vertex ("CopyLight" is on).
        {"set-vertex " + Surface(m_floor) + " vertex=0 u=3 v=4 mono=0.5 red=0.25",
         [this, &in](const CQzlSections& out) {
             const CQzlVertex& corner = out.m_surfaces[m_floor]->m_vertices[0];
             EXPECT_EQ(corner.m_u, 3.0f);
             EXPECT_EQ(corner.m_v, 4.0f);
             int lit = 0;
             for (const auto& surface : out.m_surfaces)
                 for (const CQzlVertex& other : surface->m_vertices)
                     if (other.m_worldVertex == corner.m_worldVertex) {
                         ++lit;
                         EXPECT_EQ(other.m_intensity[0], 0.5f);
                         EXPECT_EQ(other.m_intensity[1], 0.25f);
                         EXPECT_EQ(other.m_intensity[2], corner.m_intensity[2]);
                     }
             EXPECT_GE(lit, 3);
             EXPECT_EQ(corner.m_intensity[2], in.m_surfaces[m_floor]->m_vertices[0].m_intensity[2]);
         }},
        {"set-thing thing=0 template=barrel x=1.5 yaw=90 in-sector=1 flags=0x10",
         [](const CQzlSections& out) {
             const CQzlThing& thing = *out.m_things[0];
             EXPECT_EQ(thing.m_template, "BARREL");
             EXPECT_EQ(thing.m_name, "BARREL");
             EXPECT_EQ(thing.m_position.x, 1.5f);
             EXPECT_EQ(thing.m_yaw, 90.0f);
             EXPECT_EQ(thing.m_sector, 1);
             EXPECT_EQ(thing.m_thingFlags, 0x10u);
             // The path moves with the thing.
             ASSERT_EQ(thing.m_frames.size(), 1u);
             EXPECT_EQ(thing.m_frames[0].x, 1.25f);
             EXPECT_EQ(thing.m_frames[0].y, 0.5f);
         }},
    };
    for (const CCase& c : cases) {
        ExpectBuildsAndUndoes(c.words, 2);
        // The output of the redo is the level the operation wrote.
        c.check(LoadLevelFile(Out(), 0).m_contents.m_level);
    }
}

// The apex of a tetrahedron moves as the form's Y field moves it: in its face's plane, the other
// faces (triangles) staying flat.
TEST_F(QzbenchApplyFormsTest, ACoordinateGivenMovesTheVertex)
{
    CQzlSections level = MakeTetrahedronOnPrism(kWideTetrahedron);
    SaveIn(level);
    int face = -1;
    int corner = -1;
    for (const std::int32_t f : level.m_sectors[1]->m_surfaces)
        for (std::size_t k = 0; k < level.m_surfaces[f]->m_vertices.size() && face < 0; ++k)
            if (level.m_worldVertices[level.m_surfaces[f]->m_vertices[k].m_worldVertex].y > 2.0f) {
                face = f;
                corner = static_cast<int>(k);
            }
    ASSERT_GE(face, 0);
    const std::string words = "set-vertex sector=1 surface=" + std::to_string(face) +
                              " vertex=" + std::to_string(corner) + " y=2.3";
    ExpectBuildsAndUndoes(words, 2);
    const CQzlSections out = LoadLevelFile(Out(), 0).m_contents.m_level;
    EXPECT_NEAR(out.m_worldVertices[out.m_surfaces[face]->m_vertices[corner].m_worldVertex].y, 2.3f,
                1e-5f);
}

TEST_F(QzbenchApplyFormsTest, ValuesTheFormsRefuseAreRefusedWithTheirMessages)
{
    const struct {
        std::string words;
        const char* message;
    } cases[] = {
        {"set-thing thing=0 pitch=180.5", "Please enter a number between -180 and 180."},
        {"set-thing thing=0 yaw=-181", "Please enter a number between -180 and 180."},
        {"set-thing thing=0 in-sector=2", "Please enter an integer between -1 and 1."},
        {"set-thing thing=0 in-sector=-2", "Please enter an integer between -1 and 1."},
        {"set-thing", "There is no current thing."},
        {"set-surface " + Surface(m_wall) + " geometry=6",
         "Please enter an integer between -1 and 5."},
        {"set-surface " + Surface(m_wall) + " texture=-2",
         "Please enter an integer between -1 and 3."},
        {"set-surface", "There is no current surface."},
        {"set-sector sector=0 flags=zz", "\"zz\" holds none."},
        {"set-sector", "There is no current sector."},
        {"set-vertex " + Surface(m_floor), "There is no current vertex."},
        // The corner's own coordinate: no move; a move that would bend the walls: refused.
        {"set-vertex " + Surface(m_floor) + " vertex=0 x=0", "set-vertex changes nothing: "},
        {"set-vertex " + Surface(m_floor) + " vertex=0 y=0.5", "or its move is refused."},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ApplyRefuses(In(), Out(), c.words, c.message)) << c.words;
}

TEST_F(QzbenchApplyFormsTest, AMoveThatWouldTakeAFrameBeyondTheLargestCoordinateIsRefused)
{
    CQzlSections level = MakeBoxRoom();
    const int crate = AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    level.m_things[crate]->m_frames.push_back({-3.0e38f, 0.5f, 0.5f});
    SaveIn(level);
    EXPECT_TRUE(ApplyRefuses(In(), Out(), "set-thing thing=0 x=-3e38",
                             "The frames of the thing cannot be moved that far"));
}

}  // namespace
