#include "edit/Carve.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "commands/StepMessages.h"
#include "commands/Undo.h"
#include "edit/FlagScope.h"
#include "edit/LevelCurrent.h"
#include "edit/SelectionDelete.h"
#include "edit/SplitSector.h"
#include "edit/SurfaceLook.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "geometry/FloorFlag.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "level/QzlSections.h"
#include "level/TextureFit.h"
#include "level/UndoSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr const char* kOnALine = "Cannot carve sector. You must select 3 grid nodes not on a line.";
constexpr const char* kOffPlane =
    "Cannot carve sector. You must select grid nodes on the same plane.";
constexpr const char* kOverlap = "Cannot carve sector due to multiple surface overlap at one end.";
constexpr const char* kSameNodes = "Cannot carve surface. You must select 2 different grid nodes.";
// The refusal of a cut whose split or delete refused without saying why; a split that says why
// gives its reason after the first sentence of this one.
constexpr const char* kCutFailed =
    "Cannot carve sector. The sector cannot be cut along the grid nodes.";

// How far a node may lie off the plane of the first three.
constexpr float kOffPlaneLimit = 0.5f;
// An outline edge whose plane lies this close to a wall needs no cut.
constexpr float kOnWall = 0.01f;
// Points just inside the outline, or just off its plane, for the probes.
constexpr float kNudge = 0.0002f;
// The edge classes of the cutting order.
constexpr float kFlat = 0.001f;

std::optional<CVector3> Normalised(const CVector3& v)
{
    const float length = VectorLength(v);
    if (!(length > 0.0f) || !std::isfinite(length))
        return std::nullopt;
    return v / length;
}

CVector3 Mean(const std::vector<CVector3>& points)
{
    CVector3 sum;
    for (const CVector3& p : points)
        sum = sum + p;
    return sum / static_cast<float>(points.size());
}

// The surface of sector that the segment meets first inside its outline, any surface counting;
// -1 for none.
int SurfaceMet(const CQzlSections& level, int sector, const CVector3& p0, const CVector3& p1)
{
    CVector3 hit;
    int surface = -1;
    IntersectSegmentSector(level, sector, p0, p1, hit, surface, true, true);
    return surface;
}

// Whether every node, moved 0.0002 towards the centre, meets along dir the surface that the node
// before it met from its own place; the surface the last node meets from its place.
bool NodesMeetOneSurface(const CQzlSections& level, int sector, const std::vector<CVector3>& g,
                         const CVector3& centre, const CVector3& dir, int& last)
{
    for (std::size_t i = 0; i < g.size(); ++i) {
        const std::optional<CVector3> in = Normalised(centre - g[i]);
        const CVector3 p = in ? g[i] + *in * kNudge : g[i];
        const int s1 = SurfaceMet(level, sector, p - dir, p + dir * 1000.0f);
        if (i >= 1 && s1 != last)
            return false;
        last = SurfaceMet(level, sector, g[i] - dir, g[i] + dir * 1000.0f);
    }
    return true;
}

// Whether a, b and c all lie within 0.01 of the plane of one surface of sector.
bool OnExistingWall(const CQzlSections& level, int sector, const CVector3& a, const CVector3& b,
                    const CVector3& c)
{
    const auto near = [&level](std::int32_t f, const CVector3& point) {
        CVector3 foot;
        float distance = 0.0f;
        ProjectPointOnSurfacePlane(level, f, point, foot, distance);
        return distance < kOnWall;
    };
    const std::vector<std::int32_t>& surfaces = At(level.m_sectors, sector)->m_surfaces;
    return std::any_of(surfaces.begin(), surfaces.end(), [&](std::int32_t f) {
        return InRange(level.m_surfaces, f) && near(f, a) && near(f, b) && near(f, c);
    });
}

// One outline edge to cut along.
struct CCutEdge {
    CVector3 m_a;
    CVector3 m_b;
};

// The outline's edges in cutting order: an edge lying in the plane of the carve direction and u
// (|E . p| < 0.001) goes to the front; an edge across u (|E . u| < 0.001) before the first edge
// not in that plane; every other edge to the end.
std::vector<CCutEdge> OrderCutEdges(const std::vector<CVector3>& outline, const CVector3& u,
                                    const CVector3& p)
{
    std::vector<CCutEdge> edges;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const CCutEdge edge{outline[i], outline[(i + 1) % outline.size()]};
        const CVector3 e = edge.m_b - edge.m_a;
        const bool inPlane = std::fabs(Dot(e, p)) < kFlat;
        const bool across = std::fabs(Dot(e, u)) < kFlat;
        const auto slot = std::find_if(edges.begin(), edges.end(), [&](const CCutEdge& stored) {
            return inPlane || (across && !(std::fabs(Dot(stored.m_b - stored.m_a, p)) < kFlat));
        });
        edges.insert(slot, edge);
    }
    return edges;
}

// Where a carve's rollback takes the level from: the snapshot its undo step began with when the
// carve is the first change of its edit (the Carve command's forms), or nowhere when the carve is
// a step of a builder whose own rollback takes everything back whenever the carve refuses, before
// anything reads the level (CLevelRollback::EFrom::kEnclosing).
enum class ECarveFrom {
    Enclosing,
    StepStart,
};

// The level, the selection and the document's switches as a carve found them,
// put back when a split or the delete of a catwalk refuses half way (by the builder around it
// with ECarveFrom::Enclosing); what the splits say on the way is kept until then (CStepMessages).
class CCarveRollback {
public:
    CCarveRollback(C3dView& view, ECarveFrom from)
        : m_keeps(from != ECarveFrom::Enclosing), m_selection(view.m_selection),
          m_document(view.GetDocument()), m_messages(view)
    {
        if (!m_keeps)
            return;
        // Blocks are never changed once made: a rollback from the step's start shares them, when
        // the level's change count proves nothing changed since (StepStartSnapshot).
        const CUndoSnapshot* atStart =
            from == ECarveFrom::StepStart
                ? StepStartSnapshot(view.GetHistory(), view.GetLevel(), "a carve's rollback")
                : nullptr;
        if (atStart != nullptr) {
            m_level.m_sections = atStart->m_sections;
            m_level.m_entries = atStart->m_entries;
        } else {
            m_level.StoreLevel(view.GetLevel());
        }
    }

    // Everything back, the level shown as it stands again, and one message: the step's reason
    // under the first sentence of kCutFailed.
    void Refuse(C3dView& view)
    {
        // A refused carve may have left the level halfway, and a snapshot's level keeps its
        // stored planes, boxes and links, whatever made them.
        LevelMayNotBeCurrent(view.m_split);
        if (m_keeps) {
            m_level.LoadLevel(view.GetLevel());
            view.m_selection = m_selection;
            view.GetDocument() = m_document;
            ShowRolledBackLevel(view);
        }
        m_messages.RefuseForStep(kCutFailed);
    }

private:
    bool m_keeps = true;
    CUndoSnapshot m_level;
    CSelection m_selection;
    CDocumentState m_document;
    CStepMessages m_messages;
};

std::optional<CCarveResult> CarveLineFrom(C3dView& view, int sector, int surface, bool catwalk,
                                          float upDown, float leftRight, const CCarveLook& look,
                                          bool bounded, ECarveFrom from);
std::optional<CCarveResult> CarvePlanesFrom(C3dView& view, int sector, int surface, bool catwalk,
                                            const CVector3& n, const CVector3& u, const CVector3& c,
                                            float upDown, float leftRight, const CCarveLook& look,
                                            bool bounded, ECarveFrom from);

}  // namespace

CVector3 LeanOffset(const CVector3& u, const CVector3& c, float upDown, float leftRight)
{
    // pi as a float, the degrees divided in double.
    constexpr float kPi = 3.1415927f;
    const auto lean = [](float degrees) {
        return static_cast<float>(std::tan(static_cast<double>((90.0f - degrees) * kPi) / 180.0));
    };
    CVector3 offset;
    if (upDown != 0.0f)
        offset = offset + u / lean(upDown);
    if (leftRight != 0.0f)
        offset = offset - c / lean(leftRight);
    return offset;
}

// The new index of a surface after the surfaces in deleted (sorted) were removed.
std::int32_t SurfaceAfterDeletes(std::int32_t surface, const std::vector<std::int32_t>& deleted)
{
    return surface -
           static_cast<std::int32_t>(std::lower_bound(deleted.begin(), deleted.end(), surface) -
                                     deleted.begin());
}

// The walls that faced a deleted catwalk: the first takes look, each other one continues the
// wall before it.
void DressCarvedWalls(C3dView& view, const std::vector<std::int32_t>& walls, const CCarveLook& look)
{
    CQzlSections& level = view.GetLevel();
    for (std::size_t j = 0; j < walls.size(); ++j) {
        CQzlSurface& wall = *At(level.m_surfaces, walls[j]);
        UpdateFloorFlag(wall);
        wall.m_geo = 4;
        wall.m_light = 3;
        wall.m_tex = 1;
        if (j == 0) {
            wall.m_material = InRange(level.m_materials, look.m_material) ? look.m_material : -1;
            wall.m_textureWidth = look.m_textureWidth;
            wall.m_textureHeight = look.m_textureHeight;
            wall.m_xTile = look.m_xTile;
            wall.m_yTile = look.m_yTile;
            ComputeTextureCoords(level, walls[j], 0, 0.0f, 320.0f, 320.0f, 0.0f, 0.0f, 0);
            continue;
        }
        const CQzlSurface& before = *At(level.m_surfaces, walls[j - 1]);
        wall.m_material = before.m_material;
        wall.m_textureWidth = before.m_textureWidth;
        wall.m_textureHeight = before.m_textureHeight;
        wall.m_xTile = before.m_xTile;
        wall.m_yTile = before.m_yTile;
        AlignTextureToSurface(view, wall, before);
    }
}

std::optional<CCarveResult> CarveSectorPiece(C3dView& view, bool catwalk, const CCarveLook& look)
{
    const CQzlSections& level = view.GetLevel();
    const int sector = view.m_selection.m_sector;
    const std::vector<CVector3> g = view.m_selection.m_pickedNodes;
    if (!InRange(level.m_sectors, sector) || g.size() < 3)
        return std::nullopt;
    CWaitCursorScope wait(view.GetHost());
    const std::optional<CVector3> n = Normalised(VectorCross(g[1] - g[0], g[2] - g[1]));
    if (!n) {
        view.GetHost().ShowMessage(kOnALine);
        return std::nullopt;
    }
    for (std::size_t i = 1; i < g.size(); ++i) {
        if (std::fabs(Dot(*n, g[i] - g[0])) > kOffPlaneLimit) {
            view.GetHost().ShowMessage(kOffPlane);
            return std::nullopt;
        }
    }
    const CVector3 centre = Mean(g);
    int ahead = -1;
    int behind = -1;
    if (!NodesMeetOneSurface(level, sector, g, centre, *n, ahead) ||
        !NodesMeetOneSurface(level, sector, g, centre, NegateVector(*n), behind)) {
        view.GetHost().ShowMessage(kOverlap);
        return std::nullopt;
    }
    return CarveLineFrom(view, sector, behind, catwalk, 0.0f, 0.0f, look, true,
                         ECarveFrom::StepStart);
}

std::optional<CCarveResult> CarvePieceAlongLine(C3dView& view, bool catwalk, float upDown,
                                                float leftRight, const CCarveLook& look,
                                                bool bounded)
{
    return CarveLineFrom(view, view.m_selection.m_sector, view.m_selection.m_surface, catwalk,
                         upDown, leftRight, look, bounded, ECarveFrom::StepStart);
}

std::optional<CCarveResult> CarveAlongLineOf(C3dView& view, int sector, int surface, bool catwalk,
                                             float upDown, float leftRight, const CCarveLook& look,
                                             bool bounded)
{
    return CarveLineFrom(view, sector, surface, catwalk, upDown, leftRight, look, bounded,
                         ECarveFrom::Enclosing);
}

namespace {

std::optional<CCarveResult> CarveLineFrom(C3dView& view, int sector, int surface, bool catwalk,
                                          float upDown, float leftRight, const CCarveLook& look,
                                          bool bounded, ECarveFrom from)
{
    const CQzlSections& level = view.GetLevel();
    const std::vector<CVector3>& g = view.m_selection.m_pickedNodes;
    if (g.size() < 2 || (!bounded && !InRange(level.m_surfaces, surface)))
        return std::nullopt;
    const std::optional<CVector3> u = Normalised(g[1] - g[0]);
    if (!u) {
        view.GetHost().ShowMessage(kSameNodes);
        return std::nullopt;
    }
    const CVector3 n =
        InRange(level.m_surfaces, surface) ? At(level.m_surfaces, surface)->m_normal : CVector3{};
    return CarvePlanesFrom(view, sector, surface, catwalk, n, *u, VectorCross(n, *u), upDown,
                           leftRight, look, bounded, from);
}

}  // namespace

bool FinishCarve(C3dView& view, const std::optional<CCarveResult>& result)
{
    if (!result)
        return false;
    FinishEdit(view, result->m_edit);
    return true;
}

std::optional<CCarveResult> CutPieceByPlanes(C3dView& view, bool catwalk, const CVector3& n,
                                             const CVector3& u, const CVector3& c, float upDown,
                                             float leftRight, const CCarveLook& look, bool bounded)
{
    return CarveByPlanesOf(view, view.m_selection.m_sector, view.m_selection.m_surface, catwalk, n,
                           u, c, upDown, leftRight, look, bounded);
}

std::optional<CCarveResult> CarveByPlanesOf(C3dView& view, int sector, int surface, bool catwalk,
                                            const CVector3& n, const CVector3& u, const CVector3& c,
                                            float upDown, float leftRight, const CCarveLook& look,
                                            bool bounded)
{
    return CarvePlanesFrom(view, sector, surface, catwalk, n, u, c, upDown, leftRight, look,
                           bounded, ECarveFrom::Enclosing);
}

namespace {

std::optional<CCarveResult> CarvePlanesFrom(C3dView& view, int sector, int surface, bool catwalk,
                                            const CVector3& n, const CVector3& u, const CVector3& c,
                                            float upDown, float leftRight, const CCarveLook& look,
                                            bool bounded, ECarveFrom rollbackFrom)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    int t = sector;
    if (!InRange(level.m_sectors, t))
        return std::nullopt;
    CWaitCursorScope wait(view.GetHost());
    CCarveRollback rollback(view, rollbackFrom);
    CCarveResult result;

    // The carve direction and the outline.
    std::vector<CVector3> outline = selection.m_pickedNodes;
    CVector3 d = n;
    if (!bounded) {
        d = d + LeanOffset(u, c, upDown, leftRight);
        if (outline.size() == 2 && InRange(level.m_surfaces, surface))
            GetSurfaceCornerPolygon(level, surface, outline);
    } else if (outline.size() >= 3) {
        const std::size_t k = outline.size() >= 4 ? 1 : 0;
        const std::optional<CVector3> normal =
            Normalised(VectorCross(outline[k + 1] - outline[k], outline[k + 2] - outline[k + 1]));
        d = normal.value_or(CVector3{});
        // The prism runs into the sector whichever way round the nodes were picked.
        if (Dot(d, At(level.m_sectors, t)->m_center - Mean(outline)) < 0.0f)
            d = NegateVector(d);
    }
    if (outline.size() < 3 || !Normalised(d))
        return std::nullopt;
    const CVector3 p = VectorCross(d, u);
    const std::vector<CCutEdge> edges = OrderCutEdges(outline, u, p);
    for (const CCutEdge& edge : edges) {
        result.m_cutEdges.push_back(edge.m_a);
        result.m_cutEdges.push_back(edge.m_b);
    }
    const CVector3 centre = Mean(outline);

    std::vector<int> sectors{t};
    // After the first split every sector's bounds, every adjoin's link and every thing's sector
    // are current: the later splits recompute only what they change.
    const CCutRun levelCurrent(view.m_split);
    const CFlagScope thingsPlaced(view.m_split.m_thingsPlaced, false);
    for (const CCutEdge& edge : edges) {
        const CVector3 a = edge.m_a;
        const CVector3 b = edge.m_b;
        // An edge on a wall of the piece, or whose plane leaves the piece on one side, is a side
        // of the piece already.
        if (OnExistingWall(level, t, a, b, a + d) || !PlaneCrossesSector(level, t, a, b, a + d))
            continue;
        selection.m_pickedNodes = {a, b, a + d};
        const std::optional<CEditResult> split = SplitSectorAt(view, t, true);
        if (!split) {
            rollback.Refuse(view);
            return std::nullopt;
        }
        result.m_edit.Add(*split);
        view.m_split.m_levelCurrent = true;
        view.m_split.m_thingsPlaced = true;
        const auto piece = static_cast<int>(level.m_sectors.size()) - 1;
        sectors.push_back(piece);
        // The split keeps the positive side of (b - a) x d in t; the region lies on the side of
        // the outline's centre.
        int outer = piece;
        if (Dot(centre - a, VectorCross(b - a, d)) < 0.0f) {
            outer = t;
            t = piece;
        }
        result.m_outerPieces.push_back(outer);
    }
    // A split leaves the links current.
    if (!view.m_split.m_levelCurrent)
        level.LinkAdjoins();

    // The walls across each outline edge, seen from the centre just inside along d.
    std::vector<std::int32_t> walls;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const CVector3 from = centre + d * kNudge;
        const CVector3 to = outline[i] + outline[(i + 1) % outline.size()] - centre + d * kNudge;
        const int met = SurfaceMet(level, t, from, to);
        if (!InRange(level.m_surfaces, met))
            continue;
        const std::int32_t adjoin = At(level.m_surfaces, met)->m_adjoin;
        if (!InRange(level.m_adjoins, adjoin))
            continue;
        const CQzlAdjoin& across = *At(level.m_adjoins, adjoin);
        if (!InRange(level.m_surfaces, across.m_otherSurface) ||
            !InRange(level.m_sectors, across.m_otherSector))
            continue;
        walls.push_back(across.m_otherSurface);
        sectors.push_back(across.m_otherSector);
    }

    int current = t;
    int probe = SurfaceMet(level, t, centre + d * kNudge, centre - d * kNudge);
    if (catwalk) {
        std::vector<std::int32_t> deleted = At(level.m_sectors, t)->m_surfaces;
        std::sort(deleted.begin(), deleted.end());
        const std::optional<CEditResult> removed = RemoveSector(view, t);
        // The records after t moved down: a builder's next cut looks at the whole level again.
        LevelMayNotBeCurrent(view.m_split);
        if (!removed) {
            rollback.Refuse(view);
            return std::nullopt;
        }
        // The walls are dressed on the rebuilt sectors (their texture sizes are the rebuild's).
        for (const int rebuilt : removed->m_sectors)
            RebuildSector(view, rebuilt);
        result.m_edit.Add(*removed);
        std::erase(sectors, t);
        for (std::int32_t& piece : result.m_outerPieces)
            piece -= piece > t ? 1 : 0;
        for (int& s : sectors)
            s -= s > t ? 1 : 0;
        for (std::int32_t& w : walls)
            w = SurfaceAfterDeletes(w, deleted);
        DressCarvedWalls(view, walls, look);
        current = -1;
        probe = -1;
    }

    ProcessSectors(view);
    result.m_edit.Add(CEditResult::OfSectors(sectors));
    result.m_walls = std::move(walls);
    result.m_piece = current;
    result.m_pieceSurface = probe;
    selection.m_sector = current;
    selection.m_surface = probe;
    if (catwalk) {
        // The pieces' corners went with T.
        selection.m_vertex = -1;
        selection.m_vertexSurface = -1;
    }
    return result;
}

}  // namespace
