#pragma once
// The operations of the builders that run from a dialog: each with its values, their check, its
// rule and its run (operations/Operation.h). The Create menu's command, its dialog and
// `qzbench apply` run them from here.

#include "commands/CommandIds.h"
#include "engine/C3dView.h"
#include "operations/Operation.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/CreateMenu.h"
#include "tools/Dome.h"
#include "tools/Extrude.h"
#include "tools/ExtrudeChoices.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

#include <optional>
#include <string>

// The enable rule of a Create menu command: its rule of tools/CreateMenu.h.
template <int Id>
bool CreateOffered(const C3dView& view)
{
    return CreateRuleHolds(FindCreateCommand(Id)->m_rule, &view, view.GetDocument());
}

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

}  // namespace Op
