/*
 * Builds the template pane that the door and elevator dialogs share, plus free helpers those
 * dialogs use for their controls and OK. The constructor fills the drop-down with the offered
 * templates and adds the framed preview, the note and three disabled extent edits. It does not
 * connect the drop-down, so filling it runs no display. ShowFirst must then run once: it makes the
 * first display itself and only afterwards connects currentIndexChanged to OnSelectionChange. From
 * then on, each change loads the chosen model into the preview, copies its box extents into the
 * edits and emits ModelChosen.
 */
#include "tools/ui/TemplateModelPane.h"

#include "engine/C3dView.h"
#include "engine/ui/PreviewWidget.h"
#include "framework/FieldText.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/SectorLists.h"
#include "level/TemplateList.h"
#include "tools/DoorDialogRules.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/UiServices.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Passes the length explicitly, so the view need not be null-terminated.
QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Widens to double and formats through the framework's field text, so these edits show numbers as
// the framework's own fields do.
QString DialogNumber(float value)
{
    return QString::fromStdString(FloatFieldText(static_cast<double>(value)));
}

// The object name is the decimal id, which is how findChild(QString::number(id)) lookups elsewhere
// find the edit.
QLineEdit* NumberEdit(QWidget* parent, int id, float value)
{
    auto* edit = new QLineEdit(DialogNumber(value), parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

// The one-pixel margins keep the fixed-size preview just inside the box border. preview is set
// before the frame is returned.
QFrame* FramedPreview(C3dView& engine, QWidget* parent, int id, QSize size,
                      CPreviewWidget*& preview)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    preview = new CPreviewWidget(engine, frame);
    preview->setObjectName(QString::number(id));
    preview->setFixedSize(size);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(preview);
    return frame;
}

// The text is read as Latin-1 and checked against range by ReadExtrudeField. On failure value is
// left untouched, the range message is shown, and the field gets focus with all its text selected
// so the user can retype it at once.
bool ReadRangeField(QDialog& dialog, QLineEdit& edit, const CExtrudeRange& range, float& value)
{
    const QByteArray text = edit.text().toLatin1();
    const auto read =
        ReadExtrudeField({text.constData(), static_cast<std::size_t>(text.size())}, range);
    if (!read) {
        QzMessageBox(QString::fromStdString(ExtrudeRangeText(range)), QMessageBox::Ok, &dialog);
        edit.setFocus();
        edit.selectAll();
        return false;
    }
    value = *read;
    return true;
}

// An empty refusal means the check passed, so no message is shown.
bool PassesCheck(QDialog& dialog, std::string_view refusal)
{
    if (refusal.empty())
        return true;
    QzMessageBox(Latin1(refusal), QMessageBox::Ok, &dialog);
    return false;
}

// MakeDialogButtons makes OK the default. Here OK loses both default and auto-default so that
// Cancel takes the Enter key, even while OK has focus.
QDialogButtonBox* ModelDialogButtons(QDialog& dialog, int dialogId, QPushButton*& ok)
{
    // The help context of a dialog: the help base of resources plus its id.
    QDialogButtonBox* buttons = MakeDialogButtons(dialog, Qt::Vertical, QStringLiteral("&OK"),
                                                  QStringLiteral("&Cancel"), HelpContext(dialogId));
    // The buttons are found by the object names MakeDialogButtons gave them (Ctl::kOk,
    // Ctl::kCancel).
    ok = buttons->findChild<QPushButton*>(QString::number(Ctl::kOk));
    auto* cancel = buttons->findChild<QPushButton*>(QString::number(Ctl::kCancel));
    ok->setDefault(false);
    ok->setAutoDefault(false);
    cancel->setDefault(true);
    return buttons;
}

// OfferedTemplates yields positions in the game's template list. The stable sort keeps their
// original order for names that differ only in letter case.
CTemplateModelPane::CTemplateModelPane(C3dView& engine, bool (*isOffered)(std::string_view name),
                                       std::string (*noTemplateText)(std::string_view templateFile),
                                       QWidget* parent)
    : QWidget(parent), m_engine(engine)
{
    m_templates = new QComboBox(this);
    m_templates->setObjectName(QString::number(Ctl::kModelTemplate));
    const auto& templates = engine.GetGame().m_templates;
    std::vector<int> offered = OfferedTemplates(templates, isOffered);
    // The list is sorted by name, letter case ignored.
    std::stable_sort(offered.begin(), offered.end(), [&templates](int a, int b) {
        return CompareNoCase(templates[static_cast<std::size_t>(a)]->m_name,
                             templates[static_cast<std::size_t>(b)]->m_name) < 0;
    });
    // Each item's data is the template's position, so OnSelectionChange reaches the template
    // without looking its name up.
    for (const int entry : offered)
        m_templates->addItem(Latin1(templates[static_cast<std::size_t>(entry)]->m_name), entry);

    QFrame* frame =
        FramedPreview(engine, this, Ctl::kModelPreview, DialogUnits(*this, 120, 90), m_preview);

    // An empty list says what it looks for: the preview stays blank and OK grey without it.
    auto* note =
        new QLabel(Latin1(noTemplateText(TemplateFileName(engine.GetGame().m_product))), this);
    note->setObjectName(QString::number(Ctl::kModelNoTemplate));
    note->setWordWrap(true);
    // The note's visibility is set only here; the list is never refilled after construction.
    note->setVisible(m_templates->count() == 0);

    auto* extents = new QGridLayout;
    int column = 0;
    // Each pass adds a label and its edit, so column advances by two. Labels land in columns 0, 2
    // and 4 and edits in 1, 3 and 5. Each label is the buddy of its edit, so its mnemonic moves
    // focus there.
    for (const auto& [text, id, edit] :
         {std::tuple{"X:", Ctl::kModelX, &m_x}, std::tuple{"Y:", Ctl::kModelY, &m_y},
          std::tuple{"Z:", Ctl::kModelZ, &m_z}}) {
        *edit = new QLineEdit(DialogNumber(0.0f), this);
        (*edit)->setObjectName(QString::number(id));
        (*edit)->setEnabled(false);
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setBuddy(*edit);
        extents->addWidget(label, 0, column++);
        extents->addWidget(*edit, 0, column++);
    }

    // Zero margins let the pane line up with the host dialog's own layout.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_templates);
    layout->addWidget(note);
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addLayout(extents);
}

CTemplateModelPane::~CTemplateModelPane() = default;

// The connection is made only after this direct first call, so calling ShowFirst is what starts
// the pane reacting to the user's choices.
void CTemplateModelPane::ShowFirst()
{
    // Filling the list selected its first item already; the first display runs here, once.
    if (m_templates->count() > 0)
        m_templates->setCurrentIndex(0);
    OnSelectionChange();
    connect(m_templates, &QComboBox::currentIndexChanged, this,
            &CTemplateModelPane::OnSelectionChange);
}

void CTemplateModelPane::OnSelectionChange()
{
    const CGameResources& game = m_engine.GetGame();
    // With an empty list there is no current data, and entry becomes -1. That fails the check
    // below, so nothing is loaded.
    const int entry =
        m_templates->currentData().isValid() ? m_templates->currentData().toInt() : -1;
    // Without the game's archive (or without a template to show) nothing is loaded and the
    // extents keep their values.
    bool loaded = false;
    // The bounds check keeps a stale or out-of-range item position from indexing the template
    // list.
    if (game.m_archive != nullptr && entry >= 0 &&
        static_cast<std::size_t>(entry) < game.m_templates.size()) {
        const CQzlTemplate& chosen = *game.m_templates[static_cast<std::size_t>(entry)];
        // The name changes only when a template is actually loaded, so TemplateName keeps the last
        // shown one otherwise.
        m_templateName = chosen.m_name;
        const CQzlSections& level = m_engine.GetLevel();
        // The preview is coloured with the level's first color map, lowered to ASCII lower case.
        const std::string colormap = ToLowerAscii(FirstColorMap(level));
        m_preview->ShowModel(TemplatePreviewModel(chosen.m_params), colormap, 0);
        const CBoundingBox& box = m_preview->Engine().m_levelBox;
        // The extents are the size of the preview engine's level box. For example, min (-1, 0, -2)
        // and max (1, 3, 2) give extents 2, 3 and 4.
        m_extents = box.max - box.min;
        loaded = true;
    }
    // The edits are refreshed even when nothing loaded; they then show the extents kept from
    // before.
    m_x->setText(DialogNumber(m_extents.x));
    m_y->setText(DialogNumber(m_extents.y));
    m_z->setText(DialogNumber(m_extents.z));
    emit ModelChosen(loaded);
}
