#include "engine/SectorIndex.h"

#include "engine/C3dView.h"
#include "engine/FrameRender.h"
#include "engine/RenderData.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Boxes that changed since the grid was made, at most, before it is made again: each is handed
// to every search.
std::size_t MostMoved(std::size_t sectors)
{
    return 64 + sectors / 1024;
}

// Face flag of a translucent surface.
constexpr std::uint32_t kFaceTransparent = 0x2;

bool SameBox(const CBoundingBox& a, const CBoundingBox& b)
{
    return std::memcmp(&a, &b, sizeof(CBoundingBox)) == 0;
}

}  // namespace

bool CheckingSectorIndex()
{
    const char* value = std::getenv("QZ_CHECK_SECTOR_INDEX");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

void SectorIndexMismatch(const char* what)
{
    std::fprintf(stderr, "QZ_CHECK_SECTOR_INDEX: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

bool SpecialSurface(const CQzlSurface& surface)
{
    return IsSkySurface(surface) || surface.m_scrollU != 0.0f || surface.m_scrollV != 0.0f ||
           (surface.m_adjoin >= 0 && (surface.m_faceFlags & kFaceTransparent) != 0);
}

CSectorIndex::CSectorIndex() = default;
CSectorIndex::~CSectorIndex() = default;

CSectorIndex::CKey CSectorIndex::KeyOf(const C3dView& view) const
{
    const CQzlSections& level = view.GetLevel();
    CKey key;
    key.m_level = &level;
    key.m_changeCount = level.m_changeCount;
    key.m_renderStamp = LastRenderStamp();
    key.m_sectors = level.m_sectors.data();
    key.m_sectorCount = level.m_sectors.size();
    key.m_surfaces = level.m_surfaces.data();
    key.m_surfaceCount = level.m_surfaces.size();
    key.m_walk = view.m_walk.m_on;
    key.m_valid = true;
    return key;
}

bool CSectorIndex::Ready(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    if (level.m_openSteps > 0)
        return false;
    const CKey key = KeyOf(view);
    if (key != m_key) {
        Refresh(level);
        m_key = key;
    }
    return true;
}

void CSectorIndex::Refresh(const CQzlSections& level)
{
    const std::size_t n = level.m_sectors.size();
    FindSpecial(level);
    if (m_grid == nullptr || m_key.m_level != &level) {
        Rebuild(level);
        return;
    }
    // Sectors past the grid's are new; every other one keeps its place while its box is the one
    // the grid was made with.
    m_moved.clear();
    const std::size_t limit = MostMoved(n);
    for (std::size_t s = 0; s < n; ++s) {
        const CQzlSector* sector = level.m_sectors[s].get();
        if (s < m_boxes.size() && sector != nullptr && SameBox(sector->m_boundBox, m_boxes[s]))
            continue;
        if (sector == nullptr && s < m_boxes.size())
            continue;  // a missing sector meets nothing
        if (m_moved.size() == limit) {
            Rebuild(level);
            return;
        }
        m_moved.push_back(static_cast<std::int32_t>(s));
    }
    m_sectorCount = n;
}

void CSectorIndex::Rebuild(const CQzlSections& level)
{
    const std::size_t n = level.m_sectors.size();
    m_boxes.resize(n);
    for (std::size_t s = 0; s < n; ++s) {
        const CQzlSector* sector = level.m_sectors[s].get();
        m_boxes[s] = sector != nullptr ? sector->m_boundBox : CBoundingBox{};
    }
    m_grid = std::make_unique<CSectorGrid>(level);
    m_moved.clear();
    m_sectorCount = n;
}

void CSectorIndex::FindSpecial(const CQzlSections& level)
{
    m_special.clear();
    m_sharedSurfaces = false;
    m_listed.assign(level.m_surfaces.size(), 0);
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        const CQzlSector* sector = level.m_sectors[s].get();
        if (sector == nullptr)
            continue;
        bool special = false;
        for (const std::int32_t f : sector->m_surfaces) {
            if (f < 0 || static_cast<std::size_t>(f) >= level.m_surfaces.size())
                continue;
            std::uint8_t& listed = m_listed[static_cast<std::size_t>(f)];
            m_sharedSurfaces = m_sharedSurfaces || listed != 0;
            listed = 1;
            special = special || SpecialSurface(*level.m_surfaces[static_cast<std::size_t>(f)]);
        }
        if (special)
            m_special.push_back(static_cast<std::int32_t>(s));
    }
}

void CSectorIndex::Along(const CVector3& p0, const CVector3& p1, std::vector<std::int32_t>& out)
{
    m_set.Reset(m_sectorCount);
    m_grid->AddAlong(p0, p1, m_set);
    m_set.AddAll(m_moved);
    m_set.Take(out);
}

void CSectorIndex::Near(const CBoundingBox& region, std::vector<std::int32_t>& out)
{
    m_set.Reset(m_sectorCount);
    m_grid->AddNear(region, m_set);
    m_set.AddAll(m_moved);
    m_set.Take(out);
}

void CSectorIndex::InView(const D3DMATRIX& viewProjection, std::vector<std::int32_t>& out)
{
    m_set.Reset(m_sectorCount);
    m_grid->AddInView(viewProjection, m_set);
    m_set.AddAll(m_moved);
    m_set.Take(out);
}
