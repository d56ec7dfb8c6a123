#include "operations/ApplyOperations.h"

#include "edit/CarveCommand.h"
#include "edit/CopyPaste.h"
#include "edit/CutToPolygon.h"
#include "edit/Insert.h"
#include "edit/Link.h"
#include "edit/Merge.h"
#include "edit/Nudge.h"
#include "edit/SelectionDelete.h"
#include "edit/SplitByPolygon.h"
#include "edit/SplitCommand.h"
#include "edit/SplitSector.h"
#include "edit/SplitSurface.h"
#include "edit/TextureCoordinates.h"
#include "engine/C3dView.h"
#include "engine/ColorMapList.h"
#include "engine/CommandIds.h"
#include "engine/EditResult.h"
#include "engine/EngineHost.h"
#include "engine/FinishEdit.h"
#include "engine/Questions.h"
#include "engine/Random.h"
#include "engine/RenderData.h"
#include "episode/CleanUp.h"
#include "framework/DocumentState.h"
#include "framework/Exceptions.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/CogInstances.h"
#include "level/CogSymbols.h"
#include "level/DeleteRenumber.h"
#include "level/GameResources.h"
#include "level/MaterialList.h"
#include "level/QzlSections.h"
#include "level/QzlTemplate.h"
#include "level/SectorGroupCopy.h"
#include "level/SectorLists.h"
#include "level/TemplateTree.h"
#include "operations/FormOperations.h"
#include "tools/Column.h"
#include "tools/ConveyorBelt.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/CreateLight.h"
#include "tools/CreateMenu.h"
#include "tools/Dome.h"
#include "tools/DoorElevatorFit.h"
#include "tools/ExpandCommand.h"
#include "tools/Extrude.h"
#include "tools/ExtrudeChoices.h"
#include "tools/Footprint.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Pyramid.h"
#include "tools/SectorLibrary.h"
#include "tools/SpecialSurfaces.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A palette entry and its colour's parts.
constexpr CIntRange kPaletteByteRange{0, 255};
// The tiling of a material in the Materials dialog.
constexpr CFloatRange kMaterialTileRange{1.0f, 100.0f};
// A door's recess in front and behind: 0 (none) or within kDoorDepthRange.
constexpr CWordRange kDoorRecessRange{0.0, kDoorDepthRange.m_high};

// The enable rule of a command offered whenever a level is open.
bool Offered(const C3dView&)
{
    return true;
}

// The enable rule of a Create menu command: its rule of tools/CreateMenu.h.
template <int Id>
bool CreateOffered(const C3dView& view)
{
    return CreateRuleHolds(FindCreateCommand(Id)->m_rule, &view, view.GetDocument());
}

bool Refuse(C3dView& view, std::string_view message)
{
    view.GetHost().ShowMessage(message);
    return false;
}

// The surface, vertex and thing indices of the selection may not fit the level after a delete.
void ClearSelection(C3dView& view)
{
    CSelection& selection = view.m_selection;
    selection.m_sector = selection.m_surface = selection.m_thing = -1;
    selection.m_vertex = selection.m_vertexSurface = -1;
}

// The surface and its adjoin pair, the adjoin first as DeleteSurface asks of its callers.
void RemoveSurface(C3dView& view, std::int32_t surface)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t adjoin = level.m_surfaces[static_cast<std::size_t>(surface)]->m_adjoin;
    if (InRange(level.m_adjoins, adjoin))
        DeleteAdjoin(level, adjoin);
    DeleteSurface(level, view.GetGame(), surface);
}

// ---- The deletes of the level container ----

bool RunDeleteSurface(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t surface = view.m_selection.m_surface;
    if (!InRange(level.m_surfaces, surface))
        return Refuse(view, "There is no current surface.");
    RemoveSurface(view, surface);
    level.LinkAdjoins();
    ClearSelection(view);
    return true;
}

bool RunDeleteAdjoin(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t surface = view.m_selection.m_surface;
    if (!InRange(level.m_surfaces, surface))
        return Refuse(view, "There is no current surface.");
    const std::int32_t adjoin = level.m_surfaces[static_cast<std::size_t>(surface)]->m_adjoin;
    if (!InRange(level.m_adjoins, adjoin))
        return Refuse(view, "The current surface has no adjoin.");
    DeleteAdjoin(level, adjoin);
    level.LinkAdjoins();
    return true;
}

// With the corners that name it: the current vertex is one of them, so keeping them would leave
// them naming the next world vertex.
bool RunRemoveVertex(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (!InRange(level.m_surfaces, selection.m_vertexSurface) ||
        !InRange(level.m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]->m_vertices,
                 selection.m_vertex))
        return Refuse(view, "There is no current vertex.");
    const std::int32_t worldVertex =
        level.m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]
            ->m_vertices[static_cast<std::size_t>(selection.m_vertex)]
            .m_worldVertex;
    if (!InRange(level.m_worldVertices, worldVertex))
        return Refuse(view, "The current vertex names no world vertex.");
    RemoveVertexRefs(level, worldVertex, true);
    ClearSelection(view);
    return true;
}

bool RunDeleteMaterial(C3dView& view, const CApplyArgs& args)
{
    CQzlSections& level = view.GetLevel();
    const int material = args.Int("material");
    if (!InRange(level.m_materials, material))
        return Refuse(view, "The level has no material " + std::to_string(material) + ".");
    DeleteMaterial(level, material);
    return true;
}

bool RunDeleteThing(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t thing = view.m_selection.m_thing;
    if (!InRange(level.m_things, thing))
        return Refuse(view, "There is no current thing.");
    DeleteThing(level, view.GetGame(), thing);
    view.m_selection.m_thing = -1;
    return true;
}

// The sector with everything it owns: its things, its surfaces with their adjoins, then the
// record; the things of later sectors move down with them.
bool RunDeleteSector(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t sector = view.m_selection.m_sector;
    if (!InRange(level.m_sectors, sector))
        return Refuse(view, "There is no current sector.");
    for (std::size_t t = level.m_things.size(); t-- > 0;)
        if (level.m_things[t]->m_sector == sector)
            DeleteThing(level, view.GetGame(), static_cast<int>(t));
    std::vector<std::int32_t> surfaces =
        level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces;
    std::sort(surfaces.begin(), surfaces.end());
    surfaces.erase(std::unique(surfaces.begin(), surfaces.end()), surfaces.end());
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it)
        if (InRange(level.m_surfaces, *it))
            RemoveSurface(view, *it);
    for (const auto& thing : level.m_things)
        if (thing->m_sector > sector)
            --thing->m_sector;
    DeleteSector(level, view.GetGame(), sector);
    level.LinkAdjoins();
    ClearSelection(view);
    return true;
}

bool RunCompactMaterials(C3dView& view, const CApplyArgs&)
{
    CompactMaterials(view.GetLevel());
    return true;
}

// ---- Insert, copy and paste (edit/Insert.h, edit/CopyPaste.h) ----

// The focus point from the words x, y and z; what they leave out stays where opening the level
// put it (the camera's place).
void TakeFocusWords(C3dView& view, const CApplyArgs& args)
{
    CVector3& focus = view.m_camera.m_focusPoint;
    focus = {args.Float("x", focus.x), args.Float("y", focus.y), args.Float("z", focus.z)};
}

bool RunInsertVertex(C3dView& view, const CApplyArgs&)
{
    const CSelection& selection = view.m_selection;
    if (!InRange(view.GetLevel().m_surfaces, selection.m_vertexSurface) ||
        !InRange(view.GetLevel()
                     .m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]
                     ->m_vertices,
                 selection.m_vertex))
        return Refuse(view, "There is no current vertex.");
    return InsertVertex(view);
}

bool RunInsertSurface(C3dView& view, const CApplyArgs&)
{
    if (!InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        !InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return Refuse(view, "There is no current surface and sector.");
    return InsertOverlaySurface(view);
}

bool RunInsertThing(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return Refuse(view, "There is no current sector.");
    TakeFocusWords(view, args);
    return InsertThing(view);
}

// Copies surface or thing from as the Copy command does, the selection kept.
void CopyFrom(C3dView& view, std::int32_t surface, std::int32_t thing)
{
    CSelection& selection = view.m_selection;
    const std::int32_t currentSurface = selection.m_surface;
    const std::int32_t currentThing = selection.m_thing;
    selection.m_surface = surface;
    selection.m_thing = thing;
    RunCopyCommand(view);
    selection.m_surface = currentSurface;
    selection.m_thing = currentThing;
}

bool RunPasteSurface(C3dView& view, const CApplyArgs& args)
{
    const CQzlSections& level = view.GetLevel();
    const int from = args.Int("from");
    if (!InRange(level.m_surfaces, from))
        return Refuse(view, "The level has no surface " + std::to_string(from) + ".");
    if (!InRange(level.m_surfaces, view.m_selection.m_surface))
        return Refuse(view, "There is no current surface.");
    CopyFrom(view, from, -1);
    return PasteSurface(view, *view.m_clipboard.m_surface);
}

bool RunPasteThing(C3dView& view, const CApplyArgs& args)
{
    const CQzlSections& level = view.GetLevel();
    const int from = args.Int("from");
    if (!InRange(level.m_things, from))
        return Refuse(view, "The level has no thing " + std::to_string(from) + ".");
    if (!InRange(level.m_sectors, view.m_selection.m_sector))
        return Refuse(view, "There is no current sector.");
    CopyFrom(view, -1, from);
    TakeFocusWords(view, args);
    return PasteThing(view, *view.m_clipboard.m_thing);
}

constexpr CApplyWord kFocusWords[] = {
    {"x", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
    {"y", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
    {"z", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
};
constexpr CApplyWord kPasteSurfaceWords[] = {
    {"from", EApplyWord::Int, true, kAnyInt, nullptr},
};
constexpr CApplyWord kPasteThingWords[] = {
    {"from", EApplyWord::Int, true, kAnyInt, nullptr},
    {"x", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
    {"y", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
    {"z", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
};

// ---- Delete, link and unlink of the selection (edit/SelectionDelete.h, edit/Link.h) ----

// The Delete command without its undo step (apply takes one): asks its question, then deletes
// the first of the current vertex, surface, thing and sector.
bool RunDeleteCommandWords(C3dView& view, const CApplyArgs&)
{
    const std::optional<EDeleteTarget> target = CurrentDeleteTarget(view);
    if (!CanDelete(view) || !target)
        return Refuse(view, "There is no current sector, surface or thing.");
    return Confirm(view, DeleteQuestion(*target)) && DeleteSelected(view, *target);
}

// One of the deletes, whatever else is current.
template <EDeleteTarget Target>
bool RunDeleteSelected(C3dView& view, const CApplyArgs&)
{
    const CSelection& selection = view.m_selection;
    switch (Target) {
    case EDeleteTarget::Vertex:
        if (selection.m_vertex < 0)
            return Refuse(view, "There is no current vertex.");
        break;
    case EDeleteTarget::Surface:
        if (selection.m_surface < 0)
            return Refuse(view, "There is no current surface.");
        break;
    case EDeleteTarget::Thing:
        if (selection.m_thing < 0)
            return Refuse(view, "There is no current thing.");
        break;
    case EDeleteTarget::Sector:
        if (selection.m_sector < 0)
            return Refuse(view, "There is no current sector.");
        break;
    }
    return DeleteSelected(view, Target);
}

// The Link command without its undo step; mark-surface and mark-vertex mark the corner a current
// vertex is welded onto.
bool RunLinkCommandWords(C3dView& view, const CApplyArgs& args)
{
    if (args.Has("mark-surface") != args.Has("mark-vertex"))
        return Refuse(view, "mark-surface and mark-vertex go together.");
    if (!CanLink(view))
        return Refuse(view, "Link needs a current sector and a current vertex, or a current "
                            "surface without adjoin.");
    if (args.Has("mark-surface")) {
        CQzlSections& level = view.GetLevel();
        const int surface = args.Int("mark-surface");
        const int corner = args.Int("mark-vertex");
        if (!InRange(level.m_surfaces, surface) ||
            !InRange(level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices, corner))
            return Refuse(view, "The level has no corner " + std::to_string(corner) +
                                    " of surface " + std::to_string(surface) + ".");
        level.m_surfaces[static_cast<std::size_t>(surface)]
            ->m_vertices[static_cast<std::size_t>(corner)]
            .m_marked = 1;
    }
    if (FinishEdit(view,
                   view.m_selection.m_vertex < 0 ? JoinToTwin(view) : WeldCurrentVertex(view)))
        return true;
    return Refuse(view, view.m_selection.m_vertex < 0
                            ? "No surface of another sector faces the current surface."
                            : "No marked corner lies on another world vertex.");
}

// The Unlink command without its undo step.
bool RunUnlinkCommandWords(C3dView& view, const CApplyArgs&)
{
    if (!CanUnlink(view))
        return Refuse(view, "Unlink needs a current sector and a shared current vertex, or a "
                            "current surface with an adjoin.");
    return FinishEdit(view, view.m_selection.m_vertex < 0 ? SeparateFromTwin(view)
                                                          : SeparateCurrentVertex(view));
}

bool RunCopySurfaceToTwin(C3dView& view, const CApplyArgs&)
{
    return FinishEdit(view, CopyLookToTwin(view)) ||
           Refuse(view, "The current surface has no twin.");
}

// Change Texture Coordinates with OK: the words not given keep the values the surface stores.
bool RunTextureCoordinates(C3dView& view, const CApplyArgs& args)
{
    CTextureMapping mapping;
    int corners = 0;
    if (!CurrentTextureMapping(view, mapping, corners))
        return Refuse(view, "There is no current surface.");
    mapping.m_startVertex = args.Int("start", mapping.m_startVertex);
    mapping.m_uOffset = args.Float("u-offset", mapping.m_uOffset);
    mapping.m_vOffset = args.Float("v-offset", mapping.m_vOffset);
    mapping.m_uScale = args.Float("u-scale", mapping.m_uScale);
    mapping.m_vScale = args.Float("v-scale", mapping.m_vScale);
    mapping.m_angle = args.Float("angle", mapping.m_angle);
    mapping.m_mirror = args.YesNo("mirror", mapping.m_mirror != 0) ? 1 : 0;
    return FinishEdit(view, KeepTextureMapping(view, mapping));
}

constexpr CApplyWord kTextureCoordinatesWords[] = {
    {"start", EApplyWord::Int, false, kAnyInt, "(the surface's own)"},
    {"u-offset", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"v-offset", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"u-scale", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"v-scale", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"angle", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"mirror", EApplyWord::YesNo, false, kNoNumber, "(the surface's own)"},
};

// The Cut command as the 3D view runs it (with an undo step of its own inside apply's).
bool RunCutCommandWords(C3dView& view, const CApplyArgs&)
{
    if (!CanCut(view))
        return Refuse(view, "There is no current surface or thing.");
    return RunCutCommand(view);
}

constexpr CApplyWord kMarkWords[] = {
    {"mark-surface", EApplyWord::Int, false, kAnyInt, "(no corner marked)"},
    {"mark-vertex", EApplyWord::Int, false, kAnyInt, "(no corner marked)"},
};

constexpr CApplyWord kMaterialWord[] = {
    {"material", EApplyWord::Int, true, kAnyInt, nullptr},
};

// ---- Split Surface and Cut Surface to Polygon ----

// Split Surface as the Split command runs it, with the sectors rebuilt. grid=no splits between the
// corners of marks=I,J,... (marked first); grid=yes (the default) along the node= words.
bool RunSplitSurface(C3dView& view, const CApplyArgs& args)
{
    CQzlSections& level = view.GetLevel();
    view.GetDocument().m_gridOn = args.YesNo("grid") ? 1 : 0;
    const std::string marks = args.Name("marks");
    if (!marks.empty()) {
        if (!InRange(level.m_surfaces, view.m_selection.m_surface))
            return Refuse(view, "There is no current surface.");
        std::vector<CQzlVertex>& corners =
            level.m_surfaces[static_cast<std::size_t>(view.m_selection.m_surface)]->m_vertices;
        for (std::size_t at = 0; at <= marks.size();) {
            const std::size_t comma = std::min(marks.find(',', at), marks.size());
            const std::string word = marks.substr(at, comma - at);
            char* end = nullptr;
            const long corner = std::strtol(word.c_str(), &end, 10);
            if (word.empty() || *end != '\0' || corner < 0 ||
                static_cast<std::size_t>(corner) >= corners.size())
                return Refuse(view, "marks=" + marks + ": the current surface has corners 0 to " +
                                        std::to_string(corners.size() - 1) + ".");
            corners[static_cast<std::size_t>(corner)].m_marked = 1;
            at = comma + 1;
        }
    }
    return FinishEdit(view, CutSurfaceInTwo(view, DocumentSplitSwitches(view)));
}

// The current surface cut to the polygon of the node= words, along the direction of its first
// edge, then its sector and its twin's rebuilt as the callers of the cut do.
bool RunCutSurfaceToPolygon(C3dView& view, const CApplyArgs&)
{
    const std::vector<CVector3> polygon = view.m_selection.m_pickedNodes;
    if (polygon.size() < 3)
        return Refuse(view, "A polygon needs three node= points or more.");
    CVector3 d = polygon[1] - polygon[0];
    if (VectorLength(d) > 0.0f)
        d = d / VectorLength(d);
    return FinishEdit(view, CutSurfaceToOutline(view, view.m_selection.m_sector,
                                                view.m_selection.m_surface, polygon, d));
}

constexpr CApplyWord kSplitWords[] = {
    {"grid", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"marks", EApplyWord::Name, false, kNoNumber, "(no corner marked)"},
};

// ---- Split Sector and Carve (edit/SplitSector.h, edit/CarveCommand.h) ----

// Split Sector as the Split command runs it in sector mode, by the plane of the three node= words.
bool RunSplitSector(C3dView& view, const CApplyArgs&)
{
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return Refuse(view, "There is no current sector.");
    if (view.m_selection.m_pickedNodes.size() != 3)
        return Refuse(view, "split-sector needs three node= points.");
    view.GetDocument().m_gridOn = 1;
    view.GetDocument().m_sectorMode = 1;
    return FinishEdit(view, CutSectorInTwo(view, true));
}

// The Carve command with the dialog's values from words; texture=yes presses the Texture button
// (the material comes from the next pick= word).
bool RunCarve(C3dView& view, const CApplyArgs& args)
{
    view.GetDocument().m_gridOn = 1;
    view.GetDocument().m_sectorMode = args.YesNo("sector-mode") ? 1 : 0;
    CCarveChoice choice;
    choice.m_catwalk = args.YesNo("catwalk");
    choice.m_upDown = args.Float("up-down");
    choice.m_leftRight = args.Float("left-right");
    if (const auto refusal = CarveChoiceRefusal(choice))
        return Refuse(view, *refusal);
    if (!CanRunCarveCommand(view))
        return Refuse(view,
                      "Carve needs a current sector and three node= points or more "
                      "(sector-mode=yes), or a current surface and two node= points or more.");
    if (args.YesNo("texture") && !PickCarveMaterial(view, choice))
        return Refuse(view, "texture=yes needs a pick= word naming a material of the level.");
    return CarveWithChoice(view, choice);
}

constexpr CApplyWord kCarveWords[] = {
    {"sector-mode", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"catwalk", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"up-down", EApplyWord::Float, false, WordRange(kCarveAngleRange), "0"},
    {"left-right", EApplyWord::Float, false, WordRange(kCarveAngleRange), "0"},
    {"texture", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// ---- Nudge move and rotate ----

// The axis word; false, with the message shown, for another value.
bool ReadAxis(C3dView& view, const CApplyArgs& args, EAxis& axis)
{
    const std::string name = args.Name("axis");
    if (name == "x" || name == "y" || name == "z") {
        axis = name == "x" ? EAxis::X : (name == "y" ? EAxis::Y : EAxis::Z);
        return true;
    }
    return Refuse(view, "axis takes x, y or z, not \"" + name + "\".");
}

// The Move and Rotate commands work on the sector in Sector Mode; picking a corner marks it.
void PrepareNudge(C3dView& view, const CApplyArgs& args)
{
    if (args.YesNo("sector-mode")) {
        view.GetDocument().m_sectorMode = 1;
        view.GetDocument().m_editMode = EEditMode::Sector;
    }
    CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (InRange(level.m_surfaces, selection.m_vertexSurface)) {
        auto& corners =
            level.m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]->m_vertices;
        if (InRange(corners, selection.m_vertex))
            corners[static_cast<std::size_t>(selection.m_vertex)].m_marked = 1;
    }
}

float Signed(const CApplyArgs& args, float step)
{
    return args.YesNo("negative") ? -step : step;
}

// Reads the axis, prepares the selection and runs nudge on the axis.
template <class Nudge>
bool RunNudge(C3dView& view, const CApplyArgs& args, Nudge nudge)
{
    EAxis axis{};
    if (!ReadAxis(view, args, axis))
        return false;
    PrepareNudge(view, args);
    return nudge(axis);
}

bool RunMove(C3dView& view, const CApplyArgs& args)
{
    return RunNudge(view, args, [&](EAxis axis) {
        return MoveSelection(view, axis,
                             Signed(args, MoveStep(args.YesNo("shift"), args.YesNo("ctrl"))));
    });
}

bool RunRotate(C3dView& view, const CApplyArgs& args)
{
    return RunNudge(view, args, [&](EAxis axis) {
        return RotateSelection(view, axis,
                               Signed(args, RotateStep(args.YesNo("shift"), args.YesNo("ctrl"))));
    });
}

bool RunMoveVertices(C3dView& view, const CApplyArgs& args)
{
    return RunNudge(view, args,
                    [&](EAxis axis) { return MoveVertices(view, axis, args.Float("amount")); });
}

constexpr CApplyWord kNudgeWords[] = {
    {"axis", EApplyWord::Name, true, kNoNumber, nullptr},
    {"negative", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"shift", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"ctrl", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"sector-mode", EApplyWord::YesNo, false, kNoNumber, "no"},
};
constexpr CApplyWord kMoveVerticesWords[] = {
    {"axis", EApplyWord::Name, true, kNoNumber, nullptr},
    {"amount", EApplyWord::Float, true, kAnyFloat, nullptr},
};

// ---- Merge surfaces and sectors, Split by Polygon (edit/Merge.h, edit/SplitByPolygon.h) ----

// The merges as their commands run them on the number chosen in the dialog (with=), without the
// dialog: a partner it would not list is refused by the merge itself.
template <EMergeMode Mode>
bool RunMerge(C3dView& view, const CApplyArgs& args)
{
    if (Mode == EMergeMode::Surfaces ? !CanMergeSurfaces(view) : !CanMergeSectors(view))
        return Refuse(view, Mode == EMergeMode::Surfaces ? "There is no current sector and surface."
                                                         : "There is no current sector.");
    const int with = args.Int("with");
    const CSelection& selection = view.m_selection;
    if (Mode == EMergeMode::Surfaces ? MergeSurfaces(view, selection.m_surface, with)
                                     : MergeSectors(view, selection.m_sector, with))
        return true;
    return Refuse(view,
                  Mode == EMergeMode::Surfaces
                      ? "Surface " + std::to_string(with) +
                            " shares no edge with the current surface that it can be "
                            "merged along."
                      : "Sector " + std::to_string(with) + " is not joined to the current sector.");
}

// The Split by Polygon dialog's OK with sides=, radius= and snap=, then the command's cut: the
// centre and direction are the two node= words.
bool RunSplitByPolygonWords(C3dView& view, const CApplyArgs& args)
{
    if (!CanSplitByPolygon(view))
        return Refuse(view, "Split by Polygon needs a current surface and two node= points.");
    CSplitPolygonValues values;
    values.m_sides = args.Int("sides", values.m_sides);
    values.m_radius = args.Float("radius", values.m_radius);
    values.m_snap = args.YesNo("snap");
    if (const auto refusal = SplitPolygonValuesRefusal(values))
        return Refuse(view, *refusal);
    const std::vector<CVector3> nodes = view.m_selection.m_pickedNodes;
    const std::optional<std::vector<CVector3>> corners =
        ComputeSplitPolygon(view, nodes[0], nodes[1], values);
    if (!corners)
        return Refuse(view, kSplitPolygonSameNodes);
    if (const char* refusal = SplitPolygonRefusal(*corners))
        return Refuse(view, refusal);
    view.GetDocument().m_gridOn = 1;
    ShowSplitPolygon(view, *corners);
    return SplitByPolygon(view);
}

constexpr CApplyWord kMergeWords[] = {
    {"with", EApplyWord::Int, true, kAnyInt, nullptr},
};
constexpr CApplyWord kSplitByPolygonWords[] = {
    {"sides", EApplyWord::Int, false, WordRange(kSplitPolygonSidesRange), "4"},
    {"radius", EApplyWord::Float, false, WordRange(kSplitPolygonRadiusRange), "0.1"},
    {"snap", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// ---- Sector group copy (level/SectorGroupCopy.h) ----

// The level of the library file named by from; false after showing why it cannot be read.
bool ReadGroupSource(C3dView& view, const CApplyArgs& args, CQzlSections& source)
{
    try {
        source = ReadLibraryFile(args.Name("from"), view.GetSettings().m_product);
    } catch (const CFileException& e) {
        return Refuse(view, e.what());
    } catch (const CArchiveException& e) {
        return Refuse(view, e.what());
    }
    return true;
}

// The sectors of group in the level file from, with what they use, appended to the open level as
// the sector library's Load copies them; the new sectors' render data are built.
bool RunCopyGroup(C3dView& view, const CApplyArgs& args)
{
    CQzlSections source;
    if (!ReadGroupSource(view, args, source))
        return false;
    CQzlSections& level = view.GetLevel();
    const std::size_t first = level.m_sectors.size();
    const CSectorGroupCopy copy =
        CopySectorGroup(level, source, args.Name("group"), view.GetGame());
    if (!copy.m_problem.empty())
        return Refuse(view, copy.m_problem);
    std::vector<int> added;
    for (std::size_t s = first; s < level.m_sectors.size(); ++s)
        added.push_back(static_cast<int>(s));
    FinishEdit(view, CEditResult::OfSectors(added, view.m_selection.m_sector));
    return true;
}

constexpr CApplyWord kCopyGroupWords[] = {
    {"from", EApplyWord::Name, true, kNoNumber, nullptr},
    {"group", EApplyWord::Name, true, kNoNumber, nullptr},
};
// ---- Extrude Surface (tools/Extrude.h) ----

// The Extrude Surface command with the values its dialog hands over, checked as the command checks
// them (ExtrudeParamsRefusal): type=new|keep|connect|hidden, shape=parallelogram|rotated, the
// depth, angles and indent within their ranges, depth2 and depth3 within -100 and 100 (0 touches
// the surface at that corner) and, with a single vertex1, three different vertices.
bool RunExtrudeSurface(C3dView& view, const CApplyArgs& args)
{
    CExtrudeDialogValues values;
    const std::string type = args.Name("type");
    const char* const types[] = {"new", "keep", "connect", "hidden"};
    const auto named = std::find(std::begin(types), std::end(types), type);
    if (named == std::end(types))
        return Refuse(view, "type takes new, keep, connect or hidden, not \"" + type + "\".");
    values.type = static_cast<EExtrudeType>(named - std::begin(types));
    const std::string shape = args.Name("shape");
    if (shape != "parallelogram" && shape != "rotated")
        return Refuse(view, "shape takes parallelogram or rotated, not \"" + shape + "\".");
    values.shape = shape == "rotated" ? 1 : 0;
    const struct {
        const char* key;
        float* value;
    } fields[] = {
        {"depth", &values.depth},         {"left-right", &values.leftRightAngle},
        {"up-down", &values.upDownAngle}, {"indent", &values.indent},
        {"depth2", &values.depth2},       {"depth3", &values.depth3},
    };
    for (const auto& field : fields)
        *field.value = args.Float(field.key, *field.value);
    values.firstSelection = args.Int("vertex1", -1) + 1;
    values.secondSelection = args.Int("vertex2");
    values.thirdSelection = args.Int("vertex3");
    const CExtrudeParams params = ExtrudeParamsFromDialog(values);
    if (const auto refusal = ExtrudeParamsRefusal(params))
        return Refuse(view, *refusal);
    return ExtrudeSurface(view, params);
}

constexpr CApplyWord kExtrudeWords[] = {
    {"type", EApplyWord::Name, false, kNoNumber, "new"},
    {"depth", EApplyWord::Float, false, WordRange(kExtrudeDepthRange), "1"},
    {"indent", EApplyWord::Float, false, WordRange(kExtrudeIndentRange), "0"},
    {"up-down", EApplyWord::Float, false, WordRange(kExtrudeAngleRange), "0"},
    {"left-right", EApplyWord::Float, false, WordRange(kExtrudeAngleRange), "0"},
    {"vertex1", EApplyWord::Int, false, kAnyInt, "(none chosen)"},
    {"vertex2", EApplyWord::Int, false, kAnyInt, "0"},
    {"vertex3", EApplyWord::Int, false, kAnyInt, "0"},
    {"depth2", EApplyWord::Float, false, WordRange(kExtrudeChosenDepthRange), "1"},
    {"depth3", EApplyWord::Float, false, WordRange(kExtrudeChosenDepthRange), "1"},
    {"shape", EApplyWord::Name, false, kNoNumber, "parallelogram"},
};

// ---- Create Door (tools/CreateDoor.h) ----

// The Door command with the Create Door dialog's values and its checks (DoorParamsRefusal, then
// DoorRefusal): the opening from node 0 up towards node 1 on the current surface, width, height
// and thickness the model's size, front= and back= the recess depths (0: "Simple"),
// connect=yes joins the back to the surface behind, direction= the way it opens.
bool RunCreateDoorWords(C3dView& view, const CApplyArgs& args)
{
    CDoorParams params;
    params.m_template = args.Name("template");
    params.m_width = args.Float("width");
    params.m_height = args.Float("height");
    params.m_thickness = args.Float("thickness");
    params.m_frontDepth = args.Float("front");
    params.m_backDepth = args.Float("back");
    params.m_connect = args.YesNo("connect") && params.m_backDepth > 0.0f;
    const std::string direction = args.Name("direction");
    const char* const directions[] = {"up", "down", "left", "right"};
    const auto named = std::find(std::begin(directions), std::end(directions), direction);
    if (named == std::end(directions))
        return Refuse(view, "direction takes up, down, left or right, not \"" + direction + "\".");
    params.m_direction = static_cast<int>(named - std::begin(directions));
    if (const auto outOfRange = DoorParamsRefusal(params))
        return Refuse(view, *outOfRange);
    const std::string_view refusal = DoorRefusal(view, params);
    if (!refusal.empty())
        return Refuse(view, refusal);
    return CreateDoor(view, params);
}

constexpr CApplyWord kCreateDoorWords[] = {
    {"template", EApplyWord::Name, false, kNoNumber, "door"},
    {"width", EApplyWord::Float, false, WordRange(kModelSizeRange), "1"},
    {"height", EApplyWord::Float, false, WordRange(kModelSizeRange), "2"},
    {"thickness", EApplyWord::Float, false, WordRange(kModelSizeRange), "0.2"},
    {"front", EApplyWord::Float, false, kDoorRecessRange, "0"},
    {"back", EApplyWord::Float, false, kDoorRecessRange, "0"},
    {"connect", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"direction", EApplyWord::Name, false, kNoNumber, "up"},
};

// ---- Create Elevator (tools/CreateElevator.h) ----

// The Elevator command with the Create Elevator dialog's values and its checks
// (ElevatorParamsRefusal, then ElevatorRefusal): the footprint (width across, depth along node 0
// to node 1) centred on node 0 of the current surface, height the elevator's own, shaft= the
// shaft's height, sub-shaft= the sub-shaft's (0: none), direction= up or down, connect=yes joins
// the shaft to the surface facing its end.
bool RunCreateElevatorWords(C3dView& view, const CApplyArgs& args)
{
    CElevatorParams params;
    params.m_template = args.Name("template");
    params.m_width = args.Float("width");
    params.m_height = args.Float("height");
    params.m_depth = args.Float("depth");
    params.m_shaftHeight = args.Float("shaft");
    params.m_subShaftHeight = args.Float("sub-shaft");
    params.m_connect = args.YesNo("connect");
    const std::string direction = args.Name("direction");
    if (direction != "up" && direction != "down")
        return Refuse(view, "direction takes up or down, not \"" + direction + "\".");
    params.m_up = direction == "up";
    if (const auto outOfRange = ElevatorParamsRefusal(params))
        return Refuse(view, *outOfRange);
    const std::string_view refusal = ElevatorRefusal(view, params);
    if (!refusal.empty())
        return Refuse(view, refusal);
    return CreateElevator(view, params);
}

constexpr CApplyWord kCreateElevatorWords[] = {
    {"template", EApplyWord::Name, false, kNoNumber, "elevator"},
    {"width", EApplyWord::Float, false, WordRange(kModelSizeRange), "1"},
    {"height", EApplyWord::Float, false, WordRange(kModelSizeRange), "0.5"},
    {"depth", EApplyWord::Float, false, WordRange(kModelSizeRange), "1"},
    {"shaft", EApplyWord::Float, false, WordRange(kShaftHeightRange), "1"},
    {"sub-shaft", EApplyWord::Float, false, WordRange(kSubShaftHeightRange), "0"},
    {"connect", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"direction", EApplyWord::Name, false, kNoNumber, "up"},
};

// ---- Expand Surface ----

// The Expand Surface command with the dialog's values: its start values for the current
// surface, each word given replacing one; height, width and sides go to the shape chosen.
bool RunExpandSurfaceWords(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface))
        return Refuse(view, "There is no current surface.");
    CExpandBox box;
    if (!PrepareExpandSurface(view, box))
        return false;
    CExpandValues values = ExpandDefaults(box);
    const std::string shape = args.Name("shape");
    if (shape == "cylindrical")
        values.m_shape = EExpandShape::Cylindrical;
    else if (shape == "circular")
        values.m_shape = EExpandShape::Circular;
    else if (shape != "rectangular")
        return Refuse(view,
                      "shape takes rectangular, cylindrical or circular, not \"" + shape + "\".");
    const bool prism = values.m_shape == EExpandShape::Cylindrical;
    const struct {
        const char* key;
        EExpandField field;
    } words[] = {
        {"left", EExpandField::Left},
        {"right", EExpandField::Right},
        {"top", EExpandField::Top},
        {"bottom", EExpandField::Bottom},
        {"depth", EExpandField::Depth},
        {"height", prism ? EExpandField::CylinderHeight : EExpandField::CircleHeight},
        {"width", prism ? EExpandField::CylinderWidth : EExpandField::CircleWidth},
        {"sides", prism ? EExpandField::CylinderSides : EExpandField::CircleSides},
    };
    for (const auto& word : words)
        if (args.Has(word.key))
            SetExpandFieldValue(values, word.field,
                                ExpandFieldIsWhole(word.field) ? args.Int(word.key)
                                                               : args.Float(word.key));
    return FinishEdit(view, BuildExpandSurface(view, values));
}

constexpr CApplyWord kExpandWords[] = {
    {"shape", EApplyWord::Name, false, kNoNumber, "rectangular"},
    {"depth", EApplyWord::Float, false, kAnyFloat, "1"},
    {"left", EApplyWord::Float, false, kAnyFloat, "0"},
    {"right", EApplyWord::Float, false, kAnyFloat, "0"},
    {"top", EApplyWord::Float, false, kAnyFloat, "0"},
    {"bottom", EApplyWord::Float, false, kAnyFloat, "0"},
    {"height", EApplyWord::Float, false, kAnyFloat, "(the surface's height)"},
    {"width", EApplyWord::Float, false, kAnyFloat, "(the surface's width)"},
    {"sides", EApplyWord::Int, false, kAnyInt, "(4 for the prism, 8 for the globe)"},
};

// ---- Columns and pyramids ----

// The words the Create Rectangle and Create Cylinder/Pyramid dialogs share: the height, the two
// lean angles and the snap; the look is the current surface's.
template <class TValues>
void ReadRaisedShapeWords(const C3dView& view, const CApplyArgs& args, TValues& values)
{
    values.m_height = args.Float("height", values.m_height);
    values.m_upDown = args.Float("up-down");
    values.m_leftRight = args.Float("left-right");
    values.m_snap = args.YesNo("snap");
    values.m_look = CurrentSurfaceLook(view);
}

// The Create Rectangle command with the dialog's values from words: the footprint of the nodes
// (two: the rectangle of width and depth centred on node 0, depth towards node 1) on the current
// surface, its checks, then the column.
bool RunCreateColumn(C3dView& view, const CApplyArgs& args)
{
    const std::vector<CVector3> nodes = view.m_selection.m_pickedNodes;
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector) ||
        !InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) || nodes.size() < 2)
        return Refuse(view, "create-column needs a current sector and surface and two node= "
                            "points or more.");
    CRectangleValues values;
    values.m_width = args.Float("width", values.m_width);
    values.m_depth = args.Float("depth", values.m_depth);
    ReadRaisedShapeWords(view, args, values);
    if (const auto refusal = RectangleRefusal(values))
        return Refuse(view, *refusal);
    const CRaisedShape shape = LayOutRectangle(view, values, nodes[0], nodes[1]);
    if (const auto problem = FootprintProblem(view, 4, kRectangleOutside))
        return Refuse(view, *problem);
    return CreateColumn(view, shape);
}

constexpr CApplyWord kCreateColumnWords[] = {
    {"width", EApplyWord::Float, false, WordRange(kShapeSizeRange), "0.4"},
    {"depth", EApplyWord::Float, false, WordRange(kShapeSizeRange), "0.2"},
    {"height", EApplyWord::Float, false, WordRange(kShapeSizeRange), "0.4"},
    {"up-down", EApplyWord::Float, false, WordRange(kShapeAngleRange), "0"},
    {"left-right", EApplyWord::Float, false, WordRange(kShapeAngleRange), "0"},
    {"snap", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// The Create Cylinder dialog's outline from words: the regular polygon of sides= and radius=
// around node 0, turned towards node 1, or, with no node picked, the current surface's own
// corners; laid on the current surface. False with the refusal shown when the dialog's check
// (CylinderRefusal) refuses the values or too few corners are left on the surface: a base is a
// polygon, fewer than three make none.
bool LayOutCylinderWords(C3dView& view, const CApplyArgs& args, CRaisedShape& shape)
{
    CCylinderValues values;
    values.m_sides = args.Int("sides", values.m_sides);
    values.m_radius = args.Float("radius", values.m_radius);
    ReadRaisedShapeWords(view, args, values);
    TakeSurfaceOutline(view, values);
    if (const auto refusal = CylinderRefusal(values))
        return Refuse(view, *refusal);
    const std::vector<CVector3> nodes = view.m_selection.m_pickedNodes;
    if (nodes.size() < 2)
        return Refuse(view, kCylinderOutside);
    shape = LayOutCylinder(view, values, nodes[0], nodes[1]);
    if (const auto problem = FootprintProblem(view, 3, kCylinderOutside))
        return Refuse(view, *problem);
    return true;
}

// The Create Cylinder command: the column on the dialog's outline.
bool RunCreateCylinder(C3dView& view, const CApplyArgs& args)
{
    const std::size_t nodes = view.m_selection.m_pickedNodes.size();
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector) ||
        !InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) || nodes == 1)
        return Refuse(view, "create-cylinder needs a current sector and surface and no node= "
                            "point or two or more.");
    CRaisedShape shape;
    return LayOutCylinderWords(view, args, shape) && CreateColumn(view, shape);
}

// The Create Pyramid command: the Create Cylinder dialog's outline in its pyramid mode, then the
// pyramid on it.
bool RunCreatePyramid(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector) ||
        !InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        view.m_selection.m_pickedNodes.size() != 2)
        return Refuse(view, "create-pyramid needs a current sector and surface and two node= "
                            "points.");
    CRaisedShape shape;
    return LayOutCylinderWords(view, args, shape) && CreatePyramid(view, shape);
}

// The words of Create Cylinder and Create Pyramid, which share their dialog.
constexpr CApplyWord kRegularBaseWords[] = {
    {"sides", EApplyWord::Int, false, WordRange(kCylinderSidesRange), "4"},
    {"radius", EApplyWord::Float, false, WordRange(kCylinderRadiusRange), "0.1"},
    {"height", EApplyWord::Float, false, WordRange(kShapeSizeRange), "0.4"},
    {"up-down", EApplyWord::Float, false, WordRange(kShapeAngleRange), "0"},
    {"left-right", EApplyWord::Float, false, WordRange(kShapeAngleRange), "0"},
    {"snap", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// ---- Sector library (tools/SectorLibrary.h) ----

bool RunRenameGroup(C3dView& view, const CApplyArgs& args)
{
    if (!RenameSectorGroup(view, args.Name("old"), args.Name("new")))
        return Refuse(view, "No sector is in the group \"" + args.Name("old") + "\".");
    return true;
}

bool RunDeleteGroup(C3dView& view, const CApplyArgs& args)
{
    if (DeleteSectorGroup(view, args.Name("group"), true) == 0)
        return Refuse(view,
                      "No sector of the group \"" + args.Name("group") + "\" can be deleted.");
    return true;
}

// The sector library's Load: the level's group of that name is replaced by the file's.
bool RunLoadGroup(C3dView& view, const CApplyArgs& args)
{
    CQzlSections source;
    if (!ReadGroupSource(view, args, source))
        return false;
    return LoadSectorGroup(view, args.Name("group"), source);
}

constexpr CApplyWord kRenameGroupWords[] = {
    {"old", EApplyWord::Name, true, kNoNumber, nullptr},
    {"new", EApplyWord::Name, true, kNoNumber, nullptr},
};
constexpr CApplyWord kGroupWord[] = {
    {"group", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Create Stairs (tools/Stairs.h) ----

// The Stairs command with the Create Stairs dialog's values, checked by the builder as the dialog
// checks them, on the current surface and the two picked nodes (node 0 towards node 1 is up).
bool RunCreateStairsWords(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        view.m_selection.m_pickedNodes.size() != 2)
        return Refuse(view, "create-stairs needs a current surface and two node= points.");
    CStairsParams params;
    params.m_count = args.Int("count", params.m_count);
    params.m_totalHeight = args.Float("height", params.m_totalHeight);
    params.m_totalDepth = args.Float("depth", params.m_totalDepth);
    const std::string direction = args.Name("direction");
    if (direction != "up" && direction != "down")
        return Refuse(view, "direction takes up or down, not \"" + direction + "\".");
    params.m_up = direction == "up";
    return CreateStairs(view, params.m_count, params.m_totalHeight, params.m_totalDepth,
                        params.m_up);
}

constexpr CApplyWord kCreateStairsWords[] = {
    {"count", EApplyWord::Int, false, WordRange(kStairsCountRange), "5"},
    {"height", EApplyWord::Float, false, WordRange(kStairsSizeRange), "0.1"},
    {"depth", EApplyWord::Float, false, WordRange(kStairsSizeRange), "0.5"},
    {"direction", EApplyWord::Name, false, kNoNumber, "up"},
};
// ---- Create Layer and Create Dome (tools/Layer.h, tools/Dome.h) ----

// The look the Create Layer and Create Dome dialogs start from: the current surface's, or
// material= (an index of the level's materials, -1 for none). False with the refusal shown
// without a current sector and surface or for a material the level does not have.
bool ReadBuilderLook(C3dView& view, const CApplyArgs& args, std::string_view command,
                     CCarveLook& look)
{
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, selection.m_sector) ||
        !InRange(level.m_surfaces, selection.m_surface))
        return Refuse(view, std::string(command) + " needs a current sector and surface.");
    const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(selection.m_surface)];
    look = {surface.m_material, surface.m_textureWidth, surface.m_textureHeight, surface.m_xTile,
            surface.m_yTile};
    look.m_material = args.Int("material", look.m_material);
    if (look.m_material != -1 && !InRange(level.m_materials, look.m_material))
        return Refuse(view, "The level has no material " + std::to_string(look.m_material) + ".");
    return true;
}

bool RunCreateLayer(C3dView& view, const CApplyArgs& args)
{
    CLayerParams params;
    if (!ReadBuilderLook(view, args, "create-layer", params.m_look))
        return false;
    params.m_height = args.Float("height", params.m_height);
    params.m_indent = args.Float("indent", params.m_indent);
    // The builder takes the dome's finer rings too: the command's check is the dialog's.
    if (const auto refusal = LayerParamsRefusal(params))
        return Refuse(view, *refusal);
    return CreateLayer(view, params);
}

bool RunCreateDome(C3dView& view, const CApplyArgs& args)
{
    CDomeParams params;
    if (!ReadBuilderLook(view, args, "create-dome", params.m_look))
        return false;
    params.m_depth = args.Float("depth", params.m_depth);
    params.m_splits = args.Int("splits", params.m_splits);
    params.m_outside = args.YesNo("outside", params.m_outside);
    params.m_curveAroundUp = args.YesNo("curve-up", params.m_curveAroundUp);
    params.m_curveAroundPlane = args.YesNo("curve-plane", params.m_curveAroundPlane);
    return CreateDome(view, params);
}

constexpr CApplyWord kCreateLayerWords[] = {
    {"height", EApplyWord::Float, false, WordRange(kLayerHeightRange), "0.1"},
    {"indent", EApplyWord::Float, false, WordRange(kLayerIndentRange), "0.1"},
    {"material", EApplyWord::Int, false, kAnyInt, "(the surface's own)"},
};
constexpr CApplyWord kCreateDomeWords[] = {
    {"depth", EApplyWord::Float, false, WordRange(kDomeDepthRange), "0.4"},
    {"splits", EApplyWord::Int, false, WordRange(kDomeSplitsRange), "4"},
    {"outside", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"curve-up", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"curve-plane", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"material", EApplyWord::Int, false, kAnyInt, "(the surface's own)"},
};
// ---- Create Landscape (tools/Landscape.h) ----

// The Create Landscape command with the dialog's values checked as the dialog checks them, on the
// current surface from node 0 towards node 1; the generator seeded with seed= (else the clock).
bool RunCreateLandscapeWords(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector) ||
        !InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        view.m_selection.m_pickedNodes.size() != 2)
        return Refuse(view, "create-landscape needs a current sector and surface and two node= "
                            "points.");
    CLandscapeParams params = LandscapeDefaults(view);
    params.m_splits = args.Int("splits", params.m_splits);
    params.m_maxDepth = args.Float("max", params.m_maxDepth);
    params.m_minDepth = args.Float("min", params.m_minDepth);
    view.GetRandom().Seed(args.Has("seed") ? static_cast<std::uint32_t>(args.Int("seed", 0))
                                           : static_cast<std::uint32_t>(std::time(nullptr)));
    return FinishEdit(view, BuildLandscape(view, params));
}

constexpr CApplyWord kCreateLandscapeWords[] = {
    {"splits", EApplyWord::Int, false, WordRange(kLandscapeSplitsRange), "2"},
    {"min", EApplyWord::Float, false, WordRange(kLandscapeMinDepthRange), "0"},
    {"max", EApplyWord::Float, false, WordRange(kLandscapeMaxDepthRange), "0.2"},
    {"seed", EApplyWord::Int, false, kAnyInt, "(the clock)"},
};

// A one-click builder of the Create menu, run as its command runs: refused unless the command is
// offered (refusal names what it needs), then its question (answer=), then the builder.
template <int Id, bool (*Build)(C3dView&)>
bool RunConfirmedBuilder(C3dView& view, const CApplyArgs&)
{
    const CCreateCommand& command = *FindCreateCommand(Id);
    if (!CreateRuleHolds(command.m_rule, &view, view.GetDocument()))
        return Refuse(view, command.m_rule == ECreateRule::AdjoinedSurface
                                ? "The command needs a current surface with an adjoin."
                                : "The command needs a current surface and two node= points.");
    return Confirm(view, command.m_question) && Build(view);
}

// ---- Create Switch (tools/Switch.h) ----

// The Switch command with the Create Switch dialog's values, checked by the builder as the dialog
// checks them: switch= the switch material (its texture size from the game, game=FOLDER, or the
// level's own files, as the dialog takes it), siding= the recess walls' material ("00red.mat"),
// depth= (0.01), width= and height= (0.08), from node 0 of the current surface towards node 1.
bool RunCreateSwitchWords(C3dView& view, const CApplyArgs& args)
{
    CSwitchParams params;
    params.m_switchMaterial = args.Name("switch");
    params.m_sidingMaterial = args.Name("siding", params.m_sidingMaterial);
    params.m_depth = args.Float("depth", params.m_depth);
    params.m_width = args.Float("width", params.m_width);
    params.m_height = args.Float("height", params.m_height);
    if (params.m_sidingMaterial.empty())
        return Refuse(view, "siding takes a material name.");
    if (!params.m_switchMaterial.empty()) {
        if (const std::optional<CTextureSize> size =
                SwitchTextureSize(view, params.m_switchMaterial)) {
            params.m_textureWidth = size->m_width;
            params.m_textureHeight = size->m_height;
        }
    }
    return CreateSwitch(view, params);
}

constexpr CApplyWord kCreateSwitchWords[] = {
    {"switch", EApplyWord::Name, true, kNoNumber, nullptr},
    {"siding", EApplyWord::Name, false, kNoNumber, "00red.mat"},
    {"depth", EApplyWord::Float, false, WordRange(kSwitchDepthRange), "0.01"},
    {"width", EApplyWord::Float, false, WordRange(kSwitchSizeRange), "0.08"},
    {"height", EApplyWord::Float, false, WordRange(kSwitchSizeRange), "0.08"},
};
// ---- Create Light ----

// A colour word 0xBBGGRR (one to six hex digits) into color; false when it is none.
bool ReadLightColor(const std::string& text, std::uint32_t& color)
{
    const bool hex = text.size() > 2 && text.size() <= 8 && text[0] == '0' &&
                     (text[1] == 'x' || text[1] == 'X') &&
                     std::all_of(text.begin() + 2, text.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
    if (!hex)
        return false;
    color = static_cast<std::uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
    return true;
}

// The Create Light dialog's Apply with its values; distance mode as the dialog checks it. Picking
// a surface makes it the surface of the current vertex, which the light reads: so does surface=.
bool RunCreateLight(C3dView& view, const CApplyArgs& args)
{
    CLightParams params;
    if (!ReadLightColor(args.Name("start"), params.m_startColor) ||
        !ReadLightColor(args.Name("end"), params.m_endColor))
        return Refuse(view, "create-light takes its colours as 0xBBGGRR.");
    params.m_distance = args.Float("distance");
    params.m_distanceDependent = args.YesNo("distance-dependent");
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return Refuse(view, "create-light needs a current sector.");
    CSelection& selection = view.m_selection;
    if (selection.m_vertexSurface < 0)
        selection.m_vertexSurface = selection.m_surface;
    return ApplyLight(view, params);
}

constexpr CApplyWord kCreateLightWords[] = {
    {"start", EApplyWord::Name, false, kNoNumber, "0x000000"},
    {"end", EApplyWord::Name, false, kNoNumber, "0xFFFFFF"},
    {"distance", EApplyWord::Float, false, WordRange(kLightDistanceRange), "0.5"},
    {"distance-dependent", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// ---- Materials (level/MaterialList.h) ----

// The add mode of the material picker: the material name= joins the level (upper case, tiling
// 1 x 1), or the level's record of that name is kept when it has one.
bool RunAddMaterial(C3dView& view, const CApplyArgs& args)
{
    const std::string name = args.Name("name");
    if (name.empty())
        return Refuse(view, "add-material takes a material name.");
    bool appended = false;
    AddLevelMaterial(view.GetLevel(), name, appended);
    return true;
}

constexpr CApplyWord kAddMaterialWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Templates ----

// The Template dialog's Add: the product's template name= with everything it refers to.
bool RunAddTemplate(C3dView& view, const CApplyArgs& args)
{
    if (!AddLevelTemplate(view.GetLevel(), view.GetGame().m_templates, args.Name("name")))
        return Refuse(view, "add-template names no template of the template list.");
    return true;
}

// The Template dialog's Delete: the level's template name= (exact, else ignoring case) with the
// bases only it still derived from.
bool RunDeleteTemplate(C3dView& view, const CApplyArgs& args)
{
    const std::string name = args.Name("name");
    const auto& templates = view.GetLevel().m_templates;
    const int index = FindChosenTemplate(templates, name);
    if (index < 0)
        return Refuse(view, "delete-template names no template of the level.");
    const CTemplateDeletion deletion = DeleteLevelTemplate(view.GetLevel(), index);
    if (deletion.m_removed.empty())
        return Refuse(view, kTemplateUsedInLevel);
    return true;
}

constexpr CApplyWord kTemplateNameWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Cogs in Level (level/CogInstances.h): the window's Add, Delete and value entry, each
// followed by its Apply ----

bool RunAddCog(C3dView& view, const CApplyArgs& args)
{
    const std::string script = args.Name("script");
    if (script.empty())
        return Refuse(view, "add-cog needs the name of a cog script.");
    CQzlSections& level = view.GetLevel();
    CCogWorkList list = LoadCogWorkList(level);
    AddCogToWorkList(list, level, ToUpperAscii(script));
    ApplyCogWorkList(level, view.GetGame(), list);
    return true;
}

// The cog of the word index=, as its entry in the working list; false, with the refusal shown,
// when the level has none there.
bool ReadCogIndex(C3dView& view, const CApplyArgs& args, int& index, int& entry)
{
    index = args.Int("index");
    entry = CogWorkEntryOfLevelCog(view.GetLevel(), index);
    if (entry >= 0)
        return true;
    return Refuse(view, "The level has no cog " + std::to_string(index) + ".");
}

bool RunDeleteCog(C3dView& view, const CApplyArgs& args)
{
    CQzlSections& level = view.GetLevel();
    int index = -1;
    int entry = -1;
    if (!ReadCogIndex(view, args, index, entry))
        return false;
    CCogWorkList list = LoadCogWorkList(level);
    DeleteCogFromWorkList(list, entry);
    ApplyCogWorkList(level, view.GetGame(), list);
    return true;
}

bool RunSetCogValue(C3dView& view, const CApplyArgs& args)
{
    CQzlSections& level = view.GetLevel();
    int index = -1;
    int entry = -1;
    if (!ReadCogIndex(view, args, index, entry))
        return false;
    CCogWorkList list = LoadCogWorkList(level);
    CQzlCog& cog = list.m_cogs[static_cast<std::size_t>(entry)];
    std::vector<std::string> labels;
    std::vector<std::string> defaults;
    std::vector<std::string> types;
    GetCogSymbols(level, view.GetGame(), cog, labels, defaults, types);
    const int symbol = args.Int("symbol");
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= labels.size())
        return Refuse(view, "The script of cog " + std::to_string(index) + " has no symbol " +
                                std::to_string(symbol) + ".");
    SetCogValue(cog, defaults, symbol, args.Name("value"));
    ApplyCogWorkList(level, view.GetGame(), list);
    return true;
}

constexpr CApplyWord kAddCogWords[] = {
    {"script", EApplyWord::Name, true, kNoNumber, nullptr},
};
constexpr CApplyWord kDeleteCogWords[] = {
    {"index", EApplyWord::Int, true, kAnyInt, nullptr},
};
constexpr CApplyWord kSetCogValueWords[] = {
    {"index", EApplyWord::Int, true, kAnyInt, nullptr},
    {"symbol", EApplyWord::Int, true, kAnyInt, nullptr},
    {"value", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Colour maps (engine/ColorMapList.h) ----

// Select Color Map's Apply: name= becomes the level's only colour map, every sector on it.
bool RunSelectColorMap(C3dView& view, const CApplyArgs& args)
{
    const std::string name = args.Name("name");
    if (name.empty())
        return Refuse(view, "select-color-map takes a colour-map name.");
    return SelectColorMap(view, name);
}

constexpr CApplyWord kSelectColorMapWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// The Color Map dialog's palette edit: entry index= (0 to 255) of the level's own colour map
// colormap= takes the colour r=, g=, b= (0 to 255 each).
bool RunEditPalette(C3dView& view, const CApplyArgs& args)
{
    const int index = args.Int("index", -1);
    const int red = args.Int("r", -1);
    const int green = args.Int("g", -1);
    const int blue = args.Int("b", -1);
    const auto isByte = [](int value) { return kPaletteByteRange.Holds(value); };
    if (!isByte(index) || !isByte(red) || !isByte(green) || !isByte(blue))
        return Refuse(view, "edit-palette takes index=, r=, g= and b= from 0 to 255.");
    if (!EditColorMapPalette(&view.GetGame(), view.GetLevel(), args.Name("colormap"), index,
                             static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue)))
        return Refuse(view, "edit-palette needs a colour map of the level's own files that holds "
                            "a whole palette and is not one of the game's.");
    view.GetHost().SetModifiedFlag(true);
    return true;
}

constexpr CApplyWord kEditPaletteWords[] = {
    {"colormap", EApplyWord::Name, true, kNoNumber, nullptr},
    {"index", EApplyWord::Int, true, WordRange(kPaletteByteRange), nullptr},
    {"r", EApplyWord::Int, true, WordRange(kPaletteByteRange), nullptr},
    {"g", EApplyWord::Int, true, WordRange(kPaletteByteRange), nullptr},
    {"b", EApplyWord::Int, true, WordRange(kPaletteByteRange), nullptr},
};

// ---- The level lists of the Color Map, Sounds and Materials dialogs' OK (engine/ColorMapList.h,
// level/SectorLists.h, level/MaterialList.h) ----

// The names of names=A,B,... in order; none for an empty value. False for an empty name.
bool ReadNameList(const std::string& text, std::vector<std::string>& names)
{
    names.clear();
    if (text.empty())
        return true;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        if (comma == at)
            return false;
        names.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return true;
}

// The list of a dialog's OK becomes names= through set; refused with refusal when set changes
// nothing.
bool RunSetNameList(C3dView& view, const CApplyArgs& args, std::string_view operation,
                    bool (*set)(CQzlSections&, std::span<const std::string>),
                    std::string_view refusal)
{
    std::vector<std::string> names;
    if (!ReadNameList(args.Name("names"), names))
        return Refuse(view, std::string(operation) + " takes names=A,B,... without an empty name.");
    if (!set(view.GetLevel(), names))
        return Refuse(view, refusal);
    return true;
}

// The Color Map dialog's OK: the colour-map list becomes names=, every sector keeping its map.
bool RunSetColorMaps(C3dView& view, const CApplyArgs& args)
{
    return RunSetNameList(view, args, "set-color-maps", SetColorMapList,
                          "set-color-maps changes nothing, or leaves out a colour map that a "
                          "sector uses.");
}

// The Sounds dialog's OK: the sound list becomes names=, every sector keeping its sound, or none
// when its sound is gone.
bool RunSetSounds(C3dView& view, const CApplyArgs& args)
{
    return RunSetNameList(view, args, "set-sounds", SetSoundList, "set-sounds changes nothing.");
}

// The Materials dialog's OK in level mode: material= takes the tiling x=, y= (1 to 100 each).
bool RunSetMaterialTiles(C3dView& view, const CApplyArgs& args)
{
    const int material = args.Int("material");
    if (!InRange(view.GetLevel().m_materials, material))
        return Refuse(view, "The level has no material " + std::to_string(material) + ".");
    const float tileX = args.Float("x");
    const float tileY = args.Float("y");
    const auto inRange = [](float tile) { return kMaterialTileRange.Holds(tile); };
    if (!inRange(tileX) || !inRange(tileY))
        return Refuse(view, "Please enter a number between 1 and 100.");
    if (!SetMaterialTiles(view.GetLevel(), material, tileX, tileY))
        return Refuse(view, "set-material-tiles changes nothing.");
    return true;
}

// Clean Up: the Errors window's repairs of the whole level.
bool RunCleanUp(C3dView& view, const CApplyArgs&)
{
    if (!CleanUpLevel(view))
        return Refuse(view, "clean-up changes nothing.");
    return true;
}

constexpr CApplyWord kNameListWords[] = {
    {"names", EApplyWord::Name, true, kNoNumber, nullptr},
};
constexpr CApplyWord kMaterialTilesWords[] = {
    {"material", EApplyWord::Int, true, kAnyInt, nullptr},
    {"x", EApplyWord::Float, true, WordRange(kMaterialTileRange), nullptr},
    {"y", EApplyWord::Float, true, WordRange(kMaterialTileRange), nullptr},
};

// clang-format off
constexpr CApplyOperation kOperations[] = {
    {"delete-surface", {}, {},
     "removes the current surface (`surface=`) with its adjoin pair, as the level container "
     "deletes it", nullptr, RunDeleteSurface},
    {"delete-adjoin", {}, {},
     "removes the adjoin pair of the current surface (`surface=`)", nullptr, RunDeleteAdjoin},
    {"remove-vertex", {}, {},
     "removes the world vertex of the current vertex (`surface= vertex=`) with every corner "
     "that uses it", nullptr,
     RunRemoveVertex},
    {"delete-material", {}, kMaterialWord,
     "removes a material; its surfaces take the default material", nullptr, RunDeleteMaterial},
    {"delete-thing", {}, {},
     "removes the current thing (`thing=`)", nullptr, RunDeleteThing},
    {"delete-sector", {}, {},
     "removes the current sector (`sector=`) with its things, surfaces and adjoins", nullptr,
     RunDeleteSector},
    {"compact-materials", {}, {},
     "keeps the materials the surfaces use, in order of first use", nullptr,
     RunCompactMaterials},
    // Split Surface and Cut Surface to Polygon.
    {"split-surface", {Cmd::kSplit}, kSplitWords,
     "splits the current surface (`sector= surface=`) and its adjoined twin along the line "
     "through the first two nodes (`node=`), or cuts it to the polygon of three or more nodes, "
     "and rebuilds; `grid=no marks=I,J` splits it between its corners I and J instead", CanRunSplitCommand,
     RunSplitSurface},
    {"cut-surface-to-polygon", {Cmd::kSplit}, {},
     "cuts the current surface (`sector= surface=`) and its twin until one piece has the "
     "outline of the three or more nodes (`node=`), and rebuilds; that piece is left current", CanRunSplitCommand,
     RunCutSurfaceToPolygon},
    // Split Sector and Carve.
    {"split-sector", {Cmd::kSplit}, {},
     "the Split command in sector mode: splits the current sector (`sector=`) by the plane of "
     "the three nodes (`node=`); what lies on its negative side becomes a new sector, closed "
     "by two adjoined caps", CanRunSplitCommand,
     RunSplitSector},
    {"carve", {Cmd::kCarve}, kCarveWords,
     "the Carve command with its dialog's values: cuts a prism along the outline of the nodes "
     "(`node=`; in surface mode with two nodes, the current surface's) out of the current "
     "sector (`sector=`, and `surface=` in surface mode), leaning by the angles (-45 to 45, "
     "surface mode only); with `catwalk=yes` (the default) the prism is deleted and the walls "
     "that faced it take the material of `texture=yes` and `pick=`", CanRunCarveCommand,
     RunCarve},
    // Nudge move and rotate.
    {"move", {Cmd::kMoveUpY, Cmd::kMoveLeftZ}, kNudgeWords,
     "the Move command: the sector in Sector Mode, else the marked corners (`vertex=` marks "
     "that corner as picking it does), the surface or the thing, by 0.05 along the axis (0.1 "
     "`shift=yes`, 0.01 `ctrl=yes`; `negative=yes` the other way)", CanMove,
     RunMove},
    {"rotate", {Cmd::kRotateRightX, Cmd::kRotateRightZ}, kNudgeWords,
     "the Rotate command: a surface without shared corners, else the thing, else in Sector "
     "Mode the sector, by 6 degrees around the axis (45 `shift=yes`, 1 `ctrl=yes`); a joined "
     "sector turns with the corners of its portals and the sectors beyond stretch, refused "
     "when a surface of any sector would bend or a portal would no longer have the corners of "
     "its twin",
     CanRotate,
     RunRotate},
    {"move-vertices", {}, kMoveVerticesWords,
     "the marked corners (`vertex=`) by the amount, as the Vertex view moves them", nullptr,
     RunMoveVertices},
    // Insert, copy and paste.
    {"insert-vertex", {Cmd::kInsert}, {},
     "a corner after the current vertex (`surface= vertex=`, with `sector=` to rebuild it), "
     "halfway to the next corner; refused at 23 corners", CanInsert,
     RunInsertVertex},
    {"insert-surface", {Cmd::kInsert}, {},
     "an overlay 0.1 off the current surface (`sector= surface=`) with the material chosen by "
     "`pick=`", CanInsert,
     RunInsertSurface},
    {"insert-thing", {Cmd::kInsert}, kFocusWords,
     "a thing of the template chosen by `pick=` in the current sector (`sector=`; `thing=` "
     "picks from the level's templates) at the focus point x, y, z; without the game it gets "
     "the ghost", CanInsert,
     RunInsertThing},
    {"paste-surface", {Cmd::kEditPaste}, kPasteSurfaceWords,
     "copies surface `from`, then gives the current surface (`surface=`) its look, the texture "
     "continued across a shared edge", CanPaste, RunPasteSurface},
    {"paste-thing", {Cmd::kEditPaste}, kPasteThingWords,
     "copies thing `from`, then adds it to the current sector (`sector=`) at the focus point "
     "snapped to the grid", CanPaste,
     RunPasteThing},
    // Delete, link and unlink of the selection.
    {"delete", {Cmd::kDelete}, {},
     "the Delete command: asks its question (`answer=`), then deletes the current vertex, else "
     "surface, else thing, else sector", CanDelete,
     RunDeleteCommandWords},
    {"delete-selected-vertex", {}, {},
     "removes the world vertex of the current vertex (`surface= vertex=`) from every surface "
     "that uses it", nullptr,
     RunDeleteSelected<EDeleteTarget::Vertex>},
    {"delete-selected-surface", {}, {},
     "unlinks and removes the current surface (`sector= surface=`)", nullptr,
     RunDeleteSelected<EDeleteTarget::Surface>},
    {"delete-selected-thing", {}, {},
     "removes the current thing (`thing=`)", nullptr,
     RunDeleteSelected<EDeleteTarget::Thing>},
    {"delete-selected-sector", {}, {},
     "removes the current sector (`sector=`) with its surfaces and things, its neighbours' "
     "portals becoming walls", nullptr,
     RunDeleteSelected<EDeleteTarget::Sector>},
    {"link", {Cmd::kLink}, kMarkWords,
     "the Link command: links the current surface (`sector= surface=`) to its twin, cutting a "
     "larger one to fit, or welds the current vertex (`vertex=`) onto the marked corner", CanLink,
     RunLinkCommandWords},
    {"unlink", {Cmd::kUnlink}, {},
     "the Unlink command: removes the current surface's adjoin pair (`sector= surface=`), or "
     "gives a shared current vertex (`vertex=`) its own world vertex", CanUnlink,
     RunUnlinkCommandWords},
    {"copy-to-twin", {}, {},
     "copies the current surface's look (`sector= surface=`) to the surface across its adjoin", nullptr,
     RunCopySurfaceToTwin},
    {"texture-coordinates", {Cmd::kTextureCoordinates}, kTextureCoordinatesWords,
     "the Change Texture Coordinates command with OK: the current surface (`sector= surface=`) "
     "stores the values given (the others keep what it stores) and its corners' texture "
     "coordinates are laid from corner `start` (0 to its corner count - 1), turned by `angle` "
     "degrees, the current sector rebuilt", CanChangeTextureCoordinates,
     RunTextureCoordinates},
    // Merge surfaces and sectors, Split by Polygon.
    {"merge-surfaces", {Cmd::kMergeSurfaces}, kMergeWords,
     "Merge Surfaces: the current surface (`sector= surface=`) and surface N of its sector "
     "become one polygon along the edge they share (adjoined ones on both sides, linked again)", CanMergeSurfaces,
     RunMerge<EMergeMode::Surfaces>},
    {"merge-sectors", {Cmd::kMergeSectors}, kMergeWords,
     "Merge Sectors: the current sector (`sector=`) and sector N that it adjoins become one, "
     "the portals between them gone, the things of the second kept", CanMergeSectors,
     RunMerge<EMergeMode::Sectors>},
    {"split-by-polygon", {Cmd::kSplitByPolygon}, kSplitByPolygonWords,
     "Split by Polygon on the current surface (`sector= surface=`): a regular polygon of N "
     "sides (4) whose sides lie R (0.1) from the centre A (the first `node=`), its first side "
     "towards B (the second), clipped to the surface, cut into it; the grid goes off", CanSplitByPolygon,
     RunSplitByPolygonWords},
    // Sector group copy.
    {"copy-group", {}, kCopyGroupWords,
     "appends the sectors of group NAME (letter case ignored) of the level file FILE, with "
     "their surfaces, things, materials, colour maps and sounds, the adjoins between them and "
     "to the level's surfaces they lie on, and the cogs that name them (values naming what was "
     "not copied become -1); refused, with the level as it was, when FILE is no level or a "
     "damaged one", nullptr,
     RunCopyGroup},
    // The Cut command of the 3D view.
    {"cut", {Cmd::kEditCut}, {},
     "the Cut command: copies the current thing, else the current surface, asks its question "
     "(`answer=`), then deletes what it copied (never a current vertex)", CanCut,
     RunCutCommandWords},
    // Extrude Surface
    {"extrude-surface", {Cmd::kExtrudeSurface}, kExtrudeWords,
     "the Extrude Surface command with the values of its dialog, checked as the command checks "
     "them (`depth2` and `depth3` from -100 to 100: 0 puts the far corner on its corner, the "
     "end surface touching the surface there; below 0 is refused): a new sector behind the "
     "current surface (`sector= surface=`) joined through it (`keep`: the current sector "
     "grows; `connect`: up to the surface facing it, cut to fit; `hidden`: the surface keeps "
     "its look); two nodes (`node=`) give the direction of the angles, the shape and `connect`", CanExtrudeSurface,
     RunExtrudeSurface},
    // Expand Surface.
    {"expand-surface", {Cmd::kExpandSurface}, kExpandWords,
     "the Expand Surface command on the current surface (`sector= surface=`, two `node=`, up "
     "from the first to the second): a box `depth` deep with the margins, a prism or a globe "
     "of `sides` faces `height` by `width`, joined to the surface; words not given take the "
     "dialog's start values (margins 0, depth 1, the surface's height and width, 4 or 8 sides)", CanExpandSurface,
     RunExpandSurfaceWords},
    // Create Door.
    {"create-door", {Cmd::kCreateDoor}, kCreateDoorWords,
     "the Door command, checked as its dialog checks: an opening of width by height cut into "
     "the current surface (`sector= surface=`) from node 0 up towards node 1, the door sector "
     "behind (thickness), the slot it opens into, a recess in front (`front=`) and behind "
     "(`back=`; `connect=yes` joins the surface behind), the door thing with its closed and "
     "open frames and a cog \"00_door.cog\"", CreateOffered<Cmd::kCreateDoor>,
     RunCreateDoorWords},
    // Create Elevator.
    {"create-elevator", {Cmd::kCreateElevator}, kCreateElevatorWords,
     "the Elevator command, checked as its dialog checks: a footprint of width by depth "
     "centred on node 0 of the current surface (`sector= surface=`, depth along node 0 to node "
     "1) carved into the sector, a shaft `shaft` long up from the surface facing it or down "
     "from it (`connect=yes`: joined to the surface facing its end, the room there carved "
     "too), a sub-shaft below (`sub-shaft=`, 0: none), the elevator thing (height its own) "
     "with its start and end frames and \"00_elev_switch.cog\" cogs naming the walls round the "
     "carved columns", CreateOffered<Cmd::kCreateElevator>,
     RunCreateElevatorWords},
    // Columns and pyramids.
    {"create-column", {Cmd::kCreateRectangle}, kCreateColumnWords,
     "the Create Rectangle command on the current surface (`sector= surface=`, `node=` "
     "points): with two nodes a rectangle `width` by `depth` (0.4 by 0.2) centred on the "
     "first, its depth towards the second, else the nodes' polygon, clipped to the surface; "
     "then a solid column `height` (0.4) high leaning by the angles, its faces in the "
     "surface's look", CreateOffered<Cmd::kCreateRectangle>,
     RunCreateColumn},
    {"create-cylinder", {Cmd::kCreateCylinder}, kRegularBaseWords,
     "the Create Cylinder command on the current surface (`sector= surface=`, no `node=` or "
     "two or more): a regular polygon of `sides` (4) corners touching a circle of `radius` "
     "(0.1) around the first node, turned towards the second and clipped to the surface (no "
     "node: the surface's own corners), is the footprint of a solid column `height` (0.4) high "
     "leaning by the angles, its faces in the surface's look", CreateOffered<Cmd::kCreateCylinder>,
     RunCreateCylinder},
    {"create-pyramid", {Cmd::kCreatePyramid}, kRegularBaseWords,
     "the Create Pyramid command on the current surface (`sector= surface=`, two `node=`): a "
     "regular polygon of `sides` (4) corners touching a circle of `radius` (0.1) around the "
     "first node, turned towards the second and clipped to the surface, is the base; the "
     "sector above it is sliced into one wedge per base edge and the base's centre rises "
     "`height` (0.4) to the apex, leaning by the angles; refused when the apex would leave the "
     "sector", CreateOffered<Cmd::kCreatePyramid>,
     RunCreatePyramid},
    // Sector library.
    {"rename-group", {Cmd::kLibraryRename}, kRenameGroupWords,
     "the Library's Rename: every sector of group old (letter case ignored) takes the name "
     "new; refused when no sector is in the group", Offered,
     RunRenameGroup},
    {"delete-group", {Cmd::kLibraryDelete}, kGroupWord,
     "the Library's Delete: deletes the sectors of the group (letter case ignored) with their "
     "surfaces and things (the adjoin pairs to the sectors that stay go with them; the level's "
     "last sector stays); refused when none can be deleted", Offered,
     RunDeleteGroup},
    {"load-group", {Cmd::kLibraryLoad}, kCopyGroupWords,
     "the Library's Load: the level's sectors of the group are deleted, the group of FILE is "
     "copied in their place, and its open faces without flags are linked to the level's "
     "surfaces they touch; refused, with the level as it was, when FILE is no level or a "
     "damaged one", Offered,
     RunLoadGroup},
    // Create Stairs.
    {"create-stairs", {Cmd::kCreateStairs}, kCreateStairsWords,
     "the Stairs command, checked as its dialog checks (count 1 to 100, height and depth 0.1 "
     "to 100): `count` (5) steps out of the current surface (`sector= surface=`, two `node=`, "
     "up from the first to the second), each `depth` / `count` deep (0.5 together) and "
     "`height` / `count` (0.1 together) above the step before (`down`: below), each joined to "
     "the one before; refused, with the level as it was, when a step would not meet the one "
     "before", CreateOffered<Cmd::kCreateStairs>,
     RunCreateStairsWords},
    // Create Layer and Create Dome.
    {"create-layer", {Cmd::kCreateLayer}, kCreateLayerWords,
     "the Create Layer command on the current surface (`sector= surface=`): a solid platform "
     "`height` (0.1) high whose top corners are drawn in towards the surface's centre by "
     "`indent` (0.1; negative: out), the space beside its sloping sides one wedge sector per "
     "edge, the top the floor of the space above with `material` (the surface's own); refused "
     "when the platform does not fit under the sector's surface above", CreateOffered<Cmd::kCreateLayer>,
     RunCreateLayer},
    {"create-dome", {Cmd::kCreateDome}, kCreateDomeWords,
     "the Create Dome command on the current surface (`sector= surface=`; two `node=` points "
     "make a vault across their line): `splits` (4) rings rising `depth` (0.4) along a quarter "
     "circle; `outside=yes` extrudes them out of the surface with the indent modes `curve-up` "
     "and `curve-plane` and merges them into the sector (`curve-up` alone draws each ring in "
     "towards the line of the nodes, which may run along the surface's edge), `outside=no` "
     "raises them as layers inside it; the rings take `material` (the surface's own)", CreateOffered<Cmd::kCreateDome>,
     RunCreateDome},
    // Create Landscape.
    {"create-landscape", {Cmd::kCreateLandscape}, kCreateLandscapeWords,
     "the Create Landscape command on the current surface (`sector= surface=`, two `node=`): "
     "the surface is cut `splits` times (2; 1 to 4) into fans of flat wedges, the wedges' axes "
     "from the first node towards the second, then each fan's centre moves along its wedge "
     "axis by a random depth from `min` (0; -100 to 0) to `max` (0.2; 0 to 100); `seed` seeds "
     "the generator, so that a script gives the same ground each run (without it, the clock in "
     "seconds); refused when `max` plus 0.02 above the first node leaves the sector, and when "
     "a split would reach a surface whose corners or centre lie within 0.002 of each other "
     "(four splits build on a floor of 2 x 2)", CreateOffered<Cmd::kCreateLandscape>,
     RunCreateLandscapeWords},
    // Surface effects and the conveyor belt: no words of their own; the game (game=) gives the
    // effects their materials.
    {"create-water", {Cmd::kCreateWater}, {},
     "the Water command: asks its question (`answer=`), then both sides of the current "
     "surface's adjoin (`sector= surface=`) take the material \"00fwater.mat\" and the water "
     "values, the sector behind becomes underwater (flags 0x1006, sound \"00underwater.wav\" "
     "at 3.0); refused with \"Cannot find the texture 00fwater.mat.\" without the game "
     "(`game=`) or the material", CreateOffered<Cmd::kCreateWater>,
     RunConfirmedBuilder<Cmd::kCreateWater, CreateWater>},
    {"create-force-field", {Cmd::kCreateForceField}, {},
     "the Force Field command: asks its question, then both sides of the current surface's "
     "adjoin take \"00wwarny.mat\" and the force field values, each with a cog "
     "\"00_forcefield.cog\" naming it; needs the game's material as water does", CreateOffered<Cmd::kCreateForceField>,
     RunConfirmedBuilder<Cmd::kCreateForceField, CreateForceField>},
    {"create-breaking-glass", {Cmd::kCreateBreakingGlass}, {},
     "the Breaking Glass command: asks its question, then both sides of the current surface's "
     "adjoin take \"00wglas1.mat\", and one cog \"00_breakingglass.cog\" names the current "
     "surface and the other side; needs the game's material", CreateOffered<Cmd::kCreateBreakingGlass>,
     RunConfirmedBuilder<Cmd::kCreateBreakingGlass, CreateBreakingGlass>},
    {"create-slashable-grate", {Cmd::kCreateSlashableGrate}, {},
     "the Slashable Grate command: as Breaking Glass with \"08tgrate.mat\", face flags 0 and "
     "the cog \"00_slashgrate.cog\"", CreateOffered<Cmd::kCreateSlashableGrate>,
     RunConfirmedBuilder<Cmd::kCreateSlashableGrate, CreateSlashableGrate>},
    {"create-conveyor-belt", {Cmd::kCreateConveyorBelt}, {},
     "the Conveyor Belt command: asks its question, then adds a cog \"00_conveyor.cog\" moving "
     "the current surface (`surface=`) along the direction from the first `node=` to the "
     "second (written x, z, y), at speed 1; the grid goes off and the picked nodes go; refused "
     "when the two nodes lie at one point", CreateOffered<Cmd::kCreateConveyorBelt>,
     RunConfirmedBuilder<Cmd::kCreateConveyorBelt, CreateConveyorBelt>},
    // ---- Create Switch ----
    {"create-switch", {Cmd::kCreateSwitch}, kCreateSwitchWords,
     "the Switch command, checked as its dialog checks: a rectangle `width` by `height` (0.08 "
     "by 0.08, 0.01 to 1) cut into the current surface (`sector= surface=`, two `node=`) from "
     "node 0 towards node 1, pushed back `depth` (0.01; 0 to 0.1, 0: only cut) as a recess "
     "whose four walls take `siding` (\"00red.mat\"), its face the material `switch` with its "
     "texture once across it; the texture size comes from the game of `game=DIR` or the "
     "level's own files, and a switch material found nowhere is refused", CreateOffered<Cmd::kCreateSwitch>,
     RunCreateSwitchWords},
    // Create Light.
    {"create-light", {Cmd::kCreateLight}, kCreateLightWords,
     "the Create Light dialog's Apply: the colour `start` (0x000000) goes onto every corner of "
     "the current sector (`sector=`), of the current surface (`surface=`) or the current "
     "corner alone (`vertex=`); with `distance-dependent=yes` the current corner, the middle "
     "of the surface or the sector's centre is a light blending from `start` to `end` "
     "(0xFFFFFF) at `distance` (0.5; 0.01 to 10) over the corners of the sectors the current "
     "sector sees, leaving the light's own corner, surface or sector and the corners farther "
     "away as they were; refused when it changes no corner", CreateOffered<Cmd::kCreateLight>,
     RunCreateLight},
    // Materials.
    {"add-material", {}, kAddMaterialWords,
     "the add mode of the Materials dialog: the material joins the level, its name in upper "
     "case with tiling 1 x 1; a level that has a material of that name (letter case ignored) "
     "keeps that record and gains none", nullptr,
     RunAddMaterial},
    // ---- Templates ----
    {"add-template", {}, kTemplateNameWords,
     "the Template dialog's Add: the template NAME (letter case ignored) of the product's "
     "template list goes into the level after its bases and the templates its \"debris=\", "
     "\"explode=\", \"fleshhit=\" and \"creatething=\" name; a template the level has already "
     "takes the list's based-on name and parameters; refused when the list has no such "
     "template", nullptr,
     RunAddTemplate},
    {"delete-template", {}, kTemplateNameWords,
     "the Template dialog's Delete: removes the level's template NAME, then its base when no "
     "other template derives from it, and so on upward until a base is still shared, is "
     "\"none\" or is used by a thing; the models, puppets, sound classes, cogs, AI classes and "
     "sprites that a removed template names leave the level unless a remaining template names "
     "them; refused with \"Cannot delete template, since it is used in level.\" when a thing "
     "uses NAME itself", nullptr,
     RunDeleteTemplate},
    // Cogs in Level.
    {"add-cog", {}, kAddCogWords,
     "the Cogs in Level window's Add, then its Apply: a cog of script NAME (upper-cased) with "
     "no values is appended, the script added to the cog-script list when the list lacks it, "
     "the level's cog scripts read again and its resource lists rebuilt", nullptr, RunAddCog},
    {"delete-cog", {}, kDeleteCogWords,
     "the window's Delete, then Apply: cog INT goes; its script leaves the cog-script list "
     "only when no other cog uses it", nullptr, RunDeleteCog},
    {"set-cog-value", {}, kSetCogValueWords,
     "the window's value entry, then Apply: value `symbol` of cog `index` becomes TEXT "
     "upper-cased; the values missing before it take the script's defaults (the script from "
     "the level's own files or the game, `game=`), empty values at the end go, a value naming "
     "a \".wav\" is added to the sounds; refused when the script has no such symbol", nullptr, RunSetCogValue},
    // Colour maps.
    {"select-color-map", {}, kSelectColorMapWords,
     "Select Color Map's Apply: NAME (as the dialog lists it) becomes the level's only colour "
     "map and every sector takes it (index 0); with `game=` the materials are decoded through "
     "it; refused when the level already has that one colour map on every sector", nullptr,
     RunSelectColorMap},
    {"edit-palette", {}, kEditPaletteWords,
     "the Color Map dialog's palette edit: entry N (0 to 255) of the level's own colour-map "
     "file NAME takes the colour r, g, b (0 to 255 each), in the file's bytes; refused for a "
     "colour map of the game (`game=`), a name the level has no file of, or a file that ends "
     "inside its palette. The level's own files are not part of the undo history: `undo "
     "edit-palette` keeps the edit", nullptr,
     RunEditPalette},
    // The level lists of the Color Map, Sounds and Materials dialogs' OK.
    {"set-color-maps", {}, kNameListWords,
     "the Color Map dialog's OK: the level's colour-map list becomes the names, upper-cased, "
     "in order, and every sector follows its colour map by name to its new position; refused "
     "when a sector's colour map is left out or nothing changes", nullptr,
     RunSetColorMaps},
    {"set-sounds", {}, kNameListWords,
     "the Sounds dialog's OK: the level's sound list becomes the names (none for `names=`), "
     "upper-cased, in order; every sector follows its sound by name, and one whose sound is "
     "left out goes without a sound; refused when nothing changes", nullptr,
     RunSetSounds},
    {"set-material-tiles", {}, kMaterialTilesWords,
     "the Materials dialog's OK in level mode: material INT takes the tiling x by y (1 to 100 "
     "each); refused for a material the level does not have, a tiling out of range, or the "
     "tiling it has", nullptr,
     RunSetMaterialTiles},
    // The Errors window.
    {"clean-up", {}, {},
     "the Errors window's Clean Up (with `game=DIR` the game the cog scripts come from; "
     "without it surfaces left with fewer than 3 corners stay): an illegal link is taken away "
     "and its wall kept as a solid wall, repeated corners go, surfaces left with fewer than 3 "
     "corners are deleted, then sectors with fewer than 4 surfaces; the adjoins are rebuilt "
     "with one pair per valid link, unused materials dropped, empty sound names removed, every "
     "thing takes the sector holding it and things in no sector are deleted, cog values beyond "
     "their script's parameters are cut; indices naming nothing become none; refused when "
     "nothing changes", nullptr,
     RunCleanUp},
    // The form views' applies (operations/FormOperations.h).
    kFormOperations[0], kFormOperations[1], kFormOperations[2], kFormOperations[3],
};
// clang-format on

}  // namespace

std::span<const CApplyOperation> ApplyOperations()
{
    return kOperations;
}

const CApplyOperation* FindApplyOperation(std::string_view name)
{
    for (const CApplyOperation& operation : kOperations)
        if (name == operation.m_name)
            return &operation;
    return nullptr;
}

const CApplyOperation* FindCommandOperation(int id)
{
    for (const CApplyOperation& operation : kOperations)
        if (operation.m_command.Holds(id))
            return &operation;
    return nullptr;
}

bool CommandOperationEnabled(int id, const C3dView& view)
{
    const CApplyOperation* operation = FindCommandOperation(id);
    return operation != nullptr && operation->m_enabled != nullptr && operation->m_enabled(view);
}

const CApplyWord* FindApplyWord(std::string_view name, std::string_view key)
{
    const CApplyOperation* operation = FindApplyOperation(name);
    if (operation == nullptr)
        return nullptr;
    for (const CApplyWord& word : operation->m_words)
        if (key == word.m_key)
            return &word;
    return nullptr;
}

namespace {

// The word key of the operation name of type; throws std::logic_error when there is none.
const CApplyWord& NumberWord(std::string_view name, std::string_view key, EApplyWord type)
{
    const CApplyWord* word = FindApplyWord(name, key);
    if (word == nullptr || word->m_type != type)
        throw std::logic_error(std::string(name) + " has no number word " + std::string(key));
    return *word;
}

}  // namespace

CFloatRange ApplyWordFloatRange(std::string_view name, std::string_view key)
{
    const CWordRange& range = NumberWord(name, key, EApplyWord::Float).m_range;
    return {static_cast<float>(range.m_low), static_cast<float>(range.m_high)};
}

CIntRange ApplyWordIntRange(std::string_view name, std::string_view key)
{
    const CWordRange& range = NumberWord(name, key, EApplyWord::Int).m_range;
    return {static_cast<int>(range.m_low), static_cast<int>(range.m_high)};
}
