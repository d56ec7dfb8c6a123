#pragma once
// A uniform grid over the sectors' bounding boxes, for the searches that would otherwise ask every
// sector: whether it holds a point (the checker's overlap probe and thing placement, Clean Up's
// thing placement), whether a segment may meet its box (the ray cast), whether its box may reach
// into a region, and whether its box may lie in the view volume. Each search gives a superset of
// the sectors the exact test accepts, ascending, so that a caller that runs the exact test over
// them in that order finds what it would find asking every sector. The boxes are those at
// construction; a grid is made for one pass over a level that does not move its sectors
// meanwhile, or kept by a caller that knows which boxes changed since (engine/SectorIndex.h).

#include "math/BoundingBox.h"
#include "math/Matrix.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CQzlSections;

// Sector numbers gathered by the searches, each once, handed out ascending. Filling and emptying
// it cost the numbers added, not the numbers it can hold.
class CSectorSet {
public:
    // Empties the set for numbers 0 to sectors - 1.
    void Reset(std::size_t sectors);
    // Numbers out of that range are passed over.
    void Add(std::int32_t sector);
    void AddAll(std::span<const std::int32_t> sectors);
    // Every number 0 to sectors - 1.
    void AddRange(std::size_t sectors);
    // The numbers added since the last Reset or Take, ascending, into out (replaced); the set is
    // empty afterwards.
    void Take(std::vector<std::int32_t>& out);

private:
    std::vector<std::uint64_t> m_words;
    std::vector<std::uint32_t> m_touched;  // the words with a number in them
    std::size_t m_size = 0;
};

class CSectorGrid {
public:
    // Over the boxes of level's sectors, for the searches of points, regions and segments: the
    // bounds the view-volume search reads are not made (AddInView adds every sector).
    explicit CSectorGrid(const CQzlSections& level);
    // Over boxAt(s) as the box of sector s, for s below count; a null box is no sector's (never
    // handed out).
    CSectorGrid(std::size_t count, const std::function<const CBoundingBox*(std::size_t)>& boxAt);

    // Every sector whose bounding box may hold p, in ascending index order (a superset of those
    // PointInBox accepts). out is replaced.
    void Candidates(const CVector3& p, std::vector<std::int32_t>& out) const;

    // Adds every sector whose box may meet region, faces included: a superset of those whose box
    // reaches region on all three axes (box.min <= region.max and region.min <= box.max).
    void AddNear(const CBoundingBox& region, CSectorSet& out) const;
    // Adds every sector whose box the segment p0-p1 may meet: a superset of those SegmentHitsBox
    // accepts, however its sums round. A segment with an end that is not finite adds every
    // sector.
    void AddAlong(const CVector3& p0, const CVector3& p1, CSectorSet& out) const;
    // Adds every sector whose box may have a corner on the inner side of each plane of the view
    // volume of viewProjection (ViewCulling.h): a superset of the boxes BoxInView does not find
    // Outside, however its products round. Every sector with a box on a grid made from a level.
    void AddInView(const D3DMATRIX& viewProjection, CSectorSet& out) const;

    // The sectors the grid was made over.
    std::size_t Size() const { return m_sectors; }

private:
    // viewBounds: the bounds of the view-volume search are made too.
    template <typename BoxAt>
    void Build(std::size_t count, BoxAt&& boxAt, bool viewBounds);
    bool CellOf(const CVector3& p, std::int64_t& cell) const;
    // The cell along axis of coordinate v, by one formula for the boxes and the points.
    std::int64_t CellIndex(int axis, double v) const;
    // The cells a box reaches on each axis, widened by the slack, from and to inclusive.
    struct CCellRange {
        std::int64_t from[3];
        std::int64_t to[3];
    };
    CCellRange CellRange(const CBoundingBox& box) const;
    // The cells of the region lo to hi (computed in double), widened by slack.
    CCellRange CellRange(const double lo[3], const double hi[3], double slack) const;
    // visit(cell) for each cell of the range, by its index in the grid.
    template <typename Visit>
    void ForEachCell(const CCellRange& r, Visit&& visit) const;
    void AddCell(std::size_t cell, CSectorSet& out) const;
    // The bounds of the boxes listed in each cell, and in each block of cells, for the
    // view-volume search.
    template <typename BoxAt>
    void BuildBounds(BoxAt&& boxAt);

    std::size_t m_sectors = 0;
    // Computed in double: the grid spans m_origin to m_end.
    double m_origin[3] = {0, 0, 0};
    double m_end[3] = {0, 0, 0};
    double m_cellSize[3] = {1, 1, 1};
    double m_cellsPerUnit[3] = {1, 1, 1};  // 1 / m_cellSize
    std::int64_t m_cells[3] = {0, 0, 0};
    // Sectors of each cell, ascending: m_items[m_start[c]] to m_items[m_start[c + 1]].
    std::vector<std::int32_t> m_start;
    std::vector<std::int32_t> m_items;
    // Sectors whose box is not finite or spans many cells, ascending: asked for every search.
    std::vector<std::int32_t> m_everywhere;
    // Bounds of the boxes listed in each cell (a cell without boxes: min above max), and those of
    // each block of cells.
    std::vector<CBoundingBox> m_cellBounds;
    std::vector<CBoundingBox> m_blockBounds;
    std::int64_t m_blocks[3] = {0, 0, 0};
    bool m_viewBounds = false;  // the two above are made
};
