/*
 * Copies and serializes one level surface: its material, flag, geometry, light, texture and adjoin
 * fields, its lighting and mapping values, and its list of corner vertices. The copy constructor
 * takes every scalar field and can also copy the corners, in the same or in reversed order.
 * Serialize always stores the schema 3 layout and loads any of schemas 1 to 3, sizing the block
 * after the corners by the schema it read.
 */
#include "level/QzlSurface.h"

#include "level/RecordIo.h"

QZ_IMPLEMENT_SERIAL(CQzlSurface, 3)

CQzlSurface::CQzlSurface(const CQzlSurface& source, bool copyCorners, bool reverse)
    : CObject(source), m_material(source.m_material), m_surfaceFlags(source.m_surfaceFlags),
      m_faceFlags(source.m_faceFlags), m_geo(source.m_geo), m_light(source.m_light),
      m_tex(source.m_tex), m_adjoin(source.m_adjoin), m_extraLight(source.m_extraLight),
      m_normal(source.m_normal), m_textureWidth(source.m_textureWidth),
      m_textureHeight(source.m_textureHeight), m_xTile(source.m_xTile),
      m_yTile(source.m_yTile), m_plane{source.m_plane[0], source.m_plane[1], source.m_plane[2],
                                       source.m_plane[3]},
      m_box(source.m_box), m_texture(source.m_texture), m_startVertex(source.m_startVertex),
      m_angle(source.m_angle), m_uOffset(source.m_uOffset), m_vOffset(source.m_vOffset),
      m_uScale(source.m_uScale), m_vScale(source.m_vScale), m_mirror(source.m_mirror)
{
    // Without corners the copy keeps an empty vertex list and carries only the surface's
    // attributes.
    if (!copyCorners)
        return;
    m_vertices.reserve(source.m_vertices.size());
    // Reversing gives the corners in the opposite winding: corners A, B, C become C, B, A.
    if (reverse)
        m_vertices.assign(source.m_vertices.rbegin(), source.m_vertices.rend());
    else
        m_vertices.assign(source.m_vertices.begin(), source.m_vertices.end());
}

// Schema 1: material .. corners, normal. Schema 2 adds angle, u and v offset, u and v scale after
// the corners; schema 3 adds the start vertex after those.
void CQzlSurface::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        constexpr std::size_t kField = sizeof(std::int32_t);
        // The byte count is eight 4-byte fields, one for each write inside the lambda.
        ar.WriteFixed(8 * kField, [this](auto& out) {
            out.WriteInt(m_material);
            out.WriteDWord(m_surfaceFlags);
            out.WriteDWord(m_faceFlags);
            out.WriteInt(m_geo);
            out.WriteInt(m_light);
            out.WriteInt(m_tex);
            out.WriteInt(m_adjoin);
            out.WriteFloat(m_extraLight);
        });
        ar.WriteObArray(m_vertices);
        // Nine fields follow the corners: five mapping floats, the start vertex and the three
        // components of the normal, the schema 3 layout the loader reads back.
        ar.WriteFixed(9 * kField, [this](auto& out) {
            out.WriteFloat(m_angle);
            out.WriteFloat(m_uOffset);
            out.WriteFloat(m_vOffset);
            out.WriteFloat(m_uScale);
            out.WriteFloat(m_vScale);
            out.WriteInt(m_startVertex);
            WriteVector3(out, m_normal);
        });
        return;
    }

    const std::uint16_t schema = LoadedSchema(ar, StaticClass());
    constexpr std::size_t kField = sizeof(std::int32_t);
    ar.ReadFixed(8 * kField, [this](auto& in) {
        m_material = in.ReadInt();
        m_surfaceFlags = in.ReadDWord();
        m_faceFlags = in.ReadDWord();
        m_geo = in.ReadInt();
        m_light = in.ReadInt();
        m_tex = in.ReadInt();
        m_adjoin = in.ReadInt();
        m_extraLight = in.ReadFloat();
    });
    m_vertices.clear();
    ar.ReadObArray(m_vertices);
    // Worked sizes: schema 1 reads only the normal, 3 fields or 12 bytes; schema 2 reads 8 fields
    // or 32 bytes; schema 3 reads 9 fields or 36 bytes. Fields an older schema lacks keep the
    // values they held before the load.
    const std::size_t tail = ((schema >= 2 ? 5 : 0) + (schema >= 3 ? 1 : 0) + 3) * kField;
    ar.ReadFixed(tail, [this, schema](auto& in) {
        if (schema >= 2) {
            m_angle = in.ReadFloat();
            m_uOffset = in.ReadFloat();
            m_vOffset = in.ReadFloat();
            m_uScale = in.ReadFloat();
            m_vScale = in.ReadFloat();
        }
        if (schema >= 3)
            m_startVertex = in.ReadInt();
        m_normal = ReadVector3(in);
    });
}
