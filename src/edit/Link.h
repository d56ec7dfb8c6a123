#pragma once
// Linking and unlinking: joining two sectors through a pair of adjoins (a portal) between the
// current surface and a coincident surface facing it from another sector, and taking such a pair
// away again; in vertex mode welding the current corner onto a marked one, or giving it a world
// vertex of its own; and copying the look of an adjoined surface to its twin.
//
// Everything here works on the engine's selection (current sector, surface, vertex and the
// surface of the vertex). Positions are compared within kLinkTolerance.

#include "commands/EditResult.h"

#include <optional>
#include <span>
#include <vector>

class C3dView;
class CQzlSections;
class CQzlSurface;

// Two points closer than this are the same point to Link.
inline constexpr float kLinkTolerance = 0.001f;

// The surface across an adjoin and the sector listing it; -1 for none.
struct CTwin {
    int m_sector = -1;
    int m_surface = -1;
};

// The twin of surface: searching every sector in order and its surface list in order, the first
// other surface whose adjoin is the mirror of surface's adjoin. None when surface has no adjoin.
[[nodiscard]] CTwin FindTwin(const CQzlSections& level, int surface);

// Links the current surface S of the current sector Q to its twin: the first surface T of
// another sector, unadjoined, whose outline (corners on straight edges left out) has as many
// corners as S's and matches S's corner by corner, walking T backwards. T's matched corners are
// welded onto S's world vertices (WeldCurrentVertex's weld, which clears every corner mark); the
// current vertex is left as it was. Without such a T, an unadjoined surface of another sector in
// S's plane facing S that holds every corner of S is cut to S's outline (CutSurfaceToPolygon) and
// the piece is the twin. S and T then get a new adjoin pair (S the second, T the first, flags 7)
// and the portal look (material -1, surface flags, face flags and geometry mode 0), and T's sector
// is rebuilt; Q is rebuilt in every case. The builders call it with the sector and surface to link
// made current. Without the finish: the sectors to rebuild (those holding a welded corner, T's
// sector, then Q). None, with no adjoin made, when S has no twin (or there is no current surface,
// or it already has an adjoin); Q is then shown again as above.
[[nodiscard]] std::optional<CEditResult> JoinToTwin(C3dView& view);
// What JoinToTwin may take of the sectors' boxes: nothing; (kCurrent) that every sector's box is
// the one the bounds pass gives it (UpdateSectorBounds; checked as CheckBoundsCurrent checks); or
// (kHoldCorners) that every sector's box is one the bounds pass gave it, since which only the
// rebuilds' rounding onto the stored grid (OnStoredGrid) moved its corners. The search for an
// exact twin then passes over the sectors whose box is far from S's first corner (by more than
// that rounding, with kHoldCorners). The same twin either way.
enum class ESectorBoxes {
    kAnyState,
    kCurrent,
    kHoldCorners,
};
// JoinToTwin of surface S of sector Q given here instead of the selection, which it leaves as it
// was (the selection's sector and surface are neither read nor changed). With boxes read, anyBox
// lists the sectors whose boxes the caller's edits since the bounds pass may have left without
// some of their corners: they are searched whatever their box says. Under QZ_CHECK_LEVEL_CURRENT
// the twin found is then, and with kHoldCorners, checked against the search of every sector.
[[nodiscard]] std::optional<CEditResult> JoinToTwin(C3dView& view, int sector, int surface,
                                                    ESectorBoxes boxes = ESectorBoxes::kAnyState,
                                                    std::span<const int> anyBox = {});

// Removes the adjoin pair of the current surface S and gives S and its twin T the plain solid
// look: material 0 (the default material "dflt.mat" when the level has no material), surface
// flags 4 with the floor flag of its normal, face flags 4, geometry mode 4, light mode 3,
// texture mode 1; when the engine's unlink look (CUnlinkDefaults) names a material, its material,
// texture size and tiling. Without the finish: T's sector and the current sector, which the finish
// rebuilds in that order; none, with nothing changed, when the current surface has no adjoin.
[[nodiscard]] std::optional<CEditResult> SeparateFromTwin(C3dView& view);
// SeparateFromTwin of surface of sector given here instead of the selection, which it neither
// reads nor changes: T's sector and sector.
[[nodiscard]] std::optional<CEditResult> SeparateFromTwin(C3dView& view, int sector, int surface);

// For a sector whose surfaces go one by one, each unlinked just before it goes (RemoveSector):
// SeparateFromTwin of each surface of sector's list in order (each once) whose adjoin is still
// there by then, the surfaces before it gone, as those calls one after another leave the level,
// in one pass over the level's lists. The surfaces themselves stay (the caller deletes them). The
// sectors of the twins found, in the order found (a sector as often as it has twins).
[[nodiscard]] std::vector<int> SeparateSectorFromTwins(C3dView& view, int sector);

// The plain solid look SeparateFromTwin gives a surface that is no longer a portal.
void GiveSolidLook(C3dView& view, CQzlSurface& surface);

// Welds the current vertex onto the first marked corner (walking every surface of every sector
// in order) that is on another world vertex: every corner on the current vertex's world vertex
// moves to the marked corner's, every corner mark of the level is cleared, and the old world
// vertex leaves the level when nothing uses it any more. Without the finish: the sectors holding a
// moved corner, the current one last; none, with nothing changed, without a current vertex or
// without such a marked corner.
[[nodiscard]] std::optional<CEditResult> WeldCurrentVertex(C3dView& view);

// Gives the current vertex a world vertex of its own: a copy of the shared one, appended with a
// use count of 1. The current vertex becomes -1. Without the finish: the current sector; none,
// with nothing changed, when the current vertex's world vertex is not shared (VertexIsShared).
[[nodiscard]] std::optional<CEditResult> SeparateCurrentVertex(C3dView& view);

// Copies the current surface's surface flags, face flags, geometry, light and texture modes,
// extra light and material to the surface across its adjoin (the first surface owning the
// adjoin's mirror) and gives that surface's adjoin the current adjoin's flags, without the
// finish: the twin's sector to rebuild. None, with nothing changed, when the current surface has
// no adjoin or nothing owns its mirror.
[[nodiscard]] std::optional<CEditResult> CopyLookToTwin(C3dView& view);
// CopyLookToTwin of surface, current or not.
[[nodiscard]] std::optional<CEditResult> CopyLookToTwin(C3dView& view, int surface);

// ---- The Link ("&Link Ctrl+L") and Unlink ("U&nlink Ctrl+U") commands ----

// Link: enabled when a sector is current and either a vertex is current or the current surface
// has no adjoin.
[[nodiscard]] bool CanLink(const C3dView& view);
// The Link command without the finish: JoinToTwin without a current vertex, else
// WeldCurrentVertex. None, with nothing changed and no message, while the command is disabled or
// when the link finds nothing.
[[nodiscard]] std::optional<CEditResult> BuildLink(C3dView& view);

// Unlink: enabled when a sector is current and either the current vertex is shared or, without a
// current vertex, the current surface has an adjoin.
[[nodiscard]] bool CanUnlink(const C3dView& view);
// The Unlink command without the finish: SeparateFromTwin without a current vertex, else
// SeparateCurrentVertex (a current vertex that is not shared is left alone). None, with nothing
// changed, while the command is disabled or when nothing was unlinked.
[[nodiscard]] std::optional<CEditResult> BuildUnlink(C3dView& view);
