/*
 * Copies and serializes one surface corner: its world vertex index, texture vertex index, u and v,
 * and four intensities. Storing always writes the schema 3 layout, while loading accepts schemas 1
 * to 3, of which only schema 3 carries u and v instead of a texture vertex index.
 */
#include "level/QzlVertex.h"

#include "level/RecordIo.h"

QZ_IMPLEMENT_SERIAL(CQzlVertex, 3)

CQzlVertex::CQzlVertex(const CQzlVertex& other)
    : CObject(other), m_worldVertex(other.m_worldVertex),
      m_textureVertex(other.m_textureVertex), m_intensity{other.m_intensity[0],
                                                          other.m_intensity[1],
                                                          other.m_intensity[2],
                                                          other.m_intensity[3]},
      m_u(other.m_u), m_v(other.m_v)
{}

CQzlVertex& CQzlVertex::operator=(const CQzlVertex& other)
{
    if (this != &other) {
        m_worldVertex = other.m_worldVertex;
        m_textureVertex = other.m_textureVertex;
        for (int i = 0; i < 4; ++i)
            m_intensity[i] = other.m_intensity[i];
        m_u = other.m_u;
        m_v = other.m_v;
        // Assignment resets the mark to 0 and the spare index to -1 instead of copying them from
        // the other corner.
        m_marked = 0;
        m_spareIndex = -1;
    }
    return *this;
}

// Schema 1: world vertex, texture vertex, one intensity for all four.
// Schema 2: world vertex, texture vertex, four intensities.
// Schema 3: world vertex, u, v, four intensities.
void CQzlVertex::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Seven 4-byte fields; the texture vertex index is not stored, and the writer recomputes
        // it from u and v.
        ar.WriteFixed(7 * sizeof(std::int32_t), [this](auto& out) {
            out.WriteInt(m_worldVertex);
            out.WriteFloat(m_u);
            out.WriteFloat(m_v);
            for (const float intensity : m_intensity)
                out.WriteFloat(intensity);
        });
        return;
    }

    const std::uint16_t schema = LoadedSchema(ar, StaticClass());
    if (schema >= 3) {
        ar.ReadFixed(7 * sizeof(std::int32_t), [this](auto& in) {
            m_worldVertex = in.ReadInt();
            m_u = in.ReadFloat();
            m_v = in.ReadFloat();
            for (float& value : m_intensity)
                value = in.ReadFloat();
        });
        return;
    }
    // Schemas 1 and 2 are read field by field, outside a fixed block, and leave u and v as they
    // were.
    m_worldVertex = ar.ReadInt();
    m_textureVertex = ar.ReadInt();
    // Schema 1 holds one intensity, copied into all four slots.
    if (schema == 1) {
        const float intensity = ar.ReadFloat();
        for (float& value : m_intensity)
            value = intensity;
    } else {
        for (float& value : m_intensity)
            value = ar.ReadFloat();
    }
}
