#include "edit/Nudge.h"

#include "commands/CommandIds.h"
#include "commands/EditResult.h"
#include "commands/ViewCommands.h"
#include "edit/Link.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/KeyState.h"
#include "engine/RenderData.h"
#include "engine/SelectionTests.h"
#include "engine/ThingModels.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "framework/Workers.h"
#include "geometry/FloorFlag.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "level/QzlSections.h"
#include "level/TextureFit.h"
#include "level/VertexUses.h"
#include "math/Matrix.h"
#include "math/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace {

float& Coordinate(CVector3& p, EAxis axis)
{
    return axis == EAxis::X ? p.x : (axis == EAxis::Y ? p.y : p.z);
}

float& Coordinate(CWorldVertex& w, EAxis axis)
{
    return axis == EAxis::X ? w.x : (axis == EAxis::Y ? w.y : w.z);
}

CVector3 Position(const CWorldVertex& w)
{
    return {w.x, w.y, w.z};
}

CQzlSector* CurrentSector(CQzlSections& level, const CSelection& selection)
{
    return InRange(level.m_sectors, selection.m_sector)
               ? At(level.m_sectors, selection.m_sector).get()
               : nullptr;
}

CQzlSurface* CurrentSurface(CQzlSections& level, const CSelection& selection)
{
    return InRange(level.m_surfaces, selection.m_surface)
               ? At(level.m_surfaces, selection.m_surface).get()
               : nullptr;
}

CQzlThing* CurrentThing(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    return InRange(level.m_things, view.m_selection.m_thing)
               ? At(level.m_things, view.m_selection.m_thing).get()
               : nullptr;
}

bool HasCurrentVertex(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    return InRange(level.m_surfaces, selection.m_vertexSurface) &&
           InRange(At(level.m_surfaces, selection.m_vertexSurface)->m_vertices, selection.m_vertex);
}

// The surfaces of a sector's list that exist.
template <typename Visit>
void ForEachSurface(CQzlSections& level, const CQzlSector& sector, Visit visit)
{
    for (const std::int32_t f : sector.m_surfaces)
        if (InRange(level.m_surfaces, f))
            visit(f, *At(level.m_surfaces, f));
}

// Use counts that fit the world vertices: editing operations keep them current, a level that was
// never built has them counted here.
void EnsureUseCounts(CQzlSections& level)
{
    if (level.m_useCounts.size() != level.m_worldVertices.size())
        CountVertexUses(level);
}

// The corner takes a new world vertex at the place of its old one: the old one loses a use, the
// copy (appended, never merged with a vertex at the same place) has one.
void GiveCornerOwnVertex(CQzlSections& level, CQzlVertex& corner)
{
    const std::int32_t old = corner.m_worldVertex;
    --At(level.m_useCounts, old);
    level.m_worldVertices.push_back(At(level.m_worldVertices, old));
    level.m_useCounts.push_back(1);
    corner.m_worldVertex = static_cast<std::int32_t>(level.m_worldVertices.size()) - 1;
}

// A few world vertices, each looked up in a flag by its index: the passes below ask for every
// corner of the level. An index outside the level's list is looked for among the keys themselves.
template <typename Keys>
class CVertexLookup {
public:
    CVertexLookup(const CQzlSections& level, const Keys& keys)
        : m_keys(keys), m_flags(level.m_worldVertices.size(), 0)
    {
        for (const auto& key : keys)
            if (const std::int32_t w = KeyOf(key); InRange(m_flags, w))
                At(m_flags, w) = 1;
    }
    [[nodiscard]] bool Has(std::int32_t w) const
    {
        return InRange(m_flags, w) ? At(m_flags, w) != 0 : m_keys.count(w) != 0;
    }

private:
    static std::int32_t KeyOf(std::int32_t key) { return key; }
    template <typename Value>
    static std::int32_t KeyOf(const std::pair<const std::int32_t, Value>& entry)
    {
        return entry.first;
    }

    const Keys& m_keys;
    std::vector<char> m_flags;
};

// Every sector listed in first, then every other sector with a corner on one of the world
// vertices, to rebuild: a sector that only shares a moved vertex gets its planes and bounds anew
// too.
CEditResult SectorsUsing(CQzlSections& level, const std::vector<int>& first,
                         const std::set<std::int32_t>& vertices)
{
    const CVertexLookup lookup(level, vertices);
    std::vector<int> sectors = first;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        const int index = static_cast<int>(s);
        if (std::find(sectors.begin(), sectors.end(), index) != sectors.end())
            continue;
        bool uses = false;
        ForEachSurface(level, *level.m_sectors[s], [&](int, const CQzlSurface& surface) {
            for (const CQzlVertex& corner : surface.m_vertices)
                uses = uses || lookup.Has(corner.m_worldVertex);
        });
        if (uses)
            sectors.push_back(index);
    }
    return CEditResult::OfSectors(sectors);
}

// Both places a model keeps its thing's position take the new one; its box is made again when
// next asked for.
void PlaceModel(CQzlThing& thing)
{
    if (thing.m_model == nullptr)
        return;
    thing.m_model->m_position = thing.m_position;
    thing.m_model->m_placement.m[3][0] = thing.m_position.x;
    thing.m_model->m_placement.m[3][1] = thing.m_position.y;
    thing.m_model->m_placement.m[3][2] = thing.m_position.z;
    thing.m_model->InvalidateBounds();
}

D3DMATRIX Rotation(EAxis axis, float degrees)
{
    const float radians = degrees * 3.1415927f / 180.0f;
    return axis == EAxis::X ? MatrixRotateX(radians)
                            : (axis == EAxis::Y ? MatrixRotateY(radians) : MatrixRotateZ(radians));
}

CVector3 RotateAbout(const CVector3& p, const CVector3& centre, const D3DMATRIX& r)
{
    return centre + TransformPoint(p - centre, r);
}

// The angle of a thing that a turn around axis changes: roll for x, yaw for y, pitch for z.
float& TurnedAngle(CQzlThing& thing, EAxis axis)
{
    return axis == EAxis::X ? thing.m_roll : (axis == EAxis::Y ? thing.m_yaw : thing.m_pitch);
}

// Places and turns thing i as its fields say, with its model.
void OrientThing(C3dView& view, int i)
{
    const CQzlThing& thing = *At(view.GetLevel().m_things, i);
    SetThingOrientation(view, i, thing.m_position.x, thing.m_position.y, thing.m_position.z,
                        thing.m_yaw, thing.m_roll, thing.m_pitch);
}

// Whether every corner lies within kFlatness of the plane the corners give (worked out in plane,
// whose normal and plane alone are written).
bool CornersAreFlat(std::span<const CVector3> corners, CQzlSurface& plane)
{
    CalcSurfacePlane(corners, plane);
    const auto a = static_cast<double>(plane.m_plane[0]);
    const auto b = static_cast<double>(plane.m_plane[1]);
    const auto c = static_cast<double>(plane.m_plane[2]);
    const auto d = static_cast<double>(plane.m_plane[3]);
    // A corner that is not finite lies on no plane, nor does any corner of a plane that is not
    // finite. A surface whose corners give no direction (all on one line) has no plane to be off.
    const double norm = a * a + b * b + c * c;
    bool flat = std::isfinite(norm) && std::isfinite(d);
    for (const CVector3& q : corners) {
        const CDVector3 p(q.x, q.y, q.z);
        const double off = std::fabs(a * p.x + b * p.y + c * p.z + d) / norm;
        flat = flat && IsFinite(q) && (norm == 0.0 || off <= kFlatness);
    }
    return flat;
}

// Whether every corner of every surface of every sector lies within kFlatness of its surface's
// plane, the planes taken from the corners as they are now; the level is only read. Each surface
// a sector lists is looked at once, the surfaces shared among threads on a large level.
bool LevelIsFlat(const CQzlSections& level)
{
    constexpr std::size_t kSurfacesPerRun = 2048;
    std::vector<char> listed(level.m_surfaces.size(), 0);
    for (const auto& sector : level.m_sectors)
        for (const std::int32_t f : sector->m_surfaces)
            if (InRange(listed, f))
                At(listed, f) = 1;
    const std::size_t count = listed.size();
    const std::size_t runs = (count + kSurfacesPerRun - 1) / kSurfacesPerRun;
    return SearchRuns(
               count, kSurfacesPerRun, kMaxPassThreads,
               [&](std::size_t, std::size_t first, std::size_t end) {
                   CCornerPositionBuffer corners;
                   CQzlSurface plane;
                   for (std::size_t f = first; f < end; ++f)
                       if (listed[f] != 0 &&
                           !CornersAreFlat(corners.Gather(level, *level.m_surfaces[f]), plane))
                           return true;
                   return false;
               }) == runs;
}

// Each of the surfaces given with the surface owning its adjoin's mirror, where the two have the
// same corners (as Link matches them).
std::vector<std::pair<int, int>> PairsWithTheSameCorners(const CQzlSections& level,
                                                         const std::vector<int>& surfaces)
{
    std::map<std::int32_t, int> twinOf;  // mirror adjoin -> its first owner
    for (const int f : surfaces) {
        const std::int32_t a = At(level.m_surfaces, f)->m_adjoin;
        if (InRange(level.m_adjoins, a))
            twinOf.emplace(At(level.m_adjoins, a)->m_mirror, -1);
    }
    for (std::size_t t = 0; t < level.m_surfaces.size(); ++t)
        if (const auto mirror = twinOf.find(level.m_surfaces[t]->m_adjoin);
            mirror != twinOf.end() && mirror->second < 0)
            mirror->second = static_cast<int>(t);
    std::vector<std::pair<int, int>> pairs;
    for (const int f : surfaces) {
        const std::int32_t a = At(level.m_surfaces, f)->m_adjoin;
        if (!InRange(level.m_adjoins, a))
            continue;
        const int t = twinOf[At(level.m_adjoins, a)->m_mirror];
        if (t >= 0 && t != f && HaveReversedOutlines(level, f, t, kLinkTolerance))
            pairs.emplace_back(f, t);
    }
    return pairs;
}

}  // namespace

// ---- Steps ----

float MoveStep(bool shift, bool ctrl)
{
    return shift ? 0.1f : (ctrl ? 0.01f : 0.05f);
}

float MoveStep(const KeyState& keys)
{
    return MoveStep(keys.IsShiftDown(), keys.IsCtrlDown());
}

float RotateStep(bool shift, bool ctrl)
{
    return shift ? 45.0f : (ctrl ? 1.0f : 6.0f);
}

float RotateStep(const KeyState& keys)
{
    return RotateStep(keys.IsShiftDown(), keys.IsCtrlDown());
}

// ---- Moves ----

std::optional<CEditResult> ShiftSector(CQzlSections& level, const CSelection& selection, EAxis axis,
                                       float step)
{
    CQzlSector* sector = CurrentSector(level, selection);
    if (sector == nullptr)
        return std::nullopt;
    EnsureUseCounts(level);

    // The sector's distinct vertices, in the order its corners reach them.
    std::set<std::int32_t> collected;
    std::vector<std::int32_t> order;
    ForEachSurface(level, *sector, [&](int, CQzlSurface& surface) {
        for (CQzlVertex& corner : surface.m_vertices) {
            if (!InRange(level.m_worldVertices, corner.m_worldVertex) ||
                collected.count(corner.m_worldVertex) != 0)
                continue;
            if (surface.m_adjoin == -1 && At(level.m_useCounts, corner.m_worldVertex) > 1)
                GiveCornerOwnVertex(level, corner);
            collected.insert(corner.m_worldVertex);
            order.push_back(corner.m_worldVertex);
        }
    });
    for (const std::int32_t w : order) {
        CWorldVertex& vertex = At(level.m_worldVertices, w);
        CVector3 p = Position(vertex);
        Coordinate(p, axis) += step;
        PlaceOnStoredGrid(vertex, p);
    }

    for (auto& thing : level.m_things) {
        if (thing->m_sector != selection.m_sector)
            continue;
        Coordinate(thing->m_position, axis) += step;
        PlaceModel(*thing);
    }
    return SectorsUsing(level, {selection.m_sector}, collected);
}

std::optional<CEditResult> ShiftMarkedVertices(C3dView& view, EAxis axis, float amount)
{
    if (amount == 0.0f)
        return std::nullopt;
    CQzlSections& level = view.GetLevel();

    // Every marked corner, sector by sector: its world vertex, where that stood, its surface.
    struct CEntry {
        std::int32_t vertex;
        CWorldVertex saved;
        int surface;
    };
    std::vector<CEntry> entries;
    std::vector<int> noted;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        bool marked = false;
        ForEachSurface(level, *level.m_sectors[s], [&](int f, const CQzlSurface& surface) {
            for (const CQzlVertex& corner : surface.m_vertices) {
                if (corner.m_marked == 0 || !InRange(level.m_worldVertices, corner.m_worldVertex))
                    continue;
                entries.push_back(
                    {corner.m_worldVertex, At(level.m_worldVertices, corner.m_worldVertex), f});
                marked = true;
            }
        });
        if (marked)
            noted.push_back(static_cast<int>(s));
    }
    if (entries.empty())
        return std::nullopt;

    const auto putBack = [&] {
        for (const CEntry& e : entries)
            At(level.m_worldVertices, e.vertex) = e.saved;
    };
    for (const CEntry& e : entries) {
        CVector3 p = Position(e.saved);
        if (entries.size() == 1) {
            if (!StepPointOnPlane(*At(level.m_surfaces, e.surface), axis, amount, p))
                return std::nullopt;
        } else {
            Coordinate(p, axis) += amount;
        }
        if (!IsFinite(p)) {
            // The step went beyond the largest coordinate (or solving the plane did).
            putBack();
            view.GetHost().ShowMessage(kMoveVerticesTooFarText);
            return std::nullopt;
        }
        PlaceOnStoredGrid(At(level.m_worldVertices, e.vertex), p);
    }
    if (!LevelIsFlat(level)) {
        putBack();
        return std::nullopt;
    }

    std::set<std::int32_t> moved;
    for (const CEntry& e : entries) {
        moved.insert(e.vertex);
        CQzlSurface& surface = *At(level.m_surfaces, e.surface);
        CalcSurfacePlane(level, surface);
        UpdateFloorFlag(surface);
        ComputeTextureCoords(level, e.surface, surface.m_startVertex, surface.m_angle,
                             surface.m_uScale, surface.m_vScale, surface.m_uOffset,
                             surface.m_vOffset, 0);
    }
    return SectorsUsing(view.GetLevel(), noted, moved);
}

bool MoveThing(C3dView& view, EAxis axis, float step)
{
    CQzlThing* thing = CurrentThing(view);
    if (thing == nullptr)
        return false;
    Coordinate(thing->m_position, axis) += step;
    for (CWorldVertex& frame : thing->m_frames)
        Coordinate(frame, axis) += step;
    PlaceModel(*thing);
    ComputeThingBounds(view, *thing);
    view.GetHost().RequestFrame(true);
    return true;
}

// ---- Rotations ----

std::optional<CEditResult> TurnSector(C3dView& view, EAxis axis, float degrees)
{
    CQzlSector* sector = CurrentSector(view.GetLevel(), view.m_selection);
    if (sector == nullptr)
        return std::nullopt;
    CQzlSections& level = view.GetLevel();
    EnsureUseCounts(level);
    const D3DMATRIX r = Rotation(axis, degrees);
    const CVector3 centre = sector->m_center;

    // How often the sector's own corners use each of its vertices, and which of them a portal of
    // the sector uses: those turn with the sector wherever else they are used.
    std::map<std::int32_t, std::int32_t> inside;
    std::set<std::int32_t> portal;
    ForEachSurface(level, *sector, [&](int, const CQzlSurface& surface) {
        for (const CQzlVertex& corner : surface.m_vertices) {
            if (!InRange(level.m_worldVertices, corner.m_worldVertex))
                continue;
            ++inside[corner.m_worldVertex];
            if (surface.m_adjoin != -1)
                portal.insert(corner.m_worldVertex);
        }
    });

    // Every surface with a corner on one of those vertices, and how far each is bent now: the
    // turn is taken back when it bends one of them that was flat.
    // Every adjoined one among them whose pair has the same corners now: the turn is taken back
    // when it would leave such a pair apart.
    std::vector<std::pair<const CQzlSurface*, bool>> touched;
    std::vector<int> portals;
    const CVertexLookup lookup(level, inside);
    for (const auto& other : level.m_sectors)
        ForEachSurface(level, *other, [&](int f, const CQzlSurface& surface) {
            const bool uses =
                std::any_of(surface.m_vertices.begin(), surface.m_vertices.end(),
                            [&](const CQzlVertex& c) { return lookup.Has(c.m_worldVertex); });
            if (!uses)
                return;
            touched.emplace_back(&surface, SurfaceBend(level, surface).distance <= kFlatness);
            if (surface.m_adjoin >= 0)
                portals.push_back(f);
        });
    const std::vector<std::pair<int, int>> joined = PairsWithTheSameCorners(level, portals);
    const std::vector<CWorldVertex> savedVertices = level.m_worldVertices;
    const std::vector<std::int32_t> savedUses = level.m_useCounts;
    struct CSavedSurface {
        CQzlSurface* surface;
        std::vector<std::int32_t> corners;
        CVector3 normal;
        std::uint32_t flags;
    };
    std::vector<CSavedSurface> saved;
    ForEachSurface(level, *sector, [&](int, CQzlSurface& surface) {
        CSavedSurface& entry = saved.emplace_back(
            CSavedSurface{&surface, {}, surface.m_normal, surface.m_surfaceFlags});
        for (const CQzlVertex& corner : surface.m_vertices)
            entry.corners.push_back(corner.m_worldVertex);
    });

    // A vertex that only corners of other sectors use as well, a neighbour merely touching, is
    // copied for this sector's corners, so that the neighbour stays as it is; a portal's corners
    // keep theirs, and the sectors beyond stretch with the turn.
    std::map<std::int32_t, std::int32_t> copies;
    ForEachSurface(level, *sector, [&](int, CQzlSurface& surface) {
        for (CQzlVertex& corner : surface.m_vertices) {
            const std::int32_t w = corner.m_worldVertex;
            if (!InRange(level.m_worldVertices, w) || portal.count(w) != 0)
                continue;
            if (const auto copy = copies.find(w); copy != copies.end()) {
                --At(level.m_useCounts, w);
                ++At(level.m_useCounts, copy->second);
                corner.m_worldVertex = copy->second;
            } else if (At(level.m_useCounts, w) > inside[w]) {
                GiveCornerOwnVertex(level, corner);
                copies[w] = corner.m_worldVertex;
            }
        }
    });

    std::set<std::int32_t> turned;
    ForEachSurface(level, *sector, [&](int, CQzlSurface& surface) {
        surface.m_normal = TransformPoint(surface.m_normal, r);
        UpdateFloorFlag(surface);
        for (const CQzlVertex& corner : surface.m_vertices)
            if (InRange(level.m_worldVertices, corner.m_worldVertex))
                turned.insert(corner.m_worldVertex);
    });
    for (const std::int32_t w : turned) {
        CWorldVertex& vertex = At(level.m_worldVertices, w);
        PlaceOnStoredGrid(vertex, RotateAbout(Position(vertex), centre, r));
    }
    const bool bends = std::any_of(touched.begin(), touched.end(), [&](const auto& entry) {
        return entry.second && SurfaceBend(level, *entry.first).distance > kFlatness;
    });
    const bool apart = !bends && std::any_of(joined.begin(), joined.end(), [&](const auto& pair) {
        return !HaveReversedOutlines(level, pair.first, pair.second, kLinkTolerance);
    });
    if (bends || apart) {
        level.m_worldVertices = savedVertices;
        level.m_useCounts = savedUses;
        for (const CSavedSurface& entry : saved) {
            for (std::size_t c = 0; c < entry.corners.size(); ++c)
                entry.surface->m_vertices[c].m_worldVertex = entry.corners[c];
            entry.surface->m_normal = entry.normal;
            entry.surface->m_surfaceFlags = entry.flags;
        }
        view.GetHost().ShowMessage(bends ? kRotateSectorBendsText : kRotateSectorApartText);
        return std::nullopt;
    }

    // The things after the rebuild, so that the sector they are found in has its new bounds.
    const std::int32_t current = view.m_selection.m_sector;
    CEditResult result = SectorsUsing(view.GetLevel(), {current}, turned);
    for (const int rebuilt : result.m_sectors)
        RebuildSector(view, rebuilt);
    for (std::size_t i = 0; i < level.m_things.size(); ++i) {
        CQzlThing& thing = *level.m_things[i];
        if (thing.m_sector != current)
            continue;
        thing.m_position = RotateAbout(thing.m_position, centre, r);
        TurnedAngle(thing, axis) -= degrees;
        OrientThing(view, static_cast<int>(i));
    }
    return result;
}

std::optional<CEditResult> TurnSurface(CQzlSections& level, const CSelection& selection, EAxis axis,
                                       float degrees)
{
    CQzlSurface* surface = CurrentSurface(level, selection);
    if (surface == nullptr || CurrentSurfaceHasSharedVertex(level, selection))
        return std::nullopt;
    if (std::any_of(surface->m_vertices.begin(), surface->m_vertices.end(),
                    [&level](const CQzlVertex& corner) {
                        return !InRange(level.m_worldVertices, corner.m_worldVertex);
                    }))
        return std::nullopt;
    const D3DMATRIX r = Rotation(axis, degrees);

    CVector3 lo = WorldPosition(level, surface->m_vertices.front().m_worldVertex);
    CVector3 hi = lo;
    for (const CQzlVertex& corner : surface->m_vertices) {
        lo = VectorMin(lo, WorldPosition(level, corner.m_worldVertex));
        hi = VectorMax(hi, WorldPosition(level, corner.m_worldVertex));
    }
    const CVector3 centre = (lo + hi) * 0.5f;
    for (const CQzlVertex& corner : surface->m_vertices) {
        CWorldVertex& vertex = At(level.m_worldVertices, corner.m_worldVertex);
        PlaceOnStoredGrid(vertex, RotateAbout(Position(vertex), centre, r));
    }
    surface->m_normal = TransformPoint(surface->m_normal, r);
    UpdateFloorFlag(*surface);

    // The surface's own sector, which is the current one whenever the selection is consistent.
    const auto owner = std::find_if(
        level.m_sectors.begin(), level.m_sectors.end(), [&selection](const auto& sector) {
            const auto& list = sector->m_surfaces;
            return std::find(list.begin(), list.end(), selection.m_surface) != list.end();
        });
    return CEditResult::OfSector(owner != level.m_sectors.end()
                                     ? static_cast<int>(owner - level.m_sectors.begin())
                                     : selection.m_sector);
}

bool RotateThing(C3dView& view, EAxis axis, float degrees)
{
    CQzlThing* thing = CurrentThing(view);
    if (thing == nullptr)
        return false;
    TurnedAngle(*thing, axis) += degrees;
    OrientThing(view, view.m_selection.m_thing);
    return true;
}

// ---- Helpers ----

bool StepPointOnPlane(const CQzlSurface& surface, EAxis axis, float step, CVector3& point)
{
    // The coordinate solved from the plane after a step along x, y or z, in order of preference.
    constexpr EAxis kSolved[3][2] = {
        {EAxis::Z, EAxis::Y}, {EAxis::X, EAxis::Z}, {EAxis::X, EAxis::Y}};
    const auto coefficient = [&surface](EAxis k) { return surface.m_plane[static_cast<int>(k)]; };

    Coordinate(point, axis) += step;
    if (coefficient(axis) == 0.0f)
        return true;
    for (const EAxis solved : kSolved[static_cast<int>(axis)]) {
        if (coefficient(solved) == 0.0f)
            continue;
        float rest = 0.0f;
        for (const EAxis k : {EAxis::X, EAxis::Y, EAxis::Z})
            if (k != solved)
                rest += coefficient(k) * Coordinate(point, k);
        Coordinate(point, solved) = -(rest + surface.m_plane[3]) / coefficient(solved);
        return true;
    }
    return false;
}

// ---- Commands ----

namespace {

// The axis and direction of each Move and Rotate id.
struct CNudgeId {
    int id;
    bool rotate;
    CNudgeCommand command;
};
constexpr CNudgeId kNudgeIds[] = {
    {Cmd::kMoveUpY, false, {EAxis::Y, false}},     {Cmd::kMoveDownY, false, {EAxis::Y, true}},
    {Cmd::kMoveLeftX, false, {EAxis::X, true}},    {Cmd::kMoveRightX, false, {EAxis::X, false}},
    {Cmd::kMoveRightZ, false, {EAxis::Z, false}},  {Cmd::kMoveLeftZ, false, {EAxis::Z, true}},
    {Cmd::kRotateRightX, true, {EAxis::X, false}}, {Cmd::kRotateLeftX, true, {EAxis::X, true}},
    {Cmd::kRotateRightY, true, {EAxis::Y, false}}, {Cmd::kRotateLeftY, true, {EAxis::Y, true}},
    {Cmd::kRotateRightZ, true, {EAxis::Z, false}}, {Cmd::kRotateLeftZ, true, {EAxis::Z, true}},
};

std::optional<CNudgeCommand> FindNudge(int id, bool rotate)
{
    for (const CNudgeId& entry : kNudgeIds)
        if (entry.id == id && entry.rotate == rotate)
            return entry.command;
    return std::nullopt;
}

}  // namespace

std::optional<CNudgeCommand> MoveCommand(int id)
{
    return FindNudge(id, false);
}

std::optional<CNudgeCommand> RotateCommand(int id)
{
    return FindNudge(id, true);
}

bool CanMove(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    return InRange(level.m_surfaces, view.m_selection.m_surface) ||
           InRange(level.m_things, view.m_selection.m_thing) || HasCurrentVertex(view) ||
           view.GetDocument().m_sectorMode != 0;
}

bool CanRotate(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    return (InRange(level.m_surfaces, view.m_selection.m_surface) &&
            !CurrentSurfaceHasSharedVertex(view)) ||
           InRange(level.m_things, view.m_selection.m_thing) ||
           view.GetDocument().m_sectorMode != 0;
}

namespace {

// The values of nudge command command with its step step; none for another id or while enabled
// says no.
std::optional<CNudgeParams> NudgeParams(const C3dView& view,
                                        const std::optional<CNudgeCommand>& command,
                                        bool (*enabled)(const C3dView&), float step)
{
    if (!command || !enabled(view))
        return std::nullopt;
    return CNudgeParams{command->axis, command->negative ? -step : step};
}

}  // namespace

std::optional<CNudgeParams> MoveCommandParams(const C3dView& view, int id)
{
    return NudgeParams(view, MoveCommand(id), CanMove, MoveStep(view.GetKeys()));
}

std::optional<CNudgeParams> RotateCommandParams(const C3dView& view, int id)
{
    return NudgeParams(view, RotateCommand(id), CanRotate, RotateStep(view.GetKeys()));
}

std::optional<CEditResult> BuildMove(C3dView& view, const CNudgeParams& params)
{
    CQzlSections& level = view.GetLevel();
    if (view.GetDocument().m_editMode == EEditMode::Sector)
        return ShiftSector(level, view.m_selection, params.m_axis, params.m_step);
    if (HasCurrentVertex(view))
        return ShiftMarkedVertices(view, params.m_axis, params.m_step);
    if (CQzlSurface* surface = CurrentSurface(level, view.m_selection)) {
        for (CQzlVertex& corner : surface->m_vertices)
            corner.m_marked = 1;
        return ShiftMarkedVertices(view, params.m_axis, params.m_step);
    }
    if (MoveThing(view, params.m_axis, params.m_step))
        return CEditResult{};
    return std::nullopt;
}

std::optional<CEditResult> BuildRotate(C3dView& view, const CNudgeParams& params)
{
    const CQzlSections& level = view.GetLevel();
    if (InRange(level.m_surfaces, view.m_selection.m_surface) &&
        !CurrentSurfaceHasSharedVertex(view))
        return TurnSurface(view.GetLevel(), view.m_selection, params.m_axis, params.m_step);
    if (InRange(level.m_things, view.m_selection.m_thing)) {
        if (RotateThing(view, params.m_axis, params.m_step))
            return CEditResult{};
        return std::nullopt;
    }
    if (view.GetDocument().m_editMode == EEditMode::Sector)
        return TurnSector(view, params.m_axis, params.m_step);
    return std::nullopt;
}

std::optional<CEditResult> BuildMoveVertices(C3dView& view, const CNudgeParams& params)
{
    return ShiftMarkedVertices(view, params.m_axis, params.m_step);
}
