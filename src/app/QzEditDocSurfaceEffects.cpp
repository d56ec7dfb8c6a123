#include "app/QzEditDoc.h"

#include "commands/CommandIds.h"
#include "operations/BuilderOperations.h"
#include "tools/CreateMenu.h"

// The one-click builders of the Create menu: water, force field, breaking glass, slashable grate
// and conveyor belt. Each asks its question while "Warning" is on, then runs its operation in one
// undo step under the wait cursor.
void CQzEditDoc::RegisterSurfaceEffectCommands()
{
    const struct {
        int id;
        const COperation<CNoParams>* operation;
    } commands[] = {
        {Cmd::kCreateWater, &Op::kCreateWater},
        {Cmd::kCreateForceField, &Op::kCreateForceField},
        {Cmd::kCreateBreakingGlass, &Op::kCreateBreakingGlass},
        {Cmd::kCreateSlashableGrate, &Op::kCreateSlashableGrate},
        {Cmd::kCreateConveyorBelt, &Op::kCreateConveyorBelt},
    };
    for (const auto& command : commands) {
        AddCommand(
            command.id,
            [this, operation = command.operation, id = command.id] {
                if (OperationOffered(id))
                    RunOnEngine([operation, id](C3dView& engine) {
                        return AskCreateQuestion(engine, id) &&
                               RunOperation(engine, *operation, {});
                    });
            },
            OperationRule(command.id));
    }
}
