/*
 * Carries out the Insert command's three operations on the level. BuildInsertCommand chooses by
 * the selection, a vertex before a surface before a sector, and delegates. The vertex and surface
 * builders wrap AddMidpointCorner and AddOverlaySurface in a wait cursor, and each returns a
 * result naming the current sector and the changed surface. Every new corner gets a world vertex
 * of its own through AppendWorldVertex, never one that already exists. InsertThing rebuilds the
 * resource lists and shows the thing itself, so its builder returns an empty result.
 */
#include "edit/Insert.h"

#include "commands/EditResult.h"
#include "edit/NewThing.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/ResourceLists.h"
#include "math/Rounding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

// A surface takes a new corner only below this many.
constexpr std::size_t kMostCornersToInsertAt = 23;
// How far an overlay stands off its surface.
constexpr float kOverlayLift = 0.1f;

// Appends v as a world vertex of its own with use count 1; its index.
std::int32_t AppendWorldVertex(CQzlSections& level, const CWorldVertex& v)
{
    // The two lists are pushed together so the returned index names the same slot in both; the
    // count of 1 is for the one corner about to use it.
    level.m_worldVertices.push_back(v);
    level.m_useCounts.push_back(1);
    return static_cast<std::int32_t>(level.m_worldVertices.size() - 1);
}

// Whether every corner's world-vertex index is in range; the overlay reads each through At, so
// this runs before anything is appended.
bool CornersNameWorldVertices(const CQzlSections& level, const CQzlSurface& surface)
{
    for (const CQzlVertex& corner : surface.m_vertices)
        if (!InRange(level.m_worldVertices, corner.m_worldVertex))
            return false;
    return true;
}

// BuildInsertVertex without the wait cursor: the current sector changed, the corner's surface
// with it.
std::optional<CEditResult> AddMidpointCorner(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (!InRange(level.m_surfaces, selection.m_vertexSurface))
        return std::nullopt;
    CQzlSurface& surface = *At(level.m_surfaces, selection.m_vertexSurface);
    if (!InRange(surface.m_vertices, selection.m_vertex))
        return std::nullopt;
    const std::size_t n = surface.m_vertices.size();
    // With the limit 23, a surface of 22 corners still takes one and ends with 23; the next try is
    // refused with the message.
    if (n >= kMostCornersToInsertAt) {
        view.GetHost().ShowMessage(kInsertVertexRefused);
        return std::nullopt;
    }
    // With n = 5 and current corner 4, next is 0: the new corner goes in at the front, which puts
    // it between the old corner 4 and the old corner 0 of the closed outline.
    const auto c = static_cast<std::size_t>(selection.m_vertex);
    const std::size_t next = (c + 1) % n;
    const CQzlVertex& a = surface.m_vertices[c];
    const CQzlVertex& b = surface.m_vertices[next];
    if (!InRange(level.m_worldVertices, a.m_worldVertex) ||
        !InRange(level.m_worldVertices, b.m_worldVertex))
        return std::nullopt;

    const CWorldVertex& wa = At(level.m_worldVertices, a.m_worldVertex);
    const CWorldVertex& wb = At(level.m_worldVertices, b.m_worldVertex);
    // Starting from a copy of wa gives the new world vertex the current corner's fields other than
    // x, y and z.
    CWorldVertex middle = wa;
    middle.x = (wa.x + wb.x) * 0.5f;
    middle.y = (wa.y + wb.y) * 0.5f;
    middle.z = (wa.z + wb.z) * 0.5f;

    CQzlVertex corner;
    corner.m_textureVertex = a.m_textureVertex;
    corner.m_u = (a.m_u + b.m_u) * 0.5f;
    corner.m_v = (a.m_v + b.m_v) * 0.5f;
    for (std::size_t k = 0; k < 4; ++k)
        corner.m_intensity[k] = (a.m_intensity[k] + b.m_intensity[k]) * 0.5f;
    corner.m_marked = 0;
    corner.m_spareIndex = -1;
    // Appended even when a world vertex already lies at the midpoint; surfaces sharing edge a-b
    // are left unchanged.
    corner.m_worldVertex = AppendWorldVertex(level, middle);
    surface.m_vertices.insert(surface.m_vertices.begin() + static_cast<std::ptrdiff_t>(next),
                              std::move(corner));
    // Inserting at next shifts the corners from next on up by one. For example, with c = 1 and
    // start vertex 3 the start becomes 4 and still names the same corner.
    if (static_cast<std::int32_t>(c) < surface.m_startVertex)
        ++surface.m_startVertex;

    CEditResult result = CEditResult::OfSector(selection.m_sector);
    result.AddSurface(selection.m_vertexSurface);
    return result;
}

// BuildInsertSurface without the wait cursor: the current sector changed, the overlay made.
std::optional<CEditResult> AddOverlaySurface(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    if (!InRange(level.m_surfaces, selection.m_surface) ||
        !InRange(level.m_sectors, selection.m_sector))
        return std::nullopt;
    // An out-of-range material proposes an empty name, and an empty name matches no material
    // below.
    const std::int32_t current = At(level.m_surfaces, selection.m_surface)->m_material;
    const std::string material = InRange(level.m_materials, current)
                                     ? ToLowerAscii(At(level.m_materials, current)->m_name)
                                     : std::string();
    // Cancel returns here before anything has been changed.
    if (!view.GetHost().PickMaterial(material, kPickInLevel))
        return std::nullopt;
    // The picker may have changed the level's materials; the surfaces stay where they were.
    const CQzlSurface& source = *At(level.m_surfaces, selection.m_surface);
    // Checked before any world vertex is appended, so this refusal leaves the level as it was.
    if (!CornersNameWorldVertices(level, source))
        return std::nullopt;

    auto overlay = std::make_unique<CQzlSurface>();
    // The match is by the name remembered before the picker ran; with no match the overlay keeps
    // its default material and tiling.
    if (!material.empty()) {
        for (std::size_t m = 0; m < level.m_materials.size(); ++m) {
            const CQzlMaterial& candidate = *level.m_materials[m];
            if (EqualsNoCase(candidate.m_name, material)) {
                overlay->m_material = static_cast<std::int32_t>(m);
                overlay->m_xTile = candidate.m_xTile;
                overlay->m_yTile = candidate.m_yTile;
                break;
            }
        }
    }
    // Each corner's world vertex is copied and moved by the normal times 0.1; a normal of (0, 1,
    // 0) gives a lift of (0, 0.1, 0).
    const CVector3 lift = source.m_normal * kOverlayLift;
    for (const CQzlVertex& from : source.m_vertices) {
        CWorldVertex v = At(level.m_worldVertices, from.m_worldVertex);
        v.x += lift.x;
        v.y += lift.y;
        v.z += lift.z;
        CQzlVertex corner;
        for (std::size_t k = 0; k < 4; ++k)
            corner.m_intensity[k] = from.m_intensity[k];
        corner.m_u = 0.0f;
        corner.m_v = 0.0f;
        corner.m_worldVertex = AppendWorldVertex(level, v);
        overlay->m_vertices.push_back(std::move(corner));
    }
    overlay->m_normal = source.m_normal;
    overlay->m_surfaceFlags = source.m_surfaceFlags;
    overlay->m_faceFlags = source.m_faceFlags;
    overlay->m_tex = source.m_tex;
    overlay->m_geo = source.m_geo;
    overlay->m_light = source.m_light;
    overlay->m_extraLight = source.m_extraLight;

    // The overlay is appended last, so its index is the old surface count; it then joins the
    // current sector and becomes the current surface.
    level.m_surfaces.push_back(std::move(overlay));
    const auto index = static_cast<std::int32_t>(level.m_surfaces.size() - 1);
    At(level.m_sectors, selection.m_sector)->m_surfaces.push_back(index);
    selection.m_surface = index;
    CEditResult result = CEditResult::OfSector(selection.m_sector);
    result.AddSurface(index);
    return result;
}

}  // namespace

bool InsertThing(C3dView& view)
{
    CWaitCursorScope wait(view.GetHost());
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, selection.m_sector))
        return false;
    // A valid current thing proposes its template and the picker searches the level; otherwise
    // nothing is proposed and the picker offers templates to add.
    const bool thingCurrent = InRange(level.m_things, selection.m_thing);
    const std::string proposed =
        thingCurrent ? At(level.m_things, selection.m_thing)->m_template : std::string();
    const std::optional<CTemplateChoice> choice =
        view.GetHost().PickTemplate(proposed, thingCurrent ? kPickInLevel : kPickToAdd);
    // An empty chosen name is treated like Cancel.
    if (!choice || choice->m_name.empty())
        return false;

    auto thing = std::make_unique<CQzlThing>();
    thing->m_template = ToLowerAscii(choice->m_name);
    thing->m_name = thing->m_template;
    thing->m_sector = selection.m_sector;
    const CVector3& focus = view.m_camera.m_focusPoint;
    const float height = choice->m_extents.y;
    // Focus y 2.0 and model height 1.8 give 2.0 - 0.15 + 1.35 = 3.2 before rounding to 0.01.
    thing->m_position = {RoundToStep(focus.x, 100.0f),
                         RoundToStep(focus.y - 0.15f + 0.75f * height, 100.0f),
                         RoundToStep(focus.z, 100.0f)};
    level.m_things.push_back(std::move(thing));
    const auto index = static_cast<std::int32_t>(level.m_things.size() - 1);
    selection.m_thing = index;

    BuildResourceLists(level, view.GetGame());
    ShowNewThing(view, index);
    return true;
}

bool CanInsert(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    // Any non-negative index enables the command; ranges are checked only when an operation runs.
    return selection.m_sector >= 0 || selection.m_surface >= 0 || selection.m_thing >= 0;
}

std::optional<CEditResult> BuildInsertVertex(C3dView& view)
{
    CWaitCursorScope wait(view.GetHost());
    return AddMidpointCorner(view);
}

std::optional<CEditResult> BuildInsertSurface(C3dView& view)
{
    CWaitCursorScope wait(view.GetHost());
    return AddOverlaySurface(view);
}

std::optional<CEditResult> BuildInsertThing(C3dView& view)
{
    if (!InsertThing(view))
        return std::nullopt;
    return CEditResult{};
}

std::optional<CEditResult> BuildInsertCommand(C3dView& view)
{
    if (!CanInsert(view))
        return std::nullopt;
    const CSelection& selection = view.m_selection;
    // A current vertex wins over a current surface, and a surface over a sector; a current thing
    // alone enables the command yet matches none of these branches.
    if (selection.m_vertex >= 0)
        return BuildInsertVertex(view);
    if (selection.m_surface >= 0)
        return BuildInsertSurface(view);
    if (selection.m_sector >= 0)
        return BuildInsertThing(view);
    return std::nullopt;
}
