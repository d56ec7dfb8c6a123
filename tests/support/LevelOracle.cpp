/*
 * Checks a level against structural and geometric rules and returns the problems it finds, each
 * tagged with an EOracleRule. COracle::Run runs ValidateLevel first and stops there if any line
 * other than a use-count line comes back, because the later checks subscript the lists with the
 * stored indices. Otherwise it merges world vertices nearer than kSamePoint into points (m_point),
 * and the corner, closure and face checks compare those points rather than raw indices. It then
 * checks surface listing, adjoin ownership and twins, corners, each sector's closure, shared
 * edges, flatness, normals and convexity, things' positions, and finally the level checker's
 * report. Add keeps at most kMaxPerRule problems per rule, and LevelIsSound turns the list into a
 * gtest assertion.
 */
#include "support/LevelOracle.h"

#include "SyntheticGame.h"
#include "engine/3doModel.h"
#include "episode/LevelChecker.h"
#include "geometry/Predicates.h"
#include "level/LevelValidator.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <span>
#include <tuple>
#include <utility>

namespace {

constexpr double kSamePoint = 1e-4;   // corners closer than this are one point
constexpr double kOnPlane = 1e-4;     // convexity and points on edges
constexpr double kThingSlack = 1e-3;  // things may stand this far outside a face
// A cosine: the stored and the computed unit normals may differ by about 2.6 degrees at most.
constexpr double kNormalAgree = 0.999;
// Problems beyond this count for one rule are still counted in m_counts but dropped.
constexpr std::size_t kMaxPerRule = 20;

// Doubles, so the float coordinates of the level are compared and summed at higher precision.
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

std::string Text(const CPoint& p)
{
    char buffer[96];
    // snprintf cuts the text at the buffer's size rather than overrunning it.
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", p.x, p.y, p.z);
    return buffer;
}

// The findings of a level under construction that are no fault of it (see the header).
constexpr std::string_view kExempt[] = {
    "Sector %d is not connected to other sectors",
};

// Whether line is the format with its one %d replaced by a number.
bool MatchesFormat(std::string_view line, std::string_view format)
{
    // Example: the format "Sector %d is not connected to other sectors" against "Sector 3 is not
    // connected to other sectors" splits into head "Sector " and tail " is not connected to other
    // sectors", leaving "3", which is all digits.
    const std::size_t at = format.find("%d");
    if (at == std::string_view::npos)
        return line == format;
    const std::string_view head = format.substr(0, at);
    const std::string_view tail = format.substr(at + 2);
    // The <= test requires at least one character between the head and the tail.
    if (line.size() <= head.size() + tail.size() || !line.starts_with(head) ||
        !line.ends_with(tail))
        return false;
    std::string_view number = line.substr(head.size(), line.size() - head.size() - tail.size());
    // A leading minus is allowed, but a lone "-" leaves an empty number and fails.
    if (number.starts_with('-'))
        number.remove_prefix(1);
    return !number.empty() &&
           std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
}

// The synthetic game, made once for the whole test program.
const CGameResources& CheckerGame()
{
    // A function-local static is built on the first call only and lives until the program ends, so
    // every oracle run shares one game.
    static const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    return game->m_resources;
}

template <class T>
std::size_t Index(T i)
{
    return static_cast<std::size_t>(i);
}

// Holds a reference to the level, which must outlive the oracle; Run moves the problems out, so
// each object is run once.
class COracle {
public:
    // accepted holds whole checker lines to leave out of the report, compared exactly.
    COracle(const CQzlSections& level, std::initializer_list<std::string_view> accepted)
        : m_level(level), m_accepted(accepted)
    {}

    std::vector<COracleProblem> Run()
    {
        // Nothing past this point is safe to read when an index was out of range, so the
        // validator's lines are the whole report then.
        if (!CheckValidator())
            return std::move(m_problems);
        // MergePoints must come first: CheckCorners and CheckSector read m_point.
        MergePoints();
        CheckListing();
        CheckAdjoins();
        CheckCorners();
        for (std::size_t s = 0; s < m_level.m_sectors.size(); ++s)
            CheckSector(s);
        CheckThings();
        CheckWithChecker();
        return std::move(m_problems);
    }

private:
    void Add(EOracleRule rule, std::string text)
    {
        std::size_t& count = m_counts[rule];
        // The count is raised even past the cap.
        if (count++ < kMaxPerRule)
            m_problems.push_back({rule, std::move(text)});
    }

    // The validator's index and mirror checks; its use-count lines go to their own rule. False
    // when an index is out of range: the other rules would read outside the lists.
    bool CheckValidator()
    {
        bool indicesGood = true;
        for (std::string& line :
             ValidateLevel(m_level, {.checkUseCounts = true, .maxProblems = 100})) {
            // Use-count lines are those starting "use counts:" or starting "world vertex " and
            // containing ": use count "; they do not stop the other checks.
            const bool counts =
                line.starts_with("use counts:") || (line.starts_with("world vertex ") &&
                                                    line.find(": use count ") != std::string::npos);
            indicesGood = indicesGood && counts;
            Add(counts ? EOracleRule::UseCounts : EOracleRule::Validator, std::move(line));
        }
        return indicesGood;
    }

    CPoint Position(std::int32_t worldVertex) const
    {
        const CWorldVertex& v = m_level.m_worldVertices[Index(worldVertex)];
        return {v.x, v.y, v.z};
    }

    // m_point[v]: the lowest world vertex at the position of v.
    void MergePoints()
    {
        // Sorts the vertices by x and sweeps a window of kSamePoint in x; each pair closer than
        // kSamePoint takes the lower of their two current representatives. Example: vertex 5 at
        // (0, 0, 0) and vertex 2 at (0.00005, 0, 0) both end up at 2.
        const std::size_t n = m_level.m_worldVertices.size();
        m_point.resize(n);
        std::iota(m_point.begin(), m_point.end(), 0);
        std::vector<std::int32_t> byX(n);
        std::iota(byX.begin(), byX.end(), 0);
        std::sort(byX.begin(), byX.end(),
                  [this](std::int32_t a, std::int32_t b) { return Position(a).x < Position(b).x; });
        for (std::size_t i = 0; i < n; ++i) {
            const CPoint p = Position(byX[i]);
            // Because the list is sorted by x, no later vertex can be near once the x gap reaches
            // kSamePoint.
            for (std::size_t j = i + 1; j < n && Position(byX[j]).x - p.x < kSamePoint; ++j) {
                if (Length(Position(byX[j]) - p) >= kSamePoint)
                    continue;
                // A representative only ever decreases and starts at the vertex itself, so
                // m_point[v] <= v always holds; the chain-following loop below therefore descends
                // and ends.
                const std::int32_t low = std::min(m_point[Index(byX[i])], m_point[Index(byX[j])]);
                m_point[Index(byX[i])] = m_point[Index(byX[j])] = low;
            }
        }
        // Chains of near points settle on their lowest index.
        for (std::size_t v = 0; v < n; ++v)
            while (m_point[v] != m_point[Index(m_point[v])])
                m_point[v] = m_point[Index(m_point[v])];
    }

    void CheckListing()
    {
        // Every surface must appear in exactly one sector's list; a count of 0 or of 2 or more is
        // reported.
        std::vector<int> listed(m_level.m_surfaces.size(), 0);
        for (const auto& sector : m_level.m_sectors)
            for (const std::int32_t f : sector->m_surfaces)
                ++listed[Index(f)];
        for (std::size_t f = 0; f < listed.size(); ++f)
            if (listed[f] != 1)
                Add(EOracleRule::SurfaceListed, "surface " + std::to_string(f) + " is listed " +
                                                    std::to_string(listed[f]) +
                                                    " times by the sectors, not once");
    }

    void CheckAdjoins()
    {
        const std::size_t n = m_level.m_adjoins.size();
        // owners counts the surfaces pointing at each adjoin; owner keeps the last such surface,
        // which is the only one when the count is 1.
        std::vector<int> owners(n, 0);
        std::vector<std::size_t> owner(n, 0);
        for (std::size_t f = 0; f < m_level.m_surfaces.size(); ++f) {
            const std::int32_t adjoin = m_level.m_surfaces[f]->m_adjoin;
            if (adjoin >= 0) {
                ++owners[Index(adjoin)];
                owner[Index(adjoin)] = f;
            }
        }
        for (std::size_t a = 0; a < n; ++a) {
            const std::string where = "adjoin " + std::to_string(a);
            if (owners[a] != 1)
                Add(EOracleRule::AdjoinOwned,
                    where + " is owned by " + std::to_string(owners[a]) + " surfaces, not one");
            const std::int32_t mirror = m_level.m_adjoins[a]->m_mirror;
            // A negative mirror or one pointing back at the same adjoin names no partner.
            if (mirror < 0 || Index(mirror) == a)
                Add(EOracleRule::AdjoinOwned,
                    where + " has mirror " + std::to_string(mirror) + ": no other adjoin");
            else if (Index(mirror) > a && owners[a] == 1 && owners[Index(mirror)] == 1)
                CheckTwins(owner[a], owner[Index(mirror)]);
        }
    }

    // Whether p lies within kOnPlane of the outline of surface.
    bool OnOutline(const CPoint& p, const CQzlSurface& surface) const
    {
        const auto& corners = surface.m_vertices;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const CPoint a = Position(corners[i].m_worldVertex);
            const CPoint ab = Position(corners[(i + 1) % corners.size()].m_worldVertex) - a;
            const CPoint ap = p - a;
            const double length2 = Dot(ab, ab);
            // t is clamped to the segment so the distance is to the nearest point of the edge,
            // ends included; a zero-length edge measures to its corner. Example: edge (0, 0, 0) -
            // (1, 0, 0) and p = (0.5, 0.00005, 0) gives t = 0.5 and a distance of 0.00005, under
            // kOnPlane.
            const double t = length2 > 0.0 ? std::clamp(Dot(ap, ab) / length2, 0.0, 1.0) : 0.0;
            if (Length({ap.x - ab.x * t, ap.y - ab.y * t, ap.z - ab.z * t}) < kOnPlane)
                return true;
        }
        return false;
    }

    // The two surfaces of an adjoin pair are one polygon seen from its two sides: every corner of
    // either lies on the other's outline.
    void CheckTwins(std::size_t f, std::size_t g)
    {
        const CQzlSurface& a = *m_level.m_surfaces[f];
        const CQzlSurface& b = *m_level.m_surfaces[g];
        // Runs the test both ways, each surface's corners against the other's outline.
        for (const auto& [from, to, other] : {std::tuple{&a, &b, g}, std::tuple{&b, &a, f}}) {
            for (std::size_t i = 0; i < from->m_vertices.size(); ++i) {
                const CPoint p = Position(from->m_vertices[i].m_worldVertex);
                if (!OnOutline(p, *to)) {
                    Add(EOracleRule::Twin, "surfaces " + std::to_string(f) + " and " +
                                               std::to_string(g) + " are joined, but the corner " +
                                               Text(p) + " lies off the outline of surface " +
                                               std::to_string(other));
                    // At most one Twin problem per pair: the first corner off the outline.
                    return;
                }
            }
        }
    }

    void CheckCorners()
    {
        for (std::size_t f = 0; f < m_level.m_surfaces.size(); ++f) {
            const auto& corners = m_level.m_surfaces[f]->m_vertices;
            const std::string where = "surface " + std::to_string(f);
            if (corners.size() < 3)
                Add(EOracleRule::Corners, where + " has " + std::to_string(corners.size()) +
                                              " corners, not three or more");
            for (std::size_t i = 0; i < corners.size(); ++i) {
                // Merged points are compared, so two corners nearer than kSamePoint count as one
                // point.
                const std::int32_t a = m_point[Index(corners[i].m_worldVertex)];
                const std::int32_t b =
                    m_point[Index(corners[(i + 1) % corners.size()].m_worldVertex)];
                // A one-corner surface would compare its corner with itself; it is already
                // reported above as having too few corners.
                if (a == b && corners.size() > 1)
                    Add(EOracleRule::Corners, where + ": corners " + std::to_string(i) + " and " +
                                                  std::to_string((i + 1) % corners.size()) +
                                                  " are one point");
            }
        }
    }

    // The unit normal of the surface's winding (Newell) and the mean of its corners; false for a
    // surface without area.
    bool Plane(const CQzlSurface& surface, CPoint& normal, CPoint& middle) const
    {
        const auto& corners = surface.m_vertices;
        CPoint sum;
        normal = {};
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const CPoint p = Position(corners[i].m_worldVertex);
            const CPoint q = Position(corners[(i + 1) % corners.size()].m_worldVertex);
            // Newell's sums. Example: the square (0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1) gives
            // x and z sums of 0 and a y sum of 2 (from the edge (1, 0, 0) - (1, 0, 1)), so the
            // normal is (0, 1, 0).
            normal.x += (q.y - p.y) * (p.z + q.z);
            normal.y += (q.z - p.z) * (p.x + q.x);
            normal.z += (q.x - p.x) * (p.y + q.y);
            sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
        }
        const double length = Length(normal);
        // On false, middle is left unset and normal holds the raw, unnormalised sums.
        if (corners.empty() || length < 1e-12)
            return false;
        normal = {normal.x / length, normal.y / length, normal.z / length};
        const double n = static_cast<double>(corners.size());
        middle = {sum.x / n, sum.y / n, sum.z / n};
        return true;
    }

    void CheckSector(std::size_t s)
    {
        const CQzlSector& sector = *m_level.m_sectors[s];
        const std::string where = "sector " + std::to_string(s);
        // Returning here also keeps the centre below from dividing by a count of zero.
        if (sector.m_surfaces.empty()) {
            Add(EOracleRule::Closed, where + " has no surfaces");
            return;
        }
        // The sector's corners, one per point.
        std::vector<std::int32_t> points;
        for (const std::int32_t f : sector.m_surfaces)
            for (const CQzlVertex& corner : m_level.m_surfaces[Index(f)]->m_vertices)
                points.push_back(m_point[Index(corner.m_worldVertex)]);
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        CPoint centre;
        for (const std::int32_t v : points) {
            const CPoint p = Position(v);
            centre = {centre.x + p.x, centre.y + p.y, centre.z + p.z};
        }
        const double count = static_cast<double>(points.size());
        // The mean of the distinct merged points, used by CheckFace as the inside point that every
        // face normal must point towards.
        centre = {centre.x / count, centre.y / count, centre.z / count};

        CheckClosed(sector, points, where);
        CheckSharedEdges(sector, where);
        for (const std::int32_t f : sector.m_surfaces)
            CheckFace(f, points, centre, where);
    }

    // Every edge, cut at the sector's points on it, once each way.
    void CheckClosed(const CQzlSector& sector, const std::vector<std::int32_t>& points,
                     const std::string& where)
    {
        // Each edge between two merged points is cut at every other sector point lying strictly
        // inside it within kOnPlane, and each piece is counted. Example: a face edge (0, 0, 0) -
        // (2, 0, 0) with a neighbour's corner at (1, 0, 0) counts (0, 0, 0) - (1, 0, 0) and (1, 0,
        // 0) - (2, 0, 0), matching the neighbour's two shorter edges.
        std::map<std::pair<std::int32_t, std::int32_t>, int> uses;
        for (const std::int32_t f : sector.m_surfaces) {
            const auto& corners = m_level.m_surfaces[Index(f)]->m_vertices;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const std::int32_t a = m_point[Index(corners[i].m_worldVertex)];
                const std::int32_t b =
                    m_point[Index(corners[(i + 1) % corners.size()].m_worldVertex)];
                if (a == b)
                    continue;
                const CPoint pa = Position(a);
                const CPoint ab = Position(b) - pa;
                const double length2 = Dot(ab, ab);
                std::vector<std::pair<double, std::int32_t>> cuts;
                for (const std::int32_t c : points) {
                    if (c == a || c == b)
                        continue;
                    const CPoint ac = Position(c) - pa;
                    const double t = Dot(ac, ab) / length2;
                    const CPoint off{ac.x - ab.x * t, ac.y - ab.y * t, ac.z - ab.z * t};
                    if (t > 0.0 && t < 1.0 && Length(off) < kOnPlane)
                        cuts.emplace_back(t, c);
                }
                // Sorting by t orders the cuts from a towards b.
                std::sort(cuts.begin(), cuts.end());
                std::int32_t from = a;
                for (const auto& cut : cuts) {
                    ++uses[{from, cut.second}];
                    from = cut.second;
                }
                ++uses[{from, b}];
            }
        }
        for (const auto& [edge, forward] : uses) {
            const auto back = uses.find({edge.second, edge.first});
            const int backward = back == uses.end() ? 0 : back->second;
            // Each pair once, from its lower end.
            if ((forward != 1 || backward != 1) && (edge.first < edge.second || backward == 0))
                Add(EOracleRule::Closed,
                    where + " is not closed: the edge " + Text(Position(edge.first)) + " - " +
                        Text(Position(edge.second)) + " is used " + std::to_string(forward) +
                        " times this way and " + std::to_string(backward) + " times back");
        }
    }

    // Every edge of the sector between two exactly stored points: once each way at the most. A
    // short edge the point merging above would hide counts too.
    void CheckSharedEdges(const CQzlSector& sector, const std::string& where)
    {
        using CKey = std::tuple<float, float, float>;
        // Keys are the exact stored floats, with no merging, so edges that MergePoints would fold
        // together still count apart here.
        const auto key = [this](std::int32_t v) {
            const CWorldVertex& w = m_level.m_worldVertices[Index(v)];
            return CKey{w.x, w.y, w.z};
        };
        std::map<std::pair<CKey, CKey>, int> uses;
        for (const std::int32_t f : sector.m_surfaces) {
            const auto& corners = m_level.m_surfaces[Index(f)]->m_vertices;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const CKey a = key(corners[i].m_worldVertex);
                const CKey b = key(corners[(i + 1) % corners.size()].m_worldVertex);
                if (a != b)
                    ++uses[{a, b}];
            }
        }
        for (const auto& [edge, forward] : uses) {
            const auto back = uses.find({edge.second, edge.first});
            const int backward = back == uses.end() ? 0 : back->second;
            // Flags a piece used twice the same way or more than twice in all; one use with none
            // back is left to CheckClosed.
            if ((forward > 1 || forward + backward > 2) &&
                (edge.first < edge.second || backward == 0)) {
                const auto [ax, ay, az] = edge.first;
                const auto [bx, by, bz] = edge.second;
                Add(EOracleRule::SharedEdge, where + ": the edge " + Text({ax, ay, az}) + " - " +
                                                 Text({bx, by, bz}) + " is used " +
                                                 std::to_string(forward) + " times this way and " +
                                                 std::to_string(backward) + " times back");
            }
        }
    }

    void CheckFace(std::int32_t f, const std::vector<std::int32_t>& points, const CPoint& centre,
                   const std::string& where)
    {
        const CQzlSurface& surface = *m_level.m_surfaces[Index(f)];
        const std::string face = "surface " + std::to_string(f);
        CPoint normal;
        CPoint middle;
        if (!Plane(surface, normal, middle)) {
            Add(EOracleRule::Normal, face + " of " + where + " has no area");
            return;
        }
        const CPoint stored{surface.m_normal.x, surface.m_normal.y, surface.m_normal.z};
        // The stored normal must be unit length within 1e-3 and agree with the normal of the
        // winding.
        if (Dot(stored, normal) < kNormalAgree || std::fabs(Length(stored) - 1.0) > 1e-3)
            Add(EOracleRule::Normal, face + ": its normal " + Text(stored) +
                                         " is not the normal of its corners " + Text(normal));
        // The sector's centre must lie more than kOnPlane in front of the face, since normals
        // point into the sector.
        if (Dot(normal, centre - middle) <= kOnPlane)
            Add(EOracleRule::Normal, face + " faces out of " + where);

        for (std::size_t i = 0; i < surface.m_vertices.size(); ++i) {
            const double d = Dot(normal, Position(surface.m_vertices[i].m_worldVertex) - middle);
            // Only the first corner off the plane is reported for each face.
            if (std::fabs(d) > kFlatness) {
                char off[32];
                std::snprintf(off, sizeof off, "%.3g", d);
                Add(EOracleRule::Flat, face + " of " + where + " is not flat: its corner " +
                                           std::to_string(i) + " lies " + off + " off its plane");
                break;
            }
        }
        // front and back start at 0, so they record only how far the sector's points reach beyond
        // the face on each side; points beyond kOnPlane on both sides make the sector not convex.
        double front = 0.0;
        double back = 0.0;
        for (const std::int32_t v : points) {
            const double d = Dot(normal, Position(v) - middle);
            front = std::max(front, d);
            back = std::max(back, -d);
        }
        if (front > kOnPlane && back > kOnPlane) {
            char by[64];
            std::snprintf(by, sizeof by, " (%.3g in front, %.3g behind)", front, back);
            Add(EOracleRule::Convex,
                where + " is not convex: its corners lie on both sides of " + face + by);
        }
    }

    void CheckThings()
    {
        // A thing is outside when it lies more than kThingSlack behind any face plane of its
        // sector; faces without area are skipped, and only the first face it lies beyond is
        // reported.
        for (std::size_t t = 0; t < m_level.m_things.size(); ++t) {
            const CQzlThing& thing = *m_level.m_things[t];
            const std::string where = "thing " + std::to_string(t);
            // -1 names no sector: there is no sector for it to lie in.
            if (thing.m_sector == -1)
                continue;
            const CPoint p{thing.m_position.x, thing.m_position.y, thing.m_position.z};
            for (const std::int32_t f : m_level.m_sectors[Index(thing.m_sector)]->m_surfaces) {
                CPoint normal;
                CPoint middle;
                if (Plane(*m_level.m_surfaces[Index(f)], normal, middle) &&
                    Dot(normal, p - middle) < -kThingSlack) {
                    Add(EOracleRule::ThingInside, where + " at " + Text(p) +
                                                      " lies outside sector " +
                                                      std::to_string(thing.m_sector) +
                                                      ", beyond surface " + std::to_string(f));
                    break;
                }
            }
        }
    }

    // The level checker's report, line by line, less the exempt and the accepted findings.
    void CheckWithChecker()
    {
        // No 3do models are passed to the checker.
        CLevelChecker checker;
        std::string text;
        checker.CheckLevel(m_level, CheckerGame(), std::span<const std::unique_ptr<C3doModel>>{},
                           text);
        // "None" is the whole report when the checker finds nothing.
        if (text == "None")
            return;
        std::size_t begin = 0;
        while (begin < text.size()) {
            std::size_t end = text.find('\n', begin);
            if (end == std::string::npos)
                end = text.size();
            const std::string_view line = std::string_view(text).substr(begin, end - begin);
            // Lines are split at '\n'; empty lines, such as the one after a trailing newline, are
            // skipped below.
            begin = end + 1;
            const bool exempt = std::ranges::any_of(
                kExempt, [&](std::string_view f) { return MatchesFormat(line, f); });
            const bool accepted =
                std::ranges::any_of(m_accepted, [&](std::string_view a) { return line == a; });
            if (!line.empty() && !exempt && !accepted)
                Add(EOracleRule::Checker, std::string(line));
        }
    }

    const CQzlSections& m_level;
    std::initializer_list<std::string_view> m_accepted;
    std::vector<std::int32_t> m_point;
    std::vector<COracleProblem> m_problems;
    std::map<EOracleRule, std::size_t> m_counts;
};

}  // namespace

const char* OracleRuleName(EOracleRule rule)
{
    switch (rule) {
    case EOracleRule::Validator:
        return "validator";
    case EOracleRule::SurfaceListed:
        return "surface listed";
    case EOracleRule::AdjoinOwned:
        return "adjoin owned";
    case EOracleRule::Twin:
        return "twin";
    case EOracleRule::Corners:
        return "corners";
    case EOracleRule::Closed:
        return "closed";
    case EOracleRule::SharedEdge:
        return "shared edge";
    case EOracleRule::Flat:
        return "flat";
    case EOracleRule::Convex:
        return "convex";
    case EOracleRule::Normal:
        return "normal";
    case EOracleRule::ThingInside:
        return "thing inside";
    case EOracleRule::UseCounts:
        return "use counts";
    case EOracleRule::Checker:
        return "checker";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

std::vector<COracleProblem> CheckLevelOracle(const CQzlSections& level)
{
    return COracle(level, {}).Run();
}

std::vector<COracleProblem> CheckLevelOracle(const CQzlSections& level,
                                             std::initializer_list<std::string_view> accepted)
{
    return COracle(level, accepted).Run();
}

::testing::AssertionResult LevelIsSound(const CQzlSections& level)
{
    return LevelIsSound(level, {});
}

::testing::AssertionResult LevelIsSound(const CQzlSections& level,
                                        std::initializer_list<std::string_view> accepted)
{
    // The failure message shows the number of problems kept after the per-rule cap, then one
    // "rule: text" line for each.
    const std::vector<COracleProblem> problems = CheckLevelOracle(level, accepted);
    if (problems.empty())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << "the level oracle found " << problems.size() << " problem(s):";
    for (const COracleProblem& problem : problems)
        result << "\n  " << OracleRuleName(problem.rule) << ": " << problem.text;
    return result;
}
