/*
 * Builds a new sector behind the current surface and joins it to that surface: a box sunk along
 * the normal, a prism whose side faces are each as wide as asked, or a globe of quads closed by
 * apex triangles. Each build reads a frame from the selection: the normal, an up direction from
 * the two picked grid nodes, a side direction, the centroid, the surface's extents and their
 * middle. It checks its values and refuses with a message before opening a CLevelRollback, so a
 * failed link takes back everything appended. Faces copy the current surface's look and the
 * average of its corner light, and the public wrappers pass the result to FinishEdit.
 */
#include "tools/ExpandSurface.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "commands/StepMessages.h"
#include "edit/CutToPolygon.h"
#include "edit/LevelCurrent.h"
#include "edit/Link.h"
#include "edit/SplitSurface.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/CFormat.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "geometry/FloorFlag.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "tools/LevelRollback.h"
#include "tools/NestedEdit.h"
#include "tools/NewSector.h"
#include "tools/SideTextures.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// 2 pi as the builders step around their axis.
constexpr float kFullTurn = 6.2831855f;

bool Finite(float value)
{
    return std::isfinite(value);
}

// Takes the build back and says why.
std::nullopt_t NotJoined(CLevelRollback& rollback)
{
    rollback.Refuse(kExpandNotJoined);
    return std::nullopt;
}

// A corner on world vertex with the light given.
CQzlVertex NewCorner(std::int32_t worldVertex, const float light[4])
{
    CQzlVertex corner;
    corner.m_worldVertex = worldVertex;
    // Only the world vertex and the light are set; u and v keep their defaults until
    // GiveDefaultTextureCoords or the globe's own values fill them.
    for (std::size_t i = 0; i < 4; ++i)
        corner.m_intensity[i] = light[i];
    return corner;
}

// Computes face's plane and floor flag, appends it to the level and its index to sector's list
// (the sector need not be in the level yet); its index.
int AppendFace(CQzlSections& level, CQzlSector& sector, std::unique_ptr<CQzlSurface> face)
{
    // Plane and floor flag are worked out before the face is moved into the level, since the
    // unique_ptr is empty afterwards.
    CalcSurfacePlane(level, *face);
    UpdateFloorFlag(*face);
    const auto index = static_cast<std::int32_t>(level.m_surfaces.size());
    level.m_surfaces.push_back(std::move(face));
    sector.m_surfaces.push_back(index);
    return index;
}

// Appends sector to the level with its own index as its number; that index.
int AppendSector(CQzlSections& level, std::unique_ptr<CQzlSector> sector)
{
    const auto index = static_cast<std::int32_t>(level.m_sectors.size());
    // The number is set before the move, while sector still owns the object.
    sector->m_number = index;
    level.m_sectors.push_back(std::move(sector));
    return index;
}

// Links surface of sector to its twin: what the link changed is built again at once, the picked
// grid nodes emptied as a whole link empties them, and added to edit. False when refused.
bool LinkNow(C3dView& view, int sector, int surface, CEditResult& edit)
{
    const std::optional<CEditResult> linked = JoinToTwin(view, sector, surface);
    if (!linked)
        return false;
    RebuildNow(view, *linked);
    view.m_selection.m_pickedNodes.clear();
    edit.Add(*linked);
    return true;
}

// Links the current surface of sector unless the new sector's piece is already linked to it.
bool LinkBack(C3dView& view, int sector, int surface, bool linked, CEditResult& edit)
{
    // A piece that is already linked skips the second link, but success still needs the current
    // surface itself to have gained an adjoin.
    if (!linked)
        linked = LinkNow(view, sector, surface, edit);
    return linked && At(view.GetLevel().m_surfaces, surface)->m_adjoin >= 0;
}

// FitSideTextures on the new sector with the neighbours that are no portal; the portal it opens
// keeps no material, as Link left it.
void FitExpandedSector(C3dView& view, int sector, const std::vector<int>& neighbours,
                       const CVector3& endNormal)
{
    CQzlSections& level = view.GetLevel();
    std::vector<int> looks;
    // Neighbours that are portals are left out of the texture models.
    for (const int s : neighbours)
        if (InRange(level.m_surfaces, s) && At(level.m_surfaces, s)->m_adjoin < 0)
            looks.push_back(s);
    FitSideTextures(view, sector, looks, endNormal);
    // Runs after fitting, so any material the fitting gave a portal face of the new sector is
    // cleared again.
    for (const std::int32_t s : At(level.m_sectors, sector)->m_surfaces)
        if (At(level.m_surfaces, s)->m_adjoin >= 0)
            At(level.m_surfaces, s)->m_material = -1;
}

bool Refuse(C3dView& view, const std::string& message)
{
    view.GetHost().ShowMessage(message);
    return false;
}

// The frame, refusing with its message.
bool ReadFrame(C3dView& view, int sector, int surface, CExpandFrame& frame)
{
    std::string refusal;
    if (GetExpandFrame(view, sector, surface, frame, refusal))
        return true;
    if (!refusal.empty())
        view.GetHost().ShowMessage(refusal);
    return false;
}

// The bounds of the prism's and the globe's faces and side count.
bool CheckBeside(C3dView& view, const CExpandFrame& frame, float height, float width, int sides,
                 int leastSides)
{
    // Example: a prism with 2 sides or a globe with 5 is refused; the least count, 3 or 6, comes
    // from the caller.
    if (sides < leastSides || sides > 24)
        return Refuse(
            view, FormatC("Cannot expand Surface.\n\nThe number of sides must be from %d to 24.",
                          leastSides));
    const float high = frame.m_box.m_upPlus + frame.m_box.m_upMinus;
    const float wide = frame.m_box.m_sideMinus + frame.m_box.m_sidePlus;
    // The same test as the dialog's range: a surface 2 high refuses a height of 1.5.
    if (!ExpandSizeFits(height, high) || !ExpandSizeFits(width, wide))
        return Refuse(view,
                      FormatC("Cannot expand Surface.\n\nThe height must be from %g to %g "
                              "and the width from %g to %g.",
                              static_cast<double>(high), static_cast<double>(kExpandLargest),
                              static_cast<double>(wide), static_cast<double>(kExpandLargest)));
    return true;
}

// What the prism and the globe are built from: the frame, the current surface's look and the
// light its corners average, and the angle between two neighbouring faces around the axis with
// the cosine of its half.
struct CBeside {
    // m_frame and m_look are references and m_light points into BuildBeside's local array, so a
    // CBeside is valid only during the makeFaces call.
    const CExpandFrame& m_frame;
    const CQzlSurface& m_look;
    const float* m_light;
    float m_step;
    // For 4 sides m_step is pi/2 and m_c is cos(pi/4), about 0.7071.
    float m_c;
};

// Checks the prism's or globe's values, builds its sector's faces (makeFaces, the first of them
// an end face), appends the sector and links the current surface to the face against it; with
// fit the side textures are fitted. A build that cannot be joined is taken back. What it made;
// nothing when refused.
std::optional<CEditResult>
BuildBeside(C3dView& view, float height, float width, int sides, int leastSides, bool fit,
            const std::function<void(const CBeside&, CQzlSector&)>& makeFaces)
{
    CExpandFrame frame;
    const int sector = view.m_selection.m_sector;
    const int surface = view.m_selection.m_surface;
    // Frame and sizes are checked before the rollback exists, so a refusal here has changed
    // nothing and needs no undo.
    if (!ReadFrame(view, sector, surface, frame) ||
        !CheckBeside(view, frame, height, width, sides, leastSides))
        return std::nullopt;
    CQzlSections& level = view.GetLevel();
    // The Expand command's build: nothing is changed before its rollback, which keeps the undo
    // step's snapshot.
    CLevelRollback rollback(view, kExpandNotJoined, CLevelRollback::EFrom::kStepStart);
    // Neighbours and light are read before any face is appended, while the level holds only the
    // old geometry.
    const std::vector<int> neighbours = FlattenNeighbours(FindEdgeNeighbours(level, surface));
    float light[4];
    AverageVertexLight(level, surface, light);
    // CheckBeside has made sides at least 3, so the division is by a positive count.
    const float step = kFullTurn / static_cast<float>(sides);

    std::unique_ptr<CQzlSector> made = NewSectorLike(*At(level.m_sectors, sector));
    makeFaces({frame, *At(level.m_surfaces, surface), light, step, std::cos(step * 0.5f)}, *made);
    // The first face the callback appended gives the end normal used later for texture fitting.
    const CVector3 endNormal = At(level.m_surfaces, made->m_surfaces.front())->m_normal;
    // The sector is appended before LinkBack so the link can reach its faces.
    const int added = AppendSector(level, std::move(made));

    CEditResult link;
    // The prism and the globe are linked only from the current surface's side; if that link fails
    // or leaves no adjoin, the whole build is rolled back.
    if (!LinkBack(view, sector, surface, false, link))
        return NotJoined(rollback);
    if (fit)
        FitExpandedSector(view, added, neighbours, endNormal);
    // The vertex selection is cleared, while the sector and surface selection stay on the original
    // surface.
    view.m_selection.m_vertex = -1;
    view.m_selection.m_vertexSurface = -1;
    ProcessSectors(view);
    CEditResult result = CEditResult::OfSectors(std::vector<int>{added}, sector);
    result.Add(link);
    return WithGridAndModeOff(std::move(result));
}

}  // namespace

CExpandBox CalcExpandBox(const CQzlSections& level, int surface, const CVector3& c,
                         const CVector3& a, const CVector3& b)
{
    CExpandBox box;
    if (!InRange(level.m_surfaces, surface))
        return box;
    const CVector3 alongB0 = c - b * 100.0f;
    const CVector3 alongB1 = c + b * 100.0f;
    const CVector3 alongA0 = c - a * 100.0f;
    const CVector3 alongA1 = c + a * 100.0f;
    for (const CQzlVertex& corner : At(level.m_surfaces, surface)->m_vertices) {
        if (!InRange(level.m_worldVertices, corner.m_worldVertex))
            continue;
        const CVector3 p = WorldPosition(level, corner.m_worldVertex);
        const CVector3 d = p - c;
        // Each corner feeds only the half on its own side: a corner with a positive or zero a
        // component updates m_upPlus, otherwise m_upMinus, and likewise for b.
        float& up = Dot(d, a) >= 0.0f ? box.m_upPlus : box.m_upMinus;
        // Each half keeps the largest value over its corners, so the box reaches the farthest
        // corner on each side.
        up = std::max(up, ClosestPointOnLine(alongB0, alongB1, p));
        float& side = Dot(d, b) >= 0.0f ? box.m_sidePlus : box.m_sideMinus;
        side = std::max(side, ClosestPointOnLine(alongA0, alongA1, p));
    }
    return box;
}

void AverageVertexLight(const CQzlSections& level, int surface, float light[4])
{
    for (std::size_t i = 0; i < 4; ++i)
        light[i] = 0.0f;
    if (!InRange(level.m_surfaces, surface))
        return;
    const std::vector<CQzlVertex>& corners = At(level.m_surfaces, surface)->m_vertices;
    // A surface without corners gives zero light rather than a division by zero.
    if (corners.empty())
        return;
    for (const CQzlVertex& corner : corners)
        for (std::size_t i = 0; i < 4; ++i)
            light[i] += corner.m_intensity[i];
    // Example: four corners whose first channel is 1, 1, 0 and 0 give 0.5.
    for (std::size_t i = 0; i < 4; ++i)
        light[i] /= static_cast<float>(corners.size());
}

bool ExpandSizeFits(float value, float extents)
{
    const float padded = value + kCoverSurfaceSlack;
    // Example with extents 3: the value 3 passes, so does a value below 3 by less than
    // kCoverSurfaceSlack, and any value above kExpandLargest minus the slack is refused.
    return Finite(value) && padded >= extents && padded <= kExpandLargest;
}

bool GetExpandFrame(const C3dView& view, CExpandFrame& frame, std::string& refusal)
{
    return GetExpandFrame(view, view.m_selection.m_sector, view.m_selection.m_surface, frame,
                          refusal);
}

bool GetExpandFrame(const C3dView& view, int sector, int index, CExpandFrame& frame,
                    std::string& refusal)
{
    // Cleared first so that false with an empty refusal means an invalid sector or surface index,
    // which callers show no message for.
    refusal.clear();
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, sector) || !InRange(level.m_surfaces, index))
        return false;
    const CQzlSurface& surface = *At(level.m_surfaces, index);
    // A surface that is already a portal cannot be expanded.
    if (surface.m_adjoin >= 0) {
        refusal = kExpandAdjoined;
        return false;
    }
    for (const CQzlVertex& corner : surface.m_vertices) {
        if (!InRange(level.m_worldVertices, corner.m_worldVertex)) {
            refusal = kExpandNoArea;
            return false;
        }
    }
    const CVector3 n = surface.m_normal;
    // Fewer than three corners, or a normal much shorter than unit length, means the surface has
    // no area to build on.
    if (surface.m_vertices.size() < 3 || VectorLength(n) < 0.5f) {
        refusal = kExpandNoArea;
        return false;
    }
    if (selection.m_pickedNodes.size() < 2) {
        refusal = kExpandNeedsNodes;
        return false;
    }
    // The up direction is the nodes' direction with its part along the normal taken away.
    const CVector3 g = selection.m_pickedNodes[1] - selection.m_pickedNodes[0];
    const CVector3 inPlane = g - n * Dot(g, n);
    const float length = VectorLength(inPlane);
    // Written negated so a zero or NaN length also refuses: nodes on top of each other, or lying
    // along the normal, give no up direction.
    if (!(length > kLeastInPlanePart * VectorLength(g))) {
        refusal = kExpandNoUpDirection;
        return false;
    }
    frame.m_normal = n;
    frame.m_up = inPlane / length;
    frame.m_side = VectorCross(n, frame.m_up);
    frame.m_centre = SurfaceCentroid(level, index);
    frame.m_box = CalcExpandBox(level, index, frame.m_centre, frame.m_up, frame.m_side);
    const CExpandBox& box = frame.m_box;
    // The middle is the centre of the extents box, not the centroid: m_upPlus 3 and m_upMinus 1
    // move it 1 along up from the centre.
    frame.m_middle = frame.m_centre + frame.m_up * ((box.m_upPlus - box.m_upMinus) * 0.5f) +
                     frame.m_side * ((box.m_sidePlus - box.m_sideMinus) * 0.5f);
    return true;
}

namespace {

// BuildExpandRect behind surface of sector; from says what the rollback keeps (CLevelRollback).
std::optional<CEditResult> ExpandRect(C3dView& view, int sector, int surface, float depth,
                                      float left, float right, float top, float bottom,
                                      CLevelRollback::EFrom from)
{
    CExpandFrame frame;
    if (!ReadFrame(view, sector, surface, frame))
        return std::nullopt;
    // A zero or negative depth would give a box with no thickness or one standing in front of the
    // surface.
    if (!Finite(depth) || !(depth > 0.0f)) {
        Refuse(view, "Cannot expand Surface.\n\nThe depth must be greater than 0.");
        return std::nullopt;
    }
    const CExpandBox& box = frame.m_box;
    // Each extent with its own margin on its own side.
    const float up = box.m_upPlus + top;
    const float down = box.m_upMinus + bottom;
    const float toLeft = box.m_sideMinus + left;
    const float toRight = box.m_sidePlus + right;
    // Margins are not checked for sign here; the sums only have to stay finite and leave more than
    // kLeastBoxSize in each direction. Example: up 2 plus top 0.5 with down 1 gives 3.5 in height.
    if (!Finite(up + down + toLeft + toRight) || !(up + down > kLeastBoxSize) ||
        !(toLeft + toRight > kLeastBoxSize)) {
        Refuse(view, "Cannot expand Surface.\n\nThe margins leave the new sector no room.");
        return std::nullopt;
    }

    CQzlSections& level = view.GetLevel();
    // From here on every change belongs to the rollback, which takes it back if the link fails.
    CLevelRollback rollback(view, kExpandNotJoined, from);
    std::vector<int> neighbours = FlattenNeighbours(FindEdgeNeighbours(level, surface));
    std::vector<CVector3> outline;
    // The outline is read before the box exists, because the front face is later cut to it.
    GetSurfaceCornerPolygon(level, surface, outline);
    float light[4];
    AverageVertexLight(level, surface, light);

    const CVector3& a = frame.m_up;
    const CVector3& b = frame.m_side;
    const CVector3 front = frame.m_centre;
    // front lies in the surface's plane through the centre, and back lies depth units behind it
    // along -n.
    const CVector3 back = frame.m_centre - frame.m_normal * depth;
    std::array<CVector3, 8> corners{};
    // Corners 0 to 3 form the front ring and 4 to 7 the back ring, each running lower -b, upper
    // -b, upper +b, lower +b in the a-b frame.
    for (std::size_t i = 0; i < 2; ++i) {
        const CVector3 c = i == 0 ? front : back;
        corners[i * 4 + 0] = c - b * toLeft - a * down;
        corners[i * 4 + 1] = c - b * toLeft + a * up;
        corners[i * 4 + 2] = c + b * toRight + a * up;
        corners[i * 4 + 3] = c + b * toRight - a * down;
    }
    // Front, -B side, back, +B side, -A end, +A end.
    constexpr std::array<std::array<std::size_t, 4>, 6> kFaces{{
        {0, 1, 2, 3},
        {4, 5, 1, 0},
        {7, 6, 5, 4},
        {3, 2, 6, 7},
        {0, 3, 7, 4},
        {2, 1, 5, 6},
    }};

    std::unique_ptr<CQzlSector> made = NewSectorLike(*At(level.m_sectors, sector));
    // The world vertices appended from here on are the box's own until it is built.
    const std::size_t ownVertices = level.m_worldVertices.size();
    std::array<int, 6> faces{};
    for (std::size_t f = 0; f < kFaces.size(); ++f) {
        auto face = std::make_unique<CQzlSurface>(*At(level.m_surfaces, surface), false, false);
        for (const std::size_t k : kFaces[f]) {
            const CVector3& p = corners[k];
            // Each face adds four world vertices of its own, so the six faces share none at this
            // point.
            face->m_vertices.push_back(NewCorner(level.AddVertexXYZ(p.x, p.y, p.z), light));
        }
        faces[f] = AppendFace(level, *made, std::move(face));
        GiveDefaultTextureCoords(level, faces[f]);
    }
    // The ends take the look of a neighbour facing their way.
    for (const std::size_t f : {std::size_t{4}, std::size_t{5}}) {
        // Without a neighbour facing the same way, an end keeps the current surface's look.
        const int look =
            FindSurfaceByNormal(level, neighbours, At(level.m_surfaces, faces[f])->m_normal);
        if (look >= 0)
            FitSurfaceTo(view, faces[f], look);
    }
    // The first side touching a neighbour takes its look and passes it on to the next sides.
    for (std::size_t f = 0; f < 4; ++f) {
        const std::vector<CQzlVertex>& ring = At(level.m_surfaces, faces[f])->m_vertices;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const int look = FindSurfaceOnSegment(
                level, neighbours, WorldPosition(level, ring[i].m_worldVertex),
                WorldPosition(level, ring[(i + 1) % ring.size()].m_worldVertex));
            if (look < 0)
                continue;
            FitSurfaceTo(view, faces[f], look);
            // Once a side takes a neighbour's look, the search list becomes that side alone, so
            // later sides match only by sharing an edge with it; FitExpandedSector later receives
            // this narrowed list.
            neighbours.assign(1, faces[f]);
            break;
        }
    }

    const CVector3 endNormal = At(level.m_surfaces, faces[4])->m_normal;
    const int added = AppendSector(level, std::move(made));
    // Each of the two sectors records the other in its sorted index list, and the new sector also
    // records itself.
    At(level.m_sectors, sector)->InsertSortedIndex(added);
    At(level.m_sectors, added)->InsertSortedIndex(sector);
    At(level.m_sectors, added)->InsertSortedIndex(added);
    // The cut finds its pieces by the new faces' normals.
    {
        // The braces end the COwnVertices before the cut runs, so only the rebuild sees the box's
        // vertices marked as its own.
        const COwnVertices own(view.m_split, ownVertices);
        RebuildSector(view, added);
    }

    // The front face cut to the surface's outline; the piece is linked to the surface.
    const std::optional<COutlineCut> cut = CutOutOutline(view, added, faces[0], outline, a);
    // A missing cut is refused only when the split left the level unsound; otherwise the build
    // goes on with the selection's surface as the piece.
    if (!cut && view.m_split.m_leftUnsound) {
        rollback.Refuse(StepRefusalText(kExpandNotJoined, kSplitLeavesUnsoundText));
        return std::nullopt;
    }
    const int piece = cut ? cut->m_piece : view.m_selection.m_surface;
    CEditResult link;
    // The new front piece is linked first, and LinkBack then links the current surface only if
    // that did not already join them.
    const bool linked = LinkNow(view, added, piece, link);
    if (!LinkBack(view, sector, surface, linked, link))
        return NotJoined(rollback);

    FitExpandedSector(view, added, neighbours, endNormal);
    view.m_selection.m_sector = added;
    view.m_selection.m_surface = At(At(level.m_sectors, added)->m_surfaces, 2);
    view.m_selection.m_vertex = -1;
    view.m_selection.m_vertexSurface = -1;
    ProcessSectors(view);
    // Both sectors are reported, since the old one gained a portal and an index entry.
    CEditResult result = CEditResult::OfSectors(std::vector<int>{sector, added});
    result.Add(link);
    return WithGridAndModeOff(std::move(result));
}

}  // namespace

std::optional<CEditResult> BuildExpandRect(C3dView& view, float depth, float left, float right,
                                           float top, float bottom)
{
    // The Expand command's build: nothing is changed before its rollback, which keeps the undo
    // step's snapshot.
    return ExpandRect(view, view.m_selection.m_sector, view.m_selection.m_surface, depth, left,
                      right, top, bottom, CLevelRollback::EFrom::kStepStart);
}

std::optional<CEditResult> BuildExpandRect(C3dView& view, int sector, int surface, float depth,
                                           float left, float right, float top, float bottom)
{
    return ExpandRect(view, sector, surface, depth, left, right, top, bottom,
                      CLevelRollback::EFrom::kEnclosing);
}

bool ExpandSurfaceRect(C3dView& view, float depth, float left, float right, float top, float bottom)
{
    // The builder's result, empty on refusal, goes to FinishEdit.
    return FinishEdit(view, BuildExpandRect(view, depth, left, right, top, bottom));
}

std::optional<CEditResult> BuildExpandCylinder(C3dView& view, float height, float width, int sides)
{
    return BuildBeside(
        view, height, width, sides, 3, true, [&](const CBeside& at, CQzlSector& made) {
            CQzlSections& level = view.GetLevel();
            const CVector3& n = at.m_frame.m_normal;
            const CVector3& a = at.m_frame.m_up;
            const CVector3& b = at.m_frame.m_side;
            const float h = width * 0.5f;
            // From the axis to each side face, and to each edge.
            const float s = std::sqrt(h * h * at.m_c * at.m_c / (1.0f - at.m_c * at.m_c));
            const float r = s / at.m_c;
            // The axis runs along up through a point s behind the middle, so the side face centred
            // at angle 0 lies in the surface's plane, width wide and height high, centred on the
            // middle.
            const CVector3 top = at.m_frame.m_middle + a * (height * 0.5f) - n * s;
            const CVector3 bottom = at.m_frame.m_middle - a * (height * 0.5f) - n * s;

            auto bottomEnd = std::make_unique<CQzlSurface>(at.m_look, false, false);
            auto topEnd = std::make_unique<CQzlSurface>(at.m_look, false, false);
            for (int k = 0; k < sides; ++k) {
                // Corners start half a step past 0, so corners sides - 1 and 0 lie symmetrically
                // on either side of the direction n.
                const float angle = at.m_step * 0.5f + static_cast<float>(k) * at.m_step;
                const CVector3 q = (n * std::cos(angle) + b * std::sin(angle)) * r;
                const CVector3 pb = bottom + q;
                const CVector3 pt = top + q;
                bottomEnd->m_vertices.push_back(
                    NewCorner(level.AddVertexXYZ(pb.x, pb.y, pb.z), at.m_light));
                // The top end takes its corners in reverse order, giving it the opposite winding
                // to the bottom end.
                topEnd->m_vertices.insert(
                    topEnd->m_vertices.begin(),
                    NewCorner(level.AddVertexXYZ(pt.x, pt.y, pt.z), at.m_light));
            }
            // Corner k of the top end stands at position sides - 1 - k of its list.
            std::vector<std::int32_t> bottomW;
            std::vector<std::int32_t> topW;
            for (int k = 0; k < sides; ++k) {
                bottomW.push_back(At(bottomEnd->m_vertices, k).m_worldVertex);
                topW.push_back(At(topEnd->m_vertices, sides - 1 - k).m_worldVertex);
            }
            // The bottom end is appended first, so its normal becomes BuildBeside's end normal.
            GiveDefaultTextureCoords(level, AppendFace(level, made, std::move(bottomEnd)));
            GiveDefaultTextureCoords(level, AppendFace(level, made, std::move(topEnd)));
            for (int k = 0; k < sides; ++k) {
                const int k1 = (k + 1) % sides;
                auto side = std::make_unique<CQzlSurface>(at.m_look, false, false);
                for (const std::int32_t w :
                     {At(topW, k), At(topW, k1), At(bottomW, k1), At(bottomW, k)}) {
                    side->m_vertices.push_back(NewCorner(w, at.m_light));
                    // Side faces reuse the ends' world vertices, so each reuse raises that
                    // vertex's use count.
                    ++At(level.m_useCounts, w);
                }
                GiveDefaultTextureCoords(level, AppendFace(level, made, std::move(side)));
            }
        });
}

std::optional<CEditResult> BuildExpandCircle(C3dView& view, float height, float width, int sides)
{
    return BuildBeside(
        view, height, width, sides, 6, false, [&](const CBeside& at, CQzlSector& made) {
            CQzlSections& level = view.GetLevel();
            const float su = at.m_look.m_uScale;
            const float sv = at.m_look.m_vScale;
            const CVector3& n = at.m_frame.m_normal;
            const CVector3& a = at.m_frame.m_up;
            const CVector3& b = at.m_frame.m_side;
            const float step = at.m_step;
            const float c = at.m_c;
            // rw and rh make the quads of latitude and longitude ±step/2 meet the surface's plane:
            // with c = cos(step/2), rw sin(step/2) = width/2 and rh sin(step/2) = height/2.
            const float rw = std::sqrt(std::pow(width * 0.5f, 2.0f) / (1.0f - c * c));
            const float rh = std::sqrt(std::pow(height * 0.5f, 2.0f) / (1.0f - c * c));
            // The centre sits c rw behind the middle, so the face of row 0, column 0 has all four
            // corners in the surface's plane, spanning width by height.
            const CVector3 o = at.m_frame.m_middle - n * (c * rw);
            const CVector3 topApex = o + a * (c * rh);
            const CVector3 bottomApex = o - a * (c * rh);
            const auto point = [&](float lat, float lon) {
                // Longitude turns in the n-b plane and latitude rises along a; dividing by c makes
                // cos(lat)/c equal 1 at lat = ±step/2.
                return o + (n * std::cos(lon) + b * std::sin(lon)) * (rw * std::cos(lat) / c) +
                       a * (rh * std::sin(lat));
            };
            const auto vertex = [&level](const CVector3& p) {
                return level.AddVertexXYZ(p.x, p.y, p.z);
            };

            // There are m rows on each side of the middle row: 8 sides give m = 2 and five rows, 6
            // sides give m = 1 and three rows.
            const int m = sides / 4;
            const float fw = width * su;
            // Each face adds its own world vertices through vertex(), so neighbouring faces share
            // none.
            for (int j = -m; j <= m; ++j) {
                const float lat0 = static_cast<float>(j) * step - step * 0.5f;
                const float lat1 = static_cast<float>(j) * step + step * 0.5f;
                for (int i = 0; i < sides; ++i) {
                    const float lon0 = static_cast<float>(i) * step - step * 0.5f;
                    const float lon1 = static_cast<float>(i) * step + step * 0.5f;
                    const CVector3 p1 = point(lat1, lon0);
                    const CVector3 p2 = point(lat1, lon1);
                    const CVector3 p3 = point(lat0, lon1);
                    const CVector3 p4 = point(lat0, lon0);
                    std::array<CQzlVertex, 4> v{NewCorner(0, at.m_light), NewCorner(0, at.m_light),
                                                NewCorner(0, at.m_light), NewCorner(0, at.m_light)};
                    // u advances the width times the u scale per column, and v advances the height
                    // times the v scale per row.
                    v[0].m_u = v[3].m_u = static_cast<float>(i + 1) * fw;
                    v[1].m_u = v[2].m_u = static_cast<float>(i) * fw;
                    v[0].m_v = v[1].m_v = static_cast<float>(j + 1) * height * sv;
                    v[2].m_v = v[3].m_v = static_cast<float>(j) * height * sv;
                    // Each edge's u range is its own length in texture pixels, about the face's
                    // middle.
                    const float upper = (width - VectorLength(p1 - p2)) * su * 0.5f;
                    const float lower = (width - VectorLength(p4 - p3)) * su * 0.5f;
                    // Example: an upper edge 0.8 long on a globe 1 wide with u scale 64 moves each
                    // of its ends 6.4 inward, leaving a span of 51.2.
                    v[0].m_u -= upper;
                    v[1].m_u += upper;
                    v[2].m_u += lower;
                    v[3].m_u -= lower;

                    auto face = std::make_unique<CQzlSurface>(at.m_look, false, false);
                    // The top row closes at the top apex: its two upper corners become one, with u
                    // midway between them, so the face is a triangle.
                    if (j == m) {
                        v[0].m_u = (v[0].m_u + v[1].m_u) * 0.5f;
                        v[0].m_worldVertex = vertex(topApex);
                        face->m_vertices.push_back(v[0]);
                    } else {
                        v[0].m_worldVertex = vertex(p1);
                        v[1].m_worldVertex = vertex(p2);
                        face->m_vertices.push_back(v[0]);
                        face->m_vertices.push_back(v[1]);
                    }
                    // The bottom row closes the same way at the bottom apex.
                    if (j == -m) {
                        v[2].m_u = (v[2].m_u + v[3].m_u) * 0.5f;
                        v[2].m_worldVertex = vertex(bottomApex);
                        face->m_vertices.push_back(v[2]);
                    } else {
                        v[2].m_worldVertex = vertex(p3);
                        v[3].m_worldVertex = vertex(p4);
                        face->m_vertices.push_back(v[2]);
                        face->m_vertices.push_back(v[3]);
                    }
                    // Globe faces keep the u and v set above and get no default texture
                    // coordinates, and BuildExpandCircle passes fit as false.
                    AppendFace(level, made, std::move(face));
                }
            }
        });
}

bool ExpandSurfaceCylinder(C3dView& view, float height, float width, int sides)
{
    return FinishEdit(view, BuildExpandCylinder(view, height, width, sides));
}

bool ExpandSurfaceCircle(C3dView& view, float height, float width, int sides)
{
    return FinishEdit(view, BuildExpandCircle(view, height, width, sides));
}
