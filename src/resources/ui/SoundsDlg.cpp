/*
 * A sound list dialog built on CLevelListDlg. It shows the names the picker gives for the mode,
 * preselects the one matching the given prefix, and adds a Play button that loads and plays the
 * selected sound through its own CDsound. In level mode, Delete is allowed only while the list
 * holds more names than the level uses. RunAddDialog opens a nested instance of the same dialog in
 * pick-to-add mode and returns its choice. WriteLevel passes the whole name list to the change
 * runner as one operation.
 */
#include "resources/ui/SoundsDlg.h"

#include "commands/Questions.h"
#include "engine/Dsound.h"
#include "engine/EngineHost.h"
#include "level/QzlSections.h"
#include "level/SectorLists.h"
#include "operations/ListOperations.h"
#include "ui/DialogIds.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr unsigned int kHelpContext = HelpContext(Dlg::kSounds);

}  // namespace

CSoundsDlg::CSoundsDlg(CQzlSections& level, const CGameResources& game, SoundDevice* device,
                       std::string_view sound, int mode, CLevelChangeRunner change, QWidget* parent)
    : CLevelListDlg({Dlg::kSounds, Ctl::kSoundsList, Ctl::kSoundsAdd, Ctl::kSoundsDelete}, mode,
                    "&Ok", kHelpContext, parent),
      m_level(level), m_game(game), m_device(device), m_change(std::move(change)),
      m_pSound(std::make_unique<CDsound>(device, &game, &level))
{
    m_chosen = std::string(sound);
    m_play = MakeButton("&Play", Ctl::kSoundsPlay);
    connect(m_play, &QPushButton::clicked, this, &CSoundsDlg::OnPlay);
    ButtonColumn()->addWidget(m_play);
    ButtonColumn()->addStretch(1);

    setWindowTitle(QString::fromLatin1(PickerCaption(EPicker::Sound, mode)));
    SetNames(PickerNames(m_level, m_game, EPicker::Sound, mode));
    // m_nSoundsUsed is counted only in level mode. In any other mode Delete stays disabled through
    // IsLevelMode regardless of this count.
    if (IsLevelMode())
        m_nSoundsUsed = ::SoundsUsed(m_level);
    SelectByPrefix(m_chosen);
    // Calling the handler once here gives Delete and Play the state the preselected row calls for.
    OnSelectionChanged();
}

CSoundsDlg::~CSoundsDlg() = default;

void CSoundsDlg::OnSelectionChanged()
{
    const bool selected = SelectedRow() >= 0;
    // A sector whose sound is deleted goes without a sound at OK.
    DeleteButton()->setEnabled(IsLevelMode() && selected &&
                               m_nSoundsUsed < static_cast<int>(Names().size()));
    m_play->setEnabled(selected);
}

void CSoundsDlg::OnPlay()
{
    if (SelectedRow() < 0)
        return;
    // A negative index is taken to mean the sound did not load, and nothing plays.
    const int index = m_pSound->LoadSound(SelectedName());
    if (index >= 0)
        m_pSound->PlayAt(index, 0);
}

std::optional<std::string> CSoundsDlg::RunAddDialog()
{
    // The nested dialog shares the level, game, device and runner, but runs in kPickToAdd mode.
    CSoundsDlg add(m_level, m_game, m_device, "", kPickToAdd, m_change, this);
    if (add.exec() != QDialog::Accepted)
        return std::nullopt;
    // Sound() is read after exec returns while the nested dialog still exists on this frame; a
    // cancel yields no name.
    return add.Sound();
}

void CSoundsDlg::WriteLevel()
{
    const CNameListParams params{Names()};
    // params lives on this frame, and both callables capture it by reference, so the runner has to
    // use them before WriteLevel returns. The second callable writes the names straight into
    // m_level.
    m_change(
        [&params](C3dView& view) {
            return RunOperation(view, Op::kSetSounds, params, EUndoStep::kHeld);
        },
        [&] { return SetSoundList(m_level, params.m_names); });
}
