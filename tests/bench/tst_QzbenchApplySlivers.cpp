// qzbench apply cuts surfaces of hand-made shapes to outlines that run just inside their edges:
// the cut of a 12-corner face joined to the room above keeps every piece joined to the piece of
// the same corners, and undo gives back the level as opened; a cut whose slivers the stored grid
// would tip out of an octagonal prism's wall is refused with its message and writes nothing.

#include "edit/SplitSurface.h"
#include "framework/CFormat.h"
#include "geometry/Predicates.h"
#include "support/HandMadeShapes.h"
#include "support/QzbenchProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QzbenchApplySliversTest : public QzbenchApplyFileTest {
protected:
    QzbenchApplySliversTest() : QzbenchApplyFileTest("qz_apply_slivers") {}

    // Saves level as the input; the words that cut its surface to the surface's own outline with
    // every corner moved 0.002 towards the centroid.
    std::string CutInsideTheOutline(CQzlSections level, int sector, int surface)
    {
        SaveIn(level);
        const CQzlSurface& face = *level.m_surfaces[static_cast<std::size_t>(surface)];
        CVector3 centroid;
        for (const CQzlVertex& corner : face.m_vertices)
            centroid = centroid + WorldPosition(level, corner.m_worldVertex);
        centroid = centroid / static_cast<float>(face.m_vertices.size());
        std::string words = FormatC("cut-surface-to-polygon sector=%d surface=%d", sector, surface);
        for (const CQzlVertex& corner : face.m_vertices) {
            const CVector3 p = WorldPosition(level, corner.m_worldVertex);
            const CVector3 in = centroid - p;
            const CVector3 q = p + in * (0.002f / VectorLength(in));
            words += FormatC(" node=%.9g,%.9g,%.9g", static_cast<double>(q.x),
                             static_cast<double>(q.y), static_cast<double>(q.z));
        }
        return words;
    }
};

TEST_F(QzbenchApplySliversTest, TheCutOfAJoinedTwelveCornerFaceKeepsEachPieceWithItsTwin)
{
    ExpectBuildsAndUndoes(CutInsideTheOutline(MakeStackedTwelveSidedPrisms(), 0, 1), 2);
}

TEST_F(QzbenchApplySliversTest, ACutWhoseSliversWouldTipIsRefused)
{
    std::string message(kSplitLeavesUnsoundText);
    for (char& c : message)
        c = c == '\n' ? ' ' : c;
    EXPECT_TRUE(ApplyRefuses(In(), Out(), CutInsideTheOutline(MakeOctagonalPrism(), 0, 2),
                             "qzbench: cut-surface-to-polygon refused: " + message));
}

}  // namespace
