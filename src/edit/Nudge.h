#pragma once
// Nudging the selection: the Move and Rotate commands move or turn the current sector, surface,
// corners or thing by one small step along or around a world axis, and the Vertex view moves the
// marked corners by the amount the user typed.
//
// The operations take the signed step (units, or degrees for the rotations); the commands take
// it from the modifier keys held when they run (MoveStep, RotateStep). An operation that refuses
// gives none (false) with the level as it was; none of them changes the selection, and only
// ShiftMarkedVertices (for a move beyond the largest coordinate) and TurnSector (for a turn that
// would bend a surface) show a message.
// The render data of every sector whose corners moved is rebuilt.

#include "commands/EditResult.h"
#include "math/Vector3.h"

#include <cstdint>
#include <optional>

class C3dView;
class CQzlSections;
class CQzlSurface;
class KeyState;
struct CSelection;

enum class EAxis : std::uint8_t {
    X,
    Y,
    Z,
};

// ---- Steps ----

// The move step: 0.1 with Shift held (also with Ctrl), else 0.01 with Ctrl, else 0.05.
[[nodiscard]] float MoveStep(bool shift, bool ctrl);
[[nodiscard]] float MoveStep(const KeyState& keys);
// The rotation step in degrees: 45 with Shift held (also with Ctrl), else 1 with Ctrl, else 6.
[[nodiscard]] float RotateStep(bool shift, bool ctrl);
[[nodiscard]] float RotateStep(const KeyState& keys);

// ---- Moves ----

// Moves the current sector and the things in it by step along axis. A corner of a surface without
// an adjoin first gets a world vertex of its own when its vertex is used by other corners too
// (once per vertex: the first corner to reach a vertex takes the copy, a later one the vertex
// itself), so that what only touches the sector stays; corners of adjoined surfaces keep their
// vertices, and the sectors beyond those adjoins stretch with the move. Without the finish, on the
// level and its selection alone: the sectors to rebuild; none without a current sector.
[[nodiscard]] std::optional<CEditResult>
ShiftSector(CQzlSections& level, const CSelection& selection, EAxis axis, float step);

// Moves the world vertices of every marked corner of the level by amount along axis. One marked
// corner alone slides in its surface's plane (StepPointOnPlane); several move straight. The move
// is refused, with every vertex put back, when the single corner cannot stay in its plane, or
// when afterwards a corner of any surface of the level lies more than 0.00005 off its surface's
// plane (a level that already holds such a surface refuses every move; a corner or a plane that
// is not finite lies off). Otherwise each surface with a marked corner gets its plane, its floor
// flag and its texture fitted anew. Without the finish: the sectors to rebuild. None when
// refused, when no corner is marked, or for an amount of 0. The marks stay. The one refusal with a
// message: a corner whose new coordinates are not finite (the amount, or the plane solved, goes
// beyond the largest float) gives kMoveVerticesTooFarText.
[[nodiscard]] std::optional<CEditResult> ShiftMarkedVertices(C3dView& view, EAxis axis,
                                                             float amount);
inline constexpr const char* kMoveVerticesTooFarText =
    "The vertices cannot be moved that far: a coordinate would go beyond what a level can hold.";

// Moves the current thing and its frames by step along axis; its sector becomes the last sector
// that contains its new position (it keeps its sector when none does). False without a current
// thing.
bool MoveThing(C3dView& view, EAxis axis, float step);

// ---- Rotations ----

// Turns the current sector by degrees around axis about its centre: its vertices, normals and
// things (whose yaw, roll or pitch for axis y, x or z is lowered by degrees). The corners of its
// portals keep their vertices, so that the sectors beyond its adjoins stretch with the turn as
// they do with ShiftSector; any other vertex that corners of other sectors use too is first
// copied for this sector's corners, so that a sector merely touching it stays as it is. Every
// sector with a corner on a turned vertex is rebuilt. Refused with kRotateSectorBendsText, the
// level as it was, when the turn would bend a surface (of any sector) that was flat, a corner
// coming farther than kFlatness (geometry/Predicates.h) off its plane, and with
// kRotateSectorApartText when it would leave the two surfaces of an adjoin pair that had the same
// corners (as Link matches them) without: a portal whose corners are not those of its twin (each
// sector with world vertices of its own at the same places, as library sectors come in) would
// turn away from it. Without the finish: the sectors to rebuild (built already, as the things are
// placed in the rebuilt sectors); none when refused or without a current sector.
[[nodiscard]] std::optional<CEditResult> TurnSector(C3dView& view, EAxis axis, float degrees);
inline constexpr const char* kRotateSectorBendsText =
    "Cannot rotate Sector.\n\nThe sectors joined to it cannot follow the rotation without "
    "bending a surface.";
inline constexpr const char* kRotateSectorApartText =
    "Cannot rotate Sector.\n\nAn adjoined surface would no longer have the same corners as the "
    "surface it is adjoined to.";

// Turns the current surface by degrees around axis about the middle of its box. Without the
// finish, on the level and its selection alone: the surface's sector to rebuild. None without a
// current surface, and for a surface with a corner whose world vertex other corners use too.
[[nodiscard]] std::optional<CEditResult>
TurnSurface(CQzlSections& level, const CSelection& selection, EAxis axis, float degrees);

// Adds degrees to the current thing's roll, yaw or pitch (axis x, y or z) and turns its model.
// False without a current thing.
bool RotateThing(C3dView& view, EAxis axis, float degrees);

// ---- Helpers ----

// Moves point by step along axis and keeps it in the plane a x + b y + c z + d = 0 of surface:
// when the plane's coefficient of that axis is not 0 another coordinate is solved from the plane
// (for x: z, else y; for y: x, else z; for z: x, else y). False, with the point stepped along the
// axis only, when no other coordinate can be solved (the plane is perpendicular to the axis).
bool StepPointOnPlane(const CQzlSurface& surface, EAxis axis, float step, CVector3& point);

// ---- The Move and Rotate commands of the 3D view ----

// The axis of a Move (2020..2025) or Rotate (2012..2017) command id and whether it goes the
// negative way; none for another id.
struct CNudgeCommand {
    EAxis axis;
    bool negative;
};
[[nodiscard]] std::optional<CNudgeCommand> MoveCommand(int id);
[[nodiscard]] std::optional<CNudgeCommand> RotateCommand(int id);

// Enabled with a current surface or thing, a current vertex with its surface, or the Sector Mode
// switch on.
[[nodiscard]] bool CanMove(const C3dView& view);
// Enabled with a current surface none of whose world vertices is shared, a current thing, or the
// Sector Mode switch on.
[[nodiscard]] bool CanRotate(const C3dView& view);

// The values of a nudge: the axis and the signed step (units for a move, degrees for a turn).
struct CNudgeParams {
    EAxis m_axis = EAxis::X;
    float m_step = 0.0f;
};
// The values of Move (Rotate) command id with the keys held now: its axis and the step of the
// keys (MoveStep, RotateStep), negated for the negative ids. None for another id, and while the
// command is disabled (CanMove, CanRotate).
[[nodiscard]] std::optional<CNudgeParams> MoveCommandParams(const C3dView& view, int id);
[[nodiscard]] std::optional<CNudgeParams> RotateCommandParams(const C3dView& view, int id);
// What a Move command moves by the step, without the finish: in edit mode 1 the sector
// (ShiftSector), else the marked corners when there is a current vertex, else the corners of the
// current surface, all marked (ShiftMarkedVertices), else the current thing, moved in place (an
// edit with no sector to rebuild). None when nothing moved.
[[nodiscard]] std::optional<CEditResult> BuildMove(C3dView& view, const CNudgeParams& params);
// What a Rotate command turns by the step in degrees, without the finish: a current surface none
// of whose world vertices is shared (TurnSurface), else the current thing, turned in place (an
// edit with no sector to rebuild), else in edit mode 1 the current sector (TurnSector). None when
// nothing turned.
[[nodiscard]] std::optional<CEditResult> BuildRotate(C3dView& view, const CNudgeParams& params);
// The move of the Vertex view without the finish: ShiftMarkedVertices by the step.
[[nodiscard]] std::optional<CEditResult> BuildMoveVertices(C3dView& view,
                                                           const CNudgeParams& params);
