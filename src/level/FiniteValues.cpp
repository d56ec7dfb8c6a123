#include "level/FiniteValues.h"

#include "framework/Workers.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

namespace {

// Surfaces a thread takes at a time, and the surfaces from which the work is shared at all (fewer
// are done sooner than the pool's threads take them up), by at most this many threads.
constexpr std::size_t kSurfacesPerRun = 1024;
constexpr std::size_t kSurfacesForThreads = 16384;
constexpr std::size_t kMaxThreads = 8;

// 1 when value is infinite or not a number (every exponent bit set), else 0; without a branch,
// so that the passes below run through the records at memory speed.
std::size_t NotFinite(float value)
{
    return (std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0x7F800000u ? 1 : 0;
}

std::size_t NotFinite(std::span<const float> values)
{
    std::size_t count = 0;
    for (const float value : values)
        count += NotFinite(value);
    return count;
}

std::size_t NotFinite(const CVector3& v)
{
    return NotFinite(v.x) + NotFinite(v.y) + NotFinite(v.z);
}

std::size_t NotFinite(const CBoundingBox& box)
{
    return NotFinite(box.min) + NotFinite(box.max);
}

std::size_t NotFinite(const CWorldVertex& v)
{
    return NotFinite(v.x) + NotFinite(v.y) + NotFinite(v.z) + NotFinite(v.extra);
}

std::size_t NotFinite(std::span<const CWorldVertex> vertices)
{
    std::size_t count = 0;
    for (const CWorldVertex& v : vertices)
        count += NotFinite(v);
    return count;
}

std::size_t NotFinite(const CQzlHeader& h)
{
    return NotFinite(h.m_worldGravity) + NotFinite(h.m_ceilingSkyZ) +
           NotFinite(h.m_horizonDistance) + NotFinite(h.m_horizonPixelsPerRev) +
           NotFinite(h.m_horizonSkyOffset) + NotFinite(h.m_ceilingSkyOffset) +
           NotFinite(h.m_mipmapDistances) + NotFinite(h.m_lodDistances) +
           NotFinite(h.m_perspectiveDistance) + NotFinite(h.m_gouraudDistance);
}

std::size_t NotFinite(const CQzlSurface& f)
{
    std::size_t count = NotFinite(f.m_extraLight) + NotFinite(f.m_normal) + NotFinite(f.m_angle) +
                        NotFinite(f.m_uOffset) + NotFinite(f.m_vOffset) + NotFinite(f.m_uScale) +
                        NotFinite(f.m_vScale);
    for (const CQzlVertex& corner : f.m_vertices)
        count += NotFinite(corner.m_intensity) + NotFinite(corner.m_u) + NotFinite(corner.m_v);
    return count;
}

std::size_t NotFinite(const CQzlSector& s)
{
    return NotFinite(s.m_ambientLight) + NotFinite(s.m_extraLight) + NotFinite(s.m_tint) +
           NotFinite(s.m_boundBox) + NotFinite(s.m_collideBox) + NotFinite(s.m_soundVolume) +
           NotFinite(s.m_center) + NotFinite(s.m_radius);
}

std::size_t NotFinite(const CQzlThing& t)
{
    return NotFinite(t.m_position) + NotFinite(t.m_pitch) + NotFinite(t.m_yaw) +
           NotFinite(t.m_roll) + NotFinite(t.m_velocity) + NotFinite(t.m_frames);
}

std::size_t NotFinite(const CQzlMaterial& m)
{
    return NotFinite(m.m_xTile) + NotFinite(m.m_yTile);
}

std::size_t NotFinite(const CQzlAdjoin& a)
{
    return NotFinite(a.m_dist);
}

template <typename T>
std::size_t NotFinite(const std::vector<std::unique_ptr<T>>& records)
{
    std::size_t count = 0;
    for (const auto& record : records)
        if (record != nullptr)
            count += NotFinite(*record);
    return count;
}

}  // namespace

std::size_t CountNonFiniteValues(const CQzlSections& level)
{
    // The surfaces with their corners are most of a level's numbers, each surface and its corners
    // in blocks of their own on the heap: on a large level a few threads share them, taking runs
    // of surfaces in turn, while this thread also does the other lists.
    const std::vector<std::unique_ptr<CQzlSurface>>& surfaces = level.m_surfaces;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> inSurfaces{0};
    const auto work = [&] {
        std::size_t count = 0;
        for (;;) {
            const std::size_t first = next.fetch_add(kSurfacesPerRun);
            if (first >= surfaces.size())
                break;
            const std::size_t end = std::min(surfaces.size(), first + kSurfacesPerRun);
            for (std::size_t f = first; f < end; ++f)
                if (surfaces[f] != nullptr)
                    count += NotFinite(*surfaces[f]);
        }
        inSurfaces += count;
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers =
        surfaces.size() >= kSurfacesForThreads ? std::min(cores, kMaxThreads) - 1 : 0;
    std::size_t count = 0;
    {
        const CWorkerGroup threads = StartWorkers(workers, work);
        count = NotFinite(level.m_header) + NotFinite(level.m_materials) +
                NotFinite(level.m_adjoins) + NotFinite(level.m_sectors) +
                NotFinite(level.m_things) + NotFinite(level.m_worldVertices) +
                NotFinite(level.m_textureVertices);
        work();
    }
    return count + inSurfaces;
}
