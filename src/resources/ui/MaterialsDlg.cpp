/*
 * A material picker with two kinds of mode. In kPickInLevel it lists the level's materials and
 * lets the user edit a material's tiling, add a material (through a nested dialog of this class in
 * kPickToAdd mode) or delete one. In any other mode it lists the materials that can be added,
 * optionally narrowed to a group from the group file, and hides Add and Delete. Changing the list
 * selection refreshes the tiles, the preview and the size fields. While the list is being
 * refilled, m_filling keeps the widget signals from reaching the handlers. accept writes the
 * change through an operation and marks the document modified, and Choice reports the result once
 * the dialog has closed.
 */
#include "resources/ui/MaterialsDlg.h"

#include "codecs/BitmapImage.h"
#include "commands/Questions.h"
#include "commands/Undo.h"
#include "engine/AssetSources.h"
#include "engine/C3dView.h"
#include "engine/DecodeMaterial.h"
#include "engine/Preview.h"
#include "engine/ui/PreviewWidget.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/DeleteRenumber.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "operations/ApplyOperations.h"
#include "operations/ListOperations.h"
#include "resources/MaterialGroupIndex.h"
#include "resources/ui/ResourceListControls.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/FormFields.h"
#include "ui/UiServices.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

using DialogText::Button;
using DialogText::Id;
using DialogText::Latin1;
using DialogText::Text;

// Asked through Confirm only when at least one sector uses the material about to be deleted.
constexpr const char* kUsedQuestion = "The selected material is used at several surfaces.\n\n"
                                      "Are you sure that you want to continue deletion?";

// The edit is named with its control id, the same id that ExchangeSizes and accept pass to the
// field exchange.
QLineEdit* Edit(QWidget* parent, int id, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(Id(id));
    edit->setReadOnly(readOnly);
    return edit;
}

}  // namespace

CMaterialsDlg::CMaterialsDlg(C3dView& engine, CDataFolders folders, std::string material, int mode,
                             QWidget* parent)
    : QDialog(parent), m_engine(engine), m_folders(std::move(folders)),
      m_strMaterial(std::move(material)), m_nMode(mode)
{
    setObjectName(Id(Dlg::kMaterials));
    setWindowTitle(QString::fromLatin1(PickerCaption(EPicker::Material, m_nMode)));

    m_comboSelection = new QComboBox(this);
    m_comboSelection->setObjectName(Id(Ctl::kMaterialsSelection));
    m_listMaterials = new QListWidget(this);
    m_listMaterials->setObjectName(Id(Ctl::kMaterialsList));
    // Several columns, scrolled sideways.
    m_listMaterials->setFlow(QListView::TopToBottom);
    m_listMaterials->setWrapping(true);
    m_listMaterials->setResizeMode(QListView::Adjust);
    m_listMaterials->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listMaterials->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listMaterials->setSelectionMode(QAbstractItemView::SingleSelection);
    m_comboPalette = new QComboBox(this);
    m_comboPalette->setObjectName(Id(Ctl::kMaterialsPalette));
    m_tileX = Edit(this, Ctl::kMaterialsTileX, false);
    m_tileY = Edit(this, Ctl::kMaterialsTileY, false);
    m_width = Edit(this, Ctl::kMaterialsWidth, true);
    m_height = Edit(this, Ctl::kMaterialsHeight, true);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    // A fixed box of 100×100 dialog units; the one-pixel margins keep the box's line visible
    // around the preview.
    frame->setFixedSize(DialogUnits(*this, 100, 100));
    m_pPreview = new CPreviewWidget(engine, frame);
    m_pPreview->setObjectName(Id(Ctl::kMaterialsPreview));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(m_pPreview);

    // OK, Add and Delete are kept as members: OnSelchangeMaterialList enables and disables them,
    // and the constructor hides Add and Delete outside level mode.
    m_ok = Button(this, "&Ok", Ctl::kOk);
    m_ok->setDefault(true);
    auto* cancel = Button(this, "&Cancel", Ctl::kCancel);
    auto* help = Button(this, "&Help", Ctl::kHelp);
    auto* save = Button(this, "&Save", Ctl::kMaterialsSave);
    m_add = Button(this, "&Add", Ctl::kMaterialsAdd);
    m_delete = Button(this, "&Delete", Ctl::kMaterialsDelete);
    // This goes to the overridden accept, which keeps the dialog open when there is no selection
    // or the tile input is invalid.
    connect(m_ok, &QPushButton::clicked, this, &CMaterialsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CMaterialsDlg::reject);
    connect(help, &QPushButton::clicked, this, [] { QzHelp(Dlg::kMaterials); });
    connect(save, &QPushButton::clicked, this, &CMaterialsDlg::OnSave);
    connect(m_add, &QPushButton::clicked, this, &CMaterialsDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CMaterialsDlg::OnDelete);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Selection:"), this), 0, 0);
    fields->addWidget(m_comboSelection, 0, 1, 1, 3);
    fields->addWidget(m_listMaterials, 1, 0, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("Palette:"), this), 2, 0);
    fields->addWidget(m_comboPalette, 2, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("X Tile:"), this), 3, 0);
    fields->addWidget(m_tileX, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral("Y Tile:"), this), 3, 2);
    fields->addWidget(m_tileY, 3, 3);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(new QLabel(QStringLiteral("X:"), this));
    sizes->addWidget(m_width);
    sizes->addWidget(new QLabel(QStringLiteral("Y:"), this));
    sizes->addWidget(m_height);
    auto* preview = new QVBoxLayout;
    preview->addWidget(frame, 0, Qt::AlignHCenter);
    preview->addLayout(sizes);
    preview->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_ok, cancel, help, save, m_add, m_delete})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    // Stretch factor 1 gives any extra width to the list column, not to the preview or the
    // buttons.
    layout->addLayout(fields, 1);
    layout->addLayout(preview);
    layout->addLayout(buttons);

    // The level's colour maps, lower-cased; the current sector's is chosen, else the first.
    m_filling = true;
    FillColorMapCombo(*m_comboPalette, m_engine.GetLevel(), m_engine.m_selection.m_sector);

    // "All" is always item 0. In level mode no groups are read, so it is the only item.
    m_comboSelection->addItem(QString::fromLatin1(kAllMaterialGroups));
    // Add and Delete edit the level's own list, so they are hidden when the dialog offers
    // materials to add.
    if (m_nMode != kPickInLevel) {
        ReadGroups();
        m_add->hide();
        m_delete->hide();
    }
    m_comboSelection->setCurrentIndex(0);
    m_filling = false;

    // The handlers are connected only after the initial fill. m_filling additionally stops them
    // while FillList rebuilds the list later.
    connect(m_comboSelection, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            OnSelchangeSelection();
    });
    // The selection, not the current row: a mouse click makes the row current before it selects
    // it, so at the change of the current row the clicked row is not selected yet.
    connect(m_listMaterials, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            OnSelchangeMaterialList();
    });
    connect(m_comboPalette, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            OnSelchangePalette();
    });

    // Shows the initial member values in the edits. OnSelchangeSelection then fills the list and,
    // through OnSelchangeMaterialList, refreshes the fields for the selected row.
    ExchangeSizes();
    OnSelchangeSelection();
    FitDialog(*this, DialogUnits(*this, 320, 160));
}

CMaterialsDlg::~CMaterialsDlg() = default;

// The group names follow "All" in the combo. m_groups, built from the same lines, is what
// AddMaterialItems uses to narrow the list to the chosen group.
void CMaterialsDlg::ReadGroups()
{
    // Without the group file every material is offered under "All".
    const std::vector<CMaterialGroupLine> lines =
        ReadMaterialGroups(ReadMaterialGroupText(m_folders));
    for (const std::string& name : MaterialGroupNames(lines))
        m_comboSelection->addItem(Text(name));
    m_groups = BuildMaterialGroupIndex(lines);
    // The drop-down shows every group (two at least).
    m_comboSelection->setMaxVisibleItems(std::max(2, m_comboSelection->count()));
}

// Rebuilds m_items and picks the row to select. Add mode starts at row 0, or selects nothing when
// the list is empty. Level mode selects the first sorted item that begins with the lower-cased
// m_strMaterial. For example, "ROCK" becomes "rock" and matches "rock02" when that sorts first. An
// empty m_strMaterial matches row 0.
void CMaterialsDlg::OnSelchangeSelection()
{
    const CQzlSections& level = m_engine.GetLevel();
    int row = -1;
    if (m_nMode != kPickInLevel) {
        m_items = AddMaterialItems(level, m_engine.GetGame(), m_groups,
                                   Latin1(m_comboSelection->currentText()));
        SortMaterialItems(m_items);
        row = m_items.empty() ? -1 : 0;
    } else {
        m_items = LevelMaterialItems(level, m_engine.GetGame());
        SortMaterialItems(m_items);
        const std::string start = ToLowerAscii(m_strMaterial);
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            // Compares only the item's first start.size() characters, case-sensitively, against
            // the lower-cased prefix. An item name shorter than the prefix never matches.
            if (m_items[i].m_name.compare(0, start.size(), start) == 0) {
                row = static_cast<int>(i);
                break;
            }
        }
    }
    // FillList selects the row with signals suppressed, so the dependent fields are refreshed here
    // exactly once.
    FillList(row);
    OnSelchangeMaterialList();
}

// Each entry carries the item's material index under Qt::UserRole. A row of -1 leaves no entry
// current.
void CMaterialsDlg::FillList(int row)
{
    m_filling = true;
    m_listMaterials->clear();
    for (const CMaterialListItem& item : m_items) {
        auto* entry = new QListWidgetItem(Text(item.m_name), m_listMaterials);
        entry->setData(Qt::UserRole, item.m_item);
    }
    // In single-selection mode, making the row current also selects it, and SelectedRow reads the
    // selection.
    m_listMaterials->setCurrentRow(row);
    m_filling = false;
}

int CMaterialsDlg::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = m_listMaterials->selectedItems();
    // Uses the selection rather than the current row. It gives -1 when nothing is selected or when
    // the row lies outside m_items.
    const int row = selected.isEmpty() ? -1 : m_listMaterials->row(selected.front());
    return row >= 0 && static_cast<std::size_t>(row) < m_items.size() ? row : -1;
}

std::string CMaterialsDlg::SelectedPalette() const
{
    // Gives an empty name when the palette combo has no current entry.
    return m_comboPalette->currentIndex() < 0 ? std::string()
                                              : Latin1(m_comboPalette->currentText());
}

void CMaterialsDlg::ExchangeSizes()
{
    // Writes the four members into the edits only. accept reads the tiles back itself, into
    // locals.
    CFieldExchange dx(*this, CFieldExchange::EDirection::ToControls);
    dx.Float(Ctl::kMaterialsTileX, m_fTileX);
    dx.Float(Ctl::kMaterialsTileY, m_fTileY);
    dx.Int(Ctl::kMaterialsWidth, m_nWidth);
    dx.Int(Ctl::kMaterialsHeight, m_nHeight);
}

void CMaterialsDlg::OnSelchangeMaterialList()
{
    const int row = SelectedRow();
    // OK needs a material: the dialog never closes without one.
    m_ok->setEnabled(row >= 0);
    // Without a selection, Delete is disabled too, and the tiles and sizes keep their previous
    // values.
    if (row < 0) {
        m_delete->setEnabled(false);
        return;
    }
    const CMaterialListItem& item = m_items[static_cast<std::size_t>(row)];
    CQzlSections& level = m_engine.GetLevel();
    if (m_nMode == kPickInLevel) {
        // Tiles are taken only from a valid level index. In add mode they keep whatever they held
        // before.
        if (item.m_item >= 0 && static_cast<std::size_t>(item.m_item) < level.m_materials.size()) {
            const CQzlMaterial& material =
                *level.m_materials[static_cast<std::size_t>(item.m_item)];
            m_fTileX = material.m_xTile;
            m_fTileY = material.m_yTile;
        }
        // The material named dflt.mat, in any letter case, can never be deleted from here.
        m_delete->setEnabled(!EqualsNoCase(item.m_name, "dflt.mat"));
    }
    // The edits show this material's tiles whatever follows: OK reads them back.
    ExchangeSizes();
    // Without the game's archive there is no preview and no size.
    if (m_engine.GetGame().m_archive == nullptr)
        return;
    m_pPreview->ShowMaterial(item.m_name, SelectedPalette());
    // The size of the texture the preview shows (with the decoding's fallbacks).
    CAssetSources sources;
    sources.m_game = &m_engine.GetGame();
    sources.m_levelFiles = &level.m_levelFiles;
    const std::unique_ptr<CBitmapImage> image =
        DecodeMaterial(sources, item.m_name, SelectedPalette());
    // A failed decode shows 0×0. When there is no archive, the return above leaves the previous
    // sizes in place.
    m_nWidth = image ? image->GetWidth() : 0;
    m_nHeight = image ? image->GetHeight() : 0;
    ExchangeSizes();
    m_pPreview->update();
}

void CMaterialsDlg::OnSelchangePalette()
{
    // Only the preview follows the palette; the tiles and the shown sizes are left as they are.
    const int row = SelectedRow();
    if (row < 0 || m_engine.GetGame().m_archive == nullptr)
        return;
    m_pPreview->ShowMaterial(m_items[static_cast<std::size_t>(row)].m_name, SelectedPalette());
    m_pPreview->update();
}

void CMaterialsDlg::accept()
{
    // With no selection, OK leaves the dialog open.
    const int row = SelectedRow();
    if (row < 0)
        return;
    const CMaterialListItem& item = m_items[static_cast<std::size_t>(row)];
    CQzlSections& level = m_engine.GetLevel();
    if (m_nMode == kPickInLevel) {
        // The edits are read into locals, so invalid input leaves the members unchanged and the
        // dialog open. The allowed ranges are the ones the set-material-tiles operation accepts
        // for x and y.
        float tileX = m_fTileX;
        float tileY = m_fTileY;
        CFieldExchange dx(*this, CFieldExchange::EDirection::FromControls);
        dx.Float(Ctl::kMaterialsTileX, tileX);
        dx.FloatRange(Ctl::kMaterialsTileX, tileX, ApplyWordFloatRange("set-material-tiles", "x"));
        dx.Float(Ctl::kMaterialsTileY, tileY);
        dx.FloatRange(Ctl::kMaterialsTileY, tileY, ApplyWordFloatRange("set-material-tiles", "y"));
        if (!dx.Ok())
            return;
        // A stale index keeps the dialog open rather than running the operation.
        if (item.m_item < 0 || static_cast<std::size_t>(item.m_item) >= level.m_materials.size())
            return;
        m_fTileX = tileX;
        m_fTileY = tileY;
        m_strMaterial = item.m_name;
        m_nMaterial = item.m_item;
        // The tiles are applied through the operation runner on the engine.
        RunOperation(m_engine, Op::kSetMaterialTiles,
                     CMaterialTilesParams{m_nMaterial, m_fTileX, m_fTileY});
    } else {
        m_strMaterial = item.m_name;
        // Adds the chosen name to the level through the kAddMaterial operation. The record is then
        // looked up under the upper-cased name to get its index and tiling.
        RunOperation(m_engine, Op::kAddMaterial, CListNameParams{m_strMaterial});
        // The level holds a record of the name now, new or kept: its index and its tiling.
        m_nMaterial = level.FindOrAddMaterial(ToUpperAscii(m_strMaterial));
        const CQzlMaterial& material = *level.m_materials[static_cast<std::size_t>(m_nMaterial)];
        m_fTileX = material.m_xTile;
        m_fTileY = material.m_yTile;
    }
    // The document is marked modified in either mode before the dialog closes.
    m_engine.GetHost().SetModifiedFlag(true);
    QDialog::accept();
}

// Meant to be read after the dialog has closed. The index, name and tiles are set by accept, and
// the sizes come from the last selection's decode.
CMaterialChoice CMaterialsDlg::Choice() const
{
    CMaterialChoice choice;
    choice.m_index = m_nMaterial;
    choice.m_name = m_strMaterial;
    choice.m_width = m_nWidth;
    choice.m_height = m_nHeight;
    choice.m_tileX = m_fTileX;
    choice.m_tileY = m_fTileY;
    return choice;
}

void CMaterialsDlg::OnAdd()
{
    // The nested dialog starts with no name to preselect. Its accept adds the material to the
    // level through the same engine before exec returns.
    CMaterialsDlg nested(m_engine, m_folders, std::string(), kPickToAdd, this);
    if (nested.exec() != QDialog::Accepted)
        return;
    const std::string name = nested.Choice().m_name;
    // A case-insensitive match means a material already listed is only reselected, not listed
    // twice.
    auto listed = std::find_if(m_items.begin(), m_items.end(), [&](const CMaterialListItem& item) {
        return EqualsNoCase(item.m_name, name);
    });
    if (listed == m_items.end()) {
        m_items.push_back({name, nested.Choice().m_index});
        SortMaterialItems(m_items);
        // Sorting moves the new item, so it is searched again. For example, with [a, c], adding b
        // gives [a, c, b], then sorted [a, b, c], and the selected row is 1.
        listed = std::find_if(m_items.begin(), m_items.end(), [&](const CMaterialListItem& item) {
            return EqualsNoCase(item.m_name, name);
        });
    }
    // The level's record of that name, new or reused, is selected.
    FillList(static_cast<int>(listed - m_items.begin()));
    OnSelchangeMaterialList();
    m_engine.GetHost().SetModifiedFlag(true);
}

void CMaterialsDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The item's material index in the level, not its row in the list.
    const int material = m_items[static_cast<std::size_t>(row)].m_item;
    CQzlSections& level = m_engine.GetLevel();
    if (material < 0 || static_cast<std::size_t>(material) >= level.m_materials.size())
        return;
    // The sectors using the material are added to m_sectorsToRebuild without duplicates, before
    // the question is asked. They therefore stay recorded even when the deletion is declined.
    const std::vector<int> users = SectorsUsingMaterial(level, material);
    for (const int sector : users)
        if (std::find(m_sectorsToRebuild.begin(), m_sectorsToRebuild.end(), sector) ==
            m_sectorsToRebuild.end())
            m_sectorsToRebuild.push_back(sector);
    if (!users.empty() && !Confirm(m_engine, kUsedQuestion))
        return;
    // The deletion runs as one undo step, and the lambda reports a change.
    RunUndoable(m_engine, [&] {
        DeleteMaterial(level, material);
        return true;
    });
    // Brings m_items in line with the level's numbering after the deletion. Its result is the row
    // that FillList then selects.
    const int next = RenumberMaterialItems(m_items, material);
    FillList(next);
    OnSelchangeMaterialList();
    m_engine.GetHost().SetModifiedFlag(true);
}

void CMaterialsDlg::OnSave()
{
    // The save path is asked for first. Nothing is written when it is cancelled, when there is no
    // selection, or when the game has no archive.
    const QString path =
        QzGetSaveFileName(this, QStringLiteral("Save As"),
                          QStringLiteral("BMP Files (*.bmp)|*.bmp||"), QStringLiteral("BMP"));
    if (path.isEmpty())
        return;
    const int row = SelectedRow();
    if (row < 0 || m_engine.GetGame().m_archive == nullptr)
        return;
    std::string error;
    // The bitmap is decoded through the preview's engine, with the same name and palette the
    // preview shows. The error text is shown in a message box.
    if (!SaveMaterialBitmap(m_pPreview->Engine(), m_items[static_cast<std::size_t>(row)].m_name,
                            SelectedPalette(), path.toStdString(), error))
        QzMessageBox(Text(error), QMessageBox::Ok, this);
}
