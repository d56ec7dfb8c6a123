#include "geometry/SectorGrid.h"

#include "level/QzlSections.h"
#include "math/BoundingBox.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// Wider than PointInBox's slack, so that rounding never leaves a box out of a cell it reaches.
constexpr double kSlack = 0.001;
// A sector whose box covers more cells than this is asked for every point instead.
constexpr std::int64_t kMaxCellsPerSector = 64;
// Cells along one axis at most.
constexpr double kMaxCellsPerAxis = 4096.0;

bool FiniteAndOrdered(const CBoundingBox& box)
{
    return IsFinite(box) && box.min.x <= box.max.x && box.min.y <= box.max.y &&
           box.min.z <= box.max.z;
}

double Axis(const CVector3& v, int axis)
{
    return static_cast<double>(axis == 0 ? v.x : axis == 1 ? v.y : v.z);
}

}  // namespace

CSectorGrid::CCellRange CSectorGrid::CellRange(const CBoundingBox& box) const
{
    CCellRange r;
    for (int a = 0; a < 3; ++a) {
        r.from[a] = CellIndex(a, Axis(box.min, a) - kSlack);
        r.to[a] = CellIndex(a, Axis(box.max, a) + kSlack);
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
    const std::size_t n = level.m_sectors.size();
    std::vector<char> finite(n, 0);
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    bool any = false;
    for (std::size_t s = 0; s < n; ++s) {
        const CQzlSector* sector = level.m_sectors[s].get();
        if (sector == nullptr || !FiniteAndOrdered(sector->m_boundBox))
            continue;
        finite[s] = 1;
        for (int a = 0; a < 3; ++a) {
            const double bmin = Axis(sector->m_boundBox.min, a);
            const double bmax = Axis(sector->m_boundBox.max, a);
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
            if (level.m_sectors[s] != nullptr)
                m_everywhere.push_back(static_cast<std::int32_t>(s));
            continue;
        }
        const CCellRange r = CellRange(level.m_sectors[s]->m_boundBox);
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
        ForEachCell(CellRange(level.m_sectors[s]->m_boundBox), [&](std::size_t cell) {
            m_items[static_cast<std::size_t>(--m_start[cell + 1])] = static_cast<std::int32_t>(s);
        });
    }
    // Each m_start[c + 1] now holds where cell c begins: shifted back into place.
    for (std::size_t c = 0; c < static_cast<std::size_t>(total); ++c)
        m_start[c] = m_start[c + 1];
    m_start[static_cast<std::size_t>(total)] = static_cast<std::int32_t>(m_items.size());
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
