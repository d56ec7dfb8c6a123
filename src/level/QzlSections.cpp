#include "level/QzlSections.h"

#include "framework/StringUtil.h"
#include "framework/Workers.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QZ_IMPLEMENT_SERIAL(CQzlSections, 2)

namespace {

// The vertices searched for a near one on several threads at the least, and in runs of: a search
// reads every vertex, 36 bytes each, and a builder makes a hundred of them on a large level.
constexpr std::size_t kVerticesForThreads = 16384;
constexpr std::size_t kVerticesPerRun = 8192;

// A vertex kFarOnAxis or more away on one axis lies 0.0001 or more away, however the distance
// rounds: only the others need measuring.
constexpr float kFarOnAxis = 0.0002f;

// Whether w lies closer than 0.0001 to v. Never with a coordinate that is not a number.
bool IsNear(const CWorldVertex& w, const CWorldVertex& v)
{
    const float dx = w.x - v.x;
    const float dy = w.y - v.y;
    const float dz = w.z - v.z;
    if (std::fabs(dx) >= kFarOnAxis || std::fabs(dy) >= kFarOnAxis || std::fabs(dz) >= kFarOnAxis)
        return false;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < 0.0001f;
}

// Index of the first of the count vertices that is near v (IsNear), count when none is.
std::size_t FirstNear(const CWorldVertex* vertices, std::size_t count, const CWorldVertex& v)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight vertices at a time, only their x and y: a vertex far on either is not near, nor one
    // whose difference on either is not a number. The few others are measured in full, in order,
    // so that the first near one is found. The differences are those IsNear takes (the same
    // float subtraction, the sign cleared); the larger of the two, or one of them when either is
    // not a number, is compared.
    const __m128 x = _mm_set1_ps(v.x);
    const __m128 y = _mm_set1_ps(v.y);
    const __m128 far = _mm_set1_ps(kFarOnAxis);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    // Lanes set where the vertex (first + lane) cannot be near.
    const auto farOnXOrY = [&](std::size_t first) {
        // x, y, z and the first extra value of each of four records, then their x and their y.
        const __m128 r0 = _mm_loadu_ps(&vertices[first].x);
        const __m128 r1 = _mm_loadu_ps(&vertices[first + 1].x);
        const __m128 r2 = _mm_loadu_ps(&vertices[first + 2].x);
        const __m128 r3 = _mm_loadu_ps(&vertices[first + 3].x);
        const __m128 xy01 = _mm_unpacklo_ps(r0, r1);
        const __m128 xy23 = _mm_unpacklo_ps(r2, r3);
        const __m128 dx = _mm_and_ps(_mm_sub_ps(_mm_movelh_ps(xy01, xy23), x), magnitude);
        const __m128 dy = _mm_and_ps(_mm_sub_ps(_mm_movehl_ps(xy23, xy01), y), magnitude);
        return _mm_cmpnlt_ps(_mm_max_ps(dx, dy), far);
    };
    for (; i + 8 <= count; i += 8) {
        const __m128 low = farOnXOrY(i);
        const __m128 high = farOnXOrY(i + 4);
        if (_mm_movemask_ps(_mm_and_ps(low, high)) == 0xf)
            continue;
        const int far8 = _mm_movemask_ps(low) | (_mm_movemask_ps(high) << 4);
        for (std::size_t k = 0; k < 8; ++k) {
            if ((far8 & (1 << k)) == 0 && IsNear(vertices[i + k], v))
                return i + k;
        }
    }
#endif
    for (; i < count; ++i) {
        if (IsNear(vertices[i], v))
            return i;
    }
    return count;
}

}  // namespace

int CQzlSections::AddVertex(CWorldVertex v)
{
    // A level just read carries no use counts yet; never count past the end of the list.
    if (m_useCounts.size() < m_worldVertices.size())
        m_useCounts.resize(m_worldVertices.size(), 0);

    // A large level's list is searched on several threads: the first near vertex of the first
    // run that has one is the one a search from the start finds.
    const CWorldVertex* const vertices = m_worldVertices.data();
    const std::size_t near = FirstFound(
        m_worldVertices.size(), kVerticesForThreads, kVerticesPerRun, kMaxPassThreads,
        [vertices, &v](std::size_t first, std::size_t end) {
            const std::size_t i = FirstNear(vertices + first, end - first, v);
            return i < end - first ? first + i : SIZE_MAX;
        },
        [](std::size_t found) { return found != SIZE_MAX; });
    if (near < m_worldVertices.size()) {
        ++m_useCounts[near];
        return static_cast<int>(near);
    }

    const std::size_t index = m_worldVertices.size();
    m_useCounts.resize(index + 1);
    m_useCounts[index] = 1;
    m_worldVertices.push_back(v);
    return static_cast<int>(index);
}

int CQzlSections::AddVertexXYZ(float x, float y, float z)
{
    CWorldVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    return AddVertex(v);
}

void CQzlSections::LinkAdjoins()
{
    // A large level is linked on several threads, with the links the pass in level order gives:
    // first each mirror learns the last place in level order (sector, then place in its list) of
    // a surface owning an adjoin it mirrors, then each mirror takes that place's sector and
    // surface. Nothing else is written, so a mirror no adjoin names keeps its link.
    constexpr std::size_t kSectorsForThreads = 4096;
    constexpr std::size_t kSectorsPerRun = 1024;
    constexpr std::size_t kAdjoinsPerRun = 4096;
    const std::size_t count = m_sectors.size();
    if (count < kSectorsForThreads) {
        LinkAdjoins([](std::size_t) {}, [](std::size_t, std::int32_t, const CQzlSurface&) {});
        return;
    }
    const std::size_t surfaceCount = m_surfaces.size();
    const std::size_t adjoinCount = m_adjoins.size();
    // The place plus one, so that 0 is no place; a place fits, as no list holds 2^32 entries.
    std::vector<std::atomic<std::uint64_t>> last(adjoinCount);
    SpreadRuns(count, kSectorsPerRun, kMaxPassThreads, [&](std::size_t first, std::size_t end) {
        for (std::size_t s = first; s < end; ++s) {
            const std::vector<std::int32_t>& list = m_sectors[s]->m_surfaces;
            for (std::size_t k = 0; k < list.size(); ++k) {
                const auto f = static_cast<std::size_t>(list[k]);
                if (f >= surfaceCount)
                    continue;
                const auto a = static_cast<std::size_t>(m_surfaces[f]->m_adjoin);
                if (a >= adjoinCount)
                    continue;
                const auto m = static_cast<std::size_t>(m_adjoins[a]->m_mirror);
                if (m >= adjoinCount)
                    continue;
                const std::uint64_t place = ((std::uint64_t{s} << 32) | k) + 1;
                std::uint64_t seen = last[m].load(std::memory_order_relaxed);
                while (seen < place &&
                       !last[m].compare_exchange_weak(seen, place, std::memory_order_relaxed)) {
                }
            }
        }
    });
    SpreadRuns(adjoinCount, kAdjoinsPerRun, kMaxPassThreads,
               [&](std::size_t first, std::size_t end) {
                   for (std::size_t m = first; m < end; ++m) {
                       const std::uint64_t place = last[m].load(std::memory_order_relaxed);
                       if (place == 0)
                           continue;
                       const std::size_t s = (place - 1) >> 32;
                       const std::size_t k = (place - 1) & 0xFFFFFFFFu;
                       CQzlAdjoin& mirror = *m_adjoins[m];
                       mirror.m_otherSector = static_cast<std::int32_t>(s);
                       mirror.m_otherSurface = m_sectors[s]->m_surfaces[k];
                   }
               });
}

void CQzlSections::GetSurfacePoints(std::vector<CVector3>& points, const CQzlSurface& surface,
                                    const std::vector<CWorldVertex>& worldVertices)
{
    points.clear();
    const std::size_t n = surface.m_vertices.size();
    std::vector<CVector3> corners;
    corners.reserve(n);
    for (const CQzlVertex& corner : surface.m_vertices) {
        const std::int32_t w = corner.m_worldVertex;
        if (w < 0 || static_cast<std::size_t>(w) >= worldVertices.size())
            return;
        const CWorldVertex& wv = worldVertices[static_cast<std::size_t>(w)];
        corners.emplace_back(wv.x, wv.y, wv.z);
    }

    for (std::size_t i = 0; i < n; ++i) {
        const CVector3& p = corners[i == 0 ? n - 1 : i - 1];
        const CVector3& c = corners[i];
        const CVector3& next = corners[(i + 1) % n];
        const CDVector3 d1 = NormalizeVector(c - p);
        const CDVector3 d2 = NormalizeVector(next - c);
        if (DotProduct(d1, d2) < 0.999)
            points.push_back(c);
    }
}

int CQzlSections::FindOrAddMaterial(std::string_view name)
{
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        if (m_materials[i] && EqualsNoCase(m_materials[i]->m_name, name))
            return static_cast<int>(i);
    }
    m_materials.push_back(std::make_unique<CQzlMaterial>(std::string(name)));
    return static_cast<int>(m_materials.size() - 1);
}

int CQzlSections::FindOrAddDefaultMaterial()
{
    return FindOrAddMaterial("dflt.mat");
}
