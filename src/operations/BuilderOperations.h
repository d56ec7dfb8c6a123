#pragma once
// The operations of the builders, the sector library and the lights: each with its values, their
// check, its rule and its run (operations/Operation.h). The commands of the Create and Library
// menus and of Extrude and Expand Surface, their dialogs and `qzbench apply` run them from here.

#include "commands/CommandIds.h"
#include "engine/C3dView.h"
#include "operations/Operation.h"
#include "tools/Column.h"
#include "tools/ConveyorBelt.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/CreateLight.h"
#include "tools/CreateMenu.h"
#include "tools/Dome.h"
#include "tools/ExpandCommand.h"
#include "tools/Extrude.h"
#include "tools/ExtrudeChoices.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Pyramid.h"
#include "tools/SectorLibrary.h"
#include "tools/SpecialSurfaces.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The enable rule of a Create menu command: its rule of tools/CreateMenu.h.
template <int Id>
bool CreateOffered(const C3dView& view)
{
    return CreateRuleHolds(FindCreateCommand(Id)->m_rule, &view, view.GetDocument());
}

// The check of a one-click builder of the Create menu (the surface effects and the conveyor belt):
// refused, with what it needs, unless its command is offered. Its question
// (AskCreateQuestion, tools/CreateMenu.h) comes before the run, as a dialog does.
std::optional<std::string> OneClickRefusal(const C3dView& view, int id);
template <int Id>
std::optional<std::string> OneClickOffered(const C3dView& view, const CNoParams&)
{
    return OneClickRefusal(view, Id);
}

// A one-click builder's build under the wait cursor.
std::optional<CEditResult>
UnderWaitCursor(C3dView& view, const std::function<std::optional<CEditResult>()>& build);
template <const CSurfaceEffect& Effect>
std::optional<CEditResult> BuildEffect(C3dView& view, const CNoParams&)
{
    return UnderWaitCursor(view, [&view] { return MakeSurfaceEffect(view, Effect); });
}

// The enable rule of a command offered whenever a level is open.
inline bool OfferedWithLevel(const C3dView&)
{
    return true;
}

// The values of the Library's Rename, Delete and Load dialogs: the group (letter case ignored),
// the new name, the level read from the library file.
struct CRenameGroupParams {
    std::string m_oldName;
    std::string m_newName;
};
struct CDeleteGroupParams {
    std::string m_group;
};
struct CLoadGroupParams {
    std::string m_group;
    std::shared_ptr<CQzlSections> m_source;
};

// The check of an operation whose values alone decide: the dialog's ranges (Check).
template <class TParams, std::optional<std::string> (*Check)(const TParams&)>
std::optional<std::string> ValuesRefusal(const C3dView&, const TParams& params)
{
    return Check(params);
}

// The checks of the Create Door and Create Elevator dialogs, in the order they ask them: the
// ranges (DoorParamsRefusal, ElevatorParamsRefusal), then whether the opening or the footprint fits
// the current surface (DoorRefusal, ElevatorRefusal).
std::optional<std::string> DoorValuesRefusal(const C3dView& view, const CDoorParams& params);
std::optional<std::string> ElevatorValuesRefusal(const C3dView& view,
                                                 const CElevatorParams& params);

namespace Op {

// Extrude Surface (BuildExtrusion): the current surface of the current sector.
inline constexpr COperation<CExtrudeParams> kExtrudeSurface{
    ValuesRefusal<CExtrudeParams, ExtrudeParamsRefusal>, BuildExtrusion, EOperationFinish::kEdit,
    CanExtrudeSurface};
// Expand Surface (BuildExpandSurface): the current surface, up from the first picked node to the
// second.
inline constexpr COperation<CExpandValues> kExpandSurface{
    ExpandSurfaceRefusal, BuildExpandSurface, EOperationFinish::kEdit, CanExpandSurface};
// Create Door (BuildDoor).
inline constexpr COperation<CDoorParams> kCreateDoor{
    DoorValuesRefusal, BuildDoor, EOperationFinish::kBuild, CreateOffered<Cmd::kCreateDoor>};
// Create Elevator (BuildElevator).
inline constexpr COperation<CElevatorParams> kCreateElevator{ElevatorValuesRefusal, BuildElevator,
                                                             EOperationFinish::kBuild,
                                                             CreateOffered<Cmd::kCreateElevator>};
// Create Layer (BuildLayer, which the dome runs with finer rings too: only the command checks the
// dialog's ranges).
inline constexpr COperation<CLayerParams> kCreateLayer{
    ValuesRefusal<CLayerParams, LayerParamsRefusal>, BuildLayer, EOperationFinish::kBuild,
    CreateOffered<Cmd::kCreateLayer>};
// Create Stairs (BuildStairs).
inline constexpr COperation<CStairsParams> kCreateStairs{
    ValuesRefusal<CStairsParams, StairsParamsRefusal>, BuildStairs, EOperationFinish::kBuild,
    CreateOffered<Cmd::kCreateStairs>};
// Create Dome (BuildDome).
inline constexpr COperation<CDomeParams> kCreateDome{ValuesRefusal<CDomeParams, DomeParamsRefusal>,
                                                     BuildDome, EOperationFinish::kBuild,
                                                     CreateOffered<Cmd::kCreateDome>};
// Create Landscape (BuildLandscape); the caller seeds the engine's random generator.
inline constexpr COperation<CLandscapeParams> kCreateLandscape{
    ValuesRefusal<CLandscapeParams, LandscapeParamsRefusal>,
    [](C3dView& view, const CLandscapeParams& params) { return BuildLandscape(view, params); },
    EOperationFinish::kEdit, CreateOffered<Cmd::kCreateLandscape>};
// Create Switch (BuildSwitch).
inline constexpr COperation<CSwitchParams> kCreateSwitch{
    ValuesRefusal<CSwitchParams, SwitchParamsRefusal>, BuildSwitch, EOperationFinish::kBuild,
    CreateOffered<Cmd::kCreateSwitch>};

// Create Rectangle and Create Cylinder (BuildColumn) and Create Pyramid (RaisePyramid) on the
// footprint their dialog lays out (the picked grid nodes) with its shape.
inline constexpr COperation<CRaisedShape> kCreateColumn{
    ValuesRefusal<CRaisedShape, RaisedShapeRefusal>, BuildColumn, EOperationFinish::kBuild,
    CreateOffered<Cmd::kCreateRectangle>};
inline constexpr COperation<CRaisedShape> kCreateCylinder{
    ValuesRefusal<CRaisedShape, RaisedShapeRefusal>, BuildColumn, EOperationFinish::kBuild,
    CreateOffered<Cmd::kCreateCylinder>};
inline constexpr COperation<CRaisedShape> kCreatePyramid{
    ValuesRefusal<CRaisedShape, RaisedShapeRefusal>,
    [](C3dView& view, const CRaisedShape& shape) { return EditOf(RaisePyramid(view, shape)); },
    EOperationFinish::kBuild, CreateOffered<Cmd::kCreatePyramid>};
// The Library's Rename (RenameGroupSectors), Delete (DeleteGroupSectors) and Load
// (LoadGroupSectors); one that changes nothing leaves no undo step and the document's modified
// flag as it was.
inline constexpr COperation<CRenameGroupParams> kRenameGroup{
    nullptr,
    [](C3dView& view, const CRenameGroupParams& params) {
        return RenameGroupSectors(view, params.m_oldName, params.m_newName);
    },
    EOperationFinish::kBuild, OfferedWithLevel};
inline constexpr COperation<CDeleteGroupParams> kDeleteGroup{
    nullptr,
    [](C3dView& view, const CDeleteGroupParams& params) {
        return DeleteGroupSectors(view, params.m_group);
    },
    EOperationFinish::kBuild, OfferedWithLevel};
inline constexpr COperation<CLoadGroupParams> kLoadGroup{
    nullptr,
    [](C3dView& view, const CLoadGroupParams& params) {
        return LoadGroupSectors(view, params.m_group, *params.m_source);
    },
    EOperationFinish::kBuild, OfferedWithLevel};
// Create Light's Apply (PaintLight), which shows the light itself.
inline constexpr COperation<CLightParams> kCreateLight{
    ValuesRefusal<CLightParams, LightParamsRefusal>, PaintLight, EOperationFinish::kEdit,
    CreateOffered<Cmd::kCreateLight>};
// The surface effects (MakeSurfaceEffect) and the conveyor belt (AddConveyorBelt); their command
// and `qzbench apply` ask the command's question first.
inline constexpr COperation<CNoParams> kCreateWater{
    OneClickOffered<Cmd::kCreateWater>, BuildEffect<kWaterEffect>, EOperationFinish::kEdit,
    CreateOffered<Cmd::kCreateWater>};
inline constexpr COperation<CNoParams> kCreateForceField{
    OneClickOffered<Cmd::kCreateForceField>, BuildEffect<kForceFieldEffect>,
    EOperationFinish::kEdit, CreateOffered<Cmd::kCreateForceField>};
inline constexpr COperation<CNoParams> kCreateBreakingGlass{
    OneClickOffered<Cmd::kCreateBreakingGlass>, BuildEffect<kBreakingGlassEffect>,
    EOperationFinish::kEdit, CreateOffered<Cmd::kCreateBreakingGlass>};
inline constexpr COperation<CNoParams> kCreateSlashableGrate{
    OneClickOffered<Cmd::kCreateSlashableGrate>, BuildEffect<kSlashableGrateEffect>,
    EOperationFinish::kEdit, CreateOffered<Cmd::kCreateSlashableGrate>};
inline constexpr COperation<CNoParams> kCreateConveyorBelt{
    OneClickOffered<Cmd::kCreateConveyorBelt>,
    [](C3dView& view, const CNoParams&) {
        return UnderWaitCursor(view, [&view] { return AddConveyorBelt(view); });
    },
    EOperationFinish::kEdit, CreateOffered<Cmd::kCreateConveyorBelt>};

}  // namespace Op
