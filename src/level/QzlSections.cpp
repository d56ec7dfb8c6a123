#include "level/QzlSections.h"

#include "framework/StringUtil.h"

#include <cmath>

QZ_IMPLEMENT_SERIAL(CQzlSections, 2)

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
    LinkAdjoins([](std::size_t) {}, [](std::size_t, std::int32_t, const CQzlSurface&) {});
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
