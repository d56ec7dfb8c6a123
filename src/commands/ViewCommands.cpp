/*
 * Runs the document's view commands: switches, edit modes, render modes, the grid and the node
 * size. Each command has an update function and a run function. The update function gives whether
 * the command is enabled and its check state: 1 for on, 0 for off, and -1 for the size commands,
 * which have no check. The run function first asks its own update function and returns false when
 * the command is disabled. Otherwise it changes the document state, the settings or the selection,
 * then shows the result: it rebuilds the current sector or all sectors, or draws a forced frame,
 * and updates the views through the host. kCommands ties each command id to both functions, and
 * FindViewCommand looks a command up by its id.
 */
#include "commands/ViewCommands.h"

#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/EngineHost.h"
#include "engine/FrameRender.h"
#include "engine/RenderData.h"
#include "engine/SelectionTests.h"
#include "engine/ShowRebuilt.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The selection tests: an index counts as current only when it names a record of the level.
bool HasSector(const C3dView* engine)
{
    // A null engine (no view open) makes every rule built on these tests false, so the handlers
    // that dereference engine are never reached without one.
    return engine != nullptr && InRange(engine->GetLevel().m_sectors, engine->m_selection.m_sector);
}

bool HasSurface(const C3dView* engine)
{
    return engine != nullptr &&
           InRange(engine->GetLevel().m_surfaces, engine->m_selection.m_surface);
}

bool HasThing(const C3dView* engine)
{
    return engine != nullptr && InRange(engine->GetLevel().m_things, engine->m_selection.m_thing);
}

// A current vertex is a corner of the surface of the current vertex.
bool HasVertex(const C3dView* engine)
{
    if (engine == nullptr)
        return false;
    const CQzlSections& level = engine->GetLevel();
    // The vertex belongs to m_vertexSurface, which can differ from the current surface
    // m_selection.m_surface. That index is range-checked before it is used to index the surfaces,
    // so a stale one gives false instead of a bad read.
    if (!InRange(level.m_surfaces, engine->m_selection.m_vertexSurface))
        return false;
    const CQzlSurface& surface =
        *level.m_surfaces[static_cast<std::size_t>(engine->m_selection.m_vertexSurface)];
    return InRange(surface.m_vertices, engine->m_selection.m_vertex);
}

// Turns a switch into the check state of a CCommandState: 1 when on, 0 when off.
int Check(bool on)
{
    return on ? 1 : 0;
}

// Any nonzero flag becomes 0 and only 0 becomes 1, so a flag stored as 2 is switched off, not to
// 3.
std::int32_t Toggled(std::int32_t flag)
{
    return flag != 0 ? 0 : 1;
}

// The view commands only change how the level is shown.
void RebuildCurrentSector(C3dView& engine)
{
    ShowSectorAgain(engine, engine.m_selection.m_sector);
}

void UpdateViews(CEngineHost& host)
{
    host.UpdateAllViews(0);
}

// A frame drawn at once, with the camera-placed flag set while it is drawn so that walk mode
// leaves the player physics out of it.
void ForcedFrame(C3dView& engine)
{
    engine.m_camera.m_jump = true;
    RenderFrame(engine, 1);
    engine.m_camera.m_jump = false;
}

}  // namespace

// ---- Shared enable rules ----

bool TwoNodeSurfaceRule(const C3dView* engine)
{
    // Enabled only with a current surface and exactly two picked nodes. One or three picked nodes
    // disable it.
    return HasSurface(engine) && engine->m_selection.m_pickedNodes.size() == 2;
}

bool AdjoinedSurfaceRule(const C3dView* engine)
{
    return HasSurface(engine) && SurfaceHasAdjoin(*engine);
}

bool PlainSurfaceRule(const C3dView* engine)
{
    return HasSurface(engine) && !SurfaceHasAdjoin(*engine);
}

// A corner counts as shared when its world vertex has a use count above 1. For example, corners
// with counts 1, 1, 2 give true. A corner whose world vertex index is outside m_useCounts counts
// as not shared. The answer is only as current as the level's use counts.
bool CurrentSurfaceHasSharedVertex(const CQzlSections& level, const CSelection& selection)
{
    if (!InRange(level.m_surfaces, selection.m_surface))
        return false;
    const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(selection.m_surface)];
    return std::any_of(
        surface.m_vertices.begin(), surface.m_vertices.end(), [&level](const CQzlVertex& corner) {
            return InRange(level.m_useCounts, corner.m_worldVertex) &&
                   level.m_useCounts[static_cast<std::size_t>(corner.m_worldVertex)] > 1;
        });
}

bool CurrentSurfaceHasSharedVertex(const C3dView& engine)
{
    return CurrentSurfaceHasSharedVertex(engine.GetLevel(), engine.m_selection);
}

// ---- Edit modes ----

CCommandState OnUpdateSectorMode(const CDocumentState& doc, const CSettings&, const C3dView* engine)
{
    // Enabled only with a current sector. The check follows m_sectorMode, not m_editMode.
    return {HasSector(engine), Check(doc.m_sectorMode != 0)};
}

bool OnSectorMode(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    // Each run function repeats its update rule first, so a command sent while disabled (no
    // engine, no sector) returns false before anything changes or engine is dereferenced.
    if (!OnUpdateSectorMode(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    doc.m_sectorMode = Toggled(doc.m_sectorMode);
    // Switching sector mode either way replaces any surface, vertex, texturing or object edit
    // mode, and always turns the grid off.
    doc.m_editMode = doc.m_sectorMode != 0 ? EEditMode::Sector : EEditMode::None;
    doc.m_gridOn = 0;
    // Only the surface and vertex selections are cleared; the current sector stays selected.
    engine->m_selection.m_surface = -1;
    engine->m_selection.m_vertex = -1;
    engine->m_selection.m_vertexSurface = -1;
    // The grid is raised to kSectorModeGrid only when sector mode comes on and the grid is
    // smaller. A larger grid is kept, and turning sector mode off leaves the grid as it is.
    if (doc.m_sectorMode != 0 && settings.m_grid < kSectorModeGrid)
        settings.m_grid = kSectorModeGrid;
    // Rebuilt after the settings change, so the sector is shown with the new grid and mode.
    RebuildCurrentSector(*engine);
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateLight(const CDocumentState& doc, const CSettings&, const C3dView*)
{
    return {true, Check(doc.m_lightMode != 0)};
}

bool OnLight(CDocumentState& doc, CSettings&, C3dView* engine, CEngineHost& host)
{
    CWaitCursorScope wait(host);
    doc.m_lightMode = Toggled(doc.m_lightMode);
    // Turning light mode on leaves any edit mode. Turning it off does not restore the old one.
    if (doc.m_lightMode != 0)
        doc.m_editMode = EEditMode::None;
    // Without an engine only the flag changes. With one, every sector is refreshed, not just the
    // current one.
    if (engine != nullptr)
        RefreshAllSectors(*engine);
    return true;
}

CCommandState OnUpdateSurfaceMode(const CDocumentState& doc, const CSettings&,
                                  const C3dView* engine)
{
    // Refused when any corner of the current surface is used by another surface too.
    return {HasSurface(engine) && !CurrentSurfaceHasSharedVertex(*engine),
            Check(doc.m_editMode == EEditMode::Surface)};
}

bool OnSurfaceMode(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateSurfaceMode(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    // The property pane is switched to the surface view before the mode is set and the views
    // updated.
    host.SwitchPropertyView(PropertyView::kSurface);
    doc.m_editMode = EEditMode::Surface;
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateTexturing(const CDocumentState& doc, const CSettings&, const C3dView* engine)
{
    return {HasSurface(engine), Check(doc.m_editMode == EEditMode::Texturing)};
}

bool OnTexturing(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateTexturing(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    doc.m_editMode = EEditMode::Texturing;
    // Texturing keeps the current surface but drops the vertex selection.
    engine->m_selection.m_vertex = -1;
    engine->m_selection.m_vertexSurface = -1;
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateVertexMode(const CDocumentState& doc, const CSettings&, const C3dView* engine)
{
    // Needs a current vertex that VertexIsShared does not report as shared.
    return {HasVertex(engine) && !VertexIsShared(*engine),
            Check(doc.m_editMode == EEditMode::Vertex)};
}

bool OnVertexMode(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateVertexMode(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    host.SwitchPropertyView(PropertyView::kVertex);
    doc.m_editMode = EEditMode::Vertex;
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateObjectMode(const CDocumentState& doc, const CSettings&, const C3dView* engine)
{
    return {HasThing(engine), Check(doc.m_editMode == EEditMode::Object)};
}

bool OnObjectMode(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateObjectMode(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    // Object mode needs a current thing and shows the things view in the property pane.
    host.SwitchPropertyView(PropertyView::kThings);
    doc.m_editMode = EEditMode::Object;
    UpdateViews(host);
    return true;
}

// ---- Render modes ----

CCommandState OnUpdateRenderMode(int mode, const CDocumentState& doc, const CSettings&,
                                 const C3dView*)
{
    return {true, Check(doc.m_renderMode == mode)};
}

bool OnRenderMode(int mode, CDocumentState& doc, CSettings&, C3dView* engine, CEngineHost& host)
{
    // The five render modes 0 to 4 are those of the five render mode entries in kCommands. Any
    // other mode is refused with nothing changed.
    if (mode < 0 || mode > 4)
        return false;
    CWaitCursorScope wait(host);
    doc.m_renderMode = mode;
    // With the grid off, choosing a render mode ends the edit mode and clears the current surface.
    // With the grid on, both are kept. No sector is rebuilt; only the views are updated.
    if (doc.m_gridOn == 0) {
        doc.m_editMode = EEditMode::None;
        if (engine != nullptr)
            engine->m_selection.m_surface = -1;
    }
    UpdateViews(host);
    return true;
}

// ---- Grid ----

CCommandState OnUpdateGridOn(const CDocumentState& doc, const CSettings&, const C3dView* engine)
{
    // The grid needs a current sector, and in addition either sector mode or a current surface.
    return {HasSector(engine) && (doc.m_sectorMode != 0 || HasSurface(engine)),
            Check(doc.m_gridOn != 0)};
}

bool OnGridOn(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateGridOn(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    doc.m_gridOn = Toggled(doc.m_gridOn);
    // Turning the grid on shows the vertex view. Turning it off ends the edit mode. Either way the
    // vertex selection is cleared.
    if (doc.m_gridOn != 0)
        host.SwitchPropertyView(PropertyView::kVertex);
    else
        doc.m_editMode = EEditMode::None;
    engine->m_selection.m_vertex = -1;
    engine->m_selection.m_vertexSurface = -1;
    RebuildCurrentSector(*engine);
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateGridSurfaceOnly(const CDocumentState& doc, const CSettings&,
                                      const C3dView* engine)
{
    // Surface-only grid is offered only in sector mode with a current sector.
    return {HasSector(engine) && doc.m_sectorMode != 0, Check(doc.m_gridSurfaceOnly != 0)};
}

bool OnGridSurfaceOnly(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateGridSurfaceOnly(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    doc.m_gridSurfaceOnly = Toggled(doc.m_gridSurfaceOnly);
    // Surface-only and edges-only exclude each other. Turning one on clears the other, while
    // turning one off leaves the other off.
    if (doc.m_gridSurfaceOnly != 0)
        doc.m_gridEdgesOnly = 0;
    RebuildCurrentSector(*engine);
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateGridEdgesOnly(const CDocumentState& doc, const CSettings&,
                                    const C3dView* engine)
{
    // Edges-only needs the grid on and an engine, but no current sector.
    return {engine != nullptr && doc.m_gridOn != 0, Check(doc.m_gridEdgesOnly != 0)};
}

bool OnGridEdgesOnly(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateGridEdgesOnly(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    doc.m_gridEdgesOnly = Toggled(doc.m_gridEdgesOnly);
    if (doc.m_gridEdgesOnly != 0)
        doc.m_gridSurfaceOnly = 0;
    RebuildCurrentSector(*engine);
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateGridSmaller(const CDocumentState& doc, const CSettings& settings,
                                  const C3dView* engine)
{
    // The -1 means the command shows no check. It is enabled only while the grid is above
    // kGridSmallest.
    return {engine != nullptr && doc.m_gridOn != 0 && settings.m_grid > kGridSmallest, -1};
}

bool OnGridSmaller(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateGridSmaller(doc, settings, engine).enabled)
        return false;
    settings.m_grid -= kGridStep;
    // A grid less than one step above the smallest is clamped. For example, kGridSmallest plus
    // half a step becomes kGridSmallest, not half a step below it.
    if (settings.m_grid < kGridSmallest)
        settings.m_grid = kGridSmallest;
    RebuildCurrentSector(*engine);
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateGridLarger(const CDocumentState& doc, const CSettings& settings,
                                 const C3dView* engine)
{
    return {engine != nullptr && doc.m_gridOn != 0 && settings.m_grid < kGridLargest, -1};
}

bool OnGridLarger(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateGridLarger(doc, settings, engine).enabled)
        return false;
    // There is no clamp upward. One step from just under kGridLargest can go past it, after which
    // the command is disabled.
    settings.m_grid += kGridStep;
    RebuildCurrentSector(*engine);
    UpdateViews(host);
    return true;
}

CCommandState OnUpdateNodesLarger(const CDocumentState&, const CSettings& settings,
                                  const C3dView* engine)
{
    return {HasSector(engine) && settings.m_vertexScaling < kNodeLargest, -1};
}

bool OnNodesLarger(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost&)
{
    if (!OnUpdateNodesLarger(doc, settings, engine).enabled)
        return false;
    // The node size commands rebuild the current sector but do not update the other views.
    settings.m_vertexScaling += kNodeStep;
    RebuildCurrentSector(*engine);
    return true;
}

CCommandState OnUpdateNodesSmaller(const CDocumentState&, const CSettings& settings,
                                   const C3dView* engine)
{
    // Smaller is enabled only while the scaling is above one step. For example, twice kNodeStep
    // becomes kNodeStep, and the command is then disabled.
    return {HasSector(engine) && settings.m_vertexScaling > kNodeStep, -1};
}

bool OnNodesSmaller(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost&)
{
    if (!OnUpdateNodesSmaller(doc, settings, engine).enabled)
        return false;
    settings.m_vertexScaling -= kNodeStep;
    RebuildCurrentSector(*engine);
    return true;
}

// ---- Switches ----

CCommandState OnUpdateCollision(const CDocumentState&, const CSettings& settings, const C3dView*)
{
    return {true, Check(settings.m_collision != 0)};
}

bool OnCollision(CDocumentState&, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    CWaitCursorScope wait(host);
    // Collision and sector lock exclude each other: turning collision on turns the lock off.
    settings.m_collision = Toggled(settings.m_collision);
    if (settings.m_collision != 0)
        settings.m_lock = 0;
    // Only a frame is redrawn; no sector is rebuilt.
    if (engine != nullptr)
        ForcedFrame(*engine);
    return true;
}

CCommandState OnUpdateLockSector(const CDocumentState&, const CSettings& settings, const C3dView*)
{
    return {true, Check(settings.m_lock != 0)};
}

bool OnLockSector(CDocumentState&, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    CWaitCursorScope wait(host);
    settings.m_lock = Toggled(settings.m_lock);
    // Turning the lock on turns collision off, the mirror of OnCollision.
    if (settings.m_lock != 0)
        settings.m_collision = 0;
    if (engine != nullptr)
        ForcedFrame(*engine);
    return true;
}

CCommandState OnUpdateAdjoinRendering(const CDocumentState&, const CSettings& settings,
                                      const C3dView*)
{
    // With m_adjoin at 1 the command is disabled. Otherwise it switches between 0 and 2, and the
    // check shows when it is 2.
    return {settings.m_adjoin != 1, Check(settings.m_adjoin == 2)};
}

bool OnAdjoinRendering(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    if (!OnUpdateAdjoinRendering(doc, settings, engine).enabled)
        return false;
    CWaitCursorScope wait(host);
    if (settings.m_adjoin == 0)
        settings.m_adjoin = 2;
    else if (settings.m_adjoin == 2)
        settings.m_adjoin = 0;
    // Without a current sector only the setting changes, with no rebuild or view update.
    if (HasSector(engine)) {
        RebuildCurrentSector(*engine);
        UpdateViews(host);
    }
    return true;
}

CCommandState OnUpdateObjectRendering(const CDocumentState&, const CSettings& settings,
                                      const C3dView*)
{
    return {true, Check(settings.m_threeDoDistance > 0.0f)};
}

bool OnObjectRendering(CDocumentState&, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    CWaitCursorScope wait(host);
    // A distance of 0 means objects are off. Turning them on sets the distance to the horizon
    // distance.
    if (settings.m_threeDoDistance == 0.0f)
        settings.m_threeDoDistance = settings.m_horizonDistance;
    else
        settings.m_threeDoDistance = 0.0f;
    if (engine != nullptr)
        ForcedFrame(*engine);
    return true;
}

CCommandState OnUpdateEnlargeView(const CDocumentState& doc, const CSettings&,
                                  const C3dView* engine)
{
    return {engine != nullptr, Check(doc.m_enlargeView != 0)};
}

bool OnEnlargeView(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost&)
{
    if (!OnUpdateEnlargeView(doc, settings, engine).enabled)
        return false;
    doc.m_enlargeView = Toggled(doc.m_enlargeView);
    // The projection is made again at the render size: its field of view follows the switch.
    SetUpViewAndProjection(*engine, engine->m_viewport.m_renderWidth,
                           engine->m_viewport.m_renderHeight);
    // The frame is drawn after the projection is rebuilt, so it already uses the new field of
    // view.
    ForcedFrame(*engine);
    return true;
}

// ---- All commands by id ----

namespace {

// Binds the mode at compile time, so each render mode entry in the table gets a plain function
// with the common handler signature.
template <int Mode>
bool RunRenderMode(CDocumentState& doc, CSettings& settings, C3dView* engine, CEngineHost& host)
{
    return OnRenderMode(Mode, doc, settings, engine, host);
}

template <int Mode>
CCommandState UpdateRenderMode(const CDocumentState& doc, const CSettings& settings,
                               const C3dView* engine)
{
    return OnUpdateRenderMode(Mode, doc, settings, engine);
}

// Each of the 23 entries pairs a command id with its run and update functions. The five render
// mode entries differ only in the mode they bind.
constexpr std::array<CViewCommand, 23> kCommands = {{
    {Cmd::kSectorMode, OnSectorMode, OnUpdateSectorMode},
    {Cmd::kLight, OnLight, OnUpdateLight},
    {Cmd::kSurfaceMode, OnSurfaceMode, OnUpdateSurfaceMode},
    {Cmd::kTexturing, OnTexturing, OnUpdateTexturing},
    {Cmd::kVertexMode, OnVertexMode, OnUpdateVertexMode},
    {Cmd::kObjectMode, OnObjectMode, OnUpdateObjectMode},
    {Cmd::kAllSectorsRendered, RunRenderMode<0>, UpdateRenderMode<0>},
    {Cmd::kSectorRenderedWireframes, RunRenderMode<1>, UpdateRenderMode<1>},
    {Cmd::kAllSectorsWireframes, RunRenderMode<2>, UpdateRenderMode<2>},
    {Cmd::kSectorRendered, RunRenderMode<3>, UpdateRenderMode<3>},
    {Cmd::kSectorWireframe, RunRenderMode<4>, UpdateRenderMode<4>},
    {Cmd::kGridOn, OnGridOn, OnUpdateGridOn},
    {Cmd::kGridSurfaceOnly, OnGridSurfaceOnly, OnUpdateGridSurfaceOnly},
    {Cmd::kGridEdgesOnly, OnGridEdgesOnly, OnUpdateGridEdgesOnly},
    {Cmd::kGridSmaller, OnGridSmaller, OnUpdateGridSmaller},
    {Cmd::kGridLarger, OnGridLarger, OnUpdateGridLarger},
    {Cmd::kNodesLarger, OnNodesLarger, OnUpdateNodesLarger},
    {Cmd::kNodesSmaller, OnNodesSmaller, OnUpdateNodesSmaller},
    {Cmd::kCollision, OnCollision, OnUpdateCollision},
    {Cmd::kLockSector, OnLockSector, OnUpdateLockSector},
    {Cmd::kAdjoinRendering, OnAdjoinRendering, OnUpdateAdjoinRendering},
    {Cmd::kObjectRendering, OnObjectRendering, OnUpdateObjectRendering},
    {Cmd::kEnlargeView, OnEnlargeView, OnUpdateEnlargeView},
}};

}  // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const CViewCommand> ViewCommandTable()
{
    return kCommands;
}

const CViewCommand* FindViewCommand(int id)
{
    // A linear search that returns the first entry with the id, or null for an id not in the
    // table.
    const auto it = std::find_if(kCommands.begin(), kCommands.end(),
                                 [id](const CViewCommand& command) { return command.id == id; });
    return it != kCommands.end() ? &*it : nullptr;
}
