/*
 * Tests of the level checker. Each test builds a fixture level, often damages it, and runs
 * CheckLevel through Check. It then compares the report, split into lines, with the four lists the
 * checker fills: sector, surface, vertex and thing, one entry per report line. The FindingCases
 * table drives the main test. Each case applies one damage to a fresh two-room level and gives the
 * expected line, the four entries and the result code: 1 where the cases' comments call a finding
 * fatal, 0 otherwise. Game() builds one synthetic game that every test shares.
 */
#include "SyntheticGame.h"
#include "engine/3doModel.h"
#include "episode/LevelChecker.h"
#include "geometry/Predicates.h"
#include "level/GameResources.h"
#include "level/QzeFile.h"
#include "level/QzlReader.h"
#include "level/QzlSections.h"
#include "level/QzlWriter.h"
#include "support/FixtureLevels.h"
#include "support/RecordingEngineHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A script among the level's own files: a surface, a sector and a thing parameter without a
// default, then an int parameter with one and a local symbol.
constexpr const char* kTestCog = "test.cog";
// Three parameters have no default: surface, sector and thing. The int with a default is a fourth
// one that may be left out, and the local symbol takes no value. So two values are too few, five
// are too many, and the four values {"0","1","0","3"} used by the clean levels are accepted.
constexpr const char* kTestCogText = "# test\n"
                                     "symbols\n"
                                     "message startup\n"
                                     "surface wall\n"
                                     "sector room\n"
                                     "thing crate\n"
                                     "int count=5 desc=how many\n"
                                     "int scratch local\n"
                                     "end\n"
                                     "code\n"
                                     "end\n";

// Keeps one run whole, so the report lines and the checker whose lists index them are read
// together.
struct CRun {
    int result = 0;
    std::string text;
    // The "\n" is kept so a line compares equal to the expected strings, which all end in one.
    std::vector<std::string> lines;  // each with its "\n"
    // The checker is kept after the run because the tests read its four lists.
    CLevelChecker checker;
};

// The models default to none, so no model finding can appear unless a case adds models.
std::unique_ptr<CRun> Check(const CQzlSections& level, const CGameResources& game,
                            const std::vector<std::unique_ptr<C3doModel>>& models = {})
{
    auto run = std::make_unique<CRun>();
    run->result = run->checker.CheckLevel(level, game, models, run->text);
    std::istringstream in(run->text);
    // getline drops each "\n" and the loop adds it back, even after a last line that had none: a
    // clean report "None" becomes the single line "None\n", and an empty report gives no lines.
    for (std::string line; std::getline(in, line);)
        run->lines.push_back(line + "\n");
    return run;
}

const CGameResources& Game()
{
    // The function-local static is built on the first call and lives until the program ends, so
    // the returned reference stays valid for every test that uses it.
    static const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    return game->m_resources;
}

CQzlSurface& Surface(CQzlSections& level, int sector, EBoxSide side)
{
    // m_surfaces holds unique_ptrs, so the reference points at the surface object itself and stays
    // valid when later pushes grow the vector.
    return *level.m_surfaces[static_cast<std::size_t>(BoxSurface(level, sector, side))];
}

// Puts count corners evenly between corner 0 and corner 1 of the surface.
void SplitFirstEdge(CQzlSections& level, CQzlSurface& surface, int count)
{
    // The end points are copied by value, so they stay valid whatever AddVertexXYZ does to the
    // world vertex list.
    const CWorldVertex a =
        level.m_worldVertices[static_cast<std::size_t>(surface.m_vertices[0].m_worldVertex)];
    const CWorldVertex b =
        level.m_worldVertices[static_cast<std::size_t>(surface.m_vertices[1].m_worldVertex)];
    // Counting down and always inserting at position 1 leaves the corners ordered from a to b.
    // With count 2, the corner at t = 2/3 goes in first, then the one at 1/3 goes in before it: a,
    // 1/3, 2/3, b.
    for (int k = count; k >= 1; --k) {
        // t = k/(count+1) cuts the edge into count+1 equal parts and never reaches 0 or 1, so no
        // new corner lands on a or b.
        const float t = static_cast<float>(k) / static_cast<float>(count + 1);
        // Only the world vertex is set; the corner's other fields keep their defaults.
        CQzlVertex corner;
        corner.m_worldVertex =
            level.AddVertexXYZ(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
        surface.m_vertices.insert(surface.m_vertices.begin() + 1, corner);
    }
}

// One finding: the level that shows it, its line, its four list entries and the run's result.
struct CFindingCase {
    // Shown by SCOPED_TRACE when a case fails.
    const char* name;
    // Changes the level in place, and may also fill the models that Check hands to the checker.
    std::function<void(CQzlSections&, std::vector<std::unique_ptr<C3doModel>>&)> damage;
    // The expected line and entries, computed on the damaged level.
    std::function<std::string(const CQzlSections&)> line;
    // In the order sector, surface, vertex, thing, with -1 where the finding names none.
    std::function<std::vector<int>(const CQzlSections&)> entries;
    // The code CheckLevel must return for the damaged level as a whole.
    int result;
    // When set, the check runs against an empty CGameResources instead of Game(), so the game
    // archive counts as unavailable.
    bool noGame = false;
};

std::function<std::string(const CQzlSections&)> Line(std::string text)
{
    // The text is captured by value, so the lambda outlives the argument.
    return [text](const CQzlSections&) { return text; };
}

std::function<std::vector<int>(const CQzlSections&)> Entries(std::vector<int> e)
{
    // Like Line: a fixed answer for cases whose indices do not depend on the damaged level.
    return [e](const CQzlSections&) { return e; };
}

// The entries of an adjoin finding: the sector and surface recorded on the adjoin.
std::function<std::vector<int>(const CQzlSections&)> AdjoinEntries(int a)
{
    // Read after the damage, from the adjoin's own fields, so the expectation follows whatever the
    // fixture recorded on it.
    return [a](const CQzlSections& level) {
        const CQzlAdjoin& adjoin = *level.m_adjoins[static_cast<std::size_t>(a)];
        return std::vector<int>{adjoin.m_otherSector, adjoin.m_otherSurface, -1, -1};
    };
}

// The script is added as a level file only once, so every later call adds a cog that shares the
// same file.
void AddTestCog(CQzlSections& level, std::vector<std::string> values)
{
    int position = 0;
    // Only the found flag matters here; the position the call gives back is not used.
    if (!level.m_levelFiles.Find(kTestCog, position))
        AddLevelFile(level, kTestCog, kTestCogText);
    AddCog(level, kTestCog, std::move(values));
}

// The corner of surface 0 of the two-square floor that begins its edge along the gap (x = 1).
int GapCorner(const CQzlSections& level)
{
    // Looks for an edge of surface 0 whose two ends both have x exactly 1.0, and returns the index
    // of its first corner, or -1 when there is none. The exact float compare relies on the fixture
    // placing that edge exactly at 1.0.
    const CQzlSurface& s = *level.m_surfaces[0];
    const std::size_t n = s.m_vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = [&](std::size_t k) {
            return level.m_worldVertices[static_cast<std::size_t>(s.m_vertices[k].m_worldVertex)].x;
        };
        // The (i + 1) % n wrap pairs the last corner with corner 0, so the closing edge is checked
        // too.
        if (x(i) == 1.0f && x((i + 1) % n) == 1.0f)
            return static_cast<int>(i);
    }
    return -1;
}

// Builds a new table on each call; the test runs every case on a fresh MakeTwoJoinedRooms level,
// and some cases replace that level entirely.
std::vector<CFindingCase> FindingCases()
{
    using Models = std::vector<std::unique_ptr<C3doModel>>;
    // The expected lines must match the checker's wording character for character, including its
    // grammar, as the lookup is an exact string match.
    return {
        {"S1", [](CQzlSections& l, Models&) { l.m_sectors[0]->m_surfaces.resize(3); },
         Line("Sector 0 has less than 4 surfaces\n"), Entries({0, -1, -1, -1}), 1},
        {"S2",
         [](CQzlSections& l, Models&) {
             // A box from 0.3 to 0.7 lies inside the first room (a point at x 0.5 is in sector 0
             // elsewhere in this file), so the new sector 2 overlaps sector 0.
             AddBoxSector(l, {0.3f, 0.3f, 0.3f}, {0.7f, 0.7f, 0.7f});
             FinishFixture(l);
         },
         [](const CQzlSections& l) {
             // The floor's index depends on how many surfaces the fixture already holds, so it is
             // computed on the damaged level rather than written as a number.
             return "In Sector 2, another Sector 0 overlaps at Surface " +
                    std::to_string(BoxSurface(l, 2, kBoxFloor)) + "\n";
         },
         [](const CQzlSections& l) {
             // Result 0: an overlap alone does not make the run fail.
             return std::vector<int>{2, BoxSurface(l, 2, kBoxFloor), -1, -1};
         },
         0},
        {"S3", [](CQzlSections& l, Models&) { Surface(l, 0, kBoxCeiling).m_vertices.resize(2); },
         Line("In Sector 0, Surface 1 has less than 3 vertices\n"), Entries({0, 1, -1, -1}), 1},
        {"S4", [](CQzlSections& l, Models&) { SplitFirstEdge(l, Surface(l, 0, kBoxFloor), 21); },
         Line("In Sector 0, Surface 0 has more than 24 vertices\n"), Entries({0, 0, -1, -1}), 1},
        {"S5", [](CQzlSections& l, Models&) { Surface(l, 1, kBoxXLow).m_adjoin = -1; },
         Line("In Sector 0, Surface 3 is illegal linked\n"), Entries({0, 3, -1, -1}), 1},
        {"S6",
         [](CQzlSections& l, Models&) {
             auto& corners = Surface(l, 0, kBoxFloor).m_vertices;
             // Reversing the corners turns the winding around while the stored normal stays as it
             // was; the report names vertex 1 as concave.
             std::reverse(corners.begin(), corners.end());
         },
         Line("In Sector 0, Surface 0 is concave at Vertex 1\n"), Entries({0, 0, 1, -1}), 1},
        {"S7",
         [](CQzlSections& l, Models&) {
             auto& corners = Surface(l, 0, kBoxFloor).m_vertices;
             // Pushing a copy of corner 0 makes it the fifth corner, index 4, so vertex 0 overlaps
             // vertex 4.
             corners.push_back(corners[0]);
         },
         Line("In Sector 0, Surface 0, Vertex 0 is overlapping Vertex 4\n"), Entries({0, 0, 0, -1}),
         1},
        // Corners all at one point: every later corner repeats corner 0, no direction is taken.
        {"S7AllOnePoint",
         [](CQzlSections& l, Models&) {
             // Sector 1's floor is surface 6 and has four corners, so after every corner is moved
             // onto corner 0 the last repeat reported is vertex 3.
             for (auto& corner : Surface(l, 1, kBoxFloor).m_vertices)
                 corner.m_worldVertex = Surface(l, 1, kBoxFloor).m_vertices[0].m_worldVertex;
         },
         Line("In Sector 1, Surface 6, Vertex 0 is overlapping Vertex 3\n"), Entries({1, 6, 0, -1}),
         1},
        {"S8",
         [](CQzlSections& l, Models&) {
             CQzlSurface& floor = Surface(l, 0, kBoxFloor);
             std::reverse(floor.m_vertices.begin(), floor.m_vertices.end());
             // With both the corners and the normal reversed, the floor now faces away from the
             // room, and the report points at the ceiling, surface 1, rather than at a corner.
             floor.m_normal = NegateVector(floor.m_normal);
         },
         Line("In Sector 0, Surface 0 is concave to Surface 1\n"), Entries({0, 0, -1, -1}), 1},
        {"S9",
         [](CQzlSections& l, Models&) {
             CTwoSquareFloor shape;
             shape.gap = 0.2f;
             // The whole level is replaced by two squares 0.2 apart, so surface 0's edge along the
             // gap meets no neighbour; a warning, result 0.
             l = MakeTwoSquareFloor(shape);
         },
         [](const CQzlSections& l) {
             return "In Sector 0, Surface 0 at Vertex " + std::to_string(GapCorner(l)) +
                    " is not connected\n";
         },
         [](const CQzlSections& l) {
             return std::vector<int>{0, 0, GapCorner(l), -1};
         },
         0},
        {"S10", [](CQzlSections& l, Models&) { l = MakeBoxRoom(); },
         Line("Sector 0 is not connected to other sectors\n"), Entries({0, -1, -1, -1}), 0},
        {"S11",
         [](CQzlSections& l, Models&) {
             l.m_sounds = {""};
             // Number 0 is inside the one-entry sound list, so this finding comes from the entry
             // it names, not from an index out of range.
             l.m_sectors[0]->m_sound = 0;
         },
         Line("In Sector 0, an illegal Sound (number 0) is specified\n"), Entries({0, -1, -1, -1}),
         1},
        // One corner of a quad 0.001 above the plane of the other three: each corner lies a
        // quarter of that off the quad's plane, and the first of them is named.
        {"NotFlat",
         [](CQzlSections& l, Models&) {
             for (const CQzlVertex& corner : Surface(l, 0, kBoxCeiling).m_vertices) {
                 CWorldVertex& v =
                     l.m_worldVertices[static_cast<std::size_t>(corner.m_worldVertex)];
                 // Only the corner at x 0, z 0 matches, so exactly one corner is raised; a surface
                 // that is not flat is a warning, result 0.
                 if (v.x == 0.0f && v.z == 0.0f)
                     v.y += 0.001f;
             }
         },
         Line("In Sector 0, Surface 1 is not flat at Vertex 0\n"), Entries({0, 1, 0, -1}), 0},
        // A copy of the floor in the sector: each edge of the floor is used by the floor and the
        // copy one way and by a wall the other; the first use in the sector's order names it.
        {"SharedEdge",
         [](CQzlSections& l, Models&) {
             // The copy goes to the end of m_surfaces, after the twelve surfaces of the two rooms,
             // and is then listed in sector 1.
             l.m_surfaces.push_back(
                 std::make_unique<CQzlSurface>(Surface(l, 1, kBoxFloor), true, false));
             l.m_sectors[1]->m_surfaces.push_back(static_cast<std::int32_t>(l.m_surfaces.size()) -
                                                  1);
         },
         Line("In Sector 1, Surface 6 at Vertex 0 has an edge used 3 times, 2 of them this way\n"),
         Entries({1, 6, 0, -1}), 0},
        {"A1", [](CQzlSections& l, Models&) { Surface(l, 0, kBoxFloor).m_adjoin = 0; },
         Line("Surface 0 and Surface 3 uses same adjoin 0\n"), AdjoinEntries(0), 1},
        {"A2", [](CQzlSections& l, Models&) { l.m_adjoins[1]->m_mirror = 1; },
         Line("Adjoin 0 does not mirror Adjoin 1\n"), AdjoinEntries(0), 1},
        {"T1",
         [](CQzlSections& l, Models&) {
             // Position x 0.5 lies in the first room, while the thing names sector 1.
             AddCrate(l, 1, {0.5f, 0.5f, 0.5f});
         },
         Line("Object 0 resides in sector 0, but has Sector #1 as parameter\n"),
         Entries({0, -1, -1, 0}), 0},
        {"T2",
         [](CQzlSections& l, Models&) {
             // x 5 lies outside both rooms.
             AddCrate(l, 0, {5.0f, 0.5f, 0.5f});
         },
         Line("Object 0 resides in no sector, but has Sector #0 as parameter\n"),
         Entries({-1, -1, -1, 0}), 0},
        // -1 names no sector: the thing is judged by where it lies, with a warning either way.
        {"T1NoSector",
         [](CQzlSections& l, Models&) {
             // x 1.5 lies in the second room, so the report names sector 1 even though the thing
             // names -1.
             AddCrate(l, -1, {1.5f, 0.5f, 0.5f});
         },
         Line("Object 0 resides in sector 1, but has Sector #-1 as parameter\n"),
         Entries({1, -1, -1, 0}), 0},
        {"T2NoSector",
         [](CQzlSections& l, Models&) {
             AddCrate(l, -1, {5.0f, 0.5f, 0.5f});
         },
         Line("Object 0 resides in no sector, but has Sector #-1 as parameter\n"),
         Entries({-1, -1, -1, 0}), 0},
        {"M1",
         [](CQzlSections&, Models& models) {
             // The two models both miss gone.mat, and only the first misses lost.mat; the case
             // looks only for the lost.mat line, whose entries are all -1 because a material names
             // no sector.
             for (const auto& names : {std::vector<std::string>{"gone.mat", "lost.mat"},
                                       std::vector<std::string>{"gone.mat"}}) {
                 models.push_back(std::make_unique<C3doModel>("crate.3do", "dflt.cmp"));
                 models.back()->m_missingMaterials = names;
             }
         },
         Line("Material lost.mat is used in 3DO objects, but does not exist\n"),
         Entries({-1, -1, -1, -1}), 0},
        {"C1",
         [](CQzlSections& l, Models&) {
             // Values in the script's order: surface 99 is beyond the twelve surfaces, sector 0 is
             // valid, and thing -1 names none.
             AddTestCog(l, {"99", "0", "-1"});
         },
         Line("Cog test.cog specifies illegal surface 99\n"), Entries({-1, -1, -1, -1}), 0},
        {"C2",
         [](CQzlSections& l, Models&) {
             // -1 is accepted as none for the surface and the thing; the sector -2 is the finding.
             AddTestCog(l, {"-1", "-2", "-1"});
         },
         Line("Cog test.cog specifies illegal sector -2\n"), Entries({-1, -1, -1, -1}), 0},
        {"C3",
         [](CQzlSections& l, Models&) {
             // Thing 0 is named, but the fixture holds no things.
             AddTestCog(l, {"0", "1", "0"});
         },
         Line("Cog test.cog specifies illegal 3DO object 0\n"), Entries({-1, -1, -1, -1}), 0},
        {"C4",
         [](CQzlSections& l, Models&) {
             AddTestCog(l, {"0", "1"});
         },
         Line("Cog test.cog contains too few parameters\n"), Entries({-1, -1, -1, -1}), 0},
        {"C5",
         [](CQzlSections& l, Models&) {
             AddTestCog(l, {"0", "1", "-1", "5", "7"});
         },
         Line("Cog test.cog contains too many parameters\n"), Entries({-1, -1, -1, -1}), 0},
        // Indices out of range are findings, never reads outside a list.
        {"MirrorNone", [](CQzlSections& l, Models&) { l.m_adjoins[0]->m_mirror = -1; },
         Line("Adjoin 0 does not mirror Adjoin -1\n"), AdjoinEntries(0), 1},
        {"MirrorNoneLink", [](CQzlSections& l, Models&) { l.m_adjoins[0]->m_mirror = -1; },
         Line("In Sector 0, Surface 3 is illegal linked\n"), Entries({0, 3, -1, -1}), 1},
        // An adjoin that is its own mirror leads nowhere, though a surface owns "its mirror".
        {"MirrorSelfLink", [](CQzlSections& l, Models&) { l.m_adjoins[0]->m_mirror = 0; },
         Line("In Sector 0, Surface 3 is illegal linked\n"), Entries({0, 3, -1, -1}), 1},
        {"MirrorBeyond", [](CQzlSections& l, Models&) { l.m_adjoins[1]->m_mirror = 7; },
         Line("Adjoin 1 does not mirror Adjoin 7\n"), AdjoinEntries(1), 1},
        {"SurfaceAdjoinBeyond",
         [](CQzlSections& l, Models&) { Surface(l, 0, kBoxFloor).m_adjoin = 50; },
         Line("In Sector 0, Surface 0 is illegal linked\n"), Entries({0, 0, -1, -1}), 1},
        {"SoundBeyond", [](CQzlSections& l, Models&) { l.m_sectors[1]->m_sound = 7; },
         Line("In Sector 1, an illegal Sound (number 7) is specified\n"), Entries({1, -1, -1, -1}),
         1},
        {"WorldVertexBeyond",
         [](CQzlSections& l, Models&) {
             // The crate in sector 0 makes the thing checks look at the sector whose floor now
             // names vertex 999; the corner finding must still appear, with result 1.
             Surface(l, 0, kBoxFloor).m_vertices[2].m_worldVertex = 999;
             AddCrate(l, 0, {0.5f, 0.5f, 0.5f});
         },
         Line("In Sector 0, Surface 0, Vertex 2 names an illegal world vertex (number 999)\n"),
         Entries({0, 0, 2, -1}), 1},
        {"WorldVertexNegative",
         [](CQzlSections& l, Models&) {
             // Sector 1's ceiling is surface 7; a negative index is caught just as one past the
             // end is.
             Surface(l, 1, kBoxCeiling).m_vertices[0].m_worldVertex = -3;
         },
         Line("In Sector 1, Surface 7, Vertex 0 names an illegal world vertex (number -3)\n"),
         Entries({1, 7, 0, -1}), 1},
        {"SurfaceBeyond",
         [](CQzlSections& l, Models&) { l.m_sectors[0]->m_surfaces.push_back(99); },
         Line("In Sector 0, Surface 99 does not exist\n"), Entries({0, -1, -1, -1}), 1},
        {"MaterialBeyond",
         [](CQzlSections& l, Models&) { Surface(l, 1, kBoxFloor).m_material = 9; },
         Line("In Sector 1, Surface 6, an illegal Material (number 9) is specified\n"),
         Entries({1, 6, -1, -1}), 1},
        {"ColorMapBeyond", [](CQzlSections& l, Models&) { l.m_sectors[0]->m_colormap = 4; },
         Line("In Sector 0, an illegal Color Map (number 4) is specified\n"),
         Entries({0, -1, -1, -1}), 1},
        // A thing naming a sector the level lacks: fatal as the other indices out of range, and
        // the sector holding it (if any) is the one shown.
        {"ThingSectorBeyond",
         [](CQzlSections& l, Models&) {
             // The crate lies in the second room, so the entries name sector 1 together with
             // object 0.
             AddCrate(l, 42, {1.5f, 0.5f, 0.5f});
         },
         Line("In Object 0, an illegal Sector (number 42) is specified\n"), Entries({1, -1, -1, 0}),
         1},
        {"ThingSectorNegativeOutside",
         [](CQzlSections& l, Models&) {
             AddCrate(l, 0, {0.5f, 0.5f, 0.5f});
             // The first crate is valid, so the finding falls on object 1; it lies outside both
             // rooms, so its sector entry is -1.
             AddCrate(l, -2, {5.0f, 0.5f, 0.5f});
         },
         Line("In Object 1, an illegal Sector (number -2) is specified\n"),
         Entries({-1, -1, -1, 1}), 1},
        {"NoGameArchive",
         [](CQzlSections& l, Models&) {
             // Values that would pass the cog check; with no game loaded the check is skipped, and
             // only the notice about it is reported.
             AddTestCog(l, {"0", "1", "-1"});
         },
         Line("Cog parameters are not checked, since the game archive cannot be opened\n"),
         Entries({-1, -1, -1, -1}), 0, true},
    };
}

}  // namespace

TEST(LevelChecker, EachFindingGivesItsLineEntriesAndResult)
{
    for (const CFindingCase& c : FindingCases()) {
        SCOPED_TRACE(c.name);
        CQzlSections level = MakeTwoJoinedRooms();
        std::vector<std::unique_ptr<C3doModel>> models;
        c.damage(level, models);
        const CGameResources noGame;
        // noGame is a default-built, empty CGameResources, used only by cases that set noGame.
        const auto run = Check(level, c.noGame ? noGame : Game(), models);
        // Both expectations are computed after the damage, so indices that come from the damaged
        // level match.
        const std::string line = c.line(level);
        const auto at = std::ranges::find(run->lines, line);
        ASSERT_NE(at, run->lines.end()) << "report:\n" << run->text;
        // The index of the first matching line is also the index of its entries in the four lists.
        const auto n = static_cast<std::size_t>(at - run->lines.begin());
        const CLevelChecker& checker = run->checker;
        // Each list must hold one entry per report line, so the lines and the lists can be indexed
        // alike.
        ASSERT_EQ(checker.GetSectorList().size(), run->lines.size());
        ASSERT_EQ(checker.GetSurfaceList().size(), run->lines.size());
        ASSERT_EQ(checker.GetVertexList().size(), run->lines.size());
        ASSERT_EQ(checker.GetThingList().size(), run->lines.size());
        EXPECT_EQ((std::vector<int>{checker.GetSectorList()[n], checker.GetSurfaceList()[n],
                                    checker.GetVertexList()[n], checker.GetThingList()[n]}),
                  c.entries(level));
        // The result is checked for the whole run, whatever other lines the damage also caused.
        EXPECT_EQ(run->result, c.result) << run->text;
    }
}

// Clean fixtures with a crate in sector 0 and one on a shared face, plus two valid cogs, must give
// no finding at all.
TEST(LevelChecker, CleanLevelsGiveNone)
{
    // Each with a crate on the face its last two sectors share, naming the later one: it lies in
    // both.
    struct Case {
        CQzlSections (*make)();
        int sector;
        CVector3 onSharedFace;
    };
    const Case cases[] = {
        {MakeTwoJoinedRooms, 1, {1.0f, 0.5f, 0.5f}},
        {MakeLCorridor, 2, {1.5f, 0.5f, 1.0f}},
        {MakeRoomAboveRoom, 1, {0.5f, 1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        CQzlSections level = c.make();
        AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
        AddCrate(level, c.sector, c.onSharedFace);
        // Surface 0, sector 1, thing 0 (the first crate) and the optional count 3, so every
        // parameter is filled and in range.
        AddTestCog(level, {"0", "1", "0", "3"});
        // -1 for each of the three required parameters names none and is not an error.
        AddTestCog(level, {"-1", "-1", "-1"});
        const auto run = Check(level, Game());
        // "None" with no newline and empty lists is how a clean report looks.
        EXPECT_EQ(run->text, "None");
        EXPECT_EQ(run->result, 0);
        EXPECT_TRUE(run->checker.GetSectorList().empty());
        EXPECT_TRUE(run->checker.GetSurfaceList().empty());
        EXPECT_TRUE(run->checker.GetVertexList().empty());
        EXPECT_TRUE(run->checker.GetThingList().empty());
    }
}

TEST(LevelChecker, TwentyFourCornersAreAllowed)
{
    CQzlSections level = MakeTwoJoinedRooms();
    // 4 + 20 = 24 corners, the largest count accepted; S4 adds 21 and reaches 25.
    SplitFirstEdge(level, Surface(level, 0, kBoxFloor), 20);
    EXPECT_EQ(Check(level, Game())->text, "None");
}

TEST(LevelChecker, ModelMaterialsAreReportedOnceInFirstSeenOrder)
{
    std::vector<std::unique_ptr<C3doModel>> models;
    for (const auto& names :
         {std::vector<std::string>{"b.mat", "a.mat"}, std::vector<std::string>{"a.mat", "A.mat"}}) {
        models.push_back(std::make_unique<C3doModel>("crate.3do", "dflt.cmp"));
        models.back()->m_missingMaterials = names;
    }
    const auto run = Check(MakeTwoJoinedRooms(), Game(), models);
    // Order of first sight: b.mat and a.mat from the first model, then A.mat from the second. The
    // second a.mat is not repeated, and A.mat is reported on its own, so names are compared with
    // case.
    EXPECT_EQ(run->text, "Material b.mat is used in 3DO objects, but does not exist\n"
                         "Material a.mat is used in 3DO objects, but does not exist\n"
                         "Material A.mat is used in 3DO objects, but does not exist\n");
    // Missing materials are warnings only.
    EXPECT_EQ(run->result, 0);
}

TEST(LevelChecker, CleanUpDropsTheValuesBeyondTheParameters)
{
    CQzlSections level = MakeTwoJoinedRooms();
    AddTestCog(level, {"0", "1", "-1", "5", "7"});
    AddTestCog(level, {"0", "1"});
    CLevelChecker checker;
    std::string text;
    // With the last argument true, values beyond the parameters are dropped: the first cog's five
    // values become four (three required plus the defaulted int), while a cog with too few keeps
    // what it has.
    checker.CheckAllCogs(level, Game(), text, nullptr, true);
    EXPECT_EQ(text, "Cog test.cog contains too many parameters\n"
                    "Cog test.cog contains too few parameters\n");
    EXPECT_EQ(level.m_cogs[0]->m_values, (std::vector<std::string>{"0", "1", "-1", "5"}));
    EXPECT_EQ(level.m_cogs[1]->m_values, (std::vector<std::string>{"0", "1"}));

    // Checking alone changes no value.
    AddTestCog(level, {"0", "1", "-1", "5", "7"});
    // Check goes through CheckLevel, which leaves values alone, so the third cog keeps all five.
    Check(level, Game());
    EXPECT_EQ(level.m_cogs[2]->m_values.size(), 5u);
}

TEST(LevelChecker, ProgressStepsOncePerSectorAdjoinThingModelAndCog)
{
    CQzlSections level = MakeLCorridor();  // 3 sectors, 4 adjoins
    AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    AddTestCog(level, {"0", "1", "0"});
    std::vector<std::unique_ptr<C3doModel>> models;
    models.push_back(std::make_unique<C3doModel>("crate.3do", "dflt.cmp"));
    CRecordingEngineHost host;
    CLevelChecker checker;
    std::string text;
    // The host records each progress and cursor call made during the check.
    EXPECT_EQ(checker.CheckLevel(level, Game(), models, text, &host), 0);
    EXPECT_EQ(text, "None");
    using Call = CRecordingEngineHost::ECall;
    // One step each: 3 sectors + 4 adjoins + 1 thing + 1 model + 1 cog = 10, all inside one begin
    // and end pair.
    EXPECT_EQ(host.Count(Call::StepProgress), 3u + 4u + 1u + 1u + 1u);
    EXPECT_EQ(host.Count(Call::BeginProgress), 1u);
    EXPECT_EQ(host.Count(Call::EndProgress), 1u);
    EXPECT_EQ(host.Count(Call::BeginWaitCursor), 1u);
    EXPECT_EQ(host.Count(Call::EndWaitCursor), 1u);
}

// A level file may bring positions that are not finite numbers: the readers take them as they
// are (the archive its raw floats, the text reader "nan", "inf" and numbers beyond the float
// range), and the level opens. The checker reports each such world vertex once, at the first
// corner that uses it, and each thing whose position or path holds one; both are fatal.
TEST(LevelChecker, PositionsThatAreNotFiniteNumbersAreFatal)
{
    CQzlSections written = MakeTwoJoinedRooms();
    const CQzlSurface& floor = Surface(written, 0, kBoxFloor);
    // The world vertex at the floor's corner 1 gets a NaN y, which the checker must report at the
    // first corner that uses it.
    written.m_worldVertices[static_cast<std::size_t>(floor.m_vertices[1].m_worldVertex)].y =
        std::numeric_limits<float>::quiet_NaN();
    AddCrate(written, 0, {0.5f, 0.5f, 0.5f});
    AddCrate(written, 1, {1.5f, 0.5f, 0.5f});
    written.m_things[0]->m_position.x = std::numeric_limits<float>::infinity();
    // Crate 1 keeps a finite position; only its second path frame holds -inf.
    written.m_things[1]->m_frames = {{1.5f, 0.5f, 0.5f, {}},
                                     {1.5f, -std::numeric_limits<float>::infinity(), 0.5f, {}}};
    int version = 0;
    // The version read back is not checked here.
    const CQzlSections fromArchive = ReadLevelBytes(WriteLevelBytes(written), version);
    const std::string text = WriteQzl(written, Game(), 0);
    // Confirms the text writer really wrote a NaN, so the text case tests a non-finite number read
    // back from text.
    ASSERT_NE(text.find("nan"), std::string::npos);
    const CQzlSections fromText =
        ReadWholeQzl(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0);

    struct CFinding {
        std::string line;
        std::vector<int> entries;
    };
    const CFinding corner{
        "In Sector 0, Surface 0, Vertex 1 has a coordinate that is not a finite number\n",
        {0, 0, 1, -1}};
    const CFinding position{"Object 0 has a position that is not a finite number\n",
                            {-1, -1, -1, 0}};
    const CFinding path{"Object 1 has a position that is not a finite number\n", {-1, -1, -1, 1}};
    // The text writer pads "-inf" to the width of its numbers: read back, the blank ends the
    // frame's position there and the number lands in the frame's first angle.
    const CFinding pathAngle{"Object 1 has a frame angle that is not a finite number\n",
                             {-1, -1, -1, 1}};
    const struct {
        const char* form;
        const CQzlSections& level;
        std::vector<CFinding> findings;
    } cases[] = {
        {"archive", fromArchive, {corner, position, path}},
        {"text", fromText, {corner, position, pathAngle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // Each form is checked on its own; a non-finite number anywhere is expected to give result
        // 1.
        const auto run = Check(c.level, Game());
        EXPECT_EQ(run->result, 1);
        const CLevelChecker& checker = run->checker;
        for (const CFinding& finding : c.findings) {
            const auto at = std::ranges::find(run->lines, finding.line);
            ASSERT_NE(at, run->lines.end()) << "report:\n" << run->text;
            const auto n = static_cast<std::size_t>(at - run->lines.begin());
            EXPECT_EQ((std::vector<int>{checker.GetSectorList()[n], checker.GetSurfaceList()[n],
                                        checker.GetVertexList()[n], checker.GetThingList()[n]}),
                      finding.entries);
        }
        // Once each: the vertex that four corners use, too.
        EXPECT_EQ(std::ranges::count_if(run->lines,
                                        [](const std::string& line) {
                                            return line.find("finite") != std::string::npos;
                                        }),
                  static_cast<std::ptrdiff_t>(c.findings.size()));
    }
}

// Every other stored number a file may bring that is not finite is named with its record, one
// fatal line each: the level checks as it did before the number was changed, with that one line
// more. A field of several numbers (a tint, a box, the two texture coordinates) is named once.
TEST(LevelChecker, EveryStoredNumberThatIsNotFiniteIsNamedWithItsRecord)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Each case changes one stored number on a clean level that has a crate, and expects exactly
    // that one line, with result 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::function<void(CQzlSections&)> write;
        std::string line;
        std::vector<int> entries;  // sector, surface, vertex, thing
    } cases[] = {
        {[&](CQzlSections& l) { l.m_header.m_worldGravity = nan; },
         "The level header has a World Gravity that is not a finite number\n",
         {-1, -1, -1, -1}},
        {[&](CQzlSections& l) { l.m_header.m_lodDistances[2] = inf; },
         "The level header has a LOD Distance that is not a finite number\n",
         {-1, -1, -1, -1}},
        {[&](CQzlSections& l) { l.m_materials[0]->m_yTile = -inf; },
         "Material dflt.mat has a y tiling that is not a finite number\n",
         {-1, -1, -1, -1}},
        {[&](CQzlSections& l) { l.m_adjoins[1]->m_dist = nan; },
         "Adjoin 1 has a distance that is not a finite number\n",
         {0, 3, -1, -1}},
        {[&](CQzlSections& l) { l.m_sectors[1]->m_ambientLight = nan; },
         "Sector 1 has an ambient light that is not a finite number\n",
         {1, -1, -1, -1}},
        {[&](CQzlSections& l) {
             l.m_sectors[0]->m_tint[0] = inf;
             // Two bad numbers in one tint still give one line, as the tint is named once.
             l.m_sectors[0]->m_tint[2] = nan;
         },
         "Sector 0 has a tint that is not a finite number\n",
         {0, -1, -1, -1}},
        {[&](CQzlSections& l) { l.m_sectors[1]->m_collideBox.max.y = nan; },
         "Sector 1 has a collide box that is not a finite number\n",
         {1, -1, -1, -1}},
        {[&](CQzlSections& l) { l.m_surfaces[8]->m_uScale = inf; },
         "In Sector 1, Surface 8 has a texture scale that is not a finite number\n",
         {1, 8, -1, -1}},
        {[&](CQzlSections& l) {
             l.m_surfaces[2]->m_vertices[3].m_u = nan;
             // Both texture coordinates of one corner are bad, and still only one line appears.
             l.m_surfaces[2]->m_vertices[3].m_v = nan;
         },
         "In Sector 0, Surface 2, Vertex 3 has a texture coordinate that is not a finite number\n",
         {0, 2, 3, -1}},
        {[&](CQzlSections& l) { l.m_surfaces[7]->m_vertices[1].m_intensity[2] = -inf; },
         "In Sector 1, Surface 7, Vertex 1 has a light intensity that is not a finite number\n",
         {1, 7, 1, -1}},
        {[&](CQzlSections& l) { l.m_things[0]->m_yaw = nan; },
         "Object 0 has a yaw that is not a finite number\n",
         {-1, -1, -1, 0}},
        {[&](CQzlSections& l) { l.m_things[0]->m_velocity.x = inf; },
         "Object 0 has a velocity that is not a finite number\n",
         {-1, -1, -1, 0}},
        {[&](CQzlSections& l) { l.m_worldVertices[4].extra[5] = nan; },
         "World Vertex 4 has a spare value that is not a finite number\n",
         {-1, -1, -1, -1}},
        // A world vertex no corner uses has no corner to be named at.
        {[&](CQzlSections& l) {
             // A thirteenth world vertex, index 12, is added with a use count of 0 pushed
             // alongside, so no corner names it and the entries stay all -1.
             l.m_worldVertices.push_back({nan, 0, 0, {}});
             l.m_useCounts.push_back(0);
         },
         "World Vertex 12 has a coordinate that is not a finite number\n",
         {-1, -1, -1, -1}},
        {[&](CQzlSections& l) {
             // The fixture has no texture vertices, so this one becomes texture vertex 0, with its
             // last value infinite.
             l.m_textureVertices.push_back({0, 0, 0, {0, 0, 0, inf}});
         },
         "Texture Vertex 0 has a value that is not a finite number\n",
         {-1, -1, -1, -1}},
    };
    // The crate gives the thing cases an object 0 to change.
    const auto make = [] {
        CQzlSections level = MakeTwoJoinedRooms();
        AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
        return level;
    };
    // The unchanged level must check clean, so any line in a case comes from that case's change.
    ASSERT_EQ(Check(make(), Game())->text, "None");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CQzlSections level = make();
        // Guards the index 12 expected by the case that appends a world vertex.
        ASSERT_EQ(level.m_worldVertices.size(), 12u);
        c.write(level);
        const auto run = Check(level, Game());
        EXPECT_EQ(run->result, 1);
        // Exactly one line, so the change adds nothing but its own finding.
        ASSERT_EQ(run->lines, std::vector<std::string>{c.line});
        // The finding is the only line, so its entries are at index 0.
        const std::size_t n = 0;
        const CLevelChecker& checker = run->checker;
        EXPECT_EQ((std::vector<int>{checker.GetSectorList()[n], checker.GetSurfaceList()[n],
                                    checker.GetVertexList()[n], checker.GetThingList()[n]}),
                  c.entries);
    }
}

// The two surfaces of an adjoin pair must have the same corners, in reverse order, within the
// link's tolerance; corners on straight edges aside. Two rooms joined through walls that share
// no world vertex (as Move Sector may leave them) are checked by position.
TEST(LevelChecker, AnAdjoinPairWithoutTheSameCornersIsReported)
{
    // Named from sector 0's side: its wall, surface 3, and sector 1's portal wall, surface 8.
    const std::string line =
        "In Sector 0, Surface 3 is adjoined to Surface 8, which does not have the same corners\n";
    // Sector 1's world vertices are 8 to 15; its wall x low (surface 8) is the portal.
    const auto moveSector1 = [](CQzlSections& l, float dz) {
        // Shifts all eight of sector 1's world vertices along z, moving the whole room so its
        // portal no longer lines up with sector 0's.
        for (std::size_t v = 8; v < 16; ++v)
            l.m_worldVertices[v].z += dz;
    };
    const struct {
        const char* name;
        std::function<void(CQzlSections&)> change;
        bool reported;
    } cases[] = {
        {"as built", [](CQzlSections&) {}, false},
        {"apart by less than the link's tolerance",
         [&](CQzlSections& l) { moveSector1(l, 0.0005f); }, false},
        {"apart by 0.01", [&](CQzlSections& l) { moveSector1(l, 0.01f); }, true},
        {"a corner on a straight edge of one side",
         [](CQzlSections& l) {
             CQzlSurface& wall = *l.m_surfaces[8];
             const CVector3 a = WorldPosition(l, wall.m_vertices[0].m_worldVertex);
             const CVector3 b = WorldPosition(l, wall.m_vertices[1].m_worldVertex);
             CQzlVertex middle = wall.m_vertices[0];
             // The new corner sits at the middle of the edge between corners 0 and 1 and copies
             // corner 0's other fields, so it adds a point on a straight edge and changes no
             // shape.
             middle.m_worldVertex =
                 l.AddVertexXYZ((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
             wall.m_vertices.insert(wall.m_vertices.begin() + 1, middle);
         },
         false},
        {"one side a triangle", [](CQzlSections& l) { l.m_surfaces[8]->m_vertices.pop_back(); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In this fixture the two walls of the pair share no world vertex, so only their positions
        // can match.
        CQzlSections level = MakeTwoJoinedRoomsWithOwnCorners();
        c.change(level);
        const auto run = Check(level, Game());
        const auto at = std::ranges::find(run->lines, line);
        EXPECT_EQ(at != run->lines.end(), c.reported) << run->text;
        // When the pair is not reported there are no entries to compare.
        if (at == run->lines.end())
            continue;
        const auto n = static_cast<std::size_t>(at - run->lines.begin());
        const CLevelChecker& checker = run->checker;
        // Sector 0 and surface 3, with no vertex or thing named.
        EXPECT_EQ((std::vector<int>{checker.GetSectorList()[n], checker.GetSurfaceList()[n],
                                    checker.GetVertexList()[n], checker.GetThingList()[n]}),
                  (std::vector<int>{0, 3, -1, -1}));
        // Once for the pair; a warning.
        EXPECT_EQ(std::ranges::count_if(run->lines,
                                        [](const std::string& l) {
                                            return l.find("same corners") != std::string::npos;
                                        }),
                  1);
    }
    // Apart by 0.01 and nothing else wrong: not fatal.
    CQzlSections apart = MakeTwoJoinedRoomsWithOwnCorners();
    // 0.01 is beyond the tolerance, so the line appears, yet the result stays 0: a mismatch of
    // corners is a warning.
    moveSector1(apart, 0.01f);
    const auto run = Check(apart, Game());
    EXPECT_EQ(run->result, 0) << run->text;
}
