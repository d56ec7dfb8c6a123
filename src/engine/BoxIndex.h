#pragma once
// A grid over numbered boxes (geometry/SectorGrid.h) kept up to a list whose boxes change: the
// sector boxes of the frame and the ray cast (SectorIndex.h), the boxes of the things' models
// (ThingIndex.h). Sync compares each number's box with the one the grid was made with; the
// numbers whose box differs, or that came since, are handed to every search until there are
// enough of them to make the grid again. Each search gives a superset of the numbers whose box
// meets what it asks about, ascending.

#include "geometry/SectorGrid.h"
#include "math/BoundingBox.h"
#include "math/Matrix.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBoxIndex {
public:
    // The box of each number now: null for a number no search needs (it is never handed out),
    // UnknownBox() for one that every search must hand out (its box is not known yet).
    using CBoxAt = std::function<const CBoundingBox*(std::size_t)>;

    CBoxIndex();
    ~CBoxIndex();
    CBoxIndex(const CBoxIndex&) = delete;
    CBoxIndex& operator=(const CBoxIndex&) = delete;

    // Takes the boxes of numbers 0 to count - 1 as boxAt gives them now; remake makes a new grid
    // whatever changed.
    void Sync(std::size_t count, const CBoxAt& boxAt, bool remake);
    // The numbers whose box was unknown at the last Sync.
    std::size_t Unknown() const { return m_unknown; }

    static const CBoundingBox* UnknownBox();

    // The searches; out (replaced) holds ascending numbers.
    void Along(const CVector3& p0, const CVector3& p1, std::vector<std::int32_t>& out);
    void Near(const CBoundingBox& region, std::vector<std::int32_t>& out);
    void InView(const D3DMATRIX& viewProjection, std::vector<std::int32_t>& out);

private:
    void Remake(std::size_t count, const CBoxAt& boxAt);

    std::unique_ptr<CSectorGrid> m_grid;
    std::vector<CBoundingBox> m_boxes;  // the box of each number the grid was made with
    std::vector<char> m_present;        // whether the grid holds the number
    std::vector<std::int32_t> m_moved;  // handed to every search
    std::size_t m_count = 0;
    std::size_t m_unknown = 0;
    CSectorSet m_set;  // the searches' gathering
};
