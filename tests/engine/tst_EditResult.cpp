#include "commands/EditResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Numbers = std::vector<int>;

}  // namespace

TEST(EditResult, ListsEachSectorOnceWithTheCurrentOneLast)
{
    EXPECT_EQ(CEditResult::OfSectors(Numbers{2, 0, 2, 5}).m_sectors, (Numbers{2, 0, 5}));
    EXPECT_EQ(CEditResult::OfSectors(Numbers{2, 0, 2, 5}, 2).m_sectors, (Numbers{0, 5, 2}));
    EXPECT_EQ(CEditResult::OfSectors(Numbers{}, 3).m_sectors, (Numbers{3}));
    CEditResult result = CEditResult::OfSector(4);
    result.AddSector(4);
    result.AddSurface(7);
    result.AddSurface(7);
    EXPECT_EQ(result.m_sectors, (Numbers{4}));
    EXPECT_EQ(result.m_surfaces, (Numbers{7}));
}

// Long lists are not searched: a result that adds many sectors and surfaces, appended directly
// too, lists each once in the order first added, as a search of the list would, also after a
// nested edit's deletion has numbered its sectors anew.
TEST(EditResult, LongListsHoldEachValueOnceAsASearchWould)
{
    // What a search of the list gives.
    const auto addOnce = [](Numbers& list, int value) {
        if (std::find(list.begin(), list.end(), value) == list.end())
            list.push_back(value);
    };
    CEditResult result;
    Numbers sectors;
    Numbers surfaces;
    unsigned state = 7;
    for (int step = 0; step < 3000; ++step) {
        state = state * 1103515245u + 12345u;
        const int value = static_cast<int>((state >> 8) % 400) - 2;
        switch ((state >> 20) % 4) {
        case 0:
            result.AddSector(value);
            addOnce(sectors, value);
            break;
        case 1:
            result.AddSurface(value);
            addOnce(surfaces, value);
            break;
        case 2:
            // Appended directly, as a builder does with a value it knows is new.
            if (std::find(sectors.begin(), sectors.end(), value) == sectors.end()) {
                result.m_sectors.push_back(value);
                sectors.push_back(value);
            }
            break;
        default: {
            CEditResult later = CEditResult::OfSectors(Numbers{value, value + 1});
            later.AddSurface(value);
            result.Add(later);
            addOnce(sectors, value);
            addOnce(sectors, value + 1);
            addOnce(surfaces, value);
            break;
        }
        }
        ASSERT_EQ(result.m_sectors, sectors) << "step " << step;
        ASSERT_EQ(result.m_surfaces, surfaces) << "step " << step;
    }

    // A nested edit deletes sector 5 of 60: the sectors behind it in the list take their new
    // numbers (the last one, before it, keeps its own), and the numbers are those the list holds.
    CEditResult earlier;
    Numbers expected;
    for (int s = 10; s < 50; ++s) {
        earlier.AddSector(s);
        expected.push_back(s - 1);
    }
    earlier.AddSector(3);
    expected.push_back(3);
    CEditResult deleting;
    deleting.NoteSectorDeleted(5, 60);
    earlier.Add(deleting);
    EXPECT_EQ(earlier.m_sectors, expected);
    earlier.AddSector(49);
    earlier.AddSector(9);
    earlier.AddSector(3);
    expected.push_back(49);
    EXPECT_EQ(earlier.m_sectors, expected);
}

// Sectors deleted one after another, each numbered as the level numbers it at the time: the
// result keeps the numbers before the edit of those deleted and where every other sector went.
TEST(EditResult, DeletedSectorsGiveTheOldNumbersAndTheNewNumbering)
{
    struct CCase {
        const char* what;
        Numbers deletes;  // each as numbered when it goes
        Numbers removed;
        Numbers numbering;
    };
    const CCase cases[] = {
        {"nothing deleted", {}, {}, {}},
        {"the first", {0}, {0}, {-1, 0, 1, 2, 3}},
        {"the last", {4}, {4}, {0, 1, 2, 3, -1}},
        {"one in the middle, then the one after it", {2, 2}, {2, 3}, {0, 1, -1, -1, 2}},
        {"one at the end, then one before it", {4, 1}, {4, 1}, {0, -1, 1, 2, -1}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        CEditResult result;
        int sectors = 5;
        for (const int sector : c.deletes)
            result.NoteSectorDeleted(sector, sectors--);
        EXPECT_EQ(result.m_removedSectors, c.removed);
        EXPECT_EQ(result.m_sectorNumbers, c.numbering);
    }
}

// A nested edit's result taken into its caller's: each sector once in the order touched, what
// the later edit deleted composed with the earlier's numbering, its switches only where set.
TEST(EditResult, AddComposesANestedEditsResult)
{
    const auto deleting = [](Numbers sectors, Numbers deletes, int sectorsBefore) {
        CEditResult result = CEditResult::OfSectors(sectors);
        for (const int sector : deletes)
            result.NoteSectorDeleted(sector, sectorsBefore--);
        return result;
    };
    struct CCase {
        const char* what;
        CEditResult earlier;
        CEditResult later;
        Numbers sectors;
        Numbers removed;
        Numbers numbering;
    };
    const CCase cases[] = {
        {"both empty", {}, {}, {}, {}, {}},
        {"sectors once each, the earlier first",
         CEditResult::OfSectors(Numbers{3, 1}),
         CEditResult::OfSectors(Numbers{1, 4, 3, 0}),
         {3, 1, 4, 0},
         {},
         {}},
        {"the later deletes one the earlier listed",
         CEditResult::OfSectors(Numbers{1, 3, 4}),
         deleting({2}, {3}, 5),
         {1, 3, 2},
         {3},
         {0, 1, 2, -1, 3}},
        {"the earlier deletes, the later only changes",
         deleting({3}, {1}, 5),
         CEditResult::OfSectors(Numbers{0, 3}),
         {3, 0},
         {1},
         {0, -1, 1, 2, 3}},
        {"both delete", deleting({2}, {1}, 5), deleting({}, {2}, 4), {}, {1, 3}, {0, -1, 1, -1, 2}},
        {"the later deletes a sector the earlier made",
         deleting({3}, {0}, 4),
         deleting({0}, {3}, 4),
         {0},
         {0},
         {-1, 0, 1, 2}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        CEditResult result = c.earlier;
        result.Add(c.later);
        EXPECT_EQ(result.m_sectors, c.sectors);
        EXPECT_EQ(result.m_removedSectors, c.removed);
        EXPECT_EQ(result.m_sectorNumbers, c.numbering);
    }

    CEditResult earlier;
    earlier.AddSurface(5);
    earlier.m_editMode = EEditMode::Sector;
    CEditResult later;
    later.AddSurface(2);
    later.AddSurface(5);
    earlier.Add(later);
    EXPECT_EQ(earlier.m_surfaces, (Numbers{5, 2}));
    EXPECT_FALSE(earlier.m_gridOff);
    EXPECT_EQ(earlier.m_editMode, EEditMode::Sector);
    later.m_gridOff = true;
    later.m_editMode = EEditMode::None;
    earlier.Add(later);
    EXPECT_TRUE(earlier.m_gridOff);
    EXPECT_EQ(earlier.m_editMode, EEditMode::None);
    later.m_gridOff = false;
    later.m_editMode.reset();
    earlier.Add(later);
    EXPECT_TRUE(earlier.m_gridOff);
    EXPECT_EQ(earlier.m_editMode, EEditMode::None);

    // The grid: the later edit's switch wins, on over off and off over on; an edit that says
    // nothing leaves the earlier one's. The split-sector switch goes off when either says so.
    later.SwitchGrid(true);
    earlier.Add(later);
    EXPECT_TRUE(earlier.m_gridOn);
    EXPECT_FALSE(earlier.m_gridOff);
    later = CEditResult{};
    earlier.Add(later);
    EXPECT_TRUE(earlier.m_gridOn);
    EXPECT_FALSE(earlier.m_gridOff);
    later.m_gridOff = true;
    earlier.Add(later);
    EXPECT_FALSE(earlier.m_gridOn);
    EXPECT_TRUE(earlier.m_gridOff);
    later = CEditResult{};
    EXPECT_FALSE(earlier.m_sectorModeOff);
    later.m_sectorModeOff = true;
    earlier.Add(later);
    EXPECT_TRUE(earlier.m_sectorModeOff);
    later.m_sectorModeOff = false;
    earlier.Add(later);
    EXPECT_TRUE(earlier.m_sectorModeOff);
    later = CEditResult{};
    later.AddSurface(2);
    later.AddSurface(5);

    // What the finish does once the edit is shown: the later picked nodes win where set, the
    // views are updated when either asks.
    const std::vector<CVector3> nodes{{1, 2, 3}};
    EXPECT_FALSE(earlier.m_pickedAfter);
    EXPECT_FALSE(earlier.m_updateViews);
    later.m_pickedAfter = nodes;
    later.m_updateViews = true;
    earlier.Add(later);
    EXPECT_EQ(earlier.m_pickedAfter, nodes);
    EXPECT_TRUE(earlier.m_updateViews);
    later.m_pickedAfter.reset();
    later.m_updateViews = false;
    earlier.Add(later);
    EXPECT_EQ(earlier.m_pickedAfter, nodes);
    EXPECT_TRUE(earlier.m_updateViews);
    later.m_pickedAfter = std::vector<CVector3>{};
    earlier.Add(later);
    EXPECT_EQ(earlier.m_pickedAfter, std::vector<CVector3>{});

    // The surface made current afterwards: the later one wins where set.
    EXPECT_FALSE(earlier.m_surfaceAfter);
    later.m_surfaceAfter = 7;
    earlier.Add(later);
    EXPECT_EQ(earlier.m_surfaceAfter, 7);
    later.m_surfaceAfter.reset();
    earlier.Add(later);
    EXPECT_EQ(earlier.m_surfaceAfter, 7);

    // The sector made current afterwards likewise.
    EXPECT_FALSE(earlier.m_sectorAfter);
    later.m_sectorAfter = 2;
    earlier.Add(later);
    EXPECT_EQ(earlier.m_sectorAfter, 2);
    later.m_sectorAfter.reset();
    earlier.Add(later);
    EXPECT_EQ(earlier.m_sectorAfter, 2);
}
