#pragma once
// Create Pyramid: a pyramid raised on the picked polygon of the current surface. The surface is
// cut to the polygon, the sector above the piece is sliced into one wedge sector per edge of the
// piece and the piece's centre is lifted to the apex, so that the base becomes a fan of sloping
// triangles. The wedge slicing alone (BuildPyramid) also serves builders that lift the centres
// themselves (height 0), and the fan of triangles alone (FanTriangulateSurface) any builder that
// needs a surface split around a point.

#include "commands/EditResult.h"
#include "math/Vector3.h"
#include "tools/Column.h"
#include "tools/MadePieces.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class C3dView;
class CQzlSections;

inline constexpr std::string_view kPyramidTooHigh =
    "Cannot create Pyramid. The specified height exceeds the current sector.";
inline constexpr std::string_view kPyramidLeansOut =
    "Cannot create Pyramid. The specified angles lean the pyramid out of the current sector.";
inline constexpr std::string_view kPyramidNoWedges =
    "Cannot create Pyramid. The sector above the surface cannot be divided into wedges.";
inline constexpr std::string_view kPyramidOnPortalText =
    "Cannot create Pyramid. The current surface is adjoined to another sector, which the pyramid "
    "would make concave.";
inline constexpr std::string_view kPyramidShapeText =
    "Cannot create Pyramid. The pyramid does not fit the shape of the current sector.";
// The refusal of a pyramid whose surface cut or wall cut refused without saying why; a cut that
// says why gives its reason after the first sentence of this one.
inline constexpr std::string_view kPyramidFailedText =
    "Cannot create Pyramid. The pyramid cannot be built on the current surface.";

// The world vertices a slicing lifted from the centre of the base's fan to the apex, in the order
// lifted, each with the unit vector from the apex towards the centroid of the opposite surface.
struct CRaisedCentres {
    std::vector<std::int32_t> m_vertices;
    std::vector<CVector3> m_directions;
};

// What a pyramid or a wedge slicing did: the edit (the sectors cut, the start sector and the new
// ones; the grid off and, when a wall was cut, edit mode 0), per wedge its sector and sloping
// triangle, and the centre it lifted.
struct CPyramidResult {
    CEditResult m_edit;
    CMadePieces m_slopes;
    CRaisedCentres m_raised;
};

// Builds the pyramid on the current surface of the current sector from the base polygon of the
// picked grid nodes (three or more, lying on the surface), with the shape the Create Pyramid
// dialog hands over (the same as the column builder's; m_base and m_second are not read). The
// apex is the centroid of the base piece plus ShapeLean(shape) plus height along the normal; it
// is tested and placed at that same point. The sloping faces take the look of the outer surfaces
// they meet and the shape's material and tiling. Runs the visibility pass at the end. Refused
// (none, the level and the selection as they were) without a current sector and surface or with
// fewer than 3 picked nodes (silently), with kPyramidOnPortalText on a surface with an adjoin (the
// lifted centre would take the twin's fan with it), when the surface cut refuses, with
// kPyramidTooHigh when the segment from the base centre to 0.002 past the apex crosses a surface of
// the sector (a portal too), with kPyramidLeansOut instead when only the lean carries the apex
// across (upright it stays inside) or when a wall leaning from a corner of the base runs into
// another surface of the sector than the same wall upright, when BuildPyramid refuses, and with
// kPyramidShapeText when a sector it cut or made, or one joined to them, would not be a closed
// convex room of flat surfaces (CSoundnessCheck, geometry/SectorSoundness.h; a sector out of true
// before is not held against it). A step that refuses gives its reason under the first sentence of
// kPyramidFailedText (CLevelRollback::Refuse), shown once the level stands as it was. The row's
// run (operations/BuilderOperations.h) refuses first, with the message of RaisedShapeRefusal, a
// height or angles the dialog does not take, and finishes the pyramid's m_edit (FinishBuild): the
// surface cut's sectors come first in the edit, which leaves the base's outline picked and asks
// for the views update.
[[nodiscard]] std::optional<CPyramidResult> RaisePyramid(C3dView& view, const CRaisedShape& shape);
// The edit of a pyramid or a wedge slicing; none for one refused.
[[nodiscard]] std::optional<CEditResult> EditOf(const std::optional<CPyramidResult>& pyramid);

// The switches of BuildPyramid.
struct CPyramidOptions {
    bool m_copyLook = true;  // each sloping face first takes the look of the outer surface it meets
    bool m_cutWalls = true;  // cut walls on the surface's edges first, so only the prism is sliced
    bool m_finish = true;    // the edit is a whole pyramid's: the outline picked again, the views
                             // updated once it is shown
    bool m_enclosed = false;  // a step of a builder whose own rollback, made before it, takes the
                              // level back whenever the slicing refuses: a refusal leaves the
                              // level as the refusing step left it (CLevelRollback::EFrom)
    // Within a builder that keeps the level current (CKeepLevelCurrent, edit/LevelCurrent.h):
    // when the slicing's own bounds passes leave every sector's planes and boxes as the full pass
    // gives them, the adjoins are linked again and the level counts as current, so that the
    // builder's next slicing recomputes only what it changes.
    bool m_leaveCurrent = false;
};

// Slices the current sector above the current surface into one wedge sector per edge of the
// surface and lifts the surface's centroid to the apex (centroid + ShapeLean(shape) + height
// along the normal; m_base and m_second are not read). Leaves:
// - the result's m_slopes: per wedge, its sector and its sloping triangle;
// - the result's m_raised: the world vertex at the centre of the base's fan, lifted to the apex,
//   with the unit vector from the apex towards the centroid of the opposite surface;
// - each sloping face: the look of the solid surface that meets its outer edge (with
//   m_copyLook), then the shape's material and tiling; its floor flag follows its own normal;
// - the wedges joined through their slicing surfaces (JoinToTwin of each wedge's first slicing
//   surface, in wedge order); the last wedge, which takes the prism's place, current with that
//   surface;
// - the picked grid nodes: the surface's corner polygon; the result's edit switches the grid off.
// Nothing is finished: the caller finishes the result's edit.
// Every edge needs its wall (the surface running along it backwards, whose two corners after
// that edge are its top corners), its base triangle and the top triangle between those top
// corners: an edge without them would leave its surfaces in no sector (and, as the last edge,
// whose wedge takes the prism's place, the prism overlapping the other wedges). Refused with
// kPyramidNoWedges then, when two neighbouring wedges cannot be joined and when the prism has no
// surface facing against the normal; none without a current sector and surface, or when the wall
// cut refuses (its reason under the first sentence of kPyramidFailedText). A refusal leaves the
// level and the selection as they were, unless m_enclosed leaves that to the caller's rollback.
// Run as a step of another builder, its message goes to that builder (commands/StepMessages.h).
[[nodiscard]] std::optional<CPyramidResult> BuildPyramid(C3dView& view, const CRaisedShape& shape,
                                                         const CPyramidOptions& options);
// BuildPyramid of surface of sector given here instead of the current ones.
[[nodiscard]] std::optional<CPyramidResult> BuildPyramid(C3dView& view, int sector, int surface,
                                                         const CRaisedShape& shape,
                                                         const CPyramidOptions& options);

// The surfaces of the level with a corner at one of the world vertices, in index order.
[[nodiscard]] std::vector<std::int32_t> SurfacesAtVertices(const CQzlSections& level,
                                                           std::vector<std::int32_t> vertices);

// Replaces surface of sector by a fan of triangles around centre (the first triangle keeps the
// surface's record, the others copy its look and are appended), its adjoined twin likewise, the
// pairs linked again; the selection is neither read nor changed. Returns the surface's triangles
// with their sector; sector's render data are rebuilt at the end (the twin's are not). Nothing for
// a sector or surface out of range.
CMadePieces FanTriangulateSurface(C3dView& view, int sector, int surface, const CVector3& centre);
