#include "app/QzEditApp.h"
#include "app/QzEditDoc.h"
#include "commands/CommandIds.h"
#include "engine/C3dView.h"
#include "engine/Random.h"
#include "operations/BuilderOperations.h"
#include "tools/CreateMenu.h"
#include "tools/Landscape.h"
#include "tools/ui/CreateLandscapeDlg.h"
#include "ui/UiServices.h"

#include <QDialog>

#include <cstdint>
#include <ctime>

void CQzEditDoc::RegisterLandscapeCommand()
{
    AddCommand(
        Cmd::kCreateLandscape,
        [this] {
            if (!OperationOffered(Cmd::kCreateLandscape))
                return;
            CCreateLandscapeDlg dialog(*m_pEngine, DialogParent());
            if (dialog.exec() != QDialog::Accepted)
                return;
            // A landscape taken back half way rebuilds what it had cut, which marks the document
            // modified: the flag goes back to what it was.
            const bool modified = IsModified();
            const CWaitCursor wait;
            const CLandscapeParams params = dialog.m_params;
            const std::uint32_t seed = m_app.Options().m_landscapeSeed.value_or(
                static_cast<std::uint32_t>(std::time(nullptr)));
            const bool built = RunOnEngine([&params, seed](C3dView& engine) {
                // Each run gives other ground: the generator starts from the clock (or the
                // options' seed).
                engine.GetRandom().Seed(seed);
                return RunOperation(engine, Op::kCreateLandscape, params);
            });
            if (!built)
                SetModifiedFlag(modified);
        },
        OperationRule(Cmd::kCreateLandscape));
}
