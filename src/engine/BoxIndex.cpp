#include "engine/BoxIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Boxes that changed since the grid was made, at most, before it is made again: each is handed
// to every search. Of a short list a quarter.
std::size_t MostMoved(std::size_t count)
{
    return std::min(64 + count / 1024, count / 4 + 1);
}

bool SameBox(const CBoundingBox& a, const CBoundingBox& b)
{
    return std::memcmp(&a, &b, sizeof(CBoundingBox)) == 0;
}

}  // namespace

CBoxIndex::CBoxIndex() = default;
CBoxIndex::~CBoxIndex() = default;

const CBoundingBox* CBoxIndex::UnknownBox()
{
    // Not a number: the grid lists it for every search.
    static const CBoundingBox unknown{{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
                                      {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}};
    return &unknown;
}

void CBoxIndex::Sync(std::size_t count, const CBoxAt& boxAt, bool remake)
{
    if (remake || m_grid == nullptr) {
        Remake(count, boxAt);
        return;
    }
    // Numbers past the grid's are new; every other one keeps its place while its box is the one
    // the grid was made with (a number no search needs any more may stay: it is not asked about).
    m_moved.clear();
    m_unknown = 0;
    const std::size_t limit = MostMoved(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CBoundingBox* box = boxAt(i);
        if (box == nullptr)
            continue;
        m_unknown += box == UnknownBox() ? 1 : 0;
        if (i < m_boxes.size() && m_present[i] != 0 && SameBox(*box, m_boxes[i]))
            continue;
        if (m_moved.size() == limit) {
            Remake(count, boxAt);
            return;
        }
        m_moved.push_back(static_cast<std::int32_t>(i));
    }
    m_count = count;
}

void CBoxIndex::Remake(std::size_t count, const CBoxAt& boxAt)
{
    m_boxes.assign(count, CBoundingBox{});
    m_present.assign(count, 0);
    m_unknown = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (const CBoundingBox* box = boxAt(i)) {
            m_boxes[i] = *box;
            m_present[i] = 1;
            m_unknown += box == UnknownBox() ? 1 : 0;
        }
    m_grid = std::make_unique<CSectorGrid>(
        count, [this](std::size_t i) { return m_present[i] != 0 ? &m_boxes[i] : nullptr; });
    m_moved.clear();
    m_count = count;
}

void CBoxIndex::Along(const CVector3& p0, const CVector3& p1, std::vector<std::int32_t>& out)
{
    m_set.Reset(m_count);
    m_grid->AddAlong(p0, p1, m_set);
    m_set.AddAll(m_moved);
    m_set.Take(out);
}

void CBoxIndex::Near(const CBoundingBox& region, std::vector<std::int32_t>& out)
{
    m_set.Reset(m_count);
    m_grid->AddNear(region, m_set);
    m_set.AddAll(m_moved);
    m_set.Take(out);
}

void CBoxIndex::InView(const D3DMATRIX& viewProjection, std::vector<std::int32_t>& out)
{
    m_set.Reset(m_count);
    m_grid->AddInView(viewProjection, m_set);
    m_set.AddAll(m_moved);
    m_set.Take(out);
}
