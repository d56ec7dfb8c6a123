#include "geometry/SectorGrid.h"

#include "framework/Workers.h"

#include "level/QzlSections.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// Wider than PointInBox's slack, so that rounding never leaves a box out of a cell it reaches.
constexpr double kSlack = 0.001;
// A sector whose box covers more cells than this is asked for every point instead.
constexpr std::int64_t kMaxCellsPerSector = 64;
// Cells along one axis at most.
constexpr double kMaxCellsPerAxis = 4096.0;
// Cells a side of a block of the view-volume search.
constexpr std::int64_t kBlock = 8;
// What the segment and view-volume searches allow for the rounding of the float sums and products
// they stand for, relative to the largest magnitude in them: far more than the few units in the
// last place that such a sum can be off.
constexpr double kRelativeSlack = 1e-5;
// A segment is gone through in at most this many pieces.
constexpr double kMaxPieces = 4096.0;

bool FiniteAndOrdered(const CBoundingBox& box)
{
    return IsFinite(box) && box.min.x <= box.max.x && box.min.y <= box.max.y &&
           box.min.z <= box.max.z;
}

double Axis(const CVector3& v, int axis)
{
    return static_cast<double>(axis == 0 ? v.x : axis == 1 ? v.y : v.z);
}

double Largest(const CVector3& v)
{
    return std::max({std::fabs(Axis(v, 0)), std::fabs(Axis(v, 1)), std::fabs(Axis(v, 2))});
}

constexpr CBoundingBox kNoBounds{{1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f}};

void Grow(CBoundingBox& bounds, const CBoundingBox& box)
{
    if (bounds.min.x > bounds.max.x) {
        bounds = box;
        return;
    }
    bounds.min = VectorMin(bounds.min, box.min);
    bounds.max = VectorMax(bounds.max, box.max);
}

// Where a box lies against the view volume of m, allowing for the rounding of BoxInView's float
// products: beyond one plane for certain, inside all of them for certain, or neither.
enum class ESide {
    Beyond,
    Inside,
    Unsure,
};

ESide SideOf(const CBoundingBox& box, const D3DMATRIX& m)
{
    double largest[3];
    for (int k = 0; k < 3; ++k)
        largest[k] = std::max(std::fabs(Axis(box.min, k)), std::fabs(Axis(box.max, k)));
    // How far the float clip coordinates of a point of the box can be off, by column.
    double off[4];
    for (int c = 0; c < 4; ++c)
        off[c] = kRelativeSlack * (std::fabs(static_cast<double>(m.m[0][c])) * largest[0] +
                                   std::fabs(static_cast<double>(m.m[1][c])) * largest[1] +
                                   std::fabs(static_cast<double>(m.m[2][c])) * largest[2] +
                                   std::fabs(static_cast<double>(m.m[3][c])));
    // Counts of the corners beyond each plane, and of those surely inside every plane.
    int beyond[6] = {};
    int inside = 0;
    for (int i = 0; i < 8; ++i) {
        const double p[3] = {Axis((i & 1) != 0 ? box.max : box.min, 0),
                             Axis((i & 2) != 0 ? box.max : box.min, 1),
                             Axis((i & 4) != 0 ? box.max : box.min, 2)};
        double clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = p[0] * static_cast<double>(m.m[0][c]) +
                      p[1] * static_cast<double>(m.m[1][c]) +
                      p[2] * static_cast<double>(m.m[2][c]) + static_cast<double>(m.m[3][c]);
        const double x = clip[0];
        const double y = clip[1];
        const double z = clip[2];
        const double w = clip[3];
        const double ox = off[0] + off[3];
        const double oy = off[1] + off[3];
        const double oz = off[2] + off[3];
        beyond[0] += x + w < -ox ? 1 : 0;
        beyond[1] += x - w > ox ? 1 : 0;
        beyond[2] += y + w < -oy ? 1 : 0;
        beyond[3] += y - w > oy ? 1 : 0;
        beyond[4] += z < -off[2] ? 1 : 0;
        beyond[5] += z - w > oz ? 1 : 0;
        inside +=
            (x + w > ox && x - w < -ox && y + w > oy && y - w < -oy && z > off[2] && z - w < -oz)
                ? 1
                : 0;
    }
    if (std::ranges::any_of(beyond, [](int count) { return count == 8; }))
        return ESide::Beyond;
    return inside == 8 ? ESide::Inside : ESide::Unsure;
}

}  // namespace

// ---------------------------------------------------------------- the set

void CSectorSet::Reset(std::size_t sectors)
{
    for (const std::uint32_t w : m_touched)
        m_words[w] = 0;
    m_touched.clear();
    m_words.resize((sectors + 63) / 64, 0);
    m_size = sectors;
}

void CSectorSet::Add(std::int32_t sector)
{
    if (sector < 0 || static_cast<std::size_t>(sector) >= m_size)
        return;
    const std::size_t w = static_cast<std::size_t>(sector) >> 6;
    if (m_words[w] == 0)
        m_touched.push_back(static_cast<std::uint32_t>(w));
    m_words[w] |= std::uint64_t{1} << (static_cast<unsigned>(sector) & 63u);
}

void CSectorSet::AddAll(std::span<const std::int32_t> sectors)
{
    for (const std::int32_t s : sectors)
        Add(s);
}

void CSectorSet::AddRange(std::size_t sectors)
{
    sectors = std::min(sectors, m_size);
    for (std::size_t w = 0; w * 64 < sectors; ++w) {
        if (m_words[w] == 0)
            m_touched.push_back(static_cast<std::uint32_t>(w));
        const std::size_t bits = std::min<std::size_t>(64, sectors - w * 64);
        m_words[w] |= bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    }
}

void CSectorSet::Take(std::vector<std::int32_t>& out)
{
    out.clear();
    std::sort(m_touched.begin(), m_touched.end());
    for (const std::uint32_t w : m_touched) {
        std::uint64_t bits = std::exchange(m_words[w], 0);
        while (bits != 0) {
            out.push_back(static_cast<std::int32_t>(w * 64 + std::countr_zero(bits)));
            bits &= bits - 1;
        }
    }
    m_touched.clear();
}

// ---------------------------------------------------------------- the grid

CSectorGrid::CCellRange CSectorGrid::CellRange(const CBoundingBox& box) const
{
    CCellRange r;
    for (int a = 0; a < 3; ++a) {
        r.from[a] = CellIndex(a, Axis(box.min, a) - kSlack);
        r.to[a] = CellIndex(a, Axis(box.max, a) + kSlack);
    }
    return r;
}

CSectorGrid::CCellRange CSectorGrid::CellRange(const double lo[3], const double hi[3],
                                               double slack) const
{
    CCellRange r;
    for (int a = 0; a < 3; ++a) {
        r.from[a] = CellIndex(a, lo[a] - slack);
        r.to[a] = CellIndex(a, hi[a] + slack);
    }
    return r;
}

template <typename Visit>
void CSectorGrid::ForEachCell(const CCellRange& r, Visit&& visit) const
{
    for (std::int64_t z = r.from[2]; z <= r.to[2]; ++z)
        for (std::int64_t y = r.from[1]; y <= r.to[1]; ++y)
            for (std::int64_t x = r.from[0]; x <= r.to[0]; ++x)
                visit(static_cast<std::size_t>((z * m_cells[1] + y) * m_cells[0] + x));
}

CSectorGrid::CSectorGrid(const CQzlSections& level)
{
    // The build reads each box several times; the sectors lie apart on the heap, so their boxes
    // are read once into one list first, on several threads for a large level.
    constexpr std::size_t kSectorsForThreads = 8192;
    constexpr std::size_t kSectorsPerRun = 2048;
    const std::size_t n = level.m_sectors.size();
    std::vector<CBoundingBox> boxes(n);
    std::vector<char> present(n, 0);
    SpreadRunsFrom(n, kSectorsForThreads, kSectorsPerRun, kMaxPassThreads,
                   [&](std::size_t first, std::size_t end) {
                       for (std::size_t s = first; s < end; ++s)
                           if (const CQzlSector* sector = level.m_sectors[s].get()) {
                               boxes[s] = sector->m_boundBox;
                               present[s] = 1;
                           }
                   });
    // Its users search points, regions and segments: the view-volume bounds would be fresh memory
    // for nothing.
    Build(
        n,
        [&boxes, &present](std::size_t s) -> const CBoundingBox* {
            return present[s] != 0 ? &boxes[s] : nullptr;
        },
        false);
}

CSectorGrid::CSectorGrid(std::size_t count,
                         const std::function<const CBoundingBox*(std::size_t)>& boxAt)
{
    Build(count, boxAt, true);
}

template <typename BoxAt>
void CSectorGrid::Build(std::size_t n, BoxAt&& boxAt, bool viewBounds)
{
    m_sectors = n;
    std::vector<char> finite(n, 0);
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    bool any = false;
    for (std::size_t s = 0; s < n; ++s) {
        const CBoundingBox* box = boxAt(s);
        if (box == nullptr || !FiniteAndOrdered(*box))
            continue;
        finite[s] = 1;
        for (int a = 0; a < 3; ++a) {
            const double bmin = Axis(box->min, a);
            const double bmax = Axis(box->max, a);
            lo[a] = any ? std::min(lo[a], bmin) : bmin;
            hi[a] = any ? std::max(hi[a], bmax) : bmax;
        }
        any = true;
    }

    // About one cell per sector, cubes over the level's box (a flat level gets one layer).
    double extent[3];
    double volume = 1.0;
    int axes = 0;
    for (int a = 0; a < 3; ++a) {
        lo[a] -= kSlack;
        hi[a] += kSlack;
        extent[a] = hi[a] - lo[a];
        if (extent[a] > 4 * kSlack) {
            volume *= extent[a];
            ++axes;
        }
    }
    const double target = std::max<double>(1.0, static_cast<double>(n));
    const double size =
        axes == 0 ? 1.0 : std::pow(volume / target, 1.0 / static_cast<double>(axes));
    std::int64_t total = 1;
    for (int a = 0; a < 3; ++a) {
        // Limited in double: a level of huge coordinates asks for more cells than an integer
        // holds.
        const double cells = std::ceil(extent[a] / size);
        m_cells[a] = static_cast<std::int64_t>(
            std::isfinite(cells) ? std::clamp(cells, 1.0, kMaxCellsPerAxis) : 1.0);
        total *= m_cells[a];
    }
    while (total > static_cast<std::int64_t>(4 * n + 64)) {
        // Never more cells than a few per sector, whatever the shape of the level.
        total = 1;
        for (std::int64_t& c : m_cells) {
            c = std::max<std::int64_t>(1, c / 2);
            total *= c;
        }
    }
    for (int a = 0; a < 3; ++a) {
        m_origin[a] = lo[a];
        m_end[a] = hi[a];
        m_cellSize[a] = extent[a] / static_cast<double>(m_cells[a]);
        // Boxes flat at a coordinate too large for the slack to widen have no extent: one cell
        // of any size holds them.
        if (!(m_cellSize[a] > 0.0))
            m_cellSize[a] = 1.0;
        m_cellsPerUnit[a] = 1.0 / m_cellSize[a];
    }

    // Each sector's box is counted into the cells it covers (in m_start, one place on), the
    // counts summed into where each cell's list ends, then the sectors are filled in from the
    // ends in descending order, which leaves each cell's list ascending and m_start[c] where its
    // list begins. The cell ranges are worked out again for the fill rather than kept: a large
    // level's edit builds a grid, and fresh memory costs more than the arithmetic.
    std::vector<char> gridded(n, 0);
    m_start.assign(static_cast<std::size_t>(total) + 1, 0);
    for (std::size_t s = 0; s < n; ++s) {
        if (finite[s] == 0) {
            if (boxAt(s) != nullptr)
                m_everywhere.push_back(static_cast<std::int32_t>(s));
            continue;
        }
        const CCellRange r = CellRange(*boxAt(s));
        std::int64_t cover = 1;
        for (int a = 0; a < 3; ++a)
            cover *= r.to[a] - r.from[a] + 1;
        if (cover > kMaxCellsPerSector) {
            m_everywhere.push_back(static_cast<std::int32_t>(s));
            continue;
        }
        gridded[s] = 1;
        ForEachCell(r, [&](std::size_t cell) { ++m_start[cell + 1]; });
    }
    for (std::size_t c = 0; c < static_cast<std::size_t>(total); ++c)
        m_start[c + 1] += m_start[c];
    m_items.resize(static_cast<std::size_t>(m_start.back()));
    // m_start[c + 1] is where cell c's list ends: each cell is filled from there, through
    // m_start shifted by one.
    for (std::size_t s = n; s-- > 0;) {
        if (gridded[s] == 0)
            continue;
        ForEachCell(CellRange(*boxAt(s)), [&](std::size_t cell) {
            m_items[static_cast<std::size_t>(--m_start[cell + 1])] = static_cast<std::int32_t>(s);
        });
    }
    // Each m_start[c + 1] now holds where cell c begins: shifted back into place.
    for (std::size_t c = 0; c < static_cast<std::size_t>(total); ++c)
        m_start[c] = m_start[c + 1];
    m_start[static_cast<std::size_t>(total)] = static_cast<std::int32_t>(m_items.size());
    m_viewBounds = viewBounds;
    if (viewBounds)
        BuildBounds(boxAt);
}

template <typename BoxAt>
void CSectorGrid::BuildBounds(BoxAt&& boxAt)
{
    const auto cells = static_cast<std::size_t>(m_cells[0] * m_cells[1] * m_cells[2]);
    m_cellBounds.assign(cells, kNoBounds);
    for (int a = 0; a < 3; ++a)
        m_blocks[a] = (m_cells[a] + kBlock - 1) / kBlock;
    m_blockBounds.assign(static_cast<std::size_t>(m_blocks[0] * m_blocks[1] * m_blocks[2]),
                         kNoBounds);
    for (std::int64_t z = 0; z < m_cells[2]; ++z)
        for (std::int64_t y = 0; y < m_cells[1]; ++y)
            for (std::int64_t x = 0; x < m_cells[0]; ++x) {
                const auto cell = static_cast<std::size_t>((z * m_cells[1] + y) * m_cells[0] + x);
                CBoundingBox& bounds = m_cellBounds[cell];
                for (auto i = m_start[cell]; i < m_start[cell + 1]; ++i)
                    Grow(bounds,
                         *boxAt(static_cast<std::size_t>(m_items[static_cast<std::size_t>(i)])));
                if (bounds.min.x > bounds.max.x)
                    continue;
                const auto block = static_cast<std::size_t>(
                    ((z / kBlock) * m_blocks[1] + y / kBlock) * m_blocks[0] + x / kBlock);
                Grow(m_blockBounds[block], bounds);
            }
}

std::int64_t CSectorGrid::CellIndex(int axis, double v) const
{
    // Limited in double, then converted: the last cell also takes the grid's far face, which at
    // coordinates too large for the slack to widen is a face of a box. Below the first cell (or
    // not a number) is the first cell; for 0 or more the conversion's whole part is the floor
    // (without the call floor costs on every box). Boxes and points go through this one formula,
    // which never gives a smaller cell for a larger coordinate, so a point inside a box falls in
    // a cell of the box's range, however the product rounds.
    const double c = (v - m_origin[axis]) * m_cellsPerUnit[axis];
    const double last = static_cast<double>(m_cells[axis] - 1);
    return c >= 0.0 ? static_cast<std::int64_t>(std::min(c, last)) : 0;
}

bool CSectorGrid::CellOf(const CVector3& p, std::int64_t& cell) const
{
    std::int64_t index[3];
    for (int a = 0; a < 3; ++a) {
        const double v = Axis(p, a);
        if (!(v >= m_origin[a] && v <= m_end[a]))
            return false;  // outside the grid (or not a number): no gridded box holds it
        index[a] = CellIndex(a, v);
    }
    cell = (index[2] * m_cells[1] + index[1]) * m_cells[0] + index[0];
    return true;
}

void CSectorGrid::Candidates(const CVector3& p, std::vector<std::int32_t>& out) const
{
    out.clear();
    std::int64_t cell = 0;
    if (!CellOf(p, cell)) {
        out = m_everywhere;
        return;
    }
    const auto first = m_items.begin() + m_start[static_cast<std::size_t>(cell)];
    const auto last = m_items.begin() + m_start[static_cast<std::size_t>(cell) + 1];
    std::merge(first, last, m_everywhere.begin(), m_everywhere.end(), std::back_inserter(out));
}

void CSectorGrid::AddCell(std::size_t cell, CSectorSet& out) const
{
    for (auto i = m_start[cell]; i < m_start[cell + 1]; ++i)
        out.Add(m_items[static_cast<std::size_t>(i)]);
}

void CSectorGrid::AddNear(const CBoundingBox& region, CSectorSet& out) const
{
    out.AddAll(m_everywhere);
    if (!IsFinite(region)) {
        out.AddRange(m_sectors);
        return;
    }
    double lo[3];
    double hi[3];
    for (int a = 0; a < 3; ++a) {
        // A region whose min lies above its max is met by the boxes that reach over the gap
        // between them.
        lo[a] = std::min(Axis(region.min, a), Axis(region.max, a));
        hi[a] = std::max(Axis(region.min, a), Axis(region.max, a));
        // Every gridded box lies within the grid: a region beside it meets none of them.
        if (hi[a] < m_origin[a] || lo[a] > m_end[a])
            return;
    }
    ForEachCell(CellRange(lo, hi, kSlack), [&](std::size_t cell) { AddCell(cell, out); });
}

void CSectorGrid::AddAlong(const CVector3& p0, const CVector3& p1, CSectorSet& out) const
{
    out.AddAll(m_everywhere);
    if (!IsFinite(p0) || !IsFinite(p1)) {
        out.AddRange(m_sectors);
        return;
    }
    // The segment in double, cut down to the grid widened by the slack (Liang-Barsky), then gone
    // through in pieces no longer than a cell along any axis, each widened by the slack.
    const double slack = kSlack + kRelativeSlack * std::max(Largest(p0), Largest(p1));
    double a[3];
    double d[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = Axis(p0, k);
        d[k] = Axis(p1, k) - a[k];
    }
    double t0 = 0.0;
    double t1 = 1.0;
    for (int k = 0; k < 3; ++k) {
        const double lo = m_origin[k] - slack;
        const double hi = m_end[k] + slack;
        if (d[k] == 0.0) {
            if (a[k] < lo || a[k] > hi)
                return;
            continue;
        }
        double enter = (lo - a[k]) / d[k];
        double leave = (hi - a[k]) / d[k];
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1)
            return;
    }
    double pieces = 1.0;
    for (int k = 0; k < 3; ++k)
        pieces = std::max(pieces, std::ceil(std::fabs(d[k]) * (t1 - t0) * m_cellsPerUnit[k]));
    pieces = std::min(pieces, kMaxPieces);
    const auto count = static_cast<std::int64_t>(pieces);
    CCellRange last{};
    bool first = true;
    for (std::int64_t i = 0; i < count; ++i) {
        const double from = t0 + (t1 - t0) * static_cast<double>(i) / pieces;
        const double to =
            i + 1 == count ? t1 : t0 + (t1 - t0) * static_cast<double>(i + 1) / pieces;
        double lo[3];
        double hi[3];
        for (int k = 0; k < 3; ++k) {
            const double u = a[k] + d[k] * from;
            const double v = a[k] + d[k] * to;
            lo[k] = std::min(u, v);
            hi[k] = std::max(u, v);
        }
        const CCellRange r = CellRange(lo, hi, slack);
        // Neighbouring pieces often cover the same cells.
        if (!first && std::equal(std::begin(r.from), std::end(r.from), std::begin(last.from)) &&
            std::equal(std::begin(r.to), std::end(r.to), std::begin(last.to)))
            continue;
        first = false;
        last = r;
        ForEachCell(r, [&](std::size_t cell) { AddCell(cell, out); });
    }
}

void CSectorGrid::AddInView(const D3DMATRIX& viewProjection, CSectorSet& out) const
{
    out.AddAll(m_everywhere);
    if (!m_viewBounds) {
        for (std::size_t cell = 0; cell + 1 < m_start.size(); ++cell)
            AddCell(cell, out);
        return;
    }
    for (const auto& row : viewProjection.m)
        for (const float v : row)
            if (!std::isfinite(v)) {
                out.AddRange(m_sectors);
                return;
            }
    for (std::int64_t bz = 0; bz < m_blocks[2]; ++bz)
        for (std::int64_t by = 0; by < m_blocks[1]; ++by)
            for (std::int64_t bx = 0; bx < m_blocks[0]; ++bx) {
                const CBoundingBox& block = m_blockBounds[static_cast<std::size_t>(
                    (bz * m_blocks[1] + by) * m_blocks[0] + bx)];
                if (block.min.x > block.max.x)
                    continue;
                const ESide side = SideOf(block, viewProjection);
                if (side == ESide::Beyond)
                    continue;
                CCellRange r;
                const std::int64_t from[3] = {bx * kBlock, by * kBlock, bz * kBlock};
                for (int a = 0; a < 3; ++a) {
                    r.from[a] = from[a];
                    r.to[a] = std::min(from[a] + kBlock, m_cells[a]) - 1;
                }
                ForEachCell(r, [&](std::size_t cell) {
                    const CBoundingBox& bounds = m_cellBounds[cell];
                    if (bounds.min.x > bounds.max.x)
                        return;
                    if (side == ESide::Inside || SideOf(bounds, viewProjection) != ESide::Beyond)
                        AddCell(cell, out);
                });
            }
}
