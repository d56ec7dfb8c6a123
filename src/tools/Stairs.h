#pragma once
// Create Stairs: a flight of steps built out of the current surface. The first step is an
// extrusion of the surface, each further step a rectangular expansion of the end surface the step
// before left current, shifted up or down along the picked grid nodes (node 0 towards node 1 is
// up). Every step is total depth / n deep; each one stands total height / n above (or below) the
// one before, so that the last ends (n - 1) x total height / n from the first.

#include "commands/EditResult.h"
#include "framework/FieldRange.h"

#include <optional>
#include <string>

class C3dView;

// The Create Stairs dialog's values, with its defaults and ranges.
struct CStairsParams {
    int m_count = 5;             // number of stairs, 1 to 100
    float m_totalHeight = 0.1f;  // 0.1 to 100.0
    float m_totalDepth = 0.5f;   // 0.1 to 100.0
    bool m_up = true;            // "Up": each step above the one before; "Down": below it
};
inline constexpr int kStairsFewest = 1;
inline constexpr int kStairsMost = 100;
inline constexpr float kStairsSmallestSize = 0.1f;
inline constexpr float kStairsLargestSize = 100.0f;
inline constexpr CIntRange kStairsCountRange{kStairsFewest, kStairsMost};
inline constexpr CFloatRange kStairsSizeRange{kStairsSmallestSize, kStairsLargestSize};

// The refusal of values the dialog does not take, in the order of its fields: the framework's
// range message of the count, then of the total depth, then of the total height; nothing when
// the flight may be built with them.
[[nodiscard]] std::optional<std::string> StairsParamsRefusal(const CStairsParams& params);

// The refusal of a step that would not meet the one before: the shift is as large as the surface
// is high along the grid nodes.
inline constexpr const char* kStairsNoOverlap =
    "Cannot create stairs.\n\nEach step must meet the step before it. Please select a smaller "
    "height or more stairs.";
// The refusal of a flight whose step refused without saying why; a step that says why (the
// extrusion, the expansion, kStairsNoOverlap) gives its reason after the first sentence of this
// one.
inline constexpr const char* kStairsFailedText =
    "Cannot create stairs.\n\nThe stairs cannot be built on the current surface.";
// The refusal of a flight that would leave a sector that is not a closed convex room.
inline constexpr const char* kStairsShapeText =
    "Cannot create stairs.\n\nThe stairs do not fit the shape of the current sector.";
// Builds the flight on the current surface: ExtrudeSurface (depth = total depth / n, a new
// sector, no indent or angles), then n - 1 times, with the picked grid nodes given back as they
// were before the build, a box total depth / n deep out of the end surface the step before left
// current, standing s = total height / n (negated for down) against it along the nodes (the box
// ExpandSurfaceRect makes with top = s and bottom = -s). As the box's front covers only a part of
// that end surface, the end surface is first split where the box's edge meets it (a two-node
// split, whatever the document's switches say) and the covered piece expanded with the margin |s|
// on the side of the shift; the strip beside it stays a solid riser. Ends with the picked nodes as
// the user picked them, the visibility pass and an update of all views. When one of the steps
// refuses, the steps made before it are taken back (the level, the selection and the document's
// switches as they were) and one message is shown: the step's reason (kStairsNoOverlap's among
// them) under the first sentence of kStairsFailedText; with kStairsShapeText, the steps taken
// back as well, when the flight would leave a sector it made or changed, or one beside them, not
// sound (CSoundnessCheck, geometry/SectorSoundness.h), or a step joined through two surfaces
// that are not one polygon (JoinsAreOnePolygon). Without its finish (the row's run,
// operations/BuilderOperations.h, finishes it and checks the values first with
// StairsParamsRefusal): the last box (with one step, the first step's
// extrusion, ending as the extrusion ends: its end surface current once the markers stand), the
// nodes to be picked again and the views update; none when refused.
[[nodiscard]] std::optional<CEditResult> BuildStairs(C3dView& view, const CStairsParams& params);
