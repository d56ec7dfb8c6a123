#include "app/QzEditApp.h"
#include "app/QzEditDoc.h"
#include "commands/CommandIds.h"
#include "operations/BuilderOperations.h"
#include "tools/CreateMenu.h"
#include "tools/Switch.h"
#include "tools/ui/CreateSwitchDlg.h"
#include "ui/UiServices.h"

#include <memory>
#include <optional>

// "&Switch...": the Create Switch dialog on the current surface and its two grid nodes, then the
// switch in one undo step.
void CQzEditDoc::RegisterSwitchCommand()
{
    AddCommand(
        Cmd::kCreateSwitch,
        [this] {
            if (!OperationOffered(Cmd::kCreateSwitch))
                return;
            std::optional<CSwitchParams> params;
            {
                std::unique_ptr<CCreateSwitchDlg> dialog;
                {
                    const CWaitCursor wait;
                    dialog = std::make_unique<CCreateSwitchDlg>(
                        *m_pEngine, ReadSwitchList(m_app.DataFolders()), DialogParent());
                }
                if (dialog->exec() == QDialog::Accepted)
                    params = dialog->Params();
                // The dialog and its preview go before the level changes.
            }
            if (!params)
                return;
            const CWaitCursor wait;
            // A build taken back leaves the level as it was, but the sectors it rebuilt on the way
            // marked the document modified: the flag goes back to what it was.
            const bool modified = IsModified();
            if (!RunOnEngine([&params](C3dView& engine) {
                    return RunOperation(engine, Op::kCreateSwitch, *params);
                }))
                SetModifiedFlag(modified);
        },
        OperationRule(Cmd::kCreateSwitch));
}
