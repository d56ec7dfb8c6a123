#include "engine/FrameRender.h"

#include "engine/MarkerDrawing.h"
#include "engine/StatusBar.h"

#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Dsound.h"
#include "engine/EngineHost.h"
#include "engine/RayCast.h"
#include "engine/RenderData.h"
#include "engine/RenderDevice.h"
#include "engine/SectorIndex.h"
#include "engine/Texture.h"
#include "engine/ViewCulling.h"
#include "engine/WalkMode.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

// Distance of the focus point ahead of the camera.
constexpr float kFocusDistance = 0.05f;
// How fast the walking player's sounds fade with their distance (SoundDevice::SetListener): a
// door or a sector sound is silent a tenth of its fading range past its minimum distance.
constexpr float kListenerRollOff = 10.0f;

// Smallest depth the sky coordinates divide by.
constexpr float kMinSkyDepth = 1e-4f;

// Surface flags.
constexpr std::uint32_t kSurfaceUsedInCog = 0x2;
constexpr std::uint32_t kSkyWall = 0x200;
constexpr std::uint32_t kSkyCeiling = 0x400;
// Face flag.
constexpr std::uint32_t kFaceTransparent = 0x2;
// Sector flag.
constexpr std::uint32_t kSectorUsedInCog = 0x4;

// Render modes of the document.
constexpr std::int32_t kAllRendered = 0;
constexpr std::int32_t kAllWireframe = 2;
constexpr std::int32_t kSectorRendered = 3;
constexpr std::int32_t kSectorWireframe = 4;

CVector3 Cross(const CVector3& a, const CVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool InSortedList(const std::vector<std::int32_t>& list, std::int32_t value)
{
    int position = 0;
    return FindSectorId(list, value, position);
}

TextureId SurfaceTexture(const CQzlSurface& surface)
{
    return surface.m_texture != nullptr ? surface.m_texture->m_surface : kNoTexture;
}

// Whether the surface's texture scrolls (walk mode gives it the speeds).
bool Scrolls(const CQzlSurface& surface)
{
    return surface.m_scrollU != 0.0f || surface.m_scrollV != 0.0f;
}

// Whether the surface's texture coordinates may change from frame to frame: sky surfaces (walk
// mode lays them out from the camera) and scrolling ones. They are drawn from their render
// vertices, never from the sector's buffer.
bool CoordinatesChangeEachFrame(const CQzlSurface& surface)
{
    return IsSkySurface(surface) || Scrolls(surface);
}

bool FrontFacing(const CQzlSurface& surface, const CVector3& camera)
{
    return !surface.m_renderVertices.empty() && surface.m_plane[3] <= Dot(surface.m_normal, camera);
}

void RestoreDiffuse(CQzlSurface& surface)
{
    for (D3DLVERTEX& v : surface.m_renderVertices)
        v.color = v.specular;
}

void SetDiffuse(CQzlSurface& surface, std::uint32_t color)
{
    for (D3DLVERTEX& v : surface.m_renderVertices)
        v.color = color;
}

bool UsesPortalWalk(const C3dView& view)
{
    const CSettings& settings = view.GetSettings();
    return settings.m_collision != 0 && view.m_selection.m_sector >= 0 &&
           settings.m_renderMethod == 1 && settings.m_lock == 0;
}

const CQzlSector* SectorAt(const CQzlSections& level, int index)
{
    return ElementOrNull(level.m_sectors, index);
}

// What a frame's sector pass goes through: every sector in index order, or the sectors of m_list
// in its order.
struct CFrameSectors {
    bool m_all = false;
    std::vector<std::int32_t> m_list;
};

CFrameSectors FrameSectors(C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    const CSettings& settings = view.GetSettings();
    const CQzlSector* current = SectorAt(level, view.m_selection.m_sector);
    CFrameSectors sectors;
    if (settings.m_collision != 0 && current != nullptr) {
        if (UsesPortalWalk(view))
            FindVisibleSectors(view, {}, sectors.m_list, view.m_selection.m_sector);
        else
            sectors.m_list = current->m_visible;
        return sectors;
    }
    sectors.m_all = true;
    return sectors;
}

// The sector's box lies at least partly in the view volume and its centre within the horizon
// (with the other rules of SectorVisibleThisFrame): the sector pass draws it.
bool SectorDrawnThisFrame(const C3dView& view, int sector)
{
    const CQzlSector* s = SectorAt(view.GetLevel(), sector);
    return s != nullptr && SectorVisibleThisFrame(view, sector) &&
           BoxInView(view, s->m_boundBox) != EInView::Outside;
}

// Whether a solid sector's pass, for a sector whose box lies inView, draws the surface as an
// opaque fan (DrawSolidSurface and DrawFan): in view and facing the camera, without an adjoin or
// an adjoin drawn as a wall.
bool DrawnAsOpaqueFan(const C3dView& view, EInView inView, const CQzlSurface& surface)
{
    if (!FrontFacing(surface, view.m_camera.m_position))
        return false;
    if (inView != EInView::Inside && !SurfaceInFrustum(view, surface))
        return false;
    if (surface.m_adjoin < 0)
        return true;
    const CSettings& settings = view.GetSettings();
    if (settings.m_adjoin == 2)
        return settings.m_adjoinTransparent == 0;
    return (surface.m_faceFlags & kFaceTransparent) == 0 && surface.m_material >= 0 &&
           surface.m_geo > 0;
}

// The marks the sector pass of this frame sets when every sector is drawn solid, worked out for
// the sectors and surfaces the enclosure asks about, before the pass (render mode 0).
class CPredictedMarks : public CDrawnMarks {
public:
    explicit CPredictedMarks(const C3dView& view) : m_view(view), m_level(view.GetLevel()) {}

    bool SectorDrawn(int sector) const override { return SectorDrawnThisFrame(m_view, sector); }

    bool OpaqueDrawn(int sector, int surface) const override
    {
        const CQzlSector* s = SectorAt(m_level, sector);
        if (s == nullptr || surface < 0 ||
            static_cast<std::size_t>(surface) >= m_level.m_surfaces.size())
            return false;
        if (sector != m_sector) {
            m_sector = sector;
            m_inView = BoxInView(m_view, s->m_boundBox);
        }
        return DrawnAsOpaqueFan(m_view, m_inView,
                                *m_level.m_surfaces[static_cast<std::size_t>(surface)]);
    }

private:
    const C3dView& m_view;
    const CQzlSections& m_level;
    mutable int m_sector = -1;  // the sector whose box m_inView is
    mutable EInView m_inView = EInView::Outside;
};

// One frame's drawing of the level: the sector pass, the thing pass and the translucent list.
class CFramePainter {
public:
    CFramePainter(C3dView& view, RenderDevice& device)
        : m_view(view), m_level(view.GetLevel()), m_settings(view.GetSettings()), m_device(device),
          m_camera(view.m_camera.m_position)
    {}

    void DrawSectors(const CFrameSectors& sectors)
    {
        ClearMarks();
        if (!sectors.m_all) {
            for (const std::int32_t index : sectors.m_list)
                DrawSector(index);
        } else if (DrawEnclosureAlone()) {
            return;
        } else if (CandidateSectors(m_candidates)) {
            for (const std::int32_t index : m_candidates)
                DrawSector(index);
        } else {
            for (std::size_t index = 0; index < m_level.m_sectors.size(); ++index)
                DrawSector(static_cast<std::int32_t>(index));
        }
        LeaveOutHidden();
        DrawBatched();
    }

    void DrawThings(const std::vector<std::int32_t>& walked)
    {
        const float limit = m_settings.m_threeDoDistance * m_settings.m_threeDoDistance;
        const auto draw = [&](std::size_t t) {
            CQzlThing& thing = *m_level.m_things[t];
            C3doModel* model = thing.m_model;
            if (model == nullptr || !ThingDrawable(m_view, static_cast<int>(t), walked))
                return;
            const CBoundingBox& bounds = model->PlacedBounds();
            if (!(PointBoxDistance(bounds, m_view.m_camera.m_focusPoint) < limit) ||
                !BoxInFrustum(m_view, bounds))
                return;
            // A spinning thing is drawn at its current turn, which then goes on by one step.
            const bool spins = thing.m_runtimeWord != 0;
            const D3DMATRIX world = spins ? model->m_spinPlacement : model->m_placement;
            m_device.SetWorldTransform(world);
            model->DrawNode(m_device, m_camera.x, m_camera.y, m_camera.z, 0, world);
            if (spins)
                model->m_spinPlacement =
                    MatrixMultiply(model->m_stepRotation, model->m_spinPlacement);
        };
        if (!NearThings(m_candidates, walked)) {
            for (std::size_t t = 0; t < m_level.m_things.size(); ++t)
                draw(t);
            return;
        }
        for (const std::int32_t t : m_candidates)
            draw(static_cast<std::size_t>(t));
    }

    void DrawTransparent()
    {
        m_device.SetWorldTransform(MatrixIdentity());
        m_device.SetRenderState(RenderState::AlphaBlend, 1);
        const bool recoloured = m_settings.m_adjoinTransparent != 0 && m_settings.m_adjoin == 2;
        for (const CListed& entry : m_transparent) {
            CQzlSurface& surface = *m_level.m_surfaces[static_cast<std::size_t>(entry.m_surface)];
            if (Scrolls(surface))
                ScrollSurfaceTexture(surface, surface.m_scrollU, surface.m_scrollV);
            if (FrontFacing(surface, m_camera))
                m_device.DrawPrimitive(PrimitiveType::TriangleFan, surface.m_renderVertices,
                                       SurfaceTexture(surface));
            if (recoloured && surface.m_adjoin >= 0)
                RestoreDiffuse(surface);
        }
        m_transparent.clear();
    }

private:
    struct CListed {
        std::int32_t m_surface;
        float m_key;
    };

    // A surface's range of its sector's buffer, drawn after the sector pass with all others of
    // its texture.
    struct CBatched {
        TextureId m_texture;
        CBufferRange m_range;
        std::int32_t m_sector;
    };

    // The sector's part of the pass: nothing unless it is visible this frame and its box in view;
    // then each of its surfaces, drawn solid or as a wireframe.
    void DrawSector(std::int32_t index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_level.m_sectors.size())
            return;
        CQzlSector& sector = *m_level.m_sectors[static_cast<std::size_t>(index)];
        if (!SectorVisibleThisFrame(m_view, index))
            return;
        // The sector's box holds its surfaces (its render data builds it from them): a box
        // wholly in view spares the test of each surface.
        const EInView inView = BoxInView(m_view, sector.m_boundBox);
        if (inView == EInView::Outside)
            return;
        const std::int32_t mode = m_view.GetDocument().m_renderMode;
        const bool solid =
            mode == kAllRendered || (index == m_view.m_selection.m_sector &&
                                     mode != kAllWireframe && mode != kSectorWireframe);
        const CSectorBuffers::CEntry* buffer = solid ? SectorBuffer(index, sector) : nullptr;
        MarkSector(index);
        m_currentSector = index;
        for (std::size_t i = 0; i < sector.m_surfaces.size(); ++i) {
            const std::int32_t s = sector.m_surfaces[i];
            if (s < 0 || static_cast<std::size_t>(s) >= m_level.m_surfaces.size())
                continue;
            CQzlSurface& surface = *m_level.m_surfaces[static_cast<std::size_t>(s)];
            // A surface of a solid sector that would only be drawn as an opaque fan, and faces
            // away, is not drawn and changes nothing, in view or not: the cheaper test first.
            if (solid && OnlyAnOpaqueFan(surface) && !FrontFacing(surface, m_camera))
                continue;
            if (inView != EInView::Inside && !SurfaceInFrustum(m_view, surface))
                continue;
            m_currentSurface = s;
            if (solid)
                DrawSolidSurface(surface, s, buffer, i);
            else
                DrawWireframe(sector, surface);
        }
    }

    // Empties the marks of the last frame: only those it set, while the level's lists keep their
    // sizes.
    void ClearMarks()
    {
        CFrameMarks& marks = m_view.m_frameMarks;
        if (marks.m_sectorDrawn.size() != m_level.m_sectors.size() ||
            marks.m_opaqueDrawn.size() != m_level.m_surfaces.size()) {
            marks.m_sectorDrawn.assign(m_level.m_sectors.size(), 0);
            marks.m_opaqueDrawn.assign(m_level.m_surfaces.size(), 0);
        } else {
            for (const std::int32_t s : marks.m_sectorsMarked)
                marks.m_sectorDrawn[static_cast<std::size_t>(s)] = 0;
            for (const std::int32_t s : marks.m_surfacesMarked)
                marks.m_opaqueDrawn[static_cast<std::size_t>(s)] = 0;
        }
        marks.m_sectorsMarked.clear();
        marks.m_surfacesMarked.clear();
    }

    // Sets the mark of index in marks, noting it in marked when it was not set.
    static void Mark(std::vector<char>& marks, std::vector<std::int32_t>& marked,
                     std::int32_t index)
    {
        char& mark = marks[static_cast<std::size_t>(index)];
        if (mark == 0)
            marked.push_back(index);
        mark = 1;
    }
    void MarkSector(std::int32_t sector)
    {
        Mark(m_view.m_frameMarks.m_sectorDrawn, m_view.m_frameMarks.m_sectorsMarked, sector);
    }
    void MarkOpaque(std::int32_t surface)
    {
        Mark(m_view.m_frameMarks.m_opaqueDrawn, m_view.m_frameMarks.m_surfacesMarked, surface);
    }

    // The sectors that can be drawn this frame when the pass would go through every sector, in
    // index order (false: every sector): in render modes 3 and 4 the current sector; with "Lock"
    // on (and "RenderMethod" not 1) those of the current sector's visible set and the walk-mode
    // sectors' sets; otherwise those whose box the sector index finds may be in view.
    bool CandidateSectors(std::vector<std::int32_t>& out)
    {
        const std::int32_t mode = m_view.GetDocument().m_renderMode;
        const std::int32_t current = m_view.m_selection.m_sector;
        const CQzlSector* currentSector = SectorAt(m_level, current);
        if (mode == kSectorRendered || mode == kSectorWireframe) {
            out.clear();
            if (currentSector != nullptr)
                out.push_back(current);
        } else if (m_settings.m_renderMethod != 1 && m_settings.m_lock != 0 &&
                   currentSector != nullptr) {
            // The lists are searched as sorted (SectorVisibleThisFrame): whatever the search
            // finds is one of their entries.
            m_set.Reset(m_level.m_sectors.size());
            m_set.AddAll(currentSector->m_visible);
            for (const std::int32_t moving : m_view.m_walk.m_movingSectors)
                if (const CQzlSector* m = SectorAt(m_level, moving))
                    m_set.AddAll(m->m_visible);
            m_set.Take(out);
        } else if (m_view.m_sectorIndex.Ready(m_view)) {
            m_view.m_sectorIndex.InView(m_view.m_camera.m_viewProjectionMatrix, out);
        } else {
            return false;
        }
        if (CheckingSectorIndex())
            CheckCandidates(out);
        return true;
    }

    // QZ_CHECK_SECTOR_INDEX: every sector the pass draws is among the candidates.
    void CheckCandidates(const std::vector<std::int32_t>& candidates) const
    {
        for (std::size_t i = 0; i < m_level.m_sectors.size(); ++i)
            if (SectorDrawnThisFrame(m_view, static_cast<int>(i)) &&
                !std::binary_search(candidates.begin(), candidates.end(),
                                    static_cast<std::int32_t>(i)))
                SectorIndexMismatch("the frame's candidates leave out a sector it draws");
    }

    // When every sector is drawn solid and the camera stands inside a closed room of opaque walls
    // (or a few joined through open portals), the pass is that of the full pass with the sectors
    // outside the rooms left out, when all they would add is buffered surfaces that the enclosure
    // leaves out anyway (LeaveOutHidden): the rooms are found first, from what the pass would
    // mark (CPredictedMarks), and only they and the sectors with other surfaces (the index's
    // special sectors: sky, scrolling, translucent) are gone through, in index order. The
    // buffers of sectors left out are uploaded when a frame draws them. False, having drawn
    // nothing, when this does not hold: another render mode, "Adjoin" 2, a device that keeps no
    // buffers (the rooms' are not current) or refused one, a surface listed twice, no enclosure.
    bool DrawEnclosureAlone()
    {
        if (m_view.GetDocument().m_renderMode != kAllRendered || m_settings.m_adjoin == 2 ||
            m_view.m_sectorBuffers.m_refused || !m_view.m_sectorIndex.Ready(m_view) ||
            m_view.m_sectorIndex.SharedSurfaces())
            return false;
        std::vector<char>& enclosed = m_view.m_frameMarks.m_enclosed;
        if (!FindEnclosure(m_view, CPredictedMarks(m_view), enclosed, &m_enclosure))
            return false;
        const std::vector<CSectorBuffers::CEntry>& buffers = m_view.m_sectorBuffers.m_entries;
        for (const std::int32_t index : m_enclosure)
            if (static_cast<std::size_t>(index) >= buffers.size() ||
                !BufferCurrent(buffers[static_cast<std::size_t>(index)],
                               *m_level.m_sectors[static_cast<std::size_t>(index)]))
                return false;
        if (CheckingSectorIndex())
            CheckEnclosure();
        const std::vector<std::int32_t>& special = m_view.m_sectorIndex.Special();
        m_candidates.clear();
        std::set_union(m_enclosure.begin(), m_enclosure.end(), special.begin(), special.end(),
                       std::back_inserter(m_candidates));
        for (const std::int32_t index : m_candidates)
            DrawSector(index);
        std::erase_if(m_batched, [&enclosed](const CBatched& b) {
            return enclosed[static_cast<std::size_t>(b.m_sector)] == 0;
        });
        DrawBatched();
        return true;
    }

    // QZ_CHECK_SECTOR_INDEX: the enclosure found before the pass is the one the full pass's marks
    // give, found by asking every sector; no surface is listed twice; and every sector the full
    // pass would draw outside the enclosure with a surface other than a plain buffered one is
    // among the index's special sectors.
    void CheckEnclosure() const
    {
        std::vector<char> sectorDrawn(m_level.m_sectors.size(), 0);
        std::vector<char> opaqueDrawn(m_level.m_surfaces.size(), 0);
        std::vector<char> listed(m_level.m_surfaces.size(), 0);
        std::vector<std::int32_t> special;
        for (std::size_t i = 0; i < m_level.m_sectors.size(); ++i) {
            const CQzlSector& sector = *m_level.m_sectors[i];
            const bool drawn = SectorDrawnThisFrame(m_view, static_cast<int>(i));
            const EInView inView = BoxInView(m_view, sector.m_boundBox);
            sectorDrawn[i] = drawn ? 1 : 0;
            bool anySpecial = false;
            for (const std::int32_t s : sector.m_surfaces) {
                if (s < 0 || static_cast<std::size_t>(s) >= m_level.m_surfaces.size())
                    continue;
                const CQzlSurface& surface = *m_level.m_surfaces[static_cast<std::size_t>(s)];
                if (listed[static_cast<std::size_t>(s)] != 0)
                    SectorIndexMismatch("a surface is listed twice, which the index did not see");
                listed[static_cast<std::size_t>(s)] = 1;
                anySpecial = anySpecial || SpecialSurface(surface);
                if (drawn && DrawnAsOpaqueFan(m_view, inView, surface))
                    opaqueDrawn[static_cast<std::size_t>(s)] = 1;
            }
            if (drawn && anySpecial)
                special.push_back(static_cast<std::int32_t>(i));
        }
        std::vector<char> enclosed;
        std::vector<std::int32_t> list;
        if (!FindEnclosure(m_view, CMarkArrays(sectorDrawn, opaqueDrawn), enclosed, &list,
                           EEnclosureSearch::EverySector) ||
            list != m_enclosure)
            SectorIndexMismatch("the enclosure found before the pass is not that of its marks");
        const std::vector<std::int32_t>& known = m_view.m_sectorIndex.Special();
        for (const std::int32_t i : special)
            if (enclosed[static_cast<std::size_t>(i)] == 0 &&
                !std::binary_search(known.begin(), known.end(), i))
                SectorIndexMismatch("a sector left out of the pass has a surface drawn other than "
                                    "from its buffer");
    }

    // The things that can be drawn this frame, in index order (false: every thing): only a
    // model whose box lies nearer the focus point than "3DO Distance" is drawn, and the thing
    // index gives those whose box reaches that far on every axis (and those whose box is not
    // computed yet).
    bool NearThings(std::vector<std::int32_t>& out, const std::vector<std::int32_t>& walked)
    {
        const CVector3& focus = m_view.m_camera.m_focusPoint;
        const float distance = std::fabs(m_settings.m_threeDoDistance);
        if (!std::isfinite(distance) || !IsFinite(focus) || !m_view.m_thingIndex.Ready(m_view))
            return false;
        // Wide enough for the rounding of PointBoxDistance's sums.
        const float reach =
            distance * 1.0001f + 1e-6f +
            1e-4f * std::max({std::fabs(focus.x), std::fabs(focus.y), std::fabs(focus.z)});
        const CVector3 around{reach, reach, reach};
        m_view.m_thingIndex.Near({focus - around, focus + around}, out);
        if (CheckingSectorIndex())
            CheckNearThings(out, walked);
        return true;
    }

    // QZ_CHECK_SECTOR_INDEX: every thing the full pass would draw is among the candidates (those
    // left out have their box computed).
    void CheckNearThings(const std::vector<std::int32_t>& candidates,
                         const std::vector<std::int32_t>& walked) const
    {
        const float limit = m_settings.m_threeDoDistance * m_settings.m_threeDoDistance;
        for (std::size_t t = 0; t < m_level.m_things.size(); ++t) {
            const C3doModel* model = m_level.m_things[t]->m_model;
            if (model == nullptr || std::binary_search(candidates.begin(), candidates.end(),
                                                       static_cast<std::int32_t>(t)))
                continue;
            if (!model->m_boundsValid)
                SectorIndexMismatch("the thing index left out a model whose box is unknown");
            if (ThingDrawable(m_view, static_cast<int>(t), walked) &&
                PointBoxDistance(model->m_bounds, m_view.m_camera.m_focusPoint) < limit &&
                BoxInFrustum(m_view, model->m_bounds))
                SectorIndexMismatch("the frame's things leave out one it draws");
        }
    }

    // When the camera stands inside a closed room of opaque walls (or a few joined through open
    // portals), nothing outside it reaches the screen: the depth test would reject every fragment
    // of the other sectors' buffered surfaces, so they are not handed to the device at all.
    void LeaveOutHidden()
    {
        const CFrameMarks& marks = m_view.m_frameMarks;
        std::vector<char>& enclosed = m_view.m_frameMarks.m_enclosed;
        if (m_batched.empty() ||
            !FindEnclosure(m_view, CMarkArrays(marks.m_sectorDrawn, marks.m_opaqueDrawn), enclosed))
            return;
        std::erase_if(m_batched, [&enclosed](const CBatched& b) {
            return enclosed[static_cast<std::size_t>(b.m_sector)] == 0;
        });
    }

    // Draws the surfaces collected from the sector buffers: one call for each texture. They are
    // opaque fans under the same states and transform (the sector pass changes neither) behind a
    // depth test, so their order among themselves does not change the picture; within a texture
    // they keep the order of the pass.
    void DrawBatched()
    {
        std::stable_sort(
            m_batched.begin(), m_batched.end(),
            [](const CBatched& a, const CBatched& b) { return a.m_texture < b.m_texture; });
        for (std::size_t begin = 0; begin < m_batched.size();) {
            const TextureId texture = m_batched[begin].m_texture;
            m_ranges.clear();
            std::size_t end = begin;
            for (; end < m_batched.size() && m_batched[end].m_texture == texture; ++end)
                m_ranges.push_back(m_batched[end].m_range);
            m_device.DrawVertexBufferRanges(PrimitiveType::TriangleFan, m_ranges, texture);
            begin = end;
        }
        m_batched.clear();
    }

    // The vertex buffer of a sector drawn solid, uploaded first when the sector's stamp or the
    // shape of its surface list changed since the last upload; nullptr when the device keeps no
    // buffers or refused the upload (its surfaces are then streamed).
    const CSectorBuffers::CEntry* SectorBuffer(std::int32_t index, const CQzlSector& sector)
    {
        std::vector<CSectorBuffers::CEntry>& buffers = m_view.m_sectorBuffers.m_entries;
        if (buffers.size() < m_level.m_sectors.size())
            buffers.resize(m_level.m_sectors.size());
        CSectorBuffers::CEntry& entry = buffers[static_cast<std::size_t>(index)];
        if (BufferCurrent(entry, sector))
            return &entry;
        if (entry.m_buffer == kNoBuffer)
            entry.m_buffer = m_device.CreateVertexBuffer();
        if (entry.m_buffer == kNoBuffer) {
            m_view.m_sectorBuffers.m_refused = true;
            return nullptr;
        }
        m_staging.clear();
        entry.m_ranges.clear();
        for (const std::int32_t s : sector.m_surfaces) {
            CSectorBuffers::CSurfaceRange range;
            range.m_surface = s;
            range.m_first = m_staging.size();
            if (s >= 0 && static_cast<std::size_t>(s) < m_level.m_surfaces.size()) {
                const std::vector<D3DLVERTEX>& mesh =
                    m_level.m_surfaces[static_cast<std::size_t>(s)]->m_renderVertices;
                range.m_count = mesh.size();
                m_staging.insert(m_staging.end(), mesh.begin(), mesh.end());
            }
            entry.m_ranges.push_back(range);
        }
        entry.m_sector = &sector;
        entry.m_version = sector.m_renderVersion;
        entry.m_uploaded = m_device.UploadVertexBuffer(entry.m_buffer, m_staging);
        if (!entry.m_uploaded)
            m_view.m_sectorBuffers.m_refused = true;
        return entry.m_uploaded ? &entry : nullptr;
    }

    // Whether the buffer holds what the sector's surfaces hold now: uploaded for this sector at
    // its present stamp (a sector without one is never taken as unchanged), over the same
    // surface list with the same vertex counts.
    bool BufferCurrent(const CSectorBuffers::CEntry& entry, const CQzlSector& sector) const
    {
        if (!entry.m_uploaded || entry.m_sector != &sector || sector.m_renderVersion == 0 ||
            entry.m_version != sector.m_renderVersion ||
            entry.m_ranges.size() != sector.m_surfaces.size())
            return false;
        for (std::size_t i = 0; i < entry.m_ranges.size(); ++i) {
            const std::int32_t s = sector.m_surfaces[i];
            const std::size_t count =
                s >= 0 && static_cast<std::size_t>(s) < m_level.m_surfaces.size()
                    ? m_level.m_surfaces[static_cast<std::size_t>(s)]->m_renderVertices.size()
                    : 0;
            if (entry.m_ranges[i].m_surface != s || entry.m_ranges[i].m_count != count)
                return false;
        }
        return true;
    }

    // Draws a front-facing surface as a fan: from its range of the sector's buffer when there is
    // one, else from its render vertices. Sky and scrolling surfaces are always streamed: their
    // texture coordinates change from frame to frame, the buffer keeps those of its upload.
    void DrawFan(CQzlSurface& surface, TextureId texture,
                 const CSectorBuffers::CEntry* buffer = nullptr, std::size_t slot = 0)
    {
        if (!FrontFacing(surface, m_camera))
            return;
        MarkOpaque(m_currentSurface);
        if (buffer != nullptr && !CoordinatesChangeEachFrame(surface)) {
            const CSectorBuffers::CSurfaceRange& range = buffer->m_ranges[slot];
            m_batched.push_back(
                {texture, {buffer->m_buffer, range.m_first, range.m_count}, m_currentSector});
            return;
        }
        m_device.DrawPrimitive(PrimitiveType::TriangleFan, surface.m_renderVertices, texture);
    }

    void DrawWireframe(const CQzlSector& sector, const CQzlSurface& surface)
    {
        const std::vector<D3DLVERTEX>& mesh = surface.m_renderVertices;
        if (mesh.empty())
            return;
        const CVector3 first{mesh[0].x, mesh[0].y, mesh[0].z};
        if (Dot(m_camera - first, surface.m_normal) < 0.0f)
            return;
        const bool cog = (sector.m_flags & kSectorUsedInCog) != 0 ||
                         (surface.m_surfaceFlags & kSurfaceUsedInCog) != 0;
        const std::uint32_t color =
            ColorToVertex(cog ? m_settings.m_colorCogWireframe : m_settings.m_colorWireframe);
        m_lines.clear();
        for (std::size_t i = 0; i <= mesh.size(); ++i) {
            const D3DLVERTEX& v = mesh[i % mesh.size()];
            m_lines.push_back(MakeLitVertex({v.x, v.y, v.z}, color, 0u, 0.0f, 0.0f));
        }
        m_device.DrawPrimitive(PrimitiveType::LineStrip, m_lines, kNoTexture);
    }

    // Whether a solid sector draws the surface as an opaque fan or not at all, without changing
    // its colours, texture coordinates or the translucent list (DrawSolidSurface).
    bool OnlyAnOpaqueFan(const CQzlSurface& surface) const
    {
        if (CoordinatesChangeEachFrame(surface))
            return false;
        return surface.m_adjoin < 0 ||
               (m_settings.m_adjoin != 2 && (surface.m_faceFlags & kFaceTransparent) == 0);
    }

    // slot is the surface's place in its sector's surface list (and buffer).
    void DrawSolidSurface(CQzlSurface& surface, std::int32_t index,
                          const CSectorBuffers::CEntry* buffer, std::size_t slot)
    {
        if (surface.m_adjoin < 0) {
            DrawOpaque(surface, buffer, slot);
            return;
        }
        if (m_settings.m_adjoin == 2) {
            if (m_settings.m_adjoinTransparent == 0) {
                SetDiffuse(surface, ColorToVertex(m_settings.m_colorAdjoin));
                DrawFan(surface, kNoTexture);
                RestoreDiffuse(surface);
            } else {
                SetDiffuse(surface, TransparentAdjoinColor(m_settings.m_colorAdjoin));
                InsertTransparent(surface, index);
            }
            return;
        }
        if ((surface.m_faceFlags & kFaceTransparent) != 0) {
            InsertTransparent(surface, index);
            return;
        }
        if (surface.m_material >= 0 && surface.m_geo > 0)
            DrawOpaque(surface, buffer, slot);
    }

    // A solid surface drawn as a wall: in walk mode a sky surface takes its texture coordinates
    // from the camera and the walk clock, any other surface with scroll speeds moves its texture
    // by one step; then the fan.
    void DrawOpaque(CQzlSurface& surface, const CSectorBuffers::CEntry* buffer, std::size_t slot)
    {
        if (m_view.m_walk.m_on && IsSkySurface(surface))
            SkyTextureCoordinates(m_view, surface, surface.m_scrollU, surface.m_scrollV);
        else if (Scrolls(surface))
            ScrollSurfaceTexture(surface, surface.m_scrollU, surface.m_scrollV);
        DrawFan(surface, SurfaceTexture(surface), buffer, slot);
    }

    // Keeps the list ordered from far to near: a surface goes before the first listed one that is
    // nearer the camera, after all that are as far or farther.
    void InsertTransparent(const CQzlSurface& surface, std::int32_t index)
    {
        const CVector3 centre = (surface.m_box.min + surface.m_box.max) * 0.5f;
        const float key = LengthSquared(centre - m_camera);
        const auto at = std::find_if(m_transparent.begin(), m_transparent.end(),
                                     [key](const CListed& e) { return e.m_key < key; });
        m_transparent.insert(at, CListed{index, key});
    }

    C3dView& m_view;
    CQzlSections& m_level;
    const CSettings& m_settings;
    RenderDevice& m_device;
    CVector3 m_camera;
    std::vector<CListed> m_transparent;
    std::vector<D3DLVERTEX> m_lines;
    std::vector<D3DLVERTEX> m_triangles;
    std::vector<CBatched> m_batched;     // the sector pass's draws from the sector buffers
    std::vector<CBufferRange> m_ranges;  // those of one texture
    std::vector<D3DLVERTEX> m_staging;   // a sector's vertices on their way to its buffer
    std::int32_t m_currentSector = -1;
    std::int32_t m_currentSurface = -1;
    std::vector<std::int32_t> m_candidates;  // the sectors the pass goes through
    std::vector<std::int32_t> m_enclosure;   // the camera's enclosure, ascending
    CSectorSet m_set;
};

// Keeps the engine's sector buffers to the device and the level: buffers of another device are
// forgotten (that device frees them), those of sectors past the level's end released.
void PrepareSectorBuffers(C3dView& view, RenderDevice& device)
{
    if (view.m_sectorBuffers.m_device != &device) {
        view.m_sectorBuffers.m_entries.clear();
        view.m_sectorBuffers.m_device = &device;
        view.m_sectorBuffers.m_refused = false;
    }
    const std::size_t sectors = view.GetLevel().m_sectors.size();
    if (view.m_sectorBuffers.m_entries.size() <= sectors)
        return;
    for (std::size_t i = sectors; i < view.m_sectorBuffers.m_entries.size(); ++i)
        if (view.m_sectorBuffers.m_entries[i].m_buffer != kNoBuffer)
            device.ReleaseVertexBuffer(view.m_sectorBuffers.m_entries[i].m_buffer);
    view.m_sectorBuffers.m_entries.resize(sectors);
}

}  // namespace

std::uint32_t& LastFrameTick()
{
    static std::uint32_t tick = 0;
    return tick;
}

std::uint32_t TransparentAdjoinColor(std::uint32_t colorAdjoin)
{
    const auto fifth = [](std::uint32_t channel) {
        return static_cast<std::uint32_t>(static_cast<float>(channel) * 0.2f);
    };
    const std::uint32_t r = fifth(colorAdjoin & 0xFFu);
    const std::uint32_t g = fifth((colorAdjoin >> 8) & 0xFFu);
    const std::uint32_t b = fifth((colorAdjoin >> 16) & 0xFFu);
    return 0x7F000000u | (r << 16) | (g << 8) | b;
}

D3DMATRIX MatrixRotationBetween(const CVector3& a, const CVector3& b)
{
    D3DMATRIX out = MatrixIdentity();
    const CVector3 nb = NegateVector(b);
    const float c = Dot(a, nb);
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    const CVector3 k = Cross(a, nb);
    const float length = VectorLength(k);
    if (!(length > 0.001f))
        return out;
    const float x = k.x / length;
    const float y = k.y / length;
    const float z = k.z / length;
    const float t = 1.0f - c;
    out.m[0][0] = t * x * x + c;
    out.m[0][1] = t * x * y - s * z;
    out.m[0][2] = t * x * z + s * y;
    out.m[1][0] = t * x * y + s * z;
    out.m[1][1] = t * y * y + c;
    out.m[1][2] = t * y * z - s * x;
    out.m[2][0] = t * x * z - s * y;
    out.m[2][1] = t * y * z + s * x;
    out.m[2][2] = t * z * z + c;
    return out;
}

void SkyTextureCoordinates(const C3dView& view, CQzlSurface& surface, float du, float dv)
{
    const D3DMATRIX r = MatrixRotationBetween({0.0f, 0.0f, 1.0f}, surface.m_normal);
    const D3DMATRIX m =
        MatrixMultiply(MatrixTranslation(NegateVector(view.m_camera.m_position)), r);
    const bool ceiling = (surface.m_surfaceFlags & kSkyCeiling) != 0;
    const float ceilingDepth = 0.1f * view.GetLevel().m_header.m_ceilingSkyZ;
    const float clockU = 0.25f * view.m_walk.m_animationClock * du;
    const float clockV = 0.25f * view.m_walk.m_animationClock * dv;
    for (D3DLVERTEX& v : surface.m_renderVertices) {
        const std::array<float, 4> p = TransformPoint4({v.x, v.y, v.z}, m);
        float k = ceiling ? ceilingDepth : p[2];
        if (!(std::fabs(k) >= kMinSkyDepth))
            k = std::signbit(k) ? -kMinSkyDepth : kMinSkyDepth;
        v.tu = clockU - p[0] / k;
        v.tv = clockV - p[1] / k;
    }
}

bool IsSkySurface(const CQzlSurface& surface)
{
    return (surface.m_surfaceFlags & (kSkyWall | kSkyCeiling)) != 0;
}

std::vector<std::int32_t> FrameSectorList(C3dView& view)
{
    CFrameSectors sectors = FrameSectors(view);
    if (sectors.m_all) {
        sectors.m_list.resize(view.GetLevel().m_sectors.size());
        for (std::size_t i = 0; i < sectors.m_list.size(); ++i)
            sectors.m_list[i] = static_cast<std::int32_t>(i);
    }
    return std::move(sectors.m_list);
}

bool SectorVisibleThisFrame(const C3dView& view, int sector)
{
    const CQzlSections& level = view.GetLevel();
    const CSettings& settings = view.GetSettings();
    const CQzlSector* s = SectorAt(level, sector);
    if (s == nullptr)
        return false;
    bool visible =
        VectorLength(s->m_center - view.m_camera.m_focusPoint) < settings.m_horizonDistance;
    const CQzlSector* current = SectorAt(level, view.m_selection.m_sector);
    if (settings.m_renderMethod != 1 && settings.m_lock != 0 && current != nullptr) {
        if (!InSortedList(current->m_visible, sector))
            visible = false;
        for (std::int32_t moving : view.m_walk.m_movingSectors) {
            const CQzlSector* m = SectorAt(level, moving);
            if (m != nullptr && InSortedList(m->m_visible, sector)) {
                visible = true;
                break;
            }
        }
    }
    const std::int32_t mode = view.GetDocument().m_renderMode;
    if ((mode == kSectorRendered || mode == kSectorWireframe) &&
        sector != view.m_selection.m_sector)
        visible = false;
    return visible;
}

bool ThingDrawable(const C3dView& view, int thing, const std::vector<std::int32_t>& walked)
{
    const CQzlSections& level = view.GetLevel();
    if (thing < 0 || static_cast<std::size_t>(thing) >= level.m_things.size())
        return false;
    const std::int32_t sector = level.m_things[static_cast<std::size_t>(thing)]->m_sector;
    const CQzlSector* current = SectorAt(level, view.m_selection.m_sector);
    if (sector < 0)
        return !(view.GetDocument().m_renderMode == kSectorRendered && current != nullptr);
    const CQzlSector* own = SectorAt(level, sector);
    if (own == nullptr)
        return false;
    if (view.GetSettings().m_collision == 0 || current == nullptr)
        return SectorVisibleThisFrame(view, sector);
    if (UsesPortalWalk(view))
        return InSortedList(walked, sector);
    return InSortedList(current->m_visible, sector);
}

CFrameRect SourceRectangle(const CFrameRect& area, int viewWidth, int viewHeight, int renderWidth,
                           int renderHeight)
{
    if (viewWidth <= 0 || viewHeight <= 0)
        return {0, 0, renderWidth, renderHeight};
    const auto scale = [](int v, int to, int from) {
        return static_cast<int>(static_cast<long long>(v) * to / from);
    };
    return {scale(area.left, renderWidth, viewWidth), scale(area.top, renderHeight, viewHeight),
            scale(area.right, renderWidth, viewWidth),
            scale(area.bottom, renderHeight, viewHeight)};
}

int RenderFrame(C3dView& view, int force)
{
    if (view.m_skip)
        return 1;
    const bool preview = view.m_mode == C3dView::kPreview;
    if (force == 0 && !view.m_walk.m_on && !preview)
        return 0;

    const CSettings& settings = view.GetSettings();
    Clock& clock = view.GetClock();
    const std::uint32_t t0 = clock.Milliseconds();
    // A "FrameRate" that is not positive means no cap.
    if (force == 0 && settings.m_frameRate > 0 &&
        t0 - LastFrameTick() < 1000u / static_cast<std::uint32_t>(settings.m_frameRate))
        return 1;

    ++view.m_framesDrawn;
    RenderDevice* device = view.m_viewport.m_renderWidth > 0 && view.m_viewport.m_renderHeight > 0
                               ? view.m_device
                               : nullptr;
    if (device != nullptr) {
        device->BeginFrame();
        device->Clear(ClearColorFromSetting(settings.m_colorBackground));
    }

    // In walk mode the mouse turns and walks the camera. Then every frame of a document view
    // runs the walk step, which takes the focus point just ahead of the camera as the player's
    // proposed position (the previous frame's as the last one): while nothing is selected for
    // editing, the player physics keeps the camera on the floor and out of the walls (with
    // "Collision" on) and the current sector follows the camera, also outside walk mode.
    if (!preview) {
        if (view.m_walk.m_on) {
            GetCameraAxes(view, view.m_camera.m_forwardAxis, view.m_camera.m_upAxis);
            NavigateWithMouse(view);
        }
        GetCameraAxes(view, view.m_camera.m_forwardAxis, view.m_camera.m_upAxis);
        view.m_camera.m_focusPoint =
            view.m_camera.m_position + view.m_camera.m_forwardAxis * kFocusDistance;
        WalkModeStep(view);
    }

    // The camera as the view matrix holds it, and the focus point just ahead of it.
    GetCameraAxes(view, view.m_camera.m_forwardAxis, view.m_camera.m_upAxis);
    view.m_camera.m_focusPoint =
        view.m_camera.m_position + view.m_camera.m_forwardAxis * kFocusDistance;
    view.m_camera.m_viewProjectionMatrix =
        MatrixMultiply(MatrixMultiply(view.m_camera.m_worldMatrix, view.m_camera.m_viewMatrix),
                       view.m_camera.m_projectionMatrix);

    if (device != nullptr) {
        device->SetViewTransform(view.m_camera.m_viewMatrix);
        device->SetProjectionTransform(view.m_camera.m_projectionMatrix);
        device->SetRenderState(RenderState::AlphaBlend, 0);
        PrepareSectorBuffers(view, *device);
        CFramePainter painter(view, *device);
        if (C3doModel* model = view.m_previewModel.get()) {
            const CVector3& camera = view.m_camera.m_position;
            device->SetWorldTransform(model->m_spinPlacement);
            model->DrawNode(*device, camera.x, camera.y, camera.z, 0, model->m_spinPlacement);
            model->m_spinPlacement = MatrixMultiply(model->m_stepRotation, model->m_spinPlacement);
        }
        DrawPointMarkers(view,
                         [&view](const CBoundingBox& box) { return BoxInFrustum(view, box); });
        if (!preview) {
            const CFrameSectors sectors = FrameSectors(view);
            painter.DrawSectors(sectors);
            static const std::vector<std::int32_t> kNone;
            painter.DrawThings(UsesPortalWalk(view) ? sectors.m_list : kNone);
            painter.DrawTransparent();
        }
        device->EndFrame();
    }

    // The walking player hears from where the camera stands.
    if (view.m_walk.m_on && view.m_sound != nullptr)
        view.m_sound->SetListener(view.m_camera.m_position, view.m_camera.m_forwardAxis,
                                  view.m_camera.m_upAxis, kListenerRollOff);

    view.m_camera.m_savedPosition = view.m_camera.m_position;
    view.m_camera.m_savedForwardAxis = view.m_camera.m_forwardAxis;
    view.m_camera.m_walkPreviousPosition = view.m_camera.m_focusPoint;

    if (!preview) {
        // Calls back into the frame routine during the status update return at once.
        view.m_skip = true;
        UpdateStatus(view);
        view.m_skip = false;
        view.GetHost().ViewsChanged();
        if (view.m_walk.m_on)
            view.m_walk.m_animationClock += 1.0f;
    }

    LastFrameTick() = t0;
    const std::uint32_t t1 = clock.Milliseconds();
    if (t1 > t0)
        view.m_framesPerSecond = static_cast<std::int32_t>(1000u / (t1 - t0));
    return 1;
}
