#include "app/QzEditDoc.h"

#include "commands/CommandIds.h"
#include "tools/ConveyorBelt.h"
#include "tools/CreateMenu.h"
#include "tools/SpecialSurfaces.h"

// The one-click builders of the Create menu: water, force field, breaking glass, slashable grate
// and conveyor belt. Each asks its question while "Warning" is on, then builds in one undo step
// under the wait cursor.
void CQzEditDoc::RegisterSurfaceEffectCommands()
{
    const struct {
        int id;
        bool (*run)(C3dView&);
    } commands[] = {
        {Cmd::kCreateWater, RunCreateWaterCommand},
        {Cmd::kCreateForceField, RunCreateForceFieldCommand},
        {Cmd::kCreateBreakingGlass, RunCreateBreakingGlassCommand},
        {Cmd::kCreateSlashableGrate, RunCreateSlashableGrateCommand},
        {Cmd::kCreateConveyorBelt, RunCreateConveyorBeltCommand},
    };
    for (const auto& command : commands) {
        AddCommand(
            command.id,
            [this, run = command.run, id = command.id] {
                if (OperationOffered(id))
                    RunOnEngine(run);
            },
            OperationRule(command.id));
    }
}
