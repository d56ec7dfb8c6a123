// The Create Light command of the document: "&Light..." (I) runs the Create Light dialog
// modally on the document's engine; each Apply writes the light inside the 3D view's device
// scope.

#include "app/QzEditApp.h"
#include "app/QzEditDoc.h"
#include "commands/CommandIds.h"
#include "tools/CreateMenu.h"
#include "tools/ui/CreateLightDlg.h"

void CQzEditDoc::RegisterLightCommand()
{
    AddCommand(
        Cmd::kCreateLight,
        [this] {
            // The dialog lights from the current sector: it opens only while there is one.
            if (!OperationOffered(Cmd::kCreateLight))
                return;
            CCreateLightDlg dialog(
                *m_pEngine, m_app.m_settings, DialogParent(),
                [this](const std::function<bool(C3dView&)>& edit) { return RunOnEngine(edit); });
            dialog.exec();
        },
        OperationRule(Cmd::kCreateLight));
}
