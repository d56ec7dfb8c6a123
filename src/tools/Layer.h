#pragma once
// Create Layer: a solid platform raised on the current surface of the current sector. The sector
// is cut at the platform's top; the space above stays the sector's, with the top as a new floor
// piece, and the space beside the sloping platform sides becomes one wedge sector per edge of the
// base surface.

#include "commands/EditResult.h"
#include "edit/Carve.h"
#include "edit/Link.h"
#include "framework/FieldRange.h"
#include "math/Vector3.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

class C3dView;
class CQzlSections;

struct CLayerParams {
    float m_height = 0.1f;  // along the base surface's normal
    float m_indent = 0.1f;  // each top corner drawn in towards the base's centroid by this much
    CCarveLook m_look;      // the platform top's material, texture size and tiling
};

// The ranges of the Create Layer dialog's "Height of Layer:" and "Indent of Layer:".
inline constexpr CFloatRange kLayerHeightRange{0.01f, 100.0f};
inline constexpr CFloatRange kLayerIndentRange{-1.0f, 1.0f};

// The refusal of values the dialog does not take, in the order of its fields: the framework's
// range message of the height, then of the indent; nothing when the command may build with them.
// BuildLayer itself takes any finite values (the dome raises rings finer and wider than the
// dialog's ranges as layers); the command and its callers check these first.
[[nodiscard]] std::optional<std::string> LayerParamsRefusal(const CLayerParams& params);

// The refusal of a platform that does not fit under the sector's first textured surface above
// the base's centroid: "Cannot create Layer.\n\nThe specified height exceeds the current
// sector\nwhich has an allowable height of %.5f." with allowable.
[[nodiscard]] std::string LayerTooHighText(float allowable);

// The height a platform on surface of sector may have at most: the distance from the surface's
// centroid C to where the segment from C + 0.002 n to C + (height + 0.02) n leaves the sector
// through a surface with a material, less 0.001. None when the segment leaves through a portal
// without material or not at all: the sector sets no limit then.
[[nodiscard]] std::optional<float> LayerAllowableHeight(const CQzlSections& level, int sector,
                                                        int surface, float height);

// The refusal of a top polygon that does not lie inside the sector.
inline constexpr std::string_view kLayerTopOutsideText =
    "Cannot create Layer.\n\nThe top of the layer does not fit inside the current sector.";

// The refusal of a wall of the sector that the cut along a wedge's side plane cannot split.
inline constexpr std::string_view kLayerWallCutText =
    "Cannot create Layer.\n\nA wall of the current sector cannot be split along the layer.";

// The refusal of a layer whose sector split or sector delete refused without saying why; a step
// that says why gives its reason after the first sentence of this one.
inline constexpr std::string_view kLayerFailedText =
    "Cannot create Layer.\n\nThe layer cannot be built on the current surface.";

// The refusal of a layer whose cuts would leave a sector that is not a closed convex room (a wall
// meeting its neighbours at an angle, a base shared with the sector behind a portal); the level
// is then as it was.
inline constexpr std::string_view kLayerShapeText =
    "Cannot create Layer.\n\nThe layer does not fit the shape of the current sector.";

// Builds the layer on the current surface F (normal n, centroid C, base corners p(i)) of the
// current sector S, without the finish.
// - Refused with LayerTooHighText, nothing changed, when the segment from C + 0.002 n to
//   C + (height + 0.02) n crosses a textured surface of S closer than height + 0.001 to C; a
//   height below 0.01 changes nothing silently. An indent below 0.01 in magnitude is 0.
// - The top corners are q(i) = p(i) + height n + indent unit(C - p(i)); refused with
//   kLayerTopOutsideText, nothing changed, when one lies outside S (an outward indent on a base
//   that fills the sector's floor). S is split at the top's
//   plane; the cut surface is cut into the top polygon and one ring piece per top edge on both
//   sides of its adjoin (SplitLayerSurfaces), and the inner piece goes: the upper sector U's
//   piece becomes the platform top with the look of params (SeparateFromTwin with the engine's
//   unlink look), fitted from corner 0 at scale 320.
// - The walls of the slab below are cut along the radial planes through C and each p(i)
//   (containing n); per base edge a wedge sector (S's attributes) takes the slab's surfaces whose
//   centroid lies between the radial planes of its two corners, the two radial faces closing it
//   (dropped without area), and the sloping platform side (F's look, then the look of the first
//   textured surface along that base edge) when a ring piece lies above. A wedge of fewer than 4
//   surfaces is not made: its surfaces stay with the slab. Neighbouring wedges are joined through
//   their radial faces. The slab goes with F; its things go to the wedge or to U when one of them
//   holds them.
// - Afterwards U is current with the platform top as current surface (or none when no such
//   piece was found), the current vertex is -1, the sectors are rebuilt and the visibility pass
//   has run. The unlink look is cleared (material -1) on every way out.
// A split along the way that refuses (the sector split, a wall cut with kLayerWallCutText) puts
// the level back as it was and refuses with one message, shown once the level stands as it was:
// the sector split's reason under the first sentence of kLayerFailedText. None without a current
// sector and surface, with a height or an indent that is no finite number, or with a base of fewer
// than 3 corners.
// Without the finish (FinishBuild; the command's run, operations/BuilderOperations.h, checks the
// dialog's ranges first): the sectors its split and delete changed and the sectors made, with
// their switches; none when refused.
// It is the Create Layer command's build: nothing changed the level since its undo step began.
[[nodiscard]] std::optional<CEditResult> BuildLayer(C3dView& view, const CLayerParams& params);
// What a run of layers in one undo step (the inside dome's rings) hands from one layer to the
// next: whether the level is current as the next begins (every sector's planes and boxes and
// every adjoin's link as the full passes give them; checked under QZ_CHECK_LEVEL_CURRENT). A
// layer that goes through leaves it so (its own passes made it current after its wedges, and the
// slab's delete relinks every adjoin) unless a rebuild since rounded a vertex another sector may
// hold. One that changes nothing leaves the flag as it was; one refused halfway, with the level
// put back, leaves it false.
struct CLayerRun {
    bool m_levelCurrent = false;
};

// BuildLayer as the first layer of a run: it says how it leaves the level.
[[nodiscard]] std::optional<CEditResult> BuildLayer(C3dView& view, const CLayerParams& params,
                                                    CLayerRun& run);
// BuildLayer after other changes in the same undo step (a later ring of the dome); it leaves the
// same end state. Its sector split starts from the level the layer before left current
// (run.m_levelCurrent) instead of recomputing the whole level, and it says how it leaves the
// level.
[[nodiscard]] std::optional<CEditResult> BuildLayerInStep(C3dView& view, const CLayerParams& params,
                                                          CLayerRun& run);

// Cuts surface g (a plane surface of sector) into the inner piece, the polygon, and one ring
// piece per polygon edge, on both sides of its adjoin; relink: the pieces are linked again to
// their counterparts and sector rebuilt. The selection is neither read nor changed; nothing for a
// sector or surface out of range. The adjoins' links must be those CQzlSections::LinkAdjoins
// gives (a sector split that goes through leaves them so; checked under QZ_CHECK_LEVEL_CURRENT).
// With boxes read, every sector's box is as boxes says (ESectorBoxes, edit/Link.h; a sector split
// that goes through leaves them as kHoldCorners says): the pieces' twins are looked for only in
// the sectors listing g or the surface behind it and in those whose boxes lie near each piece.
void SplitLayerSurfaces(C3dView& view, std::int32_t sector, std::int32_t g,
                        std::span<const CVector3> polygon, const CVector3& centre, bool relink,
                        ESectorBoxes boxes = ESectorBoxes::kAnyState);
