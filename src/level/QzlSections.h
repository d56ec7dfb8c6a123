#pragma once
// The whole level in memory: every record list, the world-vertex array with its use counts, the
// resource name lists, the level's own files and the camera bookmarks. All cross references
// between records are zero-based indices into these lists, -1 meaning none.
//
// The container is archived member by member by the level archive; its own Serialize is empty.
// It is movable, so a loader can fill a fresh container and swap it in only on success.

#include "framework/Object.h"
#include "level/QzlAdjoin.h"
#include "level/QzlCog.h"
#include "level/QzlHeader.h"
#include "level/QzlMaterial.h"
#include "level/QzlSector.h"
#include "level/QzlSurface.h"
#include "level/QzlTemplate.h"
#include "level/QzlThing.h"
#include "level/WorldVertex.h"
#include "math/Vector3.h"
#include "resources/Tree.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CQzlSections : public CObject {
    QZ_DECLARE_SERIAL(CQzlSections)

public:
    // Index of the world vertex at (x, y, z) of v: the first existing one closer than 0.0001,
    // whose use count goes up by one, or v appended with a use count of 1.
    int AddVertex(CWorldVertex v);
    int AddVertexXYZ(float x, float y, float z);

    // Sets the other sector and other surface of the mirror of every adjoin that a sector's
    // surface owns. Indices out of range are passed over; where several surfaces own adjoins with
    // the same mirror, the last in level order (sector order, then list order) is the one it
    // names. A large level is linked on several threads.
    void LinkAdjoins();
    // LinkAdjoins that also hands each sector to eachSector(sector) as its list is begun, and
    // each surface of the list that the level holds to eachSurface(sector, index, surface), in
    // list order: a pass over every sector's surfaces that follows the link reads them with it.
    // An adjoin handed on may still be relinked later in the pass. The two change none of the
    // level's lists.
    template <typename EachSector, typename EachSurface>
    void LinkAdjoins(EachSector&& eachSector, EachSurface&& eachSurface);

    // The surface's corner positions without the corners that lie straight between their
    // neighbours. Empty when a corner names no world vertex.
    static void GetSurfacePoints(std::vector<CVector3>& points, const CQzlSurface& surface,
                                 const std::vector<CWorldVertex>& worldVertices);

    // Index of the material of that name (letter case ignored), appended when absent.
    int FindOrAddMaterial(std::string_view name);
    int FindOrAddDefaultMaterial();

    std::string m_gameTag;               // "QZ" after every archive load or store
    std::vector<std::string> m_notices;  // the "COPYRIGHT" lines
    CQzlHeader m_header;
    std::vector<std::string> m_sounds;
    std::vector<std::unique_ptr<CQzlMaterial>> m_materials;
    std::vector<std::string> m_colormaps;
    std::vector<CWorldVertex> m_worldVertices;
    std::vector<std::int32_t> m_useCounts;        // corners naming each world vertex
    std::vector<CWorldVertex> m_textureVertices;  // older files: u in extra[3], v in extra[4]
    std::vector<std::unique_ptr<CQzlAdjoin>> m_adjoins;
    std::vector<std::unique_ptr<CQzlSurface>> m_surfaces;
    std::vector<std::unique_ptr<CQzlSector>> m_sectors;
    std::vector<std::string> m_aiClasses;
    std::vector<std::string> m_models;
    std::vector<std::string> m_sprites;
    std::vector<std::string> m_keyframes;
    std::vector<std::string> m_puppets;
    std::vector<std::string> m_soundClasses;
    std::vector<std::string> m_cogScripts;
    std::vector<std::unique_ptr<CQzlCog>> m_cogs;
    std::vector<std::unique_ptr<CQzlTemplate>> m_templates;
    std::vector<std::unique_ptr<CQzlThing>> m_things;
    CTree m_levelFiles;
    std::vector<CWorldVertex> m_bookmarks;  // camera position, then two camera axes
    // Goes up with every change of what an undo snapshot holds, or before it (commands/Undo.h
    // says who raises it): a snapshot taken at one count holds the level for as long as the
    // count stays. It belongs to the records, whose own writers raise it too (WriteQzl, the
    // archive's store); the undo history (level/UndoHistory.h) is held beside the level.
    std::uint64_t m_changeCount = 0;

private:
    static void Prefetch(const void* address) { __builtin_prefetch(address); }
};

template <typename EachSector, typename EachSurface>
void CQzlSections::LinkAdjoins(EachSector&& eachSector, EachSurface&& eachSurface)
{
    // An index of a list of that size. A negative one converts to a size beyond any list.
    const auto valid = [](std::int32_t index, std::size_t size) {
        return static_cast<std::size_t>(index) < size;
    };
    // The lists neither move nor change length during the pass: they are looked at once, not
    // after each write to an adjoin (which the compiler cannot tell apart from them).
    const std::unique_ptr<CQzlSector>* const sectors = m_sectors.data();
    const std::unique_ptr<CQzlSurface>* const surfaces = m_surfaces.data();
    const std::unique_ptr<CQzlAdjoin>* const adjoins = m_adjoins.data();
    const std::size_t count = m_sectors.size();
    const std::size_t surfaceCount = m_surfaces.size();
    const std::size_t adjoinCount = m_adjoins.size();
    // The records lie apart on the heap, so the pass waits on memory more than it computes: a
    // few sectors ahead it asks for the sector, then its list, then the surfaces the list names,
    // so that they arrive while the sectors before them are gone through.
    constexpr std::size_t kSectorAhead = 12;
    constexpr std::size_t kListAhead = 6;
    constexpr std::size_t kSurfacesAhead = 3;
    for (std::size_t s = 0; s < count; ++s) {
        if (s + kSectorAhead < count)
            Prefetch(&sectors[s + kSectorAhead]->m_surfaces);
        if (s + kListAhead < count)
            Prefetch(sectors[s + kListAhead]->m_surfaces.data());
        if (s + kSurfacesAhead < count) {
            for (const std::int32_t f : sectors[s + kSurfacesAhead]->m_surfaces)
                if (valid(f, surfaceCount))
                    Prefetch(&surfaces[static_cast<std::size_t>(f)]->m_adjoin);
        }
        eachSector(s);
        for (const std::int32_t f : sectors[s]->m_surfaces) {
            if (!valid(f, surfaceCount))
                continue;
            const CQzlSurface& surface = *surfaces[static_cast<std::size_t>(f)];
            eachSurface(s, f, surface);
            const std::int32_t a = surface.m_adjoin;
            if (!valid(a, adjoinCount))
                continue;
            const std::int32_t m = adjoins[static_cast<std::size_t>(a)]->m_mirror;
            if (!valid(m, adjoinCount))
                continue;
            CQzlAdjoin& mirror = *adjoins[static_cast<std::size_t>(m)];
            mirror.m_otherSector = static_cast<std::int32_t>(s);
            mirror.m_otherSurface = f;
        }
    }
}
