#include "level/FiniteValues.h"

#include "framework/Workers.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Records a thread takes at a time, and the records from which the work is shared among threads
// at all (fewer are done sooner than the pool's threads take them up).
constexpr std::size_t kRecordsPerRun = 1024;
constexpr std::size_t kRecordsForThreads = 16384;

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

// The fields of each record that a file keeps, each with its name as the level checker names it;
// the count and the list below both go through these, so that they name the same numbers.
template <typename Visit>
void VisitFields(const CQzlHeader& h, Visit&& visit)
{
    visit("a World Gravity", h.m_worldGravity);
    visit("a Ceiling Sky Z", h.m_ceilingSkyZ);
    visit("a Horizon Distance", h.m_horizonDistance);
    visit("a Horizon Pixels per Rev", h.m_horizonPixelsPerRev);
    visit("a Horizon Sky Offset", std::span<const float>(h.m_horizonSkyOffset));
    visit("a Ceiling Sky Offset", std::span<const float>(h.m_ceilingSkyOffset));
    visit("a MipMap Distance", std::span<const float>(h.m_mipmapDistances));
    visit("a LOD Distance", std::span<const float>(h.m_lodDistances));
    visit("a Perspective distance", h.m_perspectiveDistance);
    visit("a Gouraud distance", h.m_gouraudDistance);
}

template <typename Visit>
void VisitFields(const CQzlMaterial& m, Visit&& visit)
{
    visit("an x tiling", m.m_xTile);
    visit("a y tiling", m.m_yTile);
}

template <typename Visit>
void VisitFields(const CQzlAdjoin& a, Visit&& visit)
{
    visit("a distance", a.m_dist);
}

// The surface's own fields; its corners are visited one by one.
template <typename Visit>
void VisitFields(const CQzlSurface& f, Visit&& visit)
{
    visit("an extra light", f.m_extraLight);
    visit("a normal", f.m_normal);
    visit("a texture angle", f.m_angle);
    visit("a texture offset", f.m_uOffset);
    visit("a texture offset", f.m_vOffset);
    visit("a texture scale", f.m_uScale);
    visit("a texture scale", f.m_vScale);
}

template <typename Visit>
void VisitFields(const CQzlVertex& corner, Visit&& visit)
{
    visit("a light intensity", std::span<const float>(corner.m_intensity));
    visit("a texture coordinate", corner.m_u);
    visit("a texture coordinate", corner.m_v);
}

template <typename Visit>
void VisitFields(const CQzlSector& s, Visit&& visit)
{
    visit("an ambient light", s.m_ambientLight);
    visit("an extra light", s.m_extraLight);
    visit("a tint", std::span<const float>(s.m_tint));
    visit("a bounding box", s.m_boundBox);
    visit("a collide box", s.m_collideBox);
    visit("a sound volume", s.m_soundVolume);
    visit("a centre", s.m_center);
    visit("a radius", s.m_radius);
}

template <typename Visit>
void VisitFields(const CQzlThing& t, Visit&& visit)
{
    visit("a position", t.m_position);
    visit("a pitch", t.m_pitch);
    visit("a yaw", t.m_yaw);
    visit("a roll", t.m_roll);
    visit("a velocity", t.m_velocity);
    // A frame of the thing's path: a position and its angles.
    for (const CWorldVertex& frame : t.m_frames) {
        visit("a position", CVector3{frame.x, frame.y, frame.z});
        visit("a frame angle", std::span<const float>(frame.extra));
    }
}

template <typename Visit>
void VisitWorldVertex(const CWorldVertex& v, Visit&& visit)
{
    visit("a coordinate", CVector3{v.x, v.y, v.z});
    visit("a spare value", std::span<const float>(v.extra));
}

template <typename Visit>
void VisitTextureVertex(const CWorldVertex& v, Visit&& visit)
{
    visit("a value", CVector3{v.x, v.y, v.z});
    visit("a value", std::span<const float>(v.extra));
}

// Adds up the numbers of the fields it visits that are not finite.
struct CCounter {
    std::size_t& m_count;
    template <typename T>
    void operator()(std::string_view, const T& value) const
    {
        m_count += NotFinite(value);
    }
};

template <typename Record>
std::size_t CountIn(const Record& record)
{
    std::size_t count = 0;
    VisitFields(record, CCounter{count});
    return count;
}

std::size_t CountIn(const CQzlSurface& f)
{
    std::size_t count = 0;
    VisitFields(f, CCounter{count});
    for (const CQzlVertex& corner : f.m_vertices)
        VisitFields(corner, CCounter{count});
    return count;
}

// Lists the fields it visits that hold a number that is not finite, each once per record.
struct CLister {
    std::vector<CNonFiniteField>& m_fields;
    EStoredRecord m_record;
    std::size_t m_index;
    std::size_t m_corner = 0;
    template <typename T>
    void operator()(std::string_view field, const T& value) const
    {
        if (NotFinite(value) == 0)
            return;
        for (auto named = m_fields.rbegin();
             named != m_fields.rend() && named->m_record == m_record && named->m_index == m_index &&
             named->m_corner == m_corner;
             ++named)
            if (named->m_field == field)
                return;
        m_fields.push_back({m_record, m_index, m_corner, field});
    }
};

template <typename T>
void ListIn(const std::vector<std::unique_ptr<T>>& records, EStoredRecord kind,
            std::vector<CNonFiniteField>& fields)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i] != nullptr)
            VisitFields(*records[i], CLister{fields, kind, i});
}

}  // namespace

std::size_t CountNonFiniteValues(const CQzlSections& level)
{
    // Every record list in runs, which threads take in turn on a large level: the surfaces with
    // their corners are most of a level's numbers, but the adjoins, sectors and vertices of a
    // large level are many too.
    enum class EList {
        Surfaces,
        Adjoins,
        Sectors,
        Things,
        Materials,
        WorldVertices,
        Texture
    };
    struct CRun {
        EList list;
        std::size_t first;
        std::size_t end;
    };
    std::vector<CRun> runs;
    std::size_t records = 0;
    const auto add = [&runs, &records](EList list, std::size_t size) {
        records += size;
        for (std::size_t first = 0; first < size; first += kRecordsPerRun)
            runs.push_back({list, first, std::min(size, first + kRecordsPerRun)});
    };
    add(EList::Surfaces, level.m_surfaces.size());
    add(EList::Adjoins, level.m_adjoins.size());
    add(EList::Sectors, level.m_sectors.size());
    add(EList::Things, level.m_things.size());
    add(EList::Materials, level.m_materials.size());
    add(EList::WorldVertices, level.m_worldVertices.size());
    add(EList::Texture, level.m_textureVertices.size());
    const auto inRecords = [](const auto& list, std::size_t first, std::size_t end) {
        std::size_t count = 0;
        for (std::size_t i = first; i < end; ++i)
            if (list[i] != nullptr)
                count += CountIn(*list[i]);
        return count;
    };
    const auto inVertices = [](const std::vector<CWorldVertex>& list, std::size_t first,
                               std::size_t end, auto visit) {
        std::size_t count = 0;
        for (std::size_t i = first; i < end; ++i)
            visit(list[i], CCounter{count});
        return count;
    };
    const auto countRun = [&](const CRun& run) -> std::size_t {
        switch (run.list) {
        case EList::Surfaces:
            return inRecords(level.m_surfaces, run.first, run.end);
        case EList::Adjoins:
            return inRecords(level.m_adjoins, run.first, run.end);
        case EList::Sectors:
            return inRecords(level.m_sectors, run.first, run.end);
        case EList::Things:
            return inRecords(level.m_things, run.first, run.end);
        case EList::Materials:
            return inRecords(level.m_materials, run.first, run.end);
        case EList::WorldVertices:
            return inVertices(level.m_worldVertices, run.first, run.end,
                              [](const CWorldVertex& v, CCounter c) { VisitWorldVertex(v, c); });
        case EList::Texture:
            return inVertices(level.m_textureVertices, run.first, run.end,
                              [](const CWorldVertex& v, CCounter c) { VisitTextureVertex(v, c); });
        }
        return 0;
    };
    std::atomic<std::size_t> inRuns{0};
    const auto countRuns = [&](std::size_t first, std::size_t end) {
        std::size_t count = 0;
        for (std::size_t r = first; r < end; ++r)
            count += countRun(runs[r]);
        inRuns += count;
    };
    // The runs are taken one at a time: those of the surfaces hold more numbers than the others.
    if (records >= kRecordsForThreads)
        SpreadRuns(runs.size(), 1, kMaxPassThreads, countRuns);
    else
        countRuns(0, runs.size());
    return CountIn(level.m_header) + inRuns;
}

std::vector<CNonFiniteField> ListNonFiniteFields(const CQzlSections& level)
{
    std::vector<CNonFiniteField> fields;
    if (CountNonFiniteValues(level) == 0)
        return fields;
    VisitFields(level.m_header, CLister{fields, EStoredRecord::Header, 0});
    ListIn(level.m_materials, EStoredRecord::Material, fields);
    ListIn(level.m_adjoins, EStoredRecord::Adjoin, fields);
    ListIn(level.m_sectors, EStoredRecord::Sector, fields);
    for (std::size_t f = 0; f < level.m_surfaces.size(); ++f) {
        const CQzlSurface* surface = level.m_surfaces[f].get();
        if (surface == nullptr)
            continue;
        VisitFields(*surface, CLister{fields, EStoredRecord::Surface, f});
        for (std::size_t c = 0; c < surface->m_vertices.size(); ++c)
            VisitFields(surface->m_vertices[c], CLister{fields, EStoredRecord::Corner, f, c});
    }
    ListIn(level.m_things, EStoredRecord::Thing, fields);
    for (std::size_t v = 0; v < level.m_worldVertices.size(); ++v)
        VisitWorldVertex(level.m_worldVertices[v], CLister{fields, EStoredRecord::WorldVertex, v});
    for (std::size_t v = 0; v < level.m_textureVertices.size(); ++v)
        VisitTextureVertex(level.m_textureVertices[v],
                           CLister{fields, EStoredRecord::TextureVertex, v});
    return fields;
}
