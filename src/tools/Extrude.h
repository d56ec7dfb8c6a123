#pragma once
// Extrude Surface: the current surface is pulled out of the current sector and the volume it
// sweeps is built: one new corner per corner at the far end, one four-cornered side surface per
// edge and, unless the sweep stays inside the current sector, a new sector joined to the current
// one through the current surface. The Extrude Surface command runs it with the dialog's values;
// the door, elevator, dome, stairs and switch builders run it with their own.

#include "commands/EditResult.h"

#include <optional>
#include <string_view>

class C3dView;

// The four kinds of extrusion.
enum class EExtrudeType : int {
    NewSector = 0,        // a new sector behind the surface, joined through it
    KeepWithSector = 1,   // the surface moves out and the current sector grows with it
    ConnectOpposite = 2,  // a new sector up to the surface facing it across the gap
    NewSectorHidden = 3,  // as NewSector, the surface keeping its look while joined
};

// The values of one extrusion. The defaults are those every builder but the command passes.
struct CExtrudeParams {
    float m_depth = 1.0f;           // the sweep's length; with chosen vertices the first vertex's
    float m_indent = 0.0f;          // how far the far corners are pulled in (types 0 and 3)
    float m_upDownAngle = 0.0f;     // degrees of tilt along grid node 0 to grid node 1
    float m_leftRightAngle = 0.0f;  // degrees of tilt across that direction
    EExtrudeType m_type = EExtrudeType::NewSector;
    float m_depth2 = 0.0f;  // depth at the second chosen vertex
    float m_depth3 = 0.0f;  // depth at the third chosen vertex
    int m_vertex1 = -1;     // corner taking m_depth; -1: every corner takes it
    int m_vertex2 = -1;     // corner taking m_depth2
    int m_vertex3 = -1;     // corner taking m_depth3
    int m_shape = 0;        // 0 parallelogram, 1 end surface turned towards the sweep
    // How the indent pulls the far corners in: both set, towards the surface's centroid, the end
    // surface scaled about it so that the corner farthest from it moves by the indent (the side
    // surfaces stay flat whatever the surface's shape); only the first, across the grid nodes;
    // only the second, along them; neither, not at all.
    bool m_indentAcross = true;
    bool m_indentAlong = true;
    // With only m_indentAcross, draw the corners in towards the line through the grid nodes
    // instead of towards the centroid: a corner on that line stays where it is.
    bool m_indentTowardsNodes = false;
};

// The messages of the refusals.
inline constexpr std::string_view kExtrudeNoOppositeText =
    "Extruding to opposite surface cannot take,\nplace since no unique opposite surface exist.";
inline constexpr std::string_view kExtrudeAdjoinedText =
    "Cannot extrude Surface.\n\nThe surface is already adjoined.";
inline constexpr std::string_view kExtrudeVerticesText =
    "Cannot extrude Surface.\n\nThe three vertices must be different vertices of the surface.";
inline constexpr std::string_view kExtrudeKeptConcaveText =
    "Cannot extrude Surface.\n\nKept with the sector, the surface would leave the sector "
    "concave.";
inline constexpr std::string_view kExtrudeShapeText =
    "Cannot extrude Surface.\n\nWith these values the new sector would not be convex, or a "
    "surface of it not flat.";
inline constexpr std::string_view kExtrudePlaneText =
    "Cannot extrude Surface.\n\nThe depths of the three vertices give an end surface that not "
    "every vertex reaches.";

// What an extrusion did: the sectors to build again, with the grid switched off and edit mode 0
// (WithGridAndModeOff); for a new sector NS, its index, its end surface T and its last surface.
// No new sector (kept with the sector, or the opposite piece linked to the surface itself): -1.
struct CExtrusion {
    CEditResult m_edit;
    int m_newSector = -1;
    int m_endSurface = -1;
    int m_lastSurface = -1;
};

// Extrudes the current surface F (normal n, k corners V(i)) of the current sector S.
//
// The far corner W(i) of each corner:
// - types 0, 1, 3: V(i) - depth(i) n. depth(i) is m_depth for every corner unless, for types 0
//   and 3, m_vertex1 names a corner: then the three chosen corners take m_depth, m_depth2 and
//   m_depth3 and every other corner the distance along -n (up to 1000) to the plane through the
//   three far points. A chosen depth of 0 puts that far point on its corner, and a corner the
//   plane runs through has a depth of 0 too: there the end surface touches F and keeps F's own
//   world vertex, the side surfaces beside it narrow to triangles and along an edge touched at
//   both corners there is no side surface. For types 0 and 3 the indent then moves W(i) (see
//   m_indentAcross), and with exactly two grid nodes picked the angles tilt it by tan(angle) x
//   depth(i) along the node direction g and against n x g. With chosen corners and the indent
//   towards the centroid, the side edges instead run from the corners towards one apex above the
//   centroid and end in the plane the chosen depths (and the angles) give, the end surface drawn
//   in within that plane as the indent draws in a parallel one. Shape 1 then turns the end
//   surface into the mirror image of F's plane about a plane square to the sweep (-n leaned by
//   the angles), through the far corner that lies farthest from F's centroid: each far corner
//   slides along its side edge to that plane. With parallel side edges each far corner so lies as
//   far from M as its V(i), M being the midpoint of the farthest corner's side edge; with edges
//   drawn in by an indent the end surface is turned as the lean alone turns it, and stays flat.
// - type 2: the points where the corners swept against n (tilted by the angles along the grid
//   nodes) meet the opposite surface (CalcExtrudeEndPolygon); that surface is cut to their
//   outline (CutSurfaceToPolygon) and the piece G gets a corner at each point its outline lacks.
//   When G already lies in F's plane facing it, G is linked to F and nothing else is made.
//
// Made: the end surface T (F's copy, on the far corners, each a new world vertex rounded to 5
// decimals as the rebuild rounds it, so that the planes are those of the rounded corners); per
// edge i a side surface on F's corners i, i + 1 and T's corners i + 1, i, which continues the
// texture of the first surface along edge i (FindEdgeNeighbours; the material too when it has
// one) or else gets the 320 x 320 coordinates. Type 1: the side surfaces go into S, F takes T's
// corners and T is dropped. Other types: a new sector NS (S's attributes) of the back surface B
// (F reversed), T and the side surfaces; F and B are joined by a new adjoin pair and take the
// portal look (type 3: F keeps its look); NS joins S's visible set and S NS's; type 2 links G and
// T. Afterwards the visibility pass runs and the sectors are rebuilt; for types 0, 2 and 3 NS
// and T are current and the current vertex is cleared.
//
// Refused with a message before any change: a current surface with an adjoin
// (kExtrudeAdjoinedText); chosen vertices that are not three different corners of F
// (kExtrudeVerticesText); a negative chosen depth (its far point in front of F), three far
// points on one line or on a plane along n, every corner at depth 0, or a corner whose 1000-unit
// way along -n does not reach their plane (kExtrudePlaneText); types 0, 2 and 3 when the new
// sector would not be a closed convex room of flat surfaces facing inwards (FacesMakeASoundSector,
// geometry/SectorSoundness.h: an indent drawing the side edges across each other, a turned end
// surface reaching back through F), unless F is not flat itself (kExtrudeShapeText); type 1 when a
// far corner would lie more than 0.001 outside the plane of another surface of S, so that S would
// no longer be convex (a surface sharing its plane with another of S, neighbours leaning out over
// it: kExtrudeKeptConcaveText); type 2 without two different grid nodes, without one opposite
// surface for every corner, with an opposite surface that is adjoined or touches F only in part, or
// whose cut piece does not match the corners or cannot be linked (kExtrudeNoOppositeText; a cut
// made is taken back, the level as it was). Refused without a message: no current sector or
// surface, a surface of fewer than 3 corners, a value that is no finite number. The builders that
// extrude as a step of their own pass depths and indents outside the dialog's ranges: only the
// command checks those (ExtrudeParamsRefusal, tools/ExtrudeChoices.h).
//
// The form of the current surface is BuildExtrusion, the Extrude Surface command's run
// (operations/BuilderOperations.h), which checks the dialog's values first.
//
// ExtrudeSurface of surface F of sector S given here, without the finish: what it made and
// changed (none when refused, with the refusals above). The visibility pass has run; the sectors
// are not yet built again, but for those the type 2 link rebuilt on its way. The selection is
// neither read nor changed; the picked grid nodes are read as above (a type 2 cut leaves its own).
// Making NS and T current, the current vertex cleared for types 0, 2 and 3 and the markers at the
// corners of NS's last surface are ExtrudeSurface's (the finish measures the new adjoins' distances
// from the rebuilt centres).
[[nodiscard]] std::optional<CExtrusion> ExtrudeSurface(C3dView& view, int sector, int surface,
                                                       const CExtrudeParams& params);
// The extrusion of the current surface without the finish: its edit, ended with the extrusion
// (EndWithExtrusion). None when refused.
[[nodiscard]] std::optional<CEditResult> BuildExtrusion(C3dView& view,
                                                        const CExtrudeParams& params);
// Leaves the extrusion done (of type) as its finish leaves it, for the steps that go on from it:
// the current vertex cleared for types 0, 2 and 3 and, with a new sector, NS and T current.
void MakeExtrusionCurrent(C3dView& view, const CExtrusion& done, EExtrudeType type);
// Leaves the extrusion done (of type) as the end of edit (done's own, or the whole edit of a
// builder whose last step done was): the current vertex cleared for types 0, 2 and 3 and, with a
// new sector, NS and its last surface current, so that the finish places the markers at that
// surface's corners, and T made current once they stand (edit's m_surfaceAfter).
void EndWithExtrusion(C3dView& view, const CExtrusion& done, EExtrudeType type, CEditResult& edit);

// ---- The Extrude Surface command ("&Extrude Surface... E") ----

// Enabled when a sector and a surface are current.
[[nodiscard]] bool CanExtrudeSurface(const C3dView& view);
