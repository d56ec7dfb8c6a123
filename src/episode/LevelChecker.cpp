/*
 * Checks a level for broken records and geometry and writes one text line per finding, keeping the
 * sector, surface, vertex and thing each finding concerns in four parallel lists; severe findings
 * set a fatal flag. CheckLevel first builds shared state: which surfaces have all their world
 * vertices, which sectors consist only of such surfaces, the surfaces owning each adjoin, and a
 * grid of sectors by box. The per-record checks read that state, so they depend on CheckLevel
 * building it first. CheckAllCogs checks cog parameters on their own and may trim surplus values.
 */
#include "episode/LevelChecker.h"

#include "edit/Link.h"
#include "engine/3doModel.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "framework/CFormat.h"
#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/SectorGrid.h"
#include "level/CogSymbols.h"
#include "level/FiniteValues.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Tolerances of the tests.
constexpr float kOverlapOffset = 0.001f;     // the overlap probe's step off the surface
constexpr float kOverlapTolerance = 0.25f;   // depth inside another sector that counts
// Both concavity limits sit slightly below zero, so near-straight corners and corners almost on
// the plane pass.
constexpr float kConcaveCorner = -0.009f;    // convexity at a corner
constexpr float kConcaveSurfaces = -0.03f;   // convexity towards the sector's later surfaces
constexpr float kEdgeLineTolerance = 0.01f;  // edges on one line
// Most corners a surface may have; the message text spells out the same 24.
constexpr std::size_t kMaxCorners = 24;

// The record at index, or null when the index is out of range or the slot is empty.
template <typename T>
const T* Record(const std::vector<std::unique_ptr<T>>& list, int index)
{
    return InRange(list, index) ? At(list, index).get() : nullptr;
}

// Reads the world vertex without a range check, so callers pass only surfaces marked in
// m_cornersExist.
CVector3 Position(const CQzlSections& level, const CQzlSurface& surface, std::size_t corner)
{
    const CWorldVertex& v = At(level.m_worldVertices, surface.m_vertices[corner].m_worldVertex);
    return {v.x, v.y, v.z};
}

// Leaves out unchanged on failure; !(length > 0) also rejects a NaN length.
bool Normalised(const CVector3& v, CVector3& out)
{
    const float length = VectorLength(v);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;  // two corners at one point give no direction
    out = v / length;
    return true;
}

// Whether the edge a-b lies on one line with an edge of surface g (its last corner joined to the
// first), one pair of ends on the other's line.
bool EdgeOnLineOf(const CQzlSections& level, const CQzlSurface& g, const CVector3& a,
                  const CVector3& b)
{
    // Each pair is tried both ways, so an edge lying inside a longer one counts whichever is
    // shorter. The line parameter t is written but never used.
    const std::size_t n = g.m_vertices.size();
    float t = 0.0f;
    for (std::size_t e = 0; e < n; ++e) {
        const CVector3 p = Position(level, g, e);
        const CVector3 r = Position(level, g, (e + 1) % n);
        if (PointOnLineParam(p, r, a, t, kEdgeLineTolerance) &&
            PointOnLineParam(p, r, b, t, kEdgeLineTolerance))
            return true;
        if (PointOnLineParam(a, b, p, t, kEdgeLineTolerance) &&
            PointOnLineParam(a, b, r, t, kEdgeLineTolerance))
            return true;
    }
    return false;
}

// Progress helpers that do nothing without a host, so every check can run with a null host.
void Step(CEngineHost* host)
{
    if (host != nullptr)
        host->StepProgress();
}

void Title(CEngineHost* host, std::string_view title)
{
    if (host != nullptr)
        host->SetProgressTitle(title);
}

}  // namespace

// Each call appends one line and one entry to each of the four lists, so index i of every list
// belongs to the i-th finding; -1 marks an index the finding does not name. A non-fatal finding
// never clears m_fatal.
void CLevelChecker::Report(std::string& text, bool fatal, const std::string& line, int sector,
                           int surface, int vertex, int thing)
{
    text += line;
    m_sectorList.push_back(sector);
    m_surfaceList.push_back(surface);
    m_vertexList.push_back(vertex);
    m_thingList.push_back(thing);
    if (fatal)
        m_fatal = true;
}

int CLevelChecker::CheckLevel(const CQzlSections& level, const CGameResources& game,
                              std::span<const std::unique_ptr<C3doModel>> models, std::string& text,
                              CEngineHost* host)
{
    if (host != nullptr)
        host->BeginWaitCursor();
    // Findings of an earlier run are dropped here; CheckAllCogs alone does not clear them and adds
    // to them.
    m_sectorList.clear();
    m_surfaceList.clear();
    m_vertexList.clear();
    m_thingList.clear();
    m_fatal = false;

    // A surface takes part in the geometric tests only when it exists and each corner names a
    // world vertex in range; a surface with no corners passes all_of and counts.
    m_cornersExist.assign(level.m_surfaces.size(), 0);
    for (std::size_t f = 0; f < level.m_surfaces.size(); ++f) {
        const CQzlSurface* surface = level.m_surfaces[f].get();
        m_cornersExist[f] = surface != nullptr &&
                            std::ranges::all_of(surface->m_vertices, [&](const CQzlVertex& v) {
                                return InRange(level.m_worldVertices, v.m_worldVertex);
                            });
    }
    // A sector is sound when it exists and every surface it lists is in range and passes the test
    // above; only sound sectors are asked whether they hold a point, since that reads all their
    // corners.
    m_sectorSound.assign(level.m_sectors.size(), 0);
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        const CQzlSector* sector = level.m_sectors[s].get();
        m_sectorSound[s] =
            sector != nullptr && std::ranges::all_of(sector->m_surfaces, [&](std::int32_t f) {
                return InRange(m_cornersExist, f) && At(m_cornersExist, f) != 0;
            });
    }

    // The surfaces owning each adjoin, in index order.
    m_ownerStart.assign(level.m_adjoins.size() + 1, 0);
    // Counting sort of surfaces by adjoin: counts go one slot up, the prefix sum turns them into
    // start offsets, and the fill pass keeps surface order. With three adjoins and surfaces 0, 1,
    // 2 on adjoins 1, 0, 1, the counts are 0,1,2,0, the starts 0,1,3,3, m_owners is 1,0,2 and
    // Owners(1) is surfaces 0 and 2.
    for (const auto& surface : level.m_surfaces)
        if (surface != nullptr && InRange(level.m_adjoins, surface->m_adjoin))
            ++m_ownerStart[static_cast<std::size_t>(surface->m_adjoin) + 1];
    for (std::size_t a = 0; a < level.m_adjoins.size(); ++a)
        m_ownerStart[a + 1] += m_ownerStart[a];
    m_owners.assign(static_cast<std::size_t>(m_ownerStart.back()), 0);
    {
        // fill holds the next free slot of each adjoin, starting at its start offset.
        std::vector<std::int32_t> fill(m_ownerStart.begin(), m_ownerStart.end() - 1);
        for (std::size_t f = 0; f < level.m_surfaces.size(); ++f) {
            const CQzlSurface* surface = level.m_surfaces[f].get();
            if (surface != nullptr && InRange(level.m_adjoins, surface->m_adjoin))
                m_owners[static_cast<std::size_t>(
                    fill[static_cast<std::size_t>(surface->m_adjoin)]++)] =
                    static_cast<std::int32_t>(f);
        }
    }

    // The sectors that can hold a point, by their boxes: the overlap probe and the things ask
    // only those.
    m_grid = std::make_unique<CSectorGrid>(level);

    // One progress step per sector, adjoin, thing, model and cog, the units the checks below step
    // in; the total is clamped to the int range.
    if (host != nullptr) {
        const std::size_t steps = level.m_sectors.size() + level.m_adjoins.size() +
                                  level.m_things.size() + models.size() + level.m_cogs.size();
        host->BeginProgress("Checking Sector Geometry...",
                            static_cast<int>(std::min<std::size_t>(steps, 0x7fffffff)));
    }
    CheckSectors(level, text, host);
    CheckAdjoins(level, text, host);
    CheckAdjoinOutlines(level, text);
    CheckThings(level, text, host);
    CheckNonFiniteValues(level, text);
    CheckMaterials(models, text, host);
    Title(host, "Checking Cog Parameters...");
    // No level to fix is passed, so parameters are checked on copies and the level is not changed.
    CheckCogs(level, nullptr, game, text, host);
    if (host != nullptr)
        host->EndProgress();

    // The grid is only needed during this run and is released here.
    m_grid.reset();
    if (text.empty())
        text = "None";
    if (host != nullptr)
        host->EndWaitCursor();
    // Returns 1 when any finding was fatal and 0 otherwise; a run without findings leaves the text
    // None.
    return m_fatal ? 1 : 0;
}

// Owners of the adjoin in surface index order, or an empty span for an index outside the adjoin
// list.
std::span<const std::int32_t> CLevelChecker::Owners(int adjoin) const
{
    if (adjoin < 0 || static_cast<std::size_t>(adjoin) + 1 >= m_ownerStart.size())
        return {};
    const auto a = static_cast<std::size_t>(adjoin);
    return std::span<const std::int32_t>(m_owners).subspan(
        static_cast<std::size_t>(m_ownerStart[a]),
        static_cast<std::size_t>(m_ownerStart[a + 1] - m_ownerStart[a]));
}

// A sector that fails the soundness test never holds a point here, whatever its geometry.
bool CLevelChecker::InSoundSector(const CQzlSections& level, int sector, const CVector3& p,
                                  float tolerance) const
{
    return InRange(m_sectorSound, sector) && At(m_sectorSound, sector) != 0 &&
           PointInSector(level, sector, p, tolerance);
}

void CLevelChecker::CheckSectors(const CQzlSections& level, std::string& text, CEngineHost* host)
{
    Title(host, "Checking Sector Geometry...");
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        CheckSector(level, static_cast<int>(s), text);
        Step(host);
    }
}

// A missing sector gives one fatal line and nothing else. Index findings on a surface are reported
// regardless, but its geometric tests run only when all its corners exist.
void CLevelChecker::CheckSector(const CQzlSections& level, int s, std::string& text)
{
    const CQzlSector* sector = Record(level.m_sectors, s);
    if (sector == nullptr) {
        Report(text, true, FormatC("Sector %d does not exist\n", s), -1, -1, -1, -1);
        return;
    }
    // Fatal, but the surfaces are still checked.
    if (sector->m_surfaces.size() < 4)
        Report(text, true, FormatC("Sector %d has less than 4 surfaces\n", s), s, -1, -1, -1);

    bool hasAdjoin = false;
    for (std::size_t k = 0; k < sector->m_surfaces.size(); ++k) {
        const int f = sector->m_surfaces[k];
        const CQzlSurface* surface = Record(level.m_surfaces, f);
        if (surface == nullptr) {
            Report(text, true, FormatC("In Sector %d, Surface %d does not exist\n", s, f), s, -1,
                   -1, -1);
            continue;
        }
        // f is in range here, since Record found the surface.
        const bool cornersExist = At(m_cornersExist, f) != 0;
        for (std::size_t i = 0; i < surface->m_vertices.size(); ++i) {
            const int w = surface->m_vertices[i].m_worldVertex;
            if (!InRange(level.m_worldVertices, w))
                Report(text, true,
                       FormatC("In Sector %d, Surface %d, Vertex %d names an illegal world vertex "
                               "(number %d)\n",
                               s, f, static_cast<int>(i), w),
                       s, f, static_cast<int>(i), -1);
        }

        if (cornersExist) {
            // The probe sits 0.001 in front of the surface's centroid along its normal. Each grid
            // candidate other than s that holds it to within 0.25 is reported, non-fatally.
            const CVector3 probe = SurfaceCentroid(level, f) + surface->m_normal * kOverlapOffset;
            m_grid->Candidates(probe, m_candidates);
            for (const int other : m_candidates) {
                if (other != s && InSoundSector(level, other, probe, kOverlapTolerance))
                    Report(text, false,
                           FormatC("In Sector %d, another Sector %d overlaps at Surface %d\n", s,
                                   other, f),
                           s, f, -1, -1);
            }
        }

        const std::size_t n = surface->m_vertices.size();
        if (n < 3)
            Report(text, true, FormatC("In Sector %d, Surface %d has less than 3 vertices\n", s, f),
                   s, f, -1, -1);
        if (n > kMaxCorners)
            Report(text, true,
                   FormatC("In Sector %d, Surface %d has more than 24 vertices\n", s, f), s, f, -1,
                   -1);

        if (surface->m_adjoin != -1) {
            // The surface must own an adjoin whose mirror exists and is owned by another
            // surface: an adjoin that is its own mirror leads nowhere.
            const CQzlAdjoin* adjoin = Record(level.m_adjoins, surface->m_adjoin);
            bool mirrored = false;
            // Any m_adjoin other than -1 that is out of range leaves adjoin null and is reported
            // too; so is a surface whose mirror is owned only by f itself.
            if (adjoin != nullptr && Record(level.m_adjoins, adjoin->m_mirror) != nullptr)
                mirrored = std::ranges::any_of(Owners(adjoin->m_mirror),
                                               [f](std::int32_t g) { return g != f; });
            if (!mirrored)
                Report(text, true, FormatC("In Sector %d, Surface %d is illegal linked\n", s, f), s,
                       f, -1, -1);
            // Set even for a faulty adjoin, so such a sector is not also reported as unconnected.
            hasAdjoin = true;
        }

        if (cornersExist) {
            CheckSurfaceCorners(level, s, k, text);
            CheckSurfaceFlat(level, s, f, text);
        }

        // -1 means no material; any other negative value or an index past the material list is
        // fatal.
        if (surface->m_material < -1 ||
            (surface->m_material >= 0 && !InRange(level.m_materials, surface->m_material)))
            Report(text, true,
                   FormatC("In Sector %d, Surface %d, an illegal Material (number %d) is "
                           "specified\n",
                           s, f, surface->m_material),
                   s, f, -1, -1);
    }

    // Runs once all surfaces are listed, and skips those without all their corners.
    CheckSharedEdges(level, s, text);
    if (!hasAdjoin)
        Report(text, false, FormatC("Sector %d is not connected to other sectors\n", s), s, -1, -1,
               -1);
    // A sound index names a non-empty entry of the sound list; -1 is none.
    if (sector->m_sound != -1 &&
        (!InRange(level.m_sounds, sector->m_sound) || At(level.m_sounds, sector->m_sound).empty()))
        Report(text, true,
               FormatC("In Sector %d, an illegal Sound (number %d) is specified\n", s,
                       sector->m_sound),
               s, -1, -1, -1);
    // Unlike the sound, the color map has no -1 for none: any index outside the list is fatal.
    if (!InRange(level.m_colormaps, sector->m_colormap))
        Report(text, true,
               FormatC("In Sector %d, an illegal Color Map (number %d) is specified\n", s,
                       sector->m_colormap),
               s, -1, -1, -1);
}

// Per-corner tests of the k-th surface of sector s; callers call this only when that surface's
// corners all exist. Other surfaces are compared only when usable, since Position reads vertices
// unchecked.
void CLevelChecker::CheckSurfaceCorners(const CQzlSections& level, int s, std::size_t k,
                                        std::string& text)
{
    const CQzlSector& sector = *At(level.m_sectors, s);
    const int f = sector.m_surfaces[k];
    const CQzlSurface& surface = *At(level.m_surfaces, f);
    const CVector3 normal = surface.m_normal;
    const std::size_t n = surface.m_vertices.size();
    // The other surfaces of the sector that take part in the tests: they exist with all corners.
    const auto usable = [&](int g) { return InRange(m_cornersExist, g) && At(m_cornersExist, g); };

    bool concaveToSurface = false;
    for (std::size_t i = 0; i < n; ++i) {
        const int corner = static_cast<int>(i);
        const int next = static_cast<int>((i + 1) % n);
        const CVector3 a = Position(level, surface, i);
        const CVector3 b = Position(level, surface, (i + 1) % n);
        const CVector3 c = Position(level, surface, (i + 2) % n);

        CVector3 e1;
        CVector3 e2;
        // Turn test at corner next, that is b: e1 leads into b and e2 points back from c, and the
        // dot product of normal × e1 with e2 changes sign with the way the corner turns about the
        // normal. A straight corner gives 0 and passes; only values below -0.009 count. A corner
        // with a zero-length edge is skipped.
        if (Normalised(b - a, e1) && Normalised(b - c, e2) &&
            Dot(VectorCross(normal, e1), e2) < kConcaveCorner)
            Report(text, true,
                   FormatC("In Sector %d, Surface %d is concave at Vertex %d\n", s, f, next), s, f,
                   next, -1);

        // Each pair of corners on one world vertex is reported once, at the earlier corner.
        for (std::size_t j = i + 1; j < n; ++j)
            if (surface.m_vertices[j].m_worldVertex == surface.m_vertices[i].m_worldVertex)
                Report(text, true,
                       FormatC("In Sector %d, Surface %d, Vertex %d is overlapping Vertex %d\n", s,
                               f, corner, static_cast<int>(j)),
                       s, f, corner, -1);

        // Once one later surface is found, concaveToSurface stops this search for the remaining
        // corners too, so a surface gets at most one such finding. Only surfaces after k in the
        // sector's list are tested, so each pair is judged from the earlier surface.
        for (std::size_t m = k + 1; m < sector.m_surfaces.size() && !concaveToSurface; ++m) {
            const int g = sector.m_surfaces[m];
            if (!usable(g))
                continue;
            const CQzlSurface& other = *At(level.m_surfaces, g);
            for (std::size_t q = 0; q < other.m_vertices.size(); ++q) {
                const CVector3 p = Position(level, other, q);
                CVector3 towards;
                // A corner p of the other surface counts when the direction from a to p has a dot
                // product with this normal below -0.03, so p lies on the side the normal points
                // away from. p equal to a, or a zero or non-finite direction, is skipped.
                if (p == a || !Normalised(p - a, towards) ||
                    !(Dot(towards, normal) < kConcaveSurfaces))
                    continue;
                Report(text, true,
                       FormatC("In Sector %d, Surface %d is concave to Surface %d\n", s, f, g), s,
                       f, -1, -1);
                concaveToSurface = true;
                break;
            }
        }

        // An edge that does not lie along an edge of another usable surface of the sector is
        // reported, non-fatally, at its first corner.
        bool connected = false;
        for (const std::int32_t g : sector.m_surfaces)
            if (g != f && usable(g) && EdgeOnLineOf(level, *At(level.m_surfaces, g), a, b)) {
                connected = true;
                break;
            }
        if (!connected)
            Report(
                text, false,
                FormatC("In Sector %d, Surface %d at Vertex %d is not connected\n", s, f, corner),
                s, f, corner, -1);
    }
}

void CLevelChecker::CheckSurfaceFlat(const CQzlSections& level, int s, int f, std::string& text)
{
    const CSurfaceBend bend = SurfaceBend(level, *At(level.m_surfaces, f));
    // bend.corner and bend.distance come from SurfaceBend; only a distance above kFlatness is
    // reported, non-fatally.
    if (bend.distance > kFlatness)
        Report(text, false,
               FormatC("In Sector %d, Surface %d is not flat at Vertex %d\n", s, f, bend.corner), s,
               f, bend.corner, -1);
}

void CLevelChecker::CheckSharedEdges(const CQzlSections& level, int s, std::string& text)
{
    // Every edge of the sector's usable surfaces in the sector's order: its two points, the lower
    // first, and whether it runs from the lower to the higher.
    struct CEdge {
        // Low end then high end, so two uses of one edge compare equal whichever way they run.
        std::tuple<float, float, float, float, float, float> ends;
        // Whether the surface walks the edge from the low end to the high end.
        bool upwards;
        // Surface and corner where this use starts; a finding is named by them.
        int surface;
        int corner;
    };
    std::vector<CEdge> edges;
    for (const std::int32_t f : At(level.m_sectors, s)->m_surfaces) {
        if (!InRange(m_cornersExist, f) || At(m_cornersExist, f) == 0)
            continue;
        const CQzlSurface& surface = *At(level.m_surfaces, f);
        const std::size_t n = surface.m_vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const CVector3 a = Position(level, surface, i);
            const CVector3 b = Position(level, surface, (i + 1) % n);
            // A point that is no number has no place in the order below.
            if (a == b || !IsFinite(a) || !IsFinite(b))
                continue;
            // Lexicographic order on x, y, z picks the low end. For example a = (1, 0, 0) and b =
            // (0, 5, 0) give low b, high a and upwards false.
            const bool upwards = std::tuple(a.x, a.y, a.z) < std::tuple(b.x, b.y, b.z);
            const CVector3& low = upwards ? a : b;
            const CVector3& high = upwards ? b : a;
            edges.push_back(
                {{low.x, low.y, low.z, high.x, high.y, high.z}, upwards, f, static_cast<int>(i)});
        }
    }
    // The uses of one edge lie together, in the sector's order.
    std::vector<std::size_t> order(edges.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The index as tie-break keeps equal edges in collection order, so the first of each group is
    // the edge's first use in the sector's order.
    std::ranges::sort(order, [&](std::size_t x, std::size_t y) {
        return std::tie(edges[x].ends, x) < std::tie(edges[y].ends, y);
    });
    for (std::size_t begin = 0; begin < order.size();) {
        const CEdge& first = edges[order[begin]];
        std::size_t end = begin + 1;
        int thisWay = 1;
        // thisWay counts the uses running the same way as the first, the first included.
        for (; end < order.size() && edges[order[end]].ends == first.ends; ++end)
            thisWay += edges[order[end]].upwards == first.upwards ? 1 : 0;
        const int uses = static_cast<int>(end - begin);
        // An edge passes when it is used once, or twice in opposite directions. Uses 2 with
        // thisWay 1 passes; uses 2 with thisWay 2 is reported; uses 3 with thisWay 1 leaves 2 the
        // other way and is reported. The finding names the first use.
        if (uses > 2 || thisWay > 1 || uses - thisWay > 1)
            Report(text, false,
                   FormatC("In Sector %d, Surface %d at Vertex %d has an edge used %d times, %d of "
                           "them this way\n",
                           s, first.surface, first.corner, uses, thisWay),
                   s, first.surface, first.corner, -1);
        begin = end;
    }
}

// Findings on each adjoin are filed under the sector and surface it leads to.
void CLevelChecker::CheckAdjoins(const CQzlSections& level, std::string& text, CEngineHost* host)
{
    Title(host, "Checking Adjoin Geometry...");
    for (std::size_t i = 0; i < level.m_adjoins.size(); ++i) {
        const int a = static_cast<int>(i);
        const CQzlAdjoin* adjoin = level.m_adjoins[i].get();
        const int sector = adjoin != nullptr ? adjoin->m_otherSector : -1;
        const int surface = adjoin != nullptr ? adjoin->m_otherSurface : -1;
        const std::span<const std::int32_t> owners = Owners(a);
        // Each owner after the first is reported against the first, so three owners give two
        // lines.
        for (std::size_t k = 1; k < owners.size(); ++k)
            Report(
                text, true,
                FormatC("Surface %d and Surface %d uses same adjoin %d\n", owners[0], owners[k], a),
                sector, surface, -1, -1);
        const int mirror = adjoin != nullptr ? adjoin->m_mirror : -1;
        const CQzlAdjoin* back = Record(level.m_adjoins, mirror);
        // A mirror index out of range, or a mirror pointing elsewhere, is fatal; an adjoin that
        // mirrors itself passes here and is caught in CheckSector.
        if (back == nullptr || back->m_mirror != a)
            Report(text, true, FormatC("Adjoin %d does not mirror Adjoin %d\n", a, mirror), sector,
                   surface, -1, -1);
        Step(host);
    }
}

void CLevelChecker::CheckAdjoinOutlines(const CQzlSections& level, std::string& text)
{
    // lister maps each surface to the first sector that lists it, or -1 when none does; such a
    // surface is reported under sector -1.
    std::vector<int> lister(level.m_surfaces.size(), -1);
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        if (level.m_sectors[s] != nullptr)
            for (const std::int32_t f : level.m_sectors[s]->m_surfaces)
                if (InRange(lister, f) && At(lister, f) < 0)
                    At(lister, f) = static_cast<int>(s);
    // A surface whose corners are not all there, or not all finite numbers, is reported as such.
    const auto comparable = [&](int f) {
        return InRange(m_cornersExist, f) && At(m_cornersExist, f) != 0 &&
               std::ranges::all_of(At(level.m_surfaces, f)->m_vertices, [&](const CQzlVertex& c) {
                   return IsFinite(WorldPosition(level, c.m_worldVertex));
               });
    };
    for (std::size_t i = 0; i < level.m_adjoins.size(); ++i) {
        // Each pair once, from its lower adjoin, when each adjoin has its one surface and the
        // two mirror each other (else the adjoin findings name it).
        const int a = static_cast<int>(i);
        const CQzlAdjoin* adjoin = level.m_adjoins[i].get();
        const int mirror = adjoin != nullptr ? adjoin->m_mirror : -1;
        const CQzlAdjoin* back = Record(level.m_adjoins, mirror);
        // mirror <= a skips the second visit of each pair and any adjoin that mirrors itself.
        if (back == nullptr || back->m_mirror != a || mirror <= a)
            continue;
        const std::span<const std::int32_t> owners = Owners(a);
        const std::span<const std::int32_t> twins = Owners(mirror);
        if (owners.size() != 1 || twins.size() != 1)
            continue;
        const int f = owners[0];
        const int t = twins[0];
        if (!comparable(f) || !comparable(t))
            continue;
        // HaveReversedOutlines judges the match within kLinkTolerance; only a mismatch is
        // reported, and only non-fatally.
        if (HaveReversedOutlines(level, f, t, kLinkTolerance))
            continue;
        const int s = At(lister, f);
        Report(text, false,
               FormatC("In Sector %d, Surface %d is adjoined to Surface %d, which does not have "
                       "the same corners\n",
                       s, f, t),
               s, f, -1, -1);
    }
}

void CLevelChecker::CheckThings(const CQzlSections& level, std::string& text, CEngineHost* host)
{
    Title(host, "Checking 3DO Geometry...");
    for (std::size_t i = 0; i < level.m_things.size(); ++i) {
        const int t = static_cast<int>(i);
        const CQzlThing* thing = level.m_things[i].get();
        if (thing == nullptr) {
            Report(text, false, FormatC("Object %d does not exist\n", t), -1, -1, -1, -1);
            Step(host);
            continue;
        }
        // A thing on the face two sectors share (standing on a floor above another room, or in a
        // portal) lies in both: the sector it names is as right as the first one that holds it.
        int inside =
            InSoundSector(level, thing->m_sector, thing->m_position, 0.0f) ? thing->m_sector : -1;
        // The named sector is tried first. Only when it fails are the grid candidates tried, in
        // their order, and the first one holding the position is taken. A point counts only inside
        // a sound sector, with no tolerance. The result picks one finding: a named index outside
        // the sector list other than -1 is fatal; otherwise a thing found in a sector other than
        // the named one, -1 included, or found in none, is reported non-fatally.
        m_grid->Candidates(thing->m_position, m_candidates);
        for (std::size_t k = 0; k < m_candidates.size() && inside < 0; ++k)
            if (InSoundSector(level, m_candidates[k], thing->m_position, 0.0f))
                inside = m_candidates[k];
        // -1 names no sector: the thing is placed by where it lies, as any other.
        if (thing->m_sector != -1 && !InRange(level.m_sectors, thing->m_sector))
            ReportIllegalThingSector(t, thing->m_sector, inside, text);
        else if (inside >= 0 && thing->m_sector != inside)
            Report(text, false,
                   FormatC("Object %d resides in sector %d, but has Sector #%d as parameter\n", t,
                           inside, thing->m_sector),
                   inside, -1, -1, t);
        else if (inside < 0)
            Report(text, false,
                   FormatC("Object %d resides in no sector, but has Sector #%d as parameter\n", t,
                           thing->m_sector),
                   -1, -1, -1, t);
        Step(host);
    }
}

void CLevelChecker::CheckNonFiniteValues(const CQzlSections& level, std::string& text)
{
    // Builds no lookup tables when no field is non-finite.
    const std::vector<CNonFiniteField> fields = ListNonFiniteFields(level);
    if (fields.empty())
        return;
    // The sector listing each surface, and the first corner (sector by sector) on each world
    // vertex: a world vertex's coordinates are named at that corner.
    std::vector<int> lister(level.m_surfaces.size(), -1);
    struct CFirstCorner {
        int sector = -1;
        int surface = -1;
        int corner = -1;
    };
    // firstCorner holds, for each world vertex, the first sector, surface and corner in sector
    // order that use it; a vertex that no corner uses keeps sector -1.
    std::vector<CFirstCorner> firstCorner(level.m_worldVertices.size());
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        if (level.m_sectors[s] == nullptr)
            continue;
        for (const std::int32_t f : level.m_sectors[s]->m_surfaces) {
            const CQzlSurface* surface = Record(level.m_surfaces, f);
            if (surface == nullptr)
                continue;
            if (At(lister, f) < 0)
                At(lister, f) = static_cast<int>(s);
            for (std::size_t i = 0; i < surface->m_vertices.size(); ++i) {
                const std::int32_t w = surface->m_vertices[i].m_worldVertex;
                if (InRange(firstCorner, w) && At(firstCorner, w).sector < 0)
                    At(firstCorner, w) = {static_cast<int>(s), f, static_cast<int>(i)};
            }
        }
    }
    // Each field gives one fatal line, with whatever indices can place the record in the view.
    for (const CNonFiniteField& field : fields) {
        const int index = static_cast<int>(field.m_index);
        const int corner = static_cast<int>(field.m_corner);
        const std::string what = std::string(field.m_field);
        const char* name = what.c_str();
        switch (field.m_record) {
        case EStoredRecord::Header:
            Report(text, true,
                   FormatC("The level header has %s that is not a finite number\n", name), -1, -1,
                   -1, -1);
            break;
        case EStoredRecord::Material:
            Report(text, true,
                   FormatC("Material %s has %s that is not a finite number\n",
                           At(level.m_materials, index)->m_name.c_str(), name),
                   -1, -1, -1, -1);
            break;
        case EStoredRecord::Adjoin: {
            const CQzlAdjoin& adjoin = *At(level.m_adjoins, index);
            Report(text, true,
                   FormatC("Adjoin %d has %s that is not a finite number\n", index, name),
                   adjoin.m_otherSector, adjoin.m_otherSurface, -1, -1);
            break;
        }
        case EStoredRecord::Sector:
            Report(text, true,
                   FormatC("Sector %d has %s that is not a finite number\n", index, name), index,
                   -1, -1, -1);
            break;
        case EStoredRecord::Surface: {
            const int s = At(lister, index);
            Report(text, true,
                   s >= 0 ? FormatC("In Sector %d, Surface %d has %s that is not a finite number\n",
                                    s, index, name)
                          : FormatC("Surface %d has %s that is not a finite number\n", index, name),
                   s, index, -1, -1);
            break;
        }
        case EStoredRecord::Corner: {
            // For a corner, index is the surface and corner is the position within it; without a
            // listing sector only the text names them, and the stored indices stay -1.
            const int s = At(lister, index);
            Report(text, true,
                   s >= 0 ? FormatC("In Sector %d, Surface %d, Vertex %d has %s that is not a "
                                    "finite number\n",
                                    s, index, corner, name)
                          : FormatC("In Surface %d, Vertex %d has %s that is not a finite "
                                    "number\n",
                                    index, corner, name),
                   s, s >= 0 ? index : -1, s >= 0 ? corner : -1, -1);
            break;
        }
        case EStoredRecord::Thing:
            Report(text, true,
                   FormatC("Object %d has %s that is not a finite number\n", index, name), -1, -1,
                   -1, index);
            break;
        case EStoredRecord::WorldVertex: {
            const CFirstCorner& first = At(firstCorner, index);
            // A coordinate of a world vertex in use is reported at its first corner; any other
            // field, or an unused vertex, is reported by the world vertex index alone.
            if (first.sector >= 0 && field.m_field == "a coordinate")
                Report(text, true,
                       FormatC("In Sector %d, Surface %d, Vertex %d has %s that is not a finite "
                               "number\n",
                               first.sector, first.surface, first.corner, name),
                       first.sector, first.surface, first.corner, -1);
            else
                Report(text, true,
                       FormatC("World Vertex %d has %s that is not a finite number\n", index, name),
                       -1, -1, -1, -1);
            break;
        }
        case EStoredRecord::TextureVertex:
            Report(text, true,
                   FormatC("Texture Vertex %d has %s that is not a finite number\n", index, name),
                   -1, -1, -1, -1);
            break;
        }
    }
}

void CLevelChecker::ReportIllegalThingSector(int thing, int sector, int inside, std::string& text)
{
    // The finding is filed under the sector the thing was actually found in, or -1, since the
    // named sector does not exist.
    Report(text, true,
           FormatC("In Object %d, an illegal Sector (number %d) is specified\n", thing, sector),
           inside, -1, -1, thing);
}

void CLevelChecker::CheckMaterials(std::span<const std::unique_ptr<C3doModel>> models,
                                   std::string& text, CEngineHost* host)
{
    Title(host, "Checking 3DO Materials...");
    // names keeps each missing material once, in order of first appearance across the models;
    // empty model slots still advance the progress.
    std::vector<std::string> names;
    for (const auto& model : models) {
        if (model)
            for (const std::string& name : model->m_missingMaterials)
                if (std::ranges::find(names, name) == names.end())
                    names.push_back(name);
        Step(host);
    }
    for (const std::string& name : names)
        Report(text, false,
               FormatC("Material %s is used in 3DO objects, but does not exist\n", name.c_str()),
               -1, -1, -1, -1);
}

void CLevelChecker::CheckAllCogs(CQzlSections& level, const CGameResources& game, std::string& text,
                                 CEngineHost* host, bool fix)
{
    // With fix set, the same level is passed as the level to edit, so surplus cog values are
    // trimmed in place. The finding lists are not cleared here, so earlier findings stay.
    CheckCogs(level, fix ? &level : nullptr, game, text, host);
}

void CLevelChecker::CheckCogs(const CQzlSections& level, CQzlSections* fixLevel,
                              const CGameResources& game, std::string& text, CEngineHost* host)
{
    // A level without cogs adds no text and no progress steps.
    if (level.m_cogs.empty())
        return;
    if (game.m_archive == nullptr) {
        // Saying nothing here would read as a level whose cogs are fine.
        Report(text, false,
               "Cog parameters are not checked, since the game archive cannot be opened\n", -1, -1,
               -1, -1);
        return;
    }
    std::vector<std::uint8_t> script;
    // A cog whose script FindCogScript does not find is skipped without a finding.
    for (std::size_t c = 0; c < level.m_cogs.size(); ++c) {
        const CQzlCog* cog = level.m_cogs[c].get();
        if (cog != nullptr &&
            FindCogScript(level, game, cog->m_script, CogScriptOrder::gameArchiveFirst, script)) {
            const std::string name = ToLowerAscii(cog->m_script);
            // Fixing edits the values of the cog at the same index c in fixLevel, so fixLevel must
            // list the same cogs as level; checking alone works on a copy and never writes to the
            // level.
            if (fixLevel != nullptr) {
                CheckCogParameters(level, script, fixLevel->m_cogs[c]->m_values, name, text, true);
            } else {
                std::vector<std::string> values = cog->m_values;
                CheckCogParameters(level, script, values, name, text, false);
            }
        }
        Step(host);
    }
}

void CLevelChecker::CheckCogParameters(const CQzlSections& level,
                                       std::span<const std::uint8_t> script,
                                       std::vector<std::string>& values, std::string_view name,
                                       std::string& text, bool fix)
{
    const std::string quoted(name);
    std::size_t plain = 0;
    std::size_t defaulted = 0;
    // Non-local symbols of the script's symbol section map in order onto values: the p-th such
    // symbol checks values[p].
    for (const CCogSymbol& symbol : ReadCogSymbolSection(script)) {
        if (symbol.m_local)
            continue;
        const std::size_t p = plain + defaulted;
        if (p < values.size()) {
            const int v = AtoiC(values[p].c_str());
            // Types 0, 1 and 2 are checked as surface, sector and thing indices, legal from -1 to
            // count - 1; the comparison runs in long long so v stays signed against the count.
            // Other types are not checked.
            const auto legal = [v](std::size_t count) {
                return v >= -1 && static_cast<long long>(v) < static_cast<long long>(count);
            };
            if (symbol.m_typeIndex == 0 && !legal(level.m_surfaces.size()))
                Report(text, false,
                       FormatC("Cog %s specifies illegal surface %d\n", quoted.c_str(), v), -1, -1,
                       -1, -1);
            else if (symbol.m_typeIndex == 1 && !legal(level.m_sectors.size()))
                Report(text, false,
                       FormatC("Cog %s specifies illegal sector %d\n", quoted.c_str(), v), -1, -1,
                       -1, -1);
            else if (symbol.m_typeIndex == 2 && !legal(level.m_things.size()))
                Report(text, false,
                       FormatC("Cog %s specifies illegal 3DO object %d\n", quoted.c_str(), v), -1,
                       -1, -1, -1);
        }
        // A symbol whose name text holds '=' has a default and may be left out; every other symbol
        // must be given.
        if (symbol.m_nameText.find('=') != std::string::npos)
            ++defaulted;
        else
            ++plain;
    }
    // Two plain symbols and one defaulted symbol accept 2 or 3 values: 1 value is too few, and 4
    // is too many and is cut back to 3 when fixing.
    if (values.size() < plain) {
        Report(text, false, FormatC("Cog %s contains too few parameters\n", quoted.c_str()), -1, -1,
               -1, -1);
    } else if (plain + defaulted < values.size()) {
        Report(text, false, FormatC("Cog %s contains too many parameters\n", quoted.c_str()), -1,
               -1, -1, -1);
        if (fix)
            values.resize(plain + defaulted);
    }
}
