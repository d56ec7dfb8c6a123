#include "engine/EditResult.h"

#include <gtest/gtest.h>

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
