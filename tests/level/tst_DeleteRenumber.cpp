/*
 * Tests for the editor's delete operations on a level: removing surfaces, sectors, things,
 * adjoins, materials and vertex references, and renumbering every index that pointed past the
 * removed record. Small levels are built by hand with the helpers below or taken from the
 * fixtures. Their use counts are recomputed with CountVertexUses before any delete, because the
 * deletes and the final validation rely on those counts. The batched DeleteSurfaces and
 * DeleteAdjoins are checked against the single deletes applied one after another. Cog values are
 * checked as they follow the symbols of scripts found among the level's files or the game's
 * resources.
 */
#include "level/DeleteRenumber.h"

#include "GridLevel.h"
#include "SyntheticGame.h"
#include "level/GameResources.h"
#include "level/LevelValidator.h"
#include "level/QzeFile.h"
#include "level/QzlReader.h"
#include "level/QzlSections.h"
#include "level/QzlWriter.h"
#include "level/UndoSnapshot.h"
#include "level/VertexUses.h"
#include "support/FixtureLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Ints = std::vector<std::int32_t>;
using Strings = std::vector<std::string>;

// Passes only when ValidateLevel reports no problems at all, including use counts that disagree
// with the corners.
void ExpectValid(const CQzlSections& level)
{
    EXPECT_EQ(ValidateLevel(level, {.checkUseCounts = true}), Strings{});
}

// Appends a surface whose corners name the given world vertices and returns its new index. Only
// m_worldVertex is set on each corner. Material and adjoin default to -1, meaning none.
int AddSurface(CQzlSections& level, std::initializer_list<std::int32_t> worldVertices,
               std::int32_t material = -1, std::int32_t adjoin = -1)
{
    auto surface = std::make_unique<CQzlSurface>();
    surface->m_material = material;
    surface->m_adjoin = adjoin;
    for (const std::int32_t w : worldVertices) {
        CQzlVertex corner;
        corner.m_worldVertex = w;
        surface->m_vertices.push_back(corner);
    }
    level.m_surfaces.push_back(std::move(surface));
    return static_cast<int>(level.m_surfaces.size()) - 1;
}

void AddSector(CQzlSections& level, Ints surfaces)
{
    auto sector = std::make_unique<CQzlSector>();
    sector->m_surfaces = std::move(surfaces);
    sector->m_colormap = -1;
    level.m_sectors.push_back(std::move(sector));
}

// Vertex i lies at (i, 0, i*i), so no two vertices are equal, and x alone tells which original
// index a surviving vertex had.
void AddVertices(CQzlSections& level, int count)
{
    for (int i = 0; i < count; ++i)
        level.m_worldVertices.push_back({static_cast<float>(i), 0.0f, static_cast<float>(i * i)});
}

// Lists the world vertex index of each corner of one surface, in corner order.
Ints Corners(const CQzlSections& level, int surface)
{
    Ints corners;
    for (const CQzlVertex& c : level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices)
        corners.push_back(c.m_worldVertex);
    return corners;
}

Strings MaterialNames(const CQzlSections& level)
{
    Strings names;
    for (const auto& m : level.m_materials)
        names.push_back(m->m_name);
    return names;
}

Ints SurfaceMaterials(const CQzlSections& level)
{
    Ints materials;
    for (const auto& s : level.m_surfaces)
        materials.push_back(s->m_material);
    return materials;
}

// Surface 2 is the only one naming vertex 5, so deleting it also drops that vertex and shifts old
// vertex 6 down to 5. In sector 0, {0, 2, 1} loses entry 2 and keeps 1, giving {0, 1}. In sector
// 1, {4, 3} becomes {3, 2}.
TEST(DeleteSurface, RenumbersSectorListsCornersAndDropsUnusedVertices)
{
    CQzlSections level;
    AddVertices(level, 7);
    AddSurface(level, {0, 1, 2});
    AddSurface(level, {0, 2, 3});
    AddSurface(level, {1, 5, 2});  // the only user of vertex 5
    AddSurface(level, {0, 4, 6});
    AddSurface(level, {4, 6, 1});
    AddSurface(level, {6, 0, 4});  // listed by no sector: renumbered all the same
    AddSector(level, {0, 2, 1});
    AddSector(level, {4, 3});
    CountVertexUses(level);
    // Kept by value to show that the vertex record moves to index 5 unchanged.
    const CWorldVertex vertex6 = level.m_worldVertices[6];

    DeleteSurface(level, CGameResources{}, 2);

    ASSERT_EQ(level.m_surfaces.size(), 5u);
    EXPECT_EQ(level.m_sectors[0]->m_surfaces, (Ints{0, 1}));
    EXPECT_EQ(level.m_sectors[1]->m_surfaces, (Ints{3, 2}));
    ASSERT_EQ(level.m_worldVertices.size(), 6u);
    EXPECT_EQ(level.m_worldVertices[5], vertex6);
    EXPECT_EQ(Corners(level, 0), (Ints{0, 1, 2}));
    EXPECT_EQ(Corners(level, 1), (Ints{0, 2, 3}));
    EXPECT_EQ(Corners(level, 2), (Ints{0, 4, 5}));
    EXPECT_EQ(Corners(level, 3), (Ints{4, 5, 1}));
    EXPECT_EQ(Corners(level, 4), (Ints{5, 0, 4}));
    // Recounted from the five surfaces left: vertex 0 appears in four of them, old vertex 6 (now
    // 5) in three.
    EXPECT_EQ(level.m_useCounts, (Ints{4, 2, 2, 1, 3, 3}));
    ExpectValid(level);
}

// Each operation is handed indices it must ignore: first -1 and 100, then indices at the end of
// each list. The size checks below show the level untouched.
TEST(DeleteSurface, OutOfRangeIndexLeavesTheLevel)
{
    CQzlSections level = MakeBoxRoom();
    const CGameResources game;
    for (const int bad : {-1, 100}) {
        DeleteSurface(level, game, bad);
        DeleteThing(level, game, bad);
        DeleteSector(level, game, bad);
        DeleteAdjoin(level, bad);
        DeleteMaterial(level, bad);
        // The final argument asks for the corners that use the vertex to be removed as well.
        RemoveVertexRefs(level, bad, true);
    }
    DeleteSurface(level, game, 6);
    DeleteThing(level, game, 0);
    DeleteSector(level, game, 1);
    DeleteAdjoin(level, 0);
    DeleteMaterial(level, 1);
    RemoveVertexRefs(level, 8, true);

    EXPECT_EQ(level.m_surfaces.size(), 6u);
    EXPECT_EQ(level.m_sectors.size(), 1u);
    EXPECT_EQ(level.m_worldVertices.size(), 8u);
    EXPECT_EQ(level.m_materials.size(), 1u);
    ExpectValid(level);
}

// Corner 2 is removed from both surfaces, including one that no sector lists. Vertices 3 and 4
// then shift to 2 and 3: {0, 2, 3, 4} becomes {0, 2, 3} and {2, 1, 4} becomes {1, 3}.
TEST(RemoveVertexRefs, RemovesTheCornersThatUseTheVertexWhenAsked)
{
    CQzlSections level;
    AddVertices(level, 5);
    AddSurface(level, {0, 2, 3, 4});
    AddSurface(level, {2, 1, 4});  // listed by no sector
    AddSector(level, {0});
    CountVertexUses(level);

    RemoveVertexRefs(level, 2, true);

    EXPECT_EQ(Corners(level, 0), (Ints{0, 2, 3}));
    EXPECT_EQ(Corners(level, 1), (Ints{1, 3}));
    EXPECT_EQ(level.m_useCounts, (Ints{1, 1, 1, 2}));
    ExpectValid(level);
}

// Surface i is built with adjoin i, so each surface's field after the delete shows how adjoin i
// was renumbered.
struct AdjoinCase {
    const char* name;
    Ints mirrors;  // adjoin i's mirror; surface i has adjoin i
    int deleted;
    Ints mirrorsAfter;
    Ints surfaceAdjoinsAfter;
};

// Deleting 3, whose mirror is 6, removes both records. Old 7 drops to 5, old 4 and 5 drop to 3 and
// 4, and the surfaces that had 3 or 6 are left with -1. A record whose mirror is -1 or itself goes
// alone.
TEST(DeleteAdjoin, RemovesThePairOrTheBrokenRecordAlone)
{
    const AdjoinCase cases[] = {
        {"pair 3/6 from 3",
         {1, 0, 7, 6, 5, 4, 3, 2},
         3,
         {1, 0, 5, 4, 3, 2},
         {0, 1, 2, -1, 3, 4, -1, 5}},
        {"pair 3/6 from 6",
         {1, 0, 7, 6, 5, 4, 3, 2},
         6,
         {1, 0, 5, 4, 3, 2},
         {0, 1, 2, -1, 3, 4, -1, 5}},
        {"mirror -1", {-1, 2, 1}, 0, {1, 0}, {-1, 0, 1}},
        {"mirror itself", {2, 1, 0}, 1, {1, 0}, {0, -1, 1}},
        {"mirror -1, last record", {1, 0, -1}, 2, {1, 0}, {0, 1, -1}},
    };
    for (const AdjoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level;
        AddVertices(level, 3);
        for (std::size_t a = 0; a < c.mirrors.size(); ++a) {
            auto adjoin = std::make_unique<CQzlAdjoin>();
            adjoin->m_mirror = c.mirrors[a];
            level.m_adjoins.push_back(std::move(adjoin));
            AddSurface(level, {0, 1, 2}, -1, static_cast<std::int32_t>(a));
        }
        CountVertexUses(level);

        DeleteAdjoin(level, c.deleted);

        Ints mirrors;
        for (const auto& a : level.m_adjoins)
            mirrors.push_back(a->m_mirror);
        Ints adjoins;
        for (const auto& s : level.m_surfaces)
            adjoins.push_back(s->m_adjoin);
        EXPECT_EQ(mirrors, c.mirrorsAfter);
        EXPECT_EQ(adjoins, c.surfaceAdjoinsAfter);
        ExpectValid(level);
    }
}

// The adjoins of a sector go in one pass: the level ends as DeleteAdjoin of each, one after
// another, leaves it, whatever the pairs, the surfaces' adjoin fields (beyond the list, negative)
// and the order.
TEST(DeleteAdjoins, EndAsTheDeletesOneAfterAnother)
{
    // A case lists the mirrors, the surface adjoin fields, and the adjoins to delete by their
    // original indices.
    struct CCase {
        const char* name;
        Ints mirrors;         // adjoin i's mirror
        Ints surfaceAdjoins;  // each surface's adjoin field
        Ints deleted;         // by their indices before
    };
    const CCase cases[] = {
        {"pairs of a box's walls",
         {1, 0, 3, 2, 5, 4, 7, 6},
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 3, 4, 7}},
        {"a pair named twice, by both records", {1, 0, 3, 2}, {0, 1, 2, 3}, {1, 0, 2}},
        {"broken records and a mirror gone before",
         {-1, 5, 2, 1, 0, 1},
         {0, 1, 2, 3, 4, 5},
         {1, 0, 2, 3, 5, 4}},
        {"fields beyond the list and below -1", {1, 0, 3, 2}, {9, 1, -5, 2, 4, -1}, {2, 0}},
        {"indices beyond the list are passed over", {1, 0}, {0, 1}, {7, -1, 1}},
        {"nothing", {1, 0}, {0, 1}, {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a fresh level for each side of the comparison, so both start identical.
        const auto make = [&c] {
            CQzlSections level;
            AddVertices(level, 3);
            for (const std::int32_t mirror : c.mirrors) {
                auto adjoin = std::make_unique<CQzlAdjoin>();
                adjoin->m_mirror = mirror;
                level.m_adjoins.push_back(std::move(adjoin));
            }
            for (const std::int32_t adjoin : c.surfaceAdjoins)
                AddSurface(level, {0, 1, 2}, -1, adjoin);
            CountVertexUses(level);
            return level;
        };
        // One after another, each record named by the index it has by then.
        CQzlSections oneByOne = make();
        // Raw pointers to the original records let each later delete find the record's current
        // index. A record already removed as a mirror is no longer found and is skipped.
        std::vector<const CQzlAdjoin*> records;
        for (const auto& adjoin : oneByOne.m_adjoins)
            records.push_back(adjoin.get());
        for (const std::int32_t a : c.deleted) {
            // Indices beyond the original list, or negative ones, are passed over here, matching
            // what DeleteAdjoins is expected to do with them.
            if (a < 0 || static_cast<std::size_t>(a) >= records.size())
                continue;
            const auto now = std::find_if(
                oneByOne.m_adjoins.begin(), oneByOne.m_adjoins.end(), [&](const auto& adjoin) {
                    return adjoin.get() == records[static_cast<std::size_t>(a)];
                });
            if (now != oneByOne.m_adjoins.end())
                DeleteAdjoin(oneByOne, static_cast<int>(now - oneByOne.m_adjoins.begin()));
        }
        CQzlSections together = make();
        DeleteAdjoins(together, c.deleted);

        // Flattens mirrors, then surface adjoins, into one vector. -100 separates the two parts so
        // a shift of values between them cannot go unnoticed.
        const auto fields = [](const CQzlSections& level) {
            Ints values;
            for (const auto& a : level.m_adjoins)
                values.push_back(a->m_mirror);
            values.push_back(-100);
            for (const auto& f : level.m_surfaces)
                values.push_back(f->m_adjoin);
            return values;
        };
        EXPECT_EQ(fields(together), fields(oneByOne));
    }
}

// On a level large enough for the passes to be shared among threads, every reference is
// renumbered: one to a record taken away names none (an adjoin) or goes (a list entry), one above
// goes down by the records taken away below it, in the first, a middle and the last sectors.
TEST(DeleteRenumber, ALargeLevelIsRenumberedWhole)
{
    // The level is made large enough for the passes to be shared among threads, as the comment
    // above the test states. Index 8500 is used as a middle sector.
    CQzlSections level;
    GenerateGridLevel(level, 17000);
    // Counts the removed indices below index through a sorted list. For example, with gone {3, 6},
    // index 7 gives 2 and becomes 5.
    const auto below = [](const std::vector<std::int32_t>& gone, std::int32_t index) {
        return static_cast<std::int32_t>(std::lower_bound(gone.begin(), gone.end(), index) -
                                         gone.begin());
    };
    // Needs goneAdjoins or goneSurfaces to be sorted, as both are before use.
    const auto isGone = [](const std::vector<std::int32_t>& gone, std::int32_t index) {
        return std::binary_search(gone.begin(), gone.end(), index);
    };

    // The adjoins of the first and a middle sector's walls, with their mirrors.
    std::vector<std::int32_t> adjoins;
    // Only the adjoin indices themselves are passed to DeleteAdjoins. Their mirrors are added to
    // goneAdjoins because the expected result has them removed as well.
    for (const std::size_t s : {std::size_t{0}, std::size_t{8500}})
        for (const std::int32_t f : level.m_sectors[s]->m_surfaces)
            if (level.m_surfaces[static_cast<std::size_t>(f)]->m_adjoin >= 0)
                adjoins.push_back(level.m_surfaces[static_cast<std::size_t>(f)]->m_adjoin);
    std::vector<std::int32_t> goneAdjoins = adjoins;
    for (const std::int32_t a : adjoins)
        goneAdjoins.push_back(level.m_adjoins[static_cast<std::size_t>(a)]->m_mirror);
    std::ranges::sort(goneAdjoins);
    // Deduplicated, because a wall pair met from both sides would otherwise be counted twice by
    // below.
    goneAdjoins.erase(std::unique(goneAdjoins.begin(), goneAdjoins.end()), goneAdjoins.end());
    Ints surfaceAdjoins;
    for (const auto& f : level.m_surfaces) {
        const std::int32_t a = f->m_adjoin;
        // A surface field that named a removed adjoin becomes -1; any other is lowered by the
        // number of removed records beneath it.
        surfaceAdjoins.push_back(a < 0 || isGone(goneAdjoins, a) ? -1 : a - below(goneAdjoins, a));
    }
    Ints mirrors;
    for (std::size_t a = 0; a < level.m_adjoins.size(); ++a)
        if (!isGone(goneAdjoins, static_cast<std::int32_t>(a)))
            mirrors.push_back(level.m_adjoins[a]->m_mirror -
                              below(goneAdjoins, level.m_adjoins[a]->m_mirror));
    DeleteAdjoins(level, adjoins);
    Ints got;
    for (const auto& f : level.m_surfaces)
        got.push_back(f->m_adjoin);
    EXPECT_EQ(got, surfaceAdjoins);
    got.clear();
    for (const auto& a : level.m_adjoins)
        got.push_back(a->m_mirror);
    EXPECT_EQ(got, mirrors);

    // The surfaces of the first sector, a middle one and the last one.
    std::vector<std::int32_t> goneSurfaces;
    // Every surface of the first, a middle and the last sector. The last sector's list is
    // therefore expected to end empty.
    for (const std::size_t s : {std::size_t{0}, std::size_t{8500}, level.m_sectors.size() - 1})
        for (const std::int32_t f : level.m_sectors[s]->m_surfaces)
            goneSurfaces.push_back(f);
    std::ranges::sort(goneSurfaces);
    std::vector<Ints> lists;
    // Expected lists: entries naming a removed surface vanish, and the rest shift down by the
    // number removed beneath them.
    for (const auto& sector : level.m_sectors) {
        Ints list;
        for (const std::int32_t f : sector->m_surfaces)
            if (!isGone(goneSurfaces, f))
                list.push_back(f - below(goneSurfaces, f));
        lists.push_back(list);
    }
    const CGameResources noGame;
    DeleteSurfaces(level, noGame, goneSurfaces);
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        ASSERT_EQ(level.m_sectors[s]->m_surfaces, lists[s]) << "sector " << s;
    EXPECT_TRUE(level.m_sectors.back()->m_surfaces.empty());
}

struct MaterialCase {
    const char* name;
    Strings materials;
    // Every surface except the last is put in the one sector, so the renumbering is seen to reach
    // surfaces outside any sector too.
    Ints surfaceMaterials;  // the last surface is listed by no sector
    int deleted;
    Strings materialsAfter;
    Ints surfaceMaterialsAfter;
};

TEST(DeleteMaterial, SurfacesOfTheDeletedMaterialTakeTheDefault)
{
    const MaterialCase cases[] = {
        {"dflt.mat at 4",
         {"a.mat", "b.mat", "c.mat", "d.mat", "dflt.mat", "e.mat"},
         {0, 1, 2, 3, 4, 5, -1, 1},
         1,
         {"a.mat", "c.mat", "d.mat", "dflt.mat", "e.mat"},
         {0, 3, 1, 2, 3, 4, -1, 3}},
        {"dflt.mat before the deleted one, in capitals",
         {"DFLT.MAT", "b.mat", "c.mat"},
         {2, 1, 0, 1},
         1,
         {"DFLT.MAT", "c.mat"},
         {1, 0, 0, 0}},
        {"no dflt.mat: appended first",
         {"a.mat", "b.mat", "c.mat"},
         {0, 1, 2, 1},
         1,
         {"a.mat", "c.mat", "dflt.mat"},
         {0, 2, 1, 2}},
        {"dflt.mat itself, last: named again at the end",
         {"a.mat", "dflt.mat"},
         {1, 0, 1},
         1,
         {"a.mat", "dflt.mat"},
         {1, 0, 1}},
        {"dflt.mat itself, first",
         {"dflt.mat", "a.mat"},
         {0, 1, 0},
         0,
         {"a.mat", "dflt.mat"},
         {1, 0, 1}},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level;
        AddVertices(level, 3);
        for (const std::string& name : c.materials)
            level.m_materials.push_back(std::make_unique<CQzlMaterial>(name));
        Ints listed;
        for (const std::int32_t m : c.surfaceMaterials)
            listed.push_back(AddSurface(level, {0, 1, 2}, m));
        // The last surface is kept out of the sector list.
        listed.pop_back();
        AddSector(level, listed);
        CountVertexUses(level);

        DeleteMaterial(level, c.deleted);

        EXPECT_EQ(MaterialNames(level), c.materialsAfter);
        EXPECT_EQ(SurfaceMaterials(level), c.surfaceMaterialsAfter);
        ExpectValid(level);
    }
}

// Materials 5, 2 and 3 are used. Material 3 is renamed M5.MAT, which matches material 5 apart from
// case, so its surface joins material 5's slot. Material 5 is used first and comes first with its
// own tiling. Unused materials 0, 1 and 4 are dropped.
TEST(CompactMaterials, KeepsTheUsedMaterialsInOrderOfFirstUse)
{
    CQzlSections level;
    AddVertices(level, 3);
    for (int i = 0; i < 6; ++i) {
        auto m = std::make_unique<CQzlMaterial>(
            std::string("m").append(std::to_string(i)).append(".mat"));
        m->m_xTile = static_cast<float>(i);
        m->m_yTile = 0.5f;
        level.m_materials.push_back(std::move(m));
    }
    // Only the name changes, so material 3's xTile of 3 must not survive; the check of xTile 5
    // below confirms it.
    level.m_materials[3]->m_name = "M5.MAT";  // same name as material 5, letter case aside
    for (const std::int32_t m : {5, 2, 5, -1, 3})
        AddSurface(level, {0, 1, 2}, m);
    CountVertexUses(level);

    CompactMaterials(level);

    EXPECT_EQ(MaterialNames(level), (Strings{"m5.mat", "m2.mat"}));
    EXPECT_FLOAT_EQ(level.m_materials[0]->m_xTile, 5.0f);
    EXPECT_FLOAT_EQ(level.m_materials[1]->m_xTile, 2.0f);
    EXPECT_FLOAT_EQ(level.m_materials[1]->m_yTile, 0.5f);
    EXPECT_EQ(SurfaceMaterials(level), (Ints{0, 1, 0, -1, 0}));
    ExpectValid(level);
}

// --- Cog values ---

std::vector<std::uint8_t> ToBytes(std::string_view text)
{
    // Copies the characters as bytes for ReadQzl.
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Only the template and sector are set, since the cog tests need things only as records to count
// and renumber.
void AddThing(CQzlSections& level, std::int32_t sector)
{
    auto thing = std::make_unique<CQzlThing>();
    thing->m_template = "crate";
    thing->m_sector = sector;
    level.m_things.push_back(std::move(thing));
}

// The L corridor with three things (sectors 0, 1, 0) and two scripts among the level's files:
// lift.cog (sector, surface, thing) and a door.cog of the level's own that differs from the
// game's (thing, surface).
CQzlSections MakeCogLevel()
{
    // Only lift.cog is added to the level's files here. door.cog is looked up in the game's
    // resources, which is why cases naming it are skipped when no game is given.
    CQzlSections level = MakeLCorridor();
    AddThing(level, 0);
    AddThing(level, 1);
    AddThing(level, 0);
    // In lift.cog's symbols, floors is a local int. The three values in the cases line up with the
    // sector, the surface and the thing, in that order.
    AddLevelFile(level, "lift.cog",
                 "symbols\nsector lift\nsurface button desc=the call button\nint floors=2 local\n"
                 "thing rider\nend\ncode\nend\n");
    CountVertexUses(level);
    return level;
}

// What a case deletes: a surface, sector or thing, by index.
enum EDelete {
    kSurface,
    kSector,
    kThing
};

struct CogCase {
    const char* name;
    const char* script;  // door.cog is the game's, lift.cog the level's own
    EDelete kind;
    int index;
    Strings values;
    // An empty vector means the cog is expected to be removed.
    Strings valuesAfter;  // empty: the cog is removed
};

// A cog value equal to the deleted index becomes -1, and one above it drops by one. Values that
// are not indices, such as "x" or "2.5", are left alone. When no value is left naming a live
// record, the cog goes: in "game, last live reference gone", thing 0 becomes -1 and no live
// reference remains. A script found nowhere leaves its values unchanged.
TEST(DeleteRenumber, CogValuesFollowThroughTheScripts)
{
    const CogCase cases[] = {
        {"game, thing above", "door.cog", kThing, 1, {"4", "1", "2", "x"}, {"4", "1", "1", "x"}},
        {"game, thing equal", "door.cog", kThing, 1, {"4", "1", "1"}, {"4", "1", "-1"}},
        {"game, last live reference gone", "door.cog", kThing, 0, {"-1", "-1", "0", "2.5"}, {}},
        {"game, only a value above", "door.cog", kThing, 0, {"-1", "-1", "2"}, {"-1", "-1", "1"}},
        {"game, surface", "door.cog", kSurface, 2, {"7", "2", "-1"}, {"6", "2", "-1"}},
        {"game, sector", "door.cog", kSector, 2, {"-1", "2", "-1"}, {}},
        {"level, surface equal", "lift.cog", kSurface, 2, {"1", "2", "0"}, {"1", "-1", "0"}},
        {"level, sector gone", "lift.cog", kSector, 2, {"2", "-1", "-1"}, {}},
        {"level, thing above", "lift.cog", kThing, 0, {"2", "5", "2"}, {"2", "5", "1"}},
        {"script found nowhere", "gone.cog", kThing, 0, {"0", "0", "0"}, {"0", "0", "0"}},
    };
    // The synthetic game supplies door.cog. Each case is run with it and with empty resources.
    const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    const CGameResources noGame;
    for (const CogCase& c : cases) {
        for (const CGameResources* resources : {&std::as_const(game->m_resources), &noGame}) {
            const bool withGame = resources == &game->m_resources;
            // Without the game, door.cog cannot be resolved, so those cases have no meaning there.
            if (!withGame && std::string_view(c.script) == "door.cog")
                continue;
            SCOPED_TRACE(std::string(c.name) + (withGame ? ", with the game" : ", without"));
            CQzlSections level = MakeCogLevel();
            auto cog = std::make_unique<CQzlCog>(c.script);
            cog->m_values = c.values;
            level.m_cogs.push_back(std::move(cog));
            const std::size_t surfaces = level.m_surfaces.size();
            const std::size_t things = level.m_things.size();

            switch (c.kind) {
            case kSurface:
                DeleteSurface(level, *resources, c.index);
                EXPECT_EQ(level.m_surfaces.size(), surfaces - 1);
                break;
            case kSector:
                DeleteSector(level, *resources, c.index);
                // The L corridor has three sectors, so one is left short of that.
                EXPECT_EQ(level.m_sectors.size(), 2u);
                break;
            case kThing:
                DeleteThing(level, *resources, c.index);
                EXPECT_EQ(level.m_things.size(), things - 1);
                break;
            }

            if (c.valuesAfter.empty()) {
                EXPECT_TRUE(level.m_cogs.empty());
            } else {
                ASSERT_EQ(level.m_cogs.size(), 1u);
                EXPECT_EQ(level.m_cogs[0]->m_values, c.valuesAfter);
            }
            ExpectValid(level);
        }
    }
}

// The surfaces of a sector go with one pass over the lists: the level ends as DeleteSurface of each
// in turn leaves it (lists, corners, use counts, the vertices freed, an unused vertex, the cogs'
// surface values), also with a surface two sectors list, a surface named twice and list entries
// beyond the list or below -1.
TEST(DeleteSurfaces, EndAsTheDeletesOneAfterAnother)
{
    // Surfaces to delete are given by their original indices. damage, when set, breaks the level
    // in a way both paths must handle identically.
    struct CCase {
        const char* name;
        Ints deleted;  // by their indices before
        void (*damage)(CQzlSections&);
    };
    const CCase cases[] = {
        {"the middle room's surfaces", {6, 7, 8, 9, 10, 11}, nullptr},
        {"out of order, one twice, one beyond", {11, 3, 40, 7, 3, 0}, nullptr},
        {"a surface two sectors list, entries beyond and below -1, an unused vertex",
         {6, 8, 9},
         [](CQzlSections& level) {
             // Surface 8 is now listed by two sectors, 77 is beyond the surfaces and -4 is below
             // -1. The extra vertex has no corner at all.
             level.m_sectors[0]->m_surfaces.push_back(8);
             level.m_sectors[2]->m_surfaces.push_back(77);
             level.m_sectors[2]->m_surfaces.push_back(-4);
             level.m_worldVertices.push_back({9.0f, 9.0f, 9.0f});
             CountVertexUses(level);
         }},
        {"nothing", {}, nullptr},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto make = [&c] {
            CQzlSections level = MakeCogLevel();
            auto cog = std::make_unique<CQzlCog>("lift.cog");
            cog->m_values = {"1", "7", "0"};
            level.m_cogs.push_back(std::move(cog));
            if (c.damage != nullptr)
                c.damage(level);
            return level;
        };
        const CGameResources noGame;
        // One after another, each surface named by the index it has by then.
        CQzlSections oneByOne = make();
        // Pointers to the original surfaces find each one's current index as the deletes go on. A
        // surface named twice is found only the first time.
        std::vector<const CQzlSurface*> records;
        for (const auto& surface : oneByOne.m_surfaces)
            records.push_back(surface.get());
        for (const std::int32_t f : c.deleted) {
            if (f < 0 || static_cast<std::size_t>(f) >= records.size())
                continue;
            const auto now = std::find_if(
                oneByOne.m_surfaces.begin(), oneByOne.m_surfaces.end(), [&](const auto& surface) {
                    return surface.get() == records[static_cast<std::size_t>(f)];
                });
            if (now != oneByOne.m_surfaces.end())
                DeleteSurface(oneByOne, noGame,
                              static_cast<int>(now - oneByOne.m_surfaces.begin()));
        }
        CQzlSections together = make();
        DeleteSurfaces(together, noGame, c.deleted);

        // The undoable byte images compare the whole level, including corners, vertices and cog
        // values, not only the sector lists.
        EXPECT_TRUE(WriteUndoableBytes(together) == WriteUndoableBytes(oneByOne));
        EXPECT_EQ(together.m_useCounts, oneByOne.m_useCounts);
    }
}

// A delete removes the vertices its surfaces leave without a use and any that had none before,
// highest first, whatever the counts say: the same through DeleteSurface one by one and through
// DeleteSurfaces.
TEST(DeleteSurfaces, RemoveTheVerticesLeftWithoutAUse)
{
    struct CCase {
        const char* name;
        Ints deleted;  // by their indices before
        void (*damage)(CQzlSections&);
        // Recovered from each vertex's x, which AddVertices set to the original index.
        Ints keptVertices;  // the old indices of the vertices left, in order
        std::vector<Ints> corners;
        Ints counts;
    };
    // Base level: surfaces {0,1,2,3}, {2,3,4}, {4,5,6} and {6,7,0}. Deleting surface 0 frees
    // vertex 1 alone. The rest shift down, so {2,3,4} reads {1,2,3}.
    const CCase cases[] = {
        {"a shared corner stays, one used by the surface alone goes",
         {0},
         nullptr,
         {0, 2, 3, 4, 5, 6, 7},
         {{1, 2, 3}, {3, 4, 5}, {5, 6, 0}},
         {1, 1, 1, 2, 1, 2, 1}},
        {"a corner used by the surface before goes with the second",
         {0, 1},
         nullptr,
         {0, 4, 5, 6, 7},
         {{1, 2, 3}, {3, 4, 0}},
         {1, 1, 1, 2, 1}},
        {"a vertex no corner uses goes with the first delete",
         {2},
         [](CQzlSections& level) {
             level.m_worldVertices.push_back({8.0f, 0.0f, 64.0f});
             CountVertexUses(level);
         },
         {0, 1, 2, 3, 4, 6, 7},
         {{0, 1, 2, 3}, {2, 3, 4}, {5, 6, 0}},
         {2, 1, 2, 2, 1, 1, 1}},
        {"a corner twice and one beyond the vertices",
         {3, 4},
         [](CQzlSections& level) {
             // Vertex 7 is named twice and 99 names no vertex. Deleting surfaces 3 and 4 frees
             // vertex 7, and 99 has no effect on the vertex list.
             AddSurface(level, {7, 7, 99});
             CountVertexUses(level);
         },
         {0, 1, 2, 3, 4, 5, 6},
         {{0, 1, 2, 3}, {2, 3, 4}, {4, 5, 6}},
         {1, 1, 2, 2, 2, 1, 1}},
        {"a count of zero on a vertex still used",
         {2},
         [](CQzlSections& level) { level.m_useCounts[1] = 0; },
         {0, 2, 3, 4, 6, 7},
         {{0, 1, 1, 2}, {1, 2, 3}, {4, 5, 0}},
         {2, 2, 2, 1, 1, 1}},
        {"a surface deleted after naming a vertex removed before",
         {2, 0},
         [](CQzlSections& level) { level.m_useCounts[1] = 0; },
         {0, 3, 4, 6, 7},
         {{1, 1, 2}, {3, 4, 0}},
         {1, 1, 1, 1, 1}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto make = [&c] {
            CQzlSections level;
            AddVertices(level, 8);
            AddSurface(level, {0, 1, 2, 3});
            AddSurface(level, {2, 3, 4});
            AddSurface(level, {4, 5, 6});
            AddSurface(level, {6, 7, 0});
            AddSector(level, {0, 1});
            AddSector(level, {2, 3});
            CountVertexUses(level);
            if (c.damage != nullptr)
                c.damage(level);
            return level;
        };
        const CGameResources noGame;
        CQzlSections oneByOne = make();
        // Turns each original index into the current one by subtracting the earlier deletes below
        // it. For {2, 0}, 0 stays 0 because 2 is above it.
        for (std::size_t i = 0; i < c.deleted.size(); ++i) {
            std::int32_t now = c.deleted[i];
            for (std::size_t j = 0; j < i; ++j)
                now -= c.deleted[j] < c.deleted[i] ? 1 : 0;
            DeleteSurface(oneByOne, noGame, now);
        }
        CQzlSections together = make();
        DeleteSurfaces(together, noGame, c.deleted);

        for (const CQzlSections* level : {&oneByOne, &together}) {
            Ints kept;
            for (const CWorldVertex& v : level->m_worldVertices)
                kept.push_back(static_cast<std::int32_t>(v.x));
            EXPECT_EQ(kept, c.keptVertices);
            std::vector<Ints> corners;
            for (std::size_t f = 0; f < level->m_surfaces.size(); ++f)
                corners.push_back(Corners(*level, static_cast<int>(f)));
            EXPECT_EQ(corners, c.corners);
            EXPECT_EQ(level->m_useCounts, c.counts);
        }
        EXPECT_TRUE(WriteUndoableBytes(together) == WriteUndoableBytes(oneByOne));
    }
}

// The level's DOOR.COG declares a thing first and a surface second. Deleting thing 1 turns the
// first value into -1 and leaves the second alone. This shows the level's file is chosen over the
// game's, matching the name regardless of case.
TEST(DeleteRenumber, AScriptAmongTheLevelFilesComesBeforeTheGames)
{
    const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    CQzlSections level = MakeCogLevel();
    // The game's door.cog takes a surface first; the level's own takes a thing first.
    AddLevelFile(level, "DOOR.COG", "symbols\nthing who\nsurface where\nend\n");
    auto cog = std::make_unique<CQzlCog>("door.cog");
    cog->m_values = {"1", "1"};
    level.m_cogs.push_back(std::move(cog));

    DeleteThing(level, game->m_resources, 1);

    ASSERT_EQ(level.m_cogs.size(), 1u);
    EXPECT_EQ(level.m_cogs[0]->m_values, (Strings{"-1", "1"}));
}

// Delete Sector as the editing operation composes it: the adjoins of the sector's surfaces (and
// their mirrors), its things, its surfaces from the highest index down, the sector fields of the
// remaining things, and finally the sector record.
void DeleteWholeSector(CQzlSections& level, const CGameResources& game, int sector)
{
    // Re-reads the sector's list each time, returning a copy, because the surface deletes below
    // shrink it.
    const auto surfaces = [&] {
        return level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces;
    };
    // Adjoins go before any surface, while the sector's surface indices are still the original
    // ones. m_adjoin is read fresh on each step, so a wall whose adjoin was already removed as a
    // mirror reads -1 and is skipped.
    for (const std::int32_t s : surfaces()) {
        const std::int32_t a = level.m_surfaces[static_cast<std::size_t>(s)]->m_adjoin;
        if (a >= 0)
            DeleteAdjoin(level, a);
    }
    // Highest index first, so the indices still to be visited are not shifted by each delete.
    for (std::size_t t = level.m_things.size(); t-- > 0;) {
        if (level.m_things[t]->m_sector == sector)
            DeleteThing(level, game, static_cast<int>(t));
    }
    // Deletes the highest listed surface each time until the list is empty. Lower entries keep
    // their indices while the higher ones go.
    while (!surfaces().empty()) {
        const Ints list = surfaces();
        DeleteSurface(level, game, *std::max_element(list.begin(), list.end()));
    }
    // Done before DeleteSector, and only for sectors above the deleted one, which shifts things in
    // later sectors down by one.
    for (const auto& thing : level.m_things) {
        if (thing->m_sector > sector)
            --thing->m_sector;
    }
    DeleteSector(level, game, sector);
}

// Sector 1 of the corridor owns six surfaces and every adjoin, with the mirrors on the neighbours'
// walls. door.cog's values become {"8", "1", "2"}: surface 14 drops by six, sector 2 becomes 1,
// and thing 3 drops past the deleted thing 1. lift.cog names only records of sector 1, so it is
// removed.
TEST(DeleteRenumber, DeletingAJoinedSectorKeepsTheLevelSound)
{
    const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    CQzlSections level = MakeCogLevel();
    AddThing(level, 2);
    auto door = std::make_unique<CQzlCog>("door.cog");
    door->m_values = {"14", "2", "3"};  // sector 2's surface, sector 2, the thing in sector 2
    level.m_cogs.push_back(std::move(door));
    auto lift = std::make_unique<CQzlCog>("lift.cog");
    lift->m_values = {"1", "7", "1"};  // only references to sector 1
    level.m_cogs.push_back(std::move(lift));

    DeleteWholeSector(level, game->m_resources, 1);

    EXPECT_EQ(level.m_sectors.size(), 2u);
    EXPECT_EQ(level.m_surfaces.size(), 12u);
    EXPECT_TRUE(level.m_adjoins.empty());
    // Of sector 1's corners only (2, 0, 0) and (2, 1, 0) were its own.
    EXPECT_EQ(level.m_worldVertices.size(), 14u);
    EXPECT_EQ(level.m_sectors[1]->m_surfaces, (Ints{6, 7, 8, 9, 10, 11}));
    ASSERT_EQ(level.m_things.size(), 3u);
    // The thing added in sector 2 is now fourth-to-third in the list and follows its sector down
    // to 1.
    EXPECT_EQ(level.m_things[2]->m_sector, 1);
    ASSERT_EQ(level.m_cogs.size(), 1u);
    EXPECT_EQ(level.m_cogs[0]->m_values, (Strings{"8", "1", "2"}));
    for (const auto& s : level.m_surfaces)
        EXPECT_EQ(s->m_adjoin, -1);
    ExpectValid(level);
}

TEST(VertexUses, EveryLoadCountsTheCorners)
{
    CQzlSections level = MakeLCorridor();
    const Ints counts = level.m_useCounts;
    ASSERT_EQ(ValidateLevel(level, {.checkUseCounts = true}), Strings{});

    int version = 0;
    const CQzlSections fromArchive = ReadLevelBytes(WriteLevelBytes(level), version);
    EXPECT_EQ(fromArchive.m_useCounts, counts);
    ExpectValid(fromArchive);

    const CQzeContents fromFile = ReadQzeBytes(WriteQzeBytes(level, CDocumentFields{}));
    EXPECT_EQ(fromFile.m_level.m_useCounts, counts);
    ExpectValid(fromFile.m_level);

    const std::string text = WriteQzl(level, CGameResources{}, 0);
    CQzlSections fromText;
    // The text round trip is checked only through validation, which includes the use counts.
    ReadQzl(fromText, ToBytes(text), 0);
    ExpectValid(fromText);
}

}  // namespace
