/*
 * Shows a palette grid beside the level-list dialog's list of colour maps. Each selection change
 * runs LoadPalette, which reads the selected map's bytes from the game or the level's files and
 * repaints the grid. The grid ignores clicks so they reach the dialog's mousePressEvent, which
 * maps the point to a cell and lets the colour dialog change that entry of a level-owned map. Add
 * runs a second dialog of this class in pick mode, and WriteLevel hands Op::kSetColorMaps and
 * SetColorMapList to the change runner.
 */
#include "resources/ui/ColorMapDlg.h"

#include "commands/Questions.h"
#include "edit/ColorMapList.h"
#include "engine/AssetSources.h"
#include "engine/EngineHost.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "operations/ListOperations.h"
#include "ui/ColorDialog.h"
#include "ui/DialogIds.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr unsigned int kHelpContext = HelpContext(Dlg::kColorMap);

// Entries are three bytes, red, green and blue: index 5 reads bytes 15, 16 and 17.
QColor EntryColor(const CPalette& palette, int index)
{
    const auto at = static_cast<std::size_t>(index) * 3;
    return QColor(palette[at], palette[at + 1], palette[at + 2]);
}

}  // namespace

CColorMapGrid::CColorMapGrid(QWidget* parent) : QFrame(parent)
{
    setObjectName(QString::number(Ctl::kColorMapGrid));
    setFrameShape(QFrame::Box);
    setMinimumSize(16 * 12, 16 * 12);
}

void CColorMapGrid::SetPalette(const CPalette& palette)
{
    m_palette = palette;
    update();
}

void CColorMapGrid::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // Until a palette is set, only the frame is drawn.
    if (!m_palette)
        return;
    QPainter painter(this);
    const int width = this->width();
    const int height = this->height();
    // Neighbouring cells share their border line: each cell starts one pixel before its place.
    for (int r = 0; r < 16; ++r) {
        // Cell edges come from integer division. With a height of 200, row 1 runs from 11 to 25,
        // and the rectangle is one pixel smaller so the pen's line ends on the boundary.
        const int top = r == 0 ? 0 : r * height / 16 - 1;
        const int bottom = (r + 1) * height / 16;
        for (int c = 0; c < 16; ++c) {
            const int left = c == 0 ? 0 : c * width / 16 - 1;
            const int right = (c + 1) * width / 16;
            painter.setPen(Qt::black);
            painter.setBrush(EntryColor(*m_palette, 16 * r + c));
            painter.drawRect(left, top, right - left - 1, bottom - top - 1);
        }
    }
}

void CColorMapGrid::mousePressEvent(QMouseEvent* event)
{
    event->ignore();  // the dialog takes the click
}

CColorMapDlg::CColorMapDlg(CQzlSections& level, const CGameResources& game,
                           std::string_view colorMap, int mode, CLevelChangeRunner change,
                           std::function<void(const std::string&)> paletteEdited, QWidget* parent)
    : CLevelListDlg({Dlg::kColorMap, Ctl::kColorMapList, Ctl::kColorMapAdd, Ctl::kColorMapDelete},
                    mode, "&OK", kHelpContext, parent),
      m_level(level), m_game(game), m_change(std::move(change)),
      m_paletteEdited(std::move(paletteEdited))
{
    // The given name stays the answer when no row gets selected.
    m_chosen = std::string(colorMap);
    m_grid = new CColorMapGrid(this);
    ButtonColumn()->addStretch(1);
    if (auto* row = qobject_cast<QHBoxLayout*>(layout()))
        row->insertWidget(1, m_grid);

    setWindowTitle(QString::fromLatin1(PickerCaption(EPicker::ColorMap, mode)));
    SetNames(PickerNames(m_level, m_game, EPicker::ColorMap, mode));
    // Level mode selects by the given name's prefix; the pick list starts at its first row.
    if (IsLevelMode())
        SelectByPrefix(m_chosen);
    else
        SelectRow(0);
    LoadPalette();
}

void CColorMapDlg::OnSelectionChanged()
{
    LoadPalette();
}

void CColorMapDlg::LoadPalette()
{
    const std::string name = SelectedName();
    // m_chosen follows only a real selection.
    if (SelectedRow() >= 0)
        m_chosen = name;
    const CAssetSources sources{&m_game, &m_level.m_levelFiles};
    if (SelectedRow() >= 0)
        if (const auto bytes = ColorMapBytes(sources, name))
            if (const auto palette = PaletteFromColorMapBytes(*bytes))
                m_grid->SetPalette(*palette);
    // A colour map that a sector uses stays: Delete would take it from under the sector.
    DeleteButton()->setEnabled(IsLevelMode() && SelectedRow() >= 0 &&
                               !IsColorMapUsed(m_level, name));
}

void CColorMapDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    QDialog::mousePressEvent(event);
}

void CColorMapDlg::OnLButtonDown(const QPoint& point)
{
    const std::string name = SelectedName();
    // Edits are possible only in level mode, on a selected map that is not one of the game's.
    if (!IsLevelMode() || SelectedRow() < 0 || IsGameColorMap(&m_game, name))
        return;
    const QPoint local = m_grid->mapFrom(this, point);
    // A point outside every cell gives a negative index and is ignored.
    const int index = PaletteCellAt(local.x(), local.y(), m_grid->width(), m_grid->height());
    if (index < 0)
        return;
    // Only the level's own file is read, so the palette edited is the one EditColorMapPalette
    // writes.
    const auto bytes = CAssetSources{&m_game, &m_level.m_levelFiles}.ReadFromLevel(name);
    const std::optional<CPalette> palette = bytes ? PaletteFromColorMapBytes(*bytes) : std::nullopt;
    if (!palette)
        return;  // no file of the level, or one too short to hold a palette
    const std::optional<QColor> chosen = QzGetColor(EntryColor(*palette, index), this);
    if (!chosen)
        return;
    // The callback runs only after a successful edit; the grid is refreshed either way.
    if (EditColorMapPalette(&m_game, m_level, name, index, static_cast<std::uint8_t>(chosen->red()),
                            static_cast<std::uint8_t>(chosen->green()),
                            static_cast<std::uint8_t>(chosen->blue())) &&
        m_paletteEdited)
        m_paletteEdited(name);
    LoadPalette();
}

std::optional<std::string> CColorMapDlg::RunAddDialog()
{
    // The picker shares the runner and callback, so palette edits made in it are reported the same
    // way.
    CColorMapDlg add(m_level, m_game, "", kPickToAdd, m_change, m_paletteEdited, this);
    if (add.exec() != QDialog::Accepted)
        return std::nullopt;
    return add.ColorMap();
}

void CColorMapDlg::WriteLevel()
{
    const CNameListParams params{Names()};
    // Both lambdas capture params by reference, so m_change must run them before it returns.
    m_change(
        [&params](C3dView& view) {
            return RunOperation(view, Op::kSetColorMaps, params, EUndoStep::kHeld);
        },
        [&] { return SetColorMapList(m_level, params.m_names); });
}
