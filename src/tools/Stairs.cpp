#include "tools/Stairs.h"

#include "commands/EditResult.h"
#include "edit/LevelCurrent.h"
#include "edit/SplitSurface.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/Visibility.h"
#include "framework/Indices.h"
#include "geometry/SectorSoundness.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "math/Vector3.h"
#include "tools/BuilderSteps.h"
#include "tools/ExpandSurface.h"
#include "tools/Extrude.h"
#include "tools/FinishBuild.h"
#include "tools/LevelRollback.h"
#include "tools/NestedEdit.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Cuts the current surface, the end of the step before, where the front of the next step
// (shifted by rise along A) will meet it; returns the piece it covers. The strip left beside it
// stays a solid riser. None, with its message, when the frame gives no up direction or the shift
// leaves nothing of the surface to join.
std::optional<int> CutToNextStep(C3dView& view, float rise)
{
    CExpandFrame frame;
    std::string refusal;
    if (!GetExpandFrame(view, frame, refusal)) {
        if (!refusal.empty())
            view.GetHost().ShowMessage(refusal);
        return std::nullopt;
    }
    const float height = frame.m_box.m_upPlus + frame.m_box.m_upMinus;
    if (std::fabs(rise) + kLeastStepOverlap >= height) {
        view.GetHost().ShowMessage(kStairsNoOverlap);
        return std::nullopt;
    }
    // The line of the cut: the next step's lower edge going up, its upper edge going down.
    const float offset = rise > 0.0f ? rise - frame.m_box.m_upMinus : frame.m_box.m_upPlus + rise;
    const CVector3 point = frame.m_centre + frame.m_up * offset;
    const float reach = frame.m_box.m_sideMinus + frame.m_box.m_sidePlus + 1.0f;
    CSelection& selection = view.m_selection;
    selection.m_pickedNodes = {point - frame.m_side * reach, point + frame.m_side * reach};
    const std::optional<CEditResult> split = CutSurfaceInTwo(view, kSplitAlongNodes);
    if (!split) {
        view.GetHost().ShowMessage(kStairsNoOverlap);
        return std::nullopt;
    }
    // The box is built on the piece's plane.
    RebuildNow(view, *split);
    // Of the two pieces, the one on the side the steps climb (or descend) towards.
    const CQzlSections& level = view.GetLevel();
    const int kept = selection.m_surface;
    const int added = static_cast<int>(level.m_surfaces.size()) - 1;
    const float keptSide = Dot(SurfaceCentroid(level, kept) - point, frame.m_up);
    return (keptSide > 0.0f) == (rise > 0.0f) ? kept : added;
}

}  // namespace

std::optional<std::string> StairsParamsRefusal(const CStairsParams& params)
{
    return FirstRefusal({RangeRefusal(params.m_count, kStairsCountRange),
                         RangeRefusal(params.m_totalDepth, kStairsSizeRange),
                         RangeRefusal(params.m_totalHeight, kStairsSizeRange)});
}

std::optional<CEditResult> BuildStairs(C3dView& view, const CStairsParams& params)
{
    const int count = params.m_count;
    const float totalHeight = params.m_totalHeight;
    const float totalDepth = params.m_totalDepth;
    const bool up = params.m_up;
    const std::vector<CVector3> nodes = view.m_selection.m_pickedNodes;
    // Nothing is changed before this point: the undo step's snapshot is the level's state.
    CLevelRollback rollback(view, kStairsFailedText, CLevelRollback::EFrom::kStepStart);
    const CQzlSections& level = view.GetLevel();
    const int start = view.m_selection.m_sector;
    const auto sectorsBefore = static_cast<int>(level.m_sectors.size());
    const CSoundnessCheck soundness(level, start);
    const float depth = totalDepth / static_cast<float>(count);
    const float rise =
        up ? totalHeight / static_cast<float>(count) : -(totalHeight / static_cast<float>(count));

    // The steps' cuts go on from the planes, boxes and links the first one made current: between
    // them the flight rebuilds sectors, adds each box as a new sector and links it.
    const CKeepLevelCurrent keepCurrent(view.m_split, rollback.FromCurrentLevel());

    // The first step, built at once for the cut that reads its planes; with no other step, the
    // flight ends with it.
    CEditResult first;
    const std::optional<CExtrusion> made =
        ExtrudeStep(view, view.m_selection.m_sector, view.m_selection.m_surface, depth,
                    EExtrudeType::NewSector, first);
    if (!made) {
        rollback.Refuse();
        return std::nullopt;
    }
    MakeExtrusionCurrent(view, *made, EExtrudeType::NewSector);
    // The last box made, finished once the flight stands; each earlier one is built again before
    // the next cut, which reads its planes.
    std::optional<CEditResult> box;
    for (int step = 1; step < count; ++step) {
        if (box)
            RebuildNow(view, *box);
        // Each step reads the nodes the user picked, whatever the one before left picked.
        view.m_selection.m_pickedNodes = nodes;
        box.reset();
        if (const std::optional<int> piece = CutToNextStep(view, rise)) {
            view.m_selection.m_pickedNodes = nodes;
            // The piece is the next step's front less the shift: the box grows by the shift on
            // that side only, and so stands rise against the step before.
            box = BuildExpandRect(view, view.m_selection.m_sector, *piece, depth, 0.0f, 0.0f,
                                  rise > 0.0f ? rise : 0.0f, rise < 0.0f ? -rise : 0.0f);
        }
        if (!box) {
            rollback.Refuse();
            return std::nullopt;
        }
    }
    // The steps are new sectors behind the start sector's surface, each joined to the one before.
    std::vector<std::int32_t> flight;
    for (int s = sectorsBefore; s < static_cast<int>(level.m_sectors.size()); ++s)
        flight.push_back(s);
    std::vector<std::int32_t> steps{start};
    steps.insert(steps.end(), flight.begin(), flight.end());
    if (!soundness.Holds(level, SectorsAndNeighbours(level, steps)) ||
        !JoinsAreOnePolygon(level, flight)) {
        rollback.Refuse(kStairsShapeText);
        return std::nullopt;
    }
    // The flight is shown with the nodes picked as the user picked them, then the views updated.
    CEditResult result = box ? *box : first;
    if (!box)
        EndWithExtrusion(view, *made, EExtrudeType::NewSector, result);
    result.m_pickedAfter = nodes;
    result.m_updateViews = true;
    ProcessSectors(view);
    return result;
}
