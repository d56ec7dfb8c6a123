#include "level/QzlSections.h"

#include "framework/StringUtil.h"
#include "framework/Workers.h"

#include <cmath>
#include <limits>
#include <new>

QZ_IMPLEMENT_SERIAL(CQzlSections, 2)

namespace {

// Sectors a thread takes at a time when linking adjoins, the threads at most, and the sectors from
// which the link is shared at all: fewer are linked sooner than threads start.
constexpr std::size_t kLinkSectorsPerRun = 1024;
constexpr std::size_t kLinkMaxThreads = 4;
constexpr std::size_t kLinkSectorsForThreads = 4096;

// An owned adjoin's mirror and the sector and surface that own it.
struct CMirrorOwner {
    std::size_t mirror;
    std::int32_t sector;
    std::int32_t surface;
};

}  // namespace

int CQzlSections::AddVertex(CWorldVertex v)
{
    // A level just read carries no use counts yet; never count past the end of the list.
    if (m_useCounts.size() < m_worldVertices.size())
        m_useCounts.resize(m_worldVertices.size(), 0);

    // A vertex kFarOnAxis or more away on one axis lies 0.0001 or more away, however the distance
    // below rounds: only the others are measured.
    constexpr float kFarOnAxis = 0.0002f;
    for (std::size_t i = 0; i < m_worldVertices.size(); ++i) {
        const CWorldVertex& w = m_worldVertices[i];
        const float dx = w.x - v.x;
        const float dy = w.y - v.y;
        const float dz = w.z - v.z;
        if (std::fabs(dx) >= kFarOnAxis || std::fabs(dy) >= kFarOnAxis ||
            std::fabs(dz) >= kFarOnAxis)
            continue;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.0001f) {
            ++m_useCounts[i];
            return static_cast<int>(i);
        }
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
    const auto noSector = [](std::size_t) {};
    const auto noSurface = [](std::size_t, std::int32_t, const CQzlSurface&) {};
    const std::size_t count = m_sectors.size();
    // Sector numbers are written as 32-bit numbers, as the serial pass writes them.
    if (count < kLinkSectorsForThreads ||
        count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        LinkAdjoins(noSector, noSurface);
        return;
    }
    try {
        // Each run of sectors notes the mirrors its owners name, in level order; the threads only
        // read the level. Writing the runs' notes in run order then gives every mirror the last
        // owner in level order, as the serial pass does.
        std::vector<std::vector<CMirrorOwner>> owners((count + kLinkSectorsPerRun - 1) /
                                                      kLinkSectorsPerRun);
        SpreadRuns(count, kLinkSectorsPerRun, kLinkMaxThreads,
                   [this, &owners, noSector, noSurface](std::size_t first, std::size_t end) {
                       std::vector<CMirrorOwner>& notes = owners[first / kLinkSectorsPerRun];
                       VisitOwners(first, end, noSector, noSurface,
                                   [&notes](std::size_t s, std::int32_t f, std::size_t m) {
                                       notes.push_back({m, static_cast<std::int32_t>(s), f});
                                   });
                   });
        for (const std::vector<CMirrorOwner>& run : owners) {
            for (const CMirrorOwner& owner : run) {
                CQzlAdjoin& mirror = *m_adjoins[owner.mirror];
                mirror.m_otherSector = owner.sector;
                mirror.m_otherSurface = owner.surface;
            }
        }
    } catch (const std::bad_alloc&) {
        // No room for the notes: the serial pass needs none, and gives what the notes would have.
        LinkAdjoins(noSector, noSurface);
    }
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

int CQzlSections::FindMaterial(std::string_view name)
{
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        if (m_materials[i] && EqualsNoCase(m_materials[i]->m_name, name))
            return static_cast<int>(i);
    }
    m_materials.push_back(std::make_unique<CQzlMaterial>(std::string(name)));
    return static_cast<int>(m_materials.size() - 1);
}

int CQzlSections::FindDefaultMaterial()
{
    return FindMaterial("dflt.mat");
}
