/*
 * Keeps a snapshot key of the level and rescans only when it changes. Ready builds the key, and on
 * any difference it refinds the special sectors and shared surfaces, brings the box index up to
 * the sector boxes, and then stores the key. The three searches only hand their query to the box
 * index, so they rely on a Ready that answered true. The helpers below give the environment check,
 * its abort, and the special-surface test that FindSpecial applies.
 */
#include "engine/SectorIndex.h"

#include "engine/C3dView.h"
#include "engine/FrameRender.h"
#include "engine/RenderData.h"
#include "framework/EnvironmentSwitch.h"
#include "level/QzlSections.h"
#include "level/UndoHistory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Face flag of a translucent surface.
constexpr std::uint32_t kFaceTransparent = 0x2;

}  // namespace

bool CheckingSectorIndex()
{
    return EnvironmentSwitchOn("QZ_CHECK_SECTOR_INDEX");
}

void SectorIndexMismatch(const char* what)
{
    // std::abort does not flush the stdio streams, so the message is pushed out before the program
    // ends.
    std::fprintf(stderr, "QZ_CHECK_SECTOR_INDEX: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

bool SpecialSurface(const CQzlSurface& surface)
{
    // Nonzero scroll speeds make a surface special whether or not it has an adjoin; an adjoin
    // without face flag 2 does not.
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
    // Returns before m_key is touched, so nothing seen halfway through an edit is recorded as
    // indexed.
    if (view.GetHistory().OpenSteps() > 0)
        return false;
    const CKey key = KeyOf(view);
    if (key != m_key) {
        FindSpecial(level);
        // m_key still holds the previous key, so the last argument is true when the level object
        // differs from the one last indexed, including the first call, where m_level is null.
        m_boxes.Sync(
            level.m_sectors.size(),
            [&level](std::size_t s) -> const CBoundingBox* {
                const CQzlSector* sector = level.m_sectors[s].get();
                return sector != nullptr ? &sector->m_boundBox : nullptr;
            },
            m_key.m_level != &level);
        m_key = key;
    }
    return true;
}

void CSectorIndex::FindSpecial(const CQzlSections& level)
{
    m_special.clear();
    m_sharedSurfaces = false;
    // A surface listed a second time, e.g. surface 7 named by sectors 0 and 1, finds its mark
    // already 1 and sets m_sharedSurfaces.
    m_listed.assign(level.m_surfaces.size(), 0);
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        const CQzlSector* sector = level.m_sectors[s].get();
        if (sector == nullptr)
            continue;
        bool special = false;
        for (const std::int32_t f : sector->m_surfaces) {
            // Out-of-range surface numbers are neither marked nor tested.
            if (f < 0 || static_cast<std::size_t>(f) >= level.m_surfaces.size())
                continue;
            std::uint8_t& listed = m_listed[static_cast<std::size_t>(f)];
            m_sharedSurfaces = m_sharedSurfaces || listed != 0;
            listed = 1;
            // Only the SpecialSurface test is skipped once a sector is special; the loop still
            // marks every listed surface for the shared check.
            special = special || SpecialSurface(*level.m_surfaces[static_cast<std::size_t>(f)]);
        }
        if (special)
            m_special.push_back(static_cast<std::int32_t>(s));
    }
}

void CSectorIndex::Along(const CVector3& p0, const CVector3& p1, std::vector<std::int32_t>& out)
{
    m_boxes.Along(p0, p1, out);
}

void CSectorIndex::Near(const CBoundingBox& region, std::vector<std::int32_t>& out)
{
    m_boxes.Near(region, out);
}

void CSectorIndex::InView(const D3DMATRIX& viewProjection, std::vector<std::int32_t>& out)
{
    m_boxes.InView(viewProjection, out);
}
