#pragma once
// Create Landscape: the current surface turned into rough ground. The surface is cut into fans of
// flat wedges, level after level (each wedge's base triangle is cut again), and afterwards every
// centre the fans placed is moved along its direction by a random amount between a minimum and a
// maximum depth.

#include "commands/EditResult.h"
#include "edit/Carve.h"
#include "framework/FieldRange.h"
#include "math/Vector3.h"

#include <optional>
#include <string>
#include <string_view>

class C3dView;
struct CPyramidResult;
struct CRaisedCentres;

inline constexpr std::string_view kLandscapeTooHigh =
    "Cannot create Landscape. The specified height exceeds the current sector.";
inline constexpr std::string_view kLandscapeTooFine =
    "Cannot create Landscape. The surface is too small for the number of splits.";

// The refusal of a landscape whose split refused deeper down without saying why; a split that says
// why gives its reason after the first sentence of this one.
inline constexpr std::string_view kLandscapeFailedText =
    "Cannot create Landscape. The landscape cannot be built on the current surface.";

// The refusal of a landscape whose moved centres would leave a sector that is not a closed convex
// room (a surface meeting its neighbours at an angle, a portal to the sector behind).
inline constexpr std::string_view kLandscapeShapeText =
    "Cannot create Landscape. The landscape does not fit the shape of the current sector.";

// The values the Create Landscape dialog hands to the builder.
struct CLandscapeParams {
    CVector3 m_node0;  // the first picked grid node
    CVector3 m_node1;  // the second: the direction of the wedges' depth axis from the first
    float m_minDepth = 0.0f;
    float m_maxDepth = 0.2f;
    int m_splits = 2;
    CCarveLook m_look{-1, 128.0f, 128.0f, 1.0f, 1.0f};
};

// The number of splits the dialog allows, both ends included, and the depth ranges.
inline constexpr int kLandscapeFewestSplits = 1;
inline constexpr int kLandscapeMostSplits = 4;
inline constexpr float kLandscapeMaxDepthLow = 0.0f;
inline constexpr float kLandscapeMaxDepthHigh = 100.0f;
inline constexpr float kLandscapeMinDepthLow = -100.0f;
inline constexpr float kLandscapeMinDepthHigh = 0.0f;
inline constexpr CIntRange kLandscapeSplitsRange{kLandscapeFewestSplits, kLandscapeMostSplits};
inline constexpr CFloatRange kLandscapeMaxDepthRange{kLandscapeMaxDepthLow, kLandscapeMaxDepthHigh};
inline constexpr CFloatRange kLandscapeMinDepthRange{kLandscapeMinDepthLow, kLandscapeMinDepthHigh};

// The refusal of values the dialog does not take, in the order of its fields: the framework's
// range message of the splits, then of the maximum depth, then of the minimum depth; nothing when
// the landscape may be built with them.
[[nodiscard]] std::optional<std::string> LandscapeParamsRefusal(const CLandscapeParams& params);

// The dialog's start values for view: the default splits and depths, the first two picked grid
// nodes (the origin for those missing) and the current surface's look.
[[nodiscard]] CLandscapeParams LandscapeDefaults(const C3dView& view);

// Builds the landscape on the current surface of the current sector (the row's run,
// operations/BuilderOperations.h, checks the values first with LandscapeParamsRefusal). The
// segment from node 0
// (lifted 0.002 off the surface) to the maximum depth plus 0.02 above it must not cross a surface
// of the sector: kLandscapeTooHigh then, and the level and the selection as they were. The
// subdivision runs with the splits (BuildLandscapeLevel), and each centre its slicings raised
// moves along its direction by
//     r = next() * (max - min) / 32767.0 + min
// with next() the engine's random generator (view.GetRandom(), which the caller seeds). Then the
// planes and bounds follow the moved vertices, the visibility pass runs, the current sector and
// every new sector are rebuilt and the views updated. False, with nothing changed, without a
// current sector and surface or when node 0 and node 1 coincide; false with the level and selection
// as they were when a split deeper down refuses: then one message, the split's reason under the
// first sentence of kLandscapeFailedText (kLandscapeFailedText itself when the split said
// nothing, kLandscapeTooFine when a surface to be split has two corners, or a corner and its
// centre, closer than 0.1), shown once the level stands as it was.
// Without the finish: the current sector and the new ones, for FinishEdit to
// rebuild, the slicings' switches and the views update; none when refused. raisedCentres, when
// given, receives the centres the slicings raised, in the order they moved.
[[nodiscard]] std::optional<CEditResult> BuildLandscape(C3dView& view,
                                                        const CLandscapeParams& params,
                                                        CRaisedCentres* raisedCentres = nullptr);
