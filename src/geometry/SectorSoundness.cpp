/*
 * Checks whether sectors are closed convex solids. A sector's surfaces become polygons over shared
 * points, with corners closer than kSolidSamePoint merged. Each polygon must be flat, have a
 * usable normal and keep every point of the sector on its inner side. Its edges, cut wherever
 * another point lies on them, must each be walked once in each direction. RecordIsSound and
 * SectorIsSound read the polygons from the surface and world-vertex records, and
 * JoinsAreOnePolygon checks that the two sides of each adjoin trace one outline. CSoundnessCheck
 * notes before an edit which of a sector and its neighbours are unsound, so that Holds can refuse
 * an edit that makes a sound one unsound.
 */
#include "geometry/SectorSoundness.h"

#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>

namespace {

// Doubles, so every test below runs in double precision on the level's float positions.
struct CPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

CPoint operator-(const CPoint& a, const CPoint& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(const CPoint& a, const CPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Length(const CPoint& a)
{
    return std::sqrt(Dot(a, a));
}

// One sector's corners, each point once: world vertex index -> point index.
class CSectorPoints {
public:
    // Linear search that returns the first stored point within kSolidSamePoint, so the result
    // depends on insertion order: with tolerance d, points at 0, 0.6d and 1.2d give indices 0, 0
    // and 1, because 1.2d is compared only with the stored point at 0.
    int Add(const CPoint& p)
    {
        for (std::size_t i = 0; i < m_points.size(); ++i)
            if (Length(m_points[i] - p) < kSolidSamePoint)
                return static_cast<int>(i);
        m_points.push_back(p);
        return static_cast<int>(m_points.size()) - 1;
    }
    const std::vector<CPoint>& Points() const { return m_points; }

private:
    std::vector<CPoint> m_points;
};

// The positions of surface's corners; none when an index is out of range.
bool CornersOf(const CQzlSections& level, std::int32_t surface, std::vector<CPoint>& corners)
{
    // On false, corners may still hold the previous list or a partial one, so a caller must not
    // read it then.
    if (!InRange(level.m_surfaces, surface))
        return false;
    corners.clear();
    for (const CQzlVertex& corner : At(level.m_surfaces, surface)->m_vertices) {
        if (!InRange(level.m_worldVertices, corner.m_worldVertex))
            return false;
        const CWorldVertex& v = At(level.m_worldVertices, corner.m_worldVertex);
        corners.push_back({v.x, v.y, v.z});
    }
    return true;
}

// The distance from p to the segment from a to b.
double SegmentDistance(const CPoint& p, const CPoint& a, const CPoint& b)
{
    const CPoint ab = b - a;
    const double length2 = Dot(ab, ab);
    // t is clamped, so the nearest point lies on the segment rather than on its line; a
    // zero-length segment measures the distance to a.
    const double t = length2 > 0.0 ? std::clamp(Dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    return Length(p - CPoint{a.x + ab.x * t, a.y + ab.y * t, a.z + ab.z * t});
}

// Whether p lies within kSolidSamePoint of an edge of the outline.
bool OnOutline(const CPoint& p, const std::vector<CPoint>& outline)
{
    const std::size_t n = outline.size();
    // The wrap (i + 1) % n closes the outline from the last corner back to the first; an empty
    // outline gives false.
    for (std::size_t i = 0; i < n; ++i)
        if (SegmentDistance(p, outline[i], outline[(i + 1) % n]) < kSolidSamePoint)
            return true;
    return false;
}

bool RecordIsSound(const CQzlSections& level, const CQzlSector& sector)
{
    // Corners are kept per surface in list order, so each face keeps its winding; any out-of-range
    // index makes the sector unsound.
    std::vector<std::vector<CVector3>> faces;
    for (const std::int32_t f : sector.m_surfaces) {
        if (!InRange(level.m_surfaces, f))
            return false;
        std::vector<CVector3>& face = faces.emplace_back();
        for (const CQzlVertex& corner : At(level.m_surfaces, f)->m_vertices) {
            if (!InRange(level.m_worldVertices, corner.m_worldVertex))
                return false;
            const CWorldVertex& v = At(level.m_worldVertices, corner.m_worldVertex);
            face.push_back({v.x, v.y, v.z});
        }
    }
    return FacesMakeASoundSector(faces);
}

}  // namespace

bool FacesMakeASoundSector(const std::vector<std::vector<CVector3>>& corners)
{
    // A sector with no surfaces is not sound.
    if (corners.empty())
        return false;
    CSectorPoints points;
    std::vector<std::vector<int>> faces;
    for (const std::vector<CVector3>& corner : corners) {
        std::vector<int> face;
        // Corners become shared point indices, so faces meeting at a corner name the same point,
        // which the edge pairing below depends on.
        for (const CVector3& v : corner)
            face.push_back(points.Add({v.x, v.y, v.z}));
        // Counted before merging: a face whose neighbouring corners merge passes here and is
        // refused by the a == b test below.
        if (face.size() < 3)
            return false;
        faces.push_back(std::move(face));
    }
    const std::vector<CPoint>& p = points.Points();

    for (const std::vector<int>& face : faces) {
        // Newell's normal of the winding, which points into the sector, and the middle of the
        // corners.
        CPoint normal;
        CPoint middle;
        for (std::size_t i = 0; i < face.size(); ++i) {
            const CPoint& a = p[static_cast<std::size_t>(face[i])];
            const CPoint& b = p[static_cast<std::size_t>(face[(i + 1) % face.size()])];
            normal = {normal.x + (b.y - a.y) * (a.z + b.z), normal.y + (b.z - a.z) * (a.x + b.x),
                      normal.z + (b.x - a.x) * (a.y + b.y)};
            middle = {middle.x + a.x, middle.y + a.y, middle.z + a.z};
        }
        const double length = Length(normal);
        // The negated test also refuses a NaN length; collinear or nearly collinear corners give a
        // normal too short to trust.
        if (!(length >= kSolidNoNormal))
            return false;
        normal = {normal.x / length, normal.y / length, normal.z / length};
        const auto n = static_cast<double>(face.size());
        middle = {middle.x / n, middle.y / n, middle.z / n};
        // Each corner must lie within kFlatness of the face's plane through the middle, and every
        // point of the sector must lie no more than kSolidOnPlane on the outer side, which makes
        // the sector convex.
        for (const int c : face)
            if (!(std::fabs(Dot(normal, p[static_cast<std::size_t>(c)] - middle)) <= kFlatness))
                return false;
        // Every corner of the sector on the inner side of the face, or on it.
        for (const CPoint& q : p)
            if (Dot(normal, q - middle) < -kSolidOnPlane)
                return false;
    }

    // Every edge, cut at the sector's points on it, once each way.
    std::map<std::pair<int, int>, int> uses;
    // Directed sub-edges are counted, with edges cut at T-junctions: if one face has edge 0→2 with
    // point 1 on it, it counts 0→1 and 1→2, matching the neighbouring faces' 1→0 and 2→1.
    for (const std::vector<int>& face : faces) {
        for (std::size_t i = 0; i < face.size(); ++i) {
            const int a = face[i];
            const int b = face[(i + 1) % face.size()];
            // Two consecutive corners merged into one point leave a zero-length edge.
            if (a == b)
                return false;
            const CPoint& pa = p[static_cast<std::size_t>(a)];
            const CPoint ab = p[static_cast<std::size_t>(b)] - pa;
            const double length2 = Dot(ab, ab);
            std::vector<std::pair<double, int>> cuts;
            for (std::size_t c = 0; c < p.size(); ++c) {
                if (static_cast<int>(c) == a || static_cast<int>(c) == b)
                    continue;
                const CPoint ac = p[c] - pa;
                const double t = Dot(ac, ab) / length2;
                const CPoint off{ac.x - ab.x * t, ac.y - ab.y * t, ac.z - ab.z * t};
                // Only points strictly between a and b, and within kSolidOnPlane of the line
                // through them, cut the edge.
                if (t > 0.0 && t < 1.0 && Length(off) < kSolidOnPlane)
                    cuts.emplace_back(t, static_cast<int>(c));
            }
            // Sorted by position along the edge, so the sub-edges chain from a through each cut to
            // b.
            std::sort(cuts.begin(), cuts.end());
            int from = a;
            for (const auto& cut : cuts) {
                ++uses[{from, cut.second}];
                from = cut.second;
            }
            ++uses[{from, b}];
        }
    }
    // Each directed edge must occur exactly once, and its reverse exactly once. A cube gives 24
    // directed edges, all paired; a box without its lid leaves the 4 rim edges unpaired, and two
    // faces wound the same way repeat an edge.
    for (const auto& [edge, forward] : uses) {
        const auto back = uses.find({edge.second, edge.first});
        if (forward != 1 || back == uses.end() || back->second != 1)
            return false;
    }
    return true;
}

// A null sector record counts as unsound.
bool SectorIsSound(const CQzlSections& level, std::int32_t sector)
{
    return InRange(level.m_sectors, sector) && At(level.m_sectors, sector) &&
           RecordIsSound(level, *At(level.m_sectors, sector));
}

// For each sector's surface with an adjoin, every corner on this side must lie within
// kSolidSamePoint of the other side's outline, and every corner there within that distance of this
// side's outline. Surfaces with a negative adjoin are skipped, and an empty list is true.
bool JoinsAreOnePolygon(const CQzlSections& level, const std::vector<std::int32_t>& sectors)
{
    std::vector<CPoint> near;
    std::vector<CPoint> far;
    for (const std::int32_t s : sectors) {
        if (!InRange(level.m_sectors, s))
            return false;
        for (const std::int32_t f : At(level.m_sectors, s)->m_surfaces) {
            if (!InRange(level.m_surfaces, f))
                return false;
            const std::int32_t a = At(level.m_surfaces, f)->m_adjoin;
            if (a < 0)
                continue;
            // far is filled before near; either failing, or any index out of range, gives false.
            if (!InRange(level.m_adjoins, a) ||
                !CornersOf(level, At(level.m_adjoins, a)->m_otherSurface, far) ||
                !CornersOf(level, f, near))
                return false;
            const auto onFar = [&](const CPoint& p) { return OnOutline(p, far); };
            const auto onNear = [&](const CPoint& p) { return OnOutline(p, near); };
            if (!std::all_of(near.begin(), near.end(), onFar) ||
                !std::all_of(far.begin(), far.end(), onNear))
                return false;
        }
    }
    return true;
}

// Given sectors out of range are dropped; the result holds the rest plus each in-range
// m_otherSector across their surfaces' adjoins, sorted and without duplicates.
std::vector<std::int32_t> SectorsAndNeighbours(const CQzlSections& level,
                                               const std::vector<std::int32_t>& sectors)
{
    std::vector<std::int32_t> all;
    for (const std::int32_t s : sectors) {
        if (!InRange(level.m_sectors, s))
            continue;
        all.push_back(s);
        for (const std::int32_t f : At(level.m_sectors, s)->m_surfaces) {
            if (!InRange(level.m_surfaces, f))
                continue;
            const std::int32_t a = At(level.m_surfaces, f)->m_adjoin;
            if (InRange(level.m_adjoins, a) &&
                InRange(level.m_sectors, At(level.m_adjoins, a)->m_otherSector))
                all.push_back(At(level.m_adjoins, a)->m_otherSector);
        }
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

CSoundnessCheck::CSoundnessCheck(const CQzlSections& level, std::int32_t sector)
{
    for (const std::int32_t s : SectorsAndNeighbours(level, {sector})) {
        const CQzlSector* record = At(level.m_sectors, s).get();
        if (!RecordIsSound(level, *record)) {
            m_unsound.push_back(record);
            // Only the sector itself being unsound clears m_startSound; unsound neighbours are
            // just noted, by record address.
            m_startSound = m_startSound && s != sector;
        }
    }
}

bool CSoundnessCheck::Holds(const CQzlSections& level,
                            const std::vector<std::int32_t>& sectors) const
{
    // When the sector was unsound before the edit, nothing is required of the result.
    if (!m_startSound)
        return true;
    return std::all_of(sectors.begin(), sectors.end(), [&](std::int32_t s) {
        if (!InRange(level.m_sectors, s))
            return false;
        const CQzlSector* record = At(level.m_sectors, s).get();
        // Records are matched by address, not index: a sector noted unsound passes as long as its
        // record object is the same; any other record must be sound now, and an out-of-range index
        // fails.
        return std::find(m_unsound.begin(), m_unsound.end(), record) != m_unsound.end() ||
               RecordIsSound(level, *record);
    });
}
