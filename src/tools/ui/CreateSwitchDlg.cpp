/*
 * Builds and runs the dialog that sets up a new switch, keeping every choice in one CSwitchParams
 * that the handlers write and Params returns. The constructor fills the size edits from that
 * value's defaults and lists the given switch materials sorted. It then selects the first entry
 * and calls OnSelchangeSwitch once by hand. That call sets the chosen material, its preview and
 * its texture size. OnTexture replaces the siding material through the host's material picker.
 * accept first reads the three sizes, then asks SwitchRefusal about the whole value, and closes
 * only when both steps pass.
 */
#include "tools/ui/CreateSwitchDlg.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/ui/PreviewWidget.h"
#include "framework/DataFolders.h"
#include "framework/StringUtil.h"
#include "level/QzlSections.h"
#include "level/SectorLists.h"
#include "operations/ApplyOperations.h"
#include "resources/MaterialGroups.h"
#include "tools/ui/TemplateModelPane.h"
#include "ui/DialogIds.h"
#include "ui/UiServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// The string_view is passed as pointer and length, so the text need not end in a null. Latin-1
// turns each byte into one character.
QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ComboText(const QComboBox& list)
{
    // With no current entry the index is -1 and the result is empty. OnSelchangeSwitch relies on
    // that empty name to skip the preview and the size lookup.
    return list.currentIndex() < 0 ? std::string() : list.currentText().toLatin1().toStdString();
}

// A disabled edit named id that only shows a value.
QLineEdit* DisplayEdit(QWidget* parent, int id, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::number(id));
    edit->setEnabled(false);
    return edit;
}

// The label takes the field's parent widget, so the field must already have its parent. As the
// field's buddy, the label's shortcut moves focus to the field. Label and field fill columns 0 and
// 1 of the row.
void AddRow(QGridLayout& grid, int row, const char* label, QWidget* field)
{
    auto* text = new QLabel(QString::fromLatin1(label), field->parentWidget());
    text->setBuddy(field);
    grid.addWidget(text, row, 0);
    grid.addWidget(field, row, 1);
}

}  // namespace

std::vector<std::string> ReadSwitchList(const CDataFolders& folders)
{
    // Without the group file the list stays empty, and OK says that a switch material is needed.
    return ReadSwitchMaterials(ReadMaterialGroupText(folders));
}

// The size edits are filled from m_params before anything else writes it, so they show its
// defaults.
CCreateSwitchDlg::CCreateSwitchDlg(C3dView& engine, std::vector<std::string> switchMaterials,
                                   QWidget* parent)
    : QDialog(parent), m_engine(engine)
{
    setObjectName(QString::number(Dlg::kCreateSwitch));
    setWindowTitle(QStringLiteral("Create Switch"));

    auto* group = new QGroupBox(QStringLiteral("Switch"), this);
    m_depth = NumberEdit(group, Ctl::kSwitchDepth, m_params.m_depth);
    m_height = NumberEdit(group, Ctl::kSwitchHeight, m_params.m_height);
    m_width = NumberEdit(group, Ctl::kSwitchWidth, m_params.m_width);
    auto* sizes = new QGridLayout;
    AddRow(*sizes, 0, "Depth:", m_depth);
    AddRow(*sizes, 1, "Height:", m_height);
    AddRow(*sizes, 2, "Width:", m_width);
    // The empty fourth row takes the spare height, which keeps the three size rows at the top.
    sizes->setRowStretch(3, 1);

    m_list = new QComboBox(group);
    m_list->setObjectName(QString::number(Ctl::kSwitchList));
    // The list is sorted: entry 0 is the alphabetically first member of the group.
    std::stable_sort(
        switchMaterials.begin(), switchMaterials.end(),
        [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    // Items are added in sorted order, so a combo index matches the sorted vector. For example,
    // "b" and "A" are listed as "A", "b".
    for (const std::string& name : switchMaterials)
        m_list->addItem(Latin1(name));

    // m_preview is handed over so that the call can set it. OnSelchangeSwitch dereferences it at
    // the end of the constructor, so this call has to come first.
    QFrame* frame =
        FramedPreview(engine, group, Ctl::kSwitchPreview, DialogUnits(*this, 80, 80), m_preview);

    // An empty list says what it looks for, and OK stays grey: there is nothing to build with.
    auto* note = new QLabel(Latin1(kNoSwitchMaterialsText), group);
    note->setObjectName(QString::number(Ctl::kSwitchNoMaterial));
    note->setWordWrap(true);
    // The note shows only when there are no entries, which is the same case in which OK is
    // disabled below.
    note->setVisible(m_list->count() == 0);

    auto* material = new QVBoxLayout;
    material->addWidget(m_list);
    material->addWidget(note);
    material->addWidget(frame, 0, Qt::AlignHCenter);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addLayout(sizes);
    groupLayout->addLayout(material);

    auto* siding = new QGroupBox(QStringLiteral("Siding"), this);
    m_siding = DisplayEdit(siding, Ctl::kSwitchSiding, Latin1(m_params.m_sidingMaterial));
    auto* texture = new QPushButton(QStringLiteral("&Texture"), siding);
    texture->setObjectName(QString::number(Ctl::kSwitchTexture));
    // Without autoDefault the Texture button never becomes the default while it has focus, so
    // Return keeps its normal meaning in the dialog.
    texture->setAutoDefault(false);
    connect(texture, &QPushButton::clicked, this, &CCreateSwitchDlg::OnTexture);
    auto* sidingLayout = new QGridLayout(siding);
    AddRow(*sidingLayout, 0, "Texture:", m_siding);
    sidingLayout->addWidget(texture, 0, 2);

    // These start from m_params and are overwritten by OnSelchangeSwitch before the dialog is
    // shown.
    m_x = DisplayEdit(this, Ctl::kSwitchX, QString::number(m_params.m_textureWidth));
    m_y = DisplayEdit(this, Ctl::kSwitchY, QString::number(m_params.m_textureHeight));
    auto* size = new QGridLayout;
    AddRow(*size, 0, "X:", m_x);
    // AddRow only uses columns 0 and 1, so the Y label and edit are placed by hand in columns 2
    // and 3 to share X's row.
    auto* yLabel = new QLabel(QStringLiteral("Y:"), this);
    yLabel->setBuddy(m_y);
    size->addWidget(yLabel, 0, 2);
    size->addWidget(m_y, 0, 3);

    QPushButton* ok = nullptr;
    QDialogButtonBox* buttons = ModelDialogButtons(*this, Dlg::kCreateSwitch, ok);
    // ok is set by ModelDialogButtons through its reference argument.
    ok->setEnabled(m_list->count() > 0);

    auto* fields = new QVBoxLayout;
    fields->addWidget(group);
    fields->addWidget(siding);
    fields->addLayout(size);
    fields->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    if (m_list->count() > 0)
        m_list->setCurrentIndex(0);
    // The handler is called directly and connected only afterwards, so it runs exactly once during
    // construction. With an empty list it still runs and sets the size to 0 x 0.
    OnSelchangeSwitch();
    connect(m_list, &QComboBox::currentIndexChanged, this, &CCreateSwitchDlg::OnSelchangeSwitch);
    FitDialog(*this, DialogUnits(*this, 240, 150));
}

CCreateSwitchDlg::~CCreateSwitchDlg() = default;

// Width and height are reset first, so an earlier material's size cannot outlast a change of
// choice.
void CCreateSwitchDlg::OnSelchangeSwitch()
{
    // Only an entry of the list names the switch material.
    m_params.m_switchMaterial = ComboText(*m_list);
    m_params.m_textureWidth = 0;
    m_params.m_textureHeight = 0;
    if (!m_params.m_switchMaterial.empty()) {
        const CQzlSections& level = m_engine.GetLevel();
        // The preview gets the material together with the level's first colour map in lower case.
        const std::string colormap = ToLowerAscii(FirstColorMap(level));
        m_preview->ShowMaterial(m_params.m_switchMaterial, colormap);
        // A material found nowhere keeps the size 0 x 0: OK then says so instead of fitting a
        // texture of no size.
        if (const std::optional<CTextureSize> size =
                SwitchTextureSize(m_engine, m_params.m_switchMaterial)) {
            m_params.m_textureWidth = size->m_width;
            m_params.m_textureHeight = size->m_height;
        }
    }
    // The X and Y edits are rewritten on every change, including the empty case, where they show
    // 0.
    m_x->setText(QString::number(m_params.m_textureWidth));
    m_y->setText(QString::number(m_params.m_textureHeight));
    m_preview->update();
}

void CCreateSwitchDlg::OnTexture()
{
    // The picker opens with an empty name in add mode. A cancelled pick gives no value and leaves
    // the siding as it was.
    const std::optional<CMaterialChoice> material = m_engine.GetHost().PickMaterial("", kPickToAdd);
    if (!material)
        return;
    m_params.m_sidingMaterial = material->m_name;
    m_siding->setText(Latin1(m_params.m_sidingMaterial));
}

void CCreateSwitchDlg::accept()
{
    // The sizes are read into a copy, so a field that fails leaves m_params untouched. The ||
    // chain stops at the first field that fails.
    CSwitchParams params = m_params;
    if (!ReadRangeField(*this, *m_depth, ApplyWordFloatRange("create-switch", "depth"),
                        params.m_depth) ||
        !ReadRangeField(*this, *m_height, ApplyWordFloatRange("create-switch", "height"),
                        params.m_height) ||
        !ReadRangeField(*this, *m_width, ApplyWordFloatRange("create-switch", "width"),
                        params.m_width))
        return;
    // The sizes are stored before the refusal check, so after a refusal Params already holds what
    // was typed.
    m_params.m_depth = params.m_depth;
    m_params.m_height = params.m_height;
    m_params.m_width = params.m_width;
    // params also carries the material and texture size taken from m_params. A 0 x 0 size is
    // refused here with its message.
    if (!PassesCheck(*this, SwitchRefusal(m_engine, params)))
        return;
    QDialog::accept();
}
