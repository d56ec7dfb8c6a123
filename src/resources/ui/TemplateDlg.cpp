/*
 * A template browser: a tree of templates nested under the entries they are based on, with a
 * search box, a parameter text view, a palette choice and a preview. The preview either draws the
 * template's model or material, or shows a text message. Mode 0 shows the level's own templates
 * and offers Add and Delete; any other mode shows a private copy of the game's templates and
 * serves as the picker that Add opens. FillTree rebuilds the tree and reselects a name. Each
 * selection change goes through OnSelectionChange, which sets m_preview and calls DrawPreview;
 * DrawPreview fills the extent fields and switches the preview stack. The AutoSize choice is read
 * from settings at construction and written back in the destructor.
 */
#include "resources/ui/TemplateDlg.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/ui/GlSurface.h"
#include "engine/ui/PreviewWidget.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/QzlTemplate.h"
#include "level/TemplateTree.h"
#include "operations/ListOperations.h"
#include "resources/ui/ResourceListControls.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

using DialogText::Button;
using DialogText::Latin1;
using DialogText::Text;

constexpr unsigned int kHelpContext = HelpContext(Dlg::kTemplate);

// The dialog's font: the parameter display and the preview's messages.
QFont DialogTextFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QLineEdit* ExtentEdit(QWidget* parent, int id)
{
    // The extent fields start at "0" and stay disabled: they only display what DrawPreview writes.
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QString::number(id));
    edit->setEnabled(false);
    return edit;
}

}  // namespace

// What the preview frame shows in place of a picture that cannot be drawn: five lines of green
// text on black over the "ColorBackground" colour.
class CTemplateMessage : public QWidget {
public:
    // The background colour is read from settings once, here.
    CTemplateMessage(std::uint32_t background, QWidget* parent)
        : QWidget(parent), m_background(SettingColor(background))
    {
        setObjectName(QString::number(Ctl::kTemplateMessage));
        setFont(DialogTextFont());
    }

    // The lines for a model (true) or a material (false).
    static std::array<QString, 6> LinesFor(bool model)
    {
        // Six entries with the third one blank. paintEvent skips blank entries but keeps their
        // row, so a gap separates the two sentences.
        return {QStringLiteral("The selected template references a"),
                model ? QStringLiteral("3DO object not existing in your level.")
                      : QStringLiteral("material not existing in your level."),
                QString(),
                model ? QStringLiteral("You must insert the 3DO object into")
                      : QStringLiteral("You must insert the material into"),
                QStringLiteral("your level using the Files in Level"),
                QStringLiteral("command.")};
    }
    // The lines for what the selected template names; an item that names nothing (the root
    // "none", or no item) leaves the frame empty: there is nothing missing to tell of.
    void SetFor(ETemplatePreview kind)
    {
        if (kind == ETemplatePreview::kNothing)
            m_lines = {};
        else
            m_lines = LinesFor(kind == ETemplatePreview::kModel);
        // The repaint is scheduled for either kind, so clearing the lines also clears what was
        // drawn before.
        update();
    }
    const std::array<QString, 6>& Lines() const { return m_lines; }
    // The room the lines of either kind take in the widget's font, with the margin they are
    // drawn at on each side and a line's height below the last.
    QSize TextSize() const
    {
        const QFontMetrics metrics(font());
        const int margin = metrics.horizontalAdvance(QLatin1Char('t'));
        int width = 0;
        // Both kinds are measured, so the size fits whichever message is shown later.
        for (const bool model : {true, false})
            for (const QString& line : LinesFor(model))
                width = std::max(width, metrics.horizontalAdvance(line));
        // m_lines.size() is the array's fixed 6, whatever its contents, so the height is always 7
        // line heights: 91 pixels at a 13-pixel line.
        return {width + 2 * margin, metrics.height() * static_cast<int>(m_lines.size() + 1)};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
        const QFontMetrics metrics(font());
        const int step = metrics.height();
        // drawText places text by its baseline, so the first line sits one line height down. x is
        // the same 't' margin that TextSize allows for.
        const QPoint origin(metrics.horizontalAdvance(QLatin1Char('t')), step);
        // In opaque mode each line is drawn on a black box over the background fill.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(QColor(0, 0, 0));
        painter.setPen(QColor(0, 255, 0));
        for (std::size_t k = 0; k < m_lines.size(); ++k)
            if (!m_lines[k].isEmpty())
                painter.drawText(origin + QPoint(0, static_cast<int>(k) * step), m_lines[k]);
    }

private:
    QColor m_background;
    std::array<QString, 6> m_lines;
};

CTemplateDlg::CTemplateDlg(C3dView& engine, CSettings& settings, std::string_view initial, int mode,
                           QWidget* parent)
    : QDialog(parent), m_engine(engine), m_settings(settings), m_mode(mode),
      m_autoSize(settings.m_autoSize), m_currentName(ToLowerAscii(initial))
{
    setObjectName(QString::number(Dlg::kTemplate));

    m_search = new QLineEdit(Text(m_currentName), this);
    m_search->setObjectName(QString::number(Ctl::kTemplateSearch));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(Ctl::kTemplateTree));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // Sorting reorders items by name within each parent, so an item's position is not its list
    // index. That is why each item stores its index under Qt::UserRole.
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);

    m_palette = new QComboBox(this);
    m_palette->setObjectName(QString::number(Ctl::kTemplatePalette));
    FillColorMapCombo(*m_palette, engine.GetLevel(), engine.m_selection.m_sector);

    m_params = new QPlainTextEdit(this);
    m_params->setObjectName(QString::number(Ctl::kTemplateParams));
    m_params->setFont(DialogTextFont());
    // Typed text is taken in lower case.
    connect(m_params, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_params->toPlainText();
        const QString lower = text.toLower();
        if (text == lower)
            return;
        QTextCursor cursor = m_params->textCursor();
        const int position = cursor.position();
        const QSignalBlocker blocker(m_params);
        m_params->setPlainText(lower);
        cursor = m_params->textCursor();
        // The position is clamped in case the lower-case text is shorter than the original.
        cursor.setPosition(std::min(position, static_cast<int>(lower.size())));
        m_params->setTextCursor(cursor);
    });

    // The preview frame: 124 x 124 dialog units, bordered, or larger where the message that
    // stands in for a picture needs it in this font (it is never cut).
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_message = new CTemplateMessage(engine.GetSettings().m_colorBackground, frame);
    const QSize previewSize = DialogUnits(*this, 124, 124).expandedTo(m_message->TextSize());
    m_previewWidget = new CPreviewWidget(engine, frame);
    m_previewWidget->setObjectName(QString::number(Ctl::kTemplatePreview));
    // The picture and the message get the same fixed size, so switching the stack never resizes
    // the frame.
    m_previewWidget->setFixedSize(previewSize);
    m_message->setFixedSize(previewSize);
    m_previewStack = new QStackedLayout(frame);
    // One-pixel margins keep the stacked widgets inside the frame's one-pixel box line.
    m_previewStack->setContentsMargins(1, 1, 1, 1);
    m_previewStack->addWidget(m_previewWidget);
    m_previewStack->addWidget(m_message);

    m_x = ExtentEdit(this, Ctl::kTemplateX);
    m_y = ExtentEdit(this, Ctl::kTemplateY);
    m_z = ExtentEdit(this, Ctl::kTemplateZ);
    QPushButton* autoSize = Button(this, "Auto Size", Ctl::kTemplateAutoSize);
    QPushButton* realSize = Button(this, "Real Size", Ctl::kTemplateRealSize);
    QPushButton* ok = Button(this, "&Ok", Ctl::kOk);
    ok->setDefault(true);
    QPushButton* cancel = Button(this, "&Cancel", Ctl::kCancel);
    QPushButton* help = Button(this, "&Help", Ctl::kHelp);
    m_add = Button(this, "&Add", Ctl::kTemplateAdd);
    m_delete = Button(this, "&Delete", Ctl::kTemplateDelete);
    // OnSelectionChange enables Delete only for a template with no children.
    m_delete->setEnabled(false);

    auto* left = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Search:"), this);
    searchLabel->setBuddy(m_search);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search);
    left->addLayout(searchRow);
    left->addWidget(m_tree, 1);

    auto* middle = new QVBoxLayout;
    auto* paletteLabel = new QLabel(QStringLiteral("Palette:"), this);
    paletteLabel->setBuddy(m_palette);
    middle->addWidget(paletteLabel);
    middle->addWidget(m_palette);
    middle->addWidget(frame, 0, Qt::AlignHCenter);
    auto* extents = new QGridLayout;
    const std::array<std::pair<const char*, QLineEdit*>, 3> rows = {
        {{"X:", m_x}, {"Y:", m_y}, {"Z:", m_z}}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* label = new QLabel(QString::fromLatin1(rows[i].first), this);
        label->setBuddy(rows[i].second);
        extents->addWidget(label, static_cast<int>(i), 0);
        extents->addWidget(rows[i].second, static_cast<int>(i), 1);
    }
    extents->addWidget(autoSize, 0, 2);
    extents->addWidget(realSize, 1, 2);
    middle->addLayout(extents);
    middle->addWidget(m_params, 1);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, help, m_add, m_delete})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    // Any non-zero mode copies the game's non-null templates (name, base, parameters, model) into
    // m_ownList. Shown() then returns this copy, and the game's list is only read.
    if (m_mode != 0) {
        for (const auto& entry : engine.GetGame().m_templates) {
            if (!entry)
                continue;
            auto copy = std::make_unique<CQzlTemplate>();
            copy->m_name = entry->m_name;
            copy->m_basedOn = entry->m_basedOn;
            copy->m_params = entry->m_params;
            copy->m_model = entry->m_model;
            m_ownList.push_back(std::move(copy));
        }
        m_add->hide();
        m_delete->hide();
        setWindowTitle(QStringLiteral("Add Template to level"));
    } else {
        setWindowTitle(QStringLiteral("Templates in level"));
    }
    // While FillTree rebuilds, m_building makes the clear and the interim root selection trigger
    // nothing; FillTree selects the real target itself at the end.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_building)
            OnSelectionChange();
    });
    // The tree's handler is connected before this call, so the initial selection made here already
    // updates the preview.
    FillTree(m_currentName);
    connect(m_search, &QLineEdit::textEdited, this, &CTemplateDlg::OnSearch);
    connect(m_palette, &QComboBox::currentIndexChanged, this, &CTemplateDlg::DrawPreview);
    // Auto Size and Real Size set m_autoSize to 1 and 0 and redraw. The value reaches settings
    // only in the destructor.
    connect(autoSize, &QPushButton::clicked, this, [this] {
        m_autoSize = 1;
        DrawPreview();
    });
    connect(realSize, &QPushButton::clicked, this, [this] {
        m_autoSize = 0;
        DrawPreview();
    });
    connect(ok, &QPushButton::clicked, this, &CTemplateDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTemplateDlg::reject);
    connect(help, &QPushButton::clicked, this, [] { QzHelp(kHelpContext); });
    connect(m_add, &QPushButton::clicked, this, &CTemplateDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CTemplateDlg::OnDelete);
    FitDialog(*this, DialogUnits(*this, 360, 240));
    m_params->setFocus();
}

CTemplateDlg::~CTemplateDlg()
{
    // This write-back happens whether the dialog was accepted or cancelled.
    m_settings.m_autoSize = m_autoSize;
}

const std::vector<std::unique_ptr<CQzlTemplate>>& CTemplateDlg::Shown() const
{
    // Mode 0 reads the level's list live, so it reflects the add and delete operations run from
    // this dialog.
    return m_mode == 0 ? m_engine.GetLevel().m_templates : m_ownList;
}

// The tree gets a "none" root carrying index -1, then one item per list entry under its parent's
// item, or under the root when the parent is negative. parents[i] indexes m_items, which holds
// only entries already added, so each parent must come before its child in the list.
void CTemplateDlg::FillTree(const std::string& select)
{
    m_building = true;
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    m_items.clear();
    m_root = new QTreeWidgetItem(m_tree, QStringList(QStringLiteral("none")));
    m_root->setData(0, Qt::UserRole, -1);
    const auto& list = Shown();
    const std::vector<int> parents = TemplateTreeParents(list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        QTreeWidgetItem* parent =
            parents[i] < 0 ? m_root : m_items[static_cast<std::size_t>(parents[i])];
        auto* item = new QTreeWidgetItem(
            parent, QStringList(Text(list[i] ? list[i]->m_name : std::string())));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        m_items.push_back(item);
    }
    m_tree->expandAll();
    m_tree->setCurrentItem(m_root);
    m_building = false;
    m_tree->setUpdatesEnabled(true);
    // A negative result from FindTemplateItem selects the root.
    SelectTemplate(FindTemplateItem(list, select));
}

void CTemplateDlg::SelectTemplate(int index)
{
    QTreeWidgetItem* item = index < 0 ? m_root : m_items[static_cast<std::size_t>(index)];
    // setCurrentItem signals only when the current item actually changes. When the target is
    // already current, for example the root right after FillTree, the refresh is called directly.
    if (m_tree->currentItem() == item)
        OnSelectionChange();
    else
        m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
}

void CTemplateDlg::OnSelectionChange()
{
    // The root, no item, a null entry or an out-of-range index leaves the preview at kNothing and
    // the parameter view empty. m_currentName then keeps its last real template, which is where
    // Add opens.
    m_preview = {};
    std::string text;
    bool canDelete = false;
    QTreeWidgetItem* item = m_tree->currentItem();
    const int index = item != nullptr ? item->data(0, Qt::UserRole).toInt() : -1;
    const auto& list = Shown();
    if (index >= 0 && static_cast<std::size_t>(index) < list.size() &&
        list[static_cast<std::size_t>(index)]) {
        const CQzlTemplate& entry = *list[static_cast<std::size_t>(index)];
        text = entry.m_params;
        m_preview = TemplatePreviewOf(m_engine, entry);
        m_currentName = entry.m_name;
        // Only a leaf can be deleted: a template that others are based on has children.
        canDelete = item->childCount() == 0;
    }
    DrawPreview();
    m_params->setPlainText(Text(text));
    m_delete->setEnabled(canDelete);
}

void CTemplateDlg::OnSearch(const QString& text)
{
    const int found = SearchTemplate(Shown(), Latin1(text));
    if (found >= 0) {
        SelectTemplate(found);
    } else {
        // With no match, no item is current. The refresh is called directly because clearing an
        // already empty current item emits nothing.
        m_tree->setCurrentItem(nullptr);
        OnSelectionChange();
    }
    m_search->setFocus();
}

void CTemplateDlg::DrawPreview()
{
    bool drawn = false;
    if (m_engine.GetGame().m_archive == nullptr)
        return;  // nothing can be loaded: the preview stays as it was
    const std::string colormap = Latin1(m_palette->currentText());
    switch (m_preview.m_kind) {
    case ETemplatePreview::kModel:
        drawn = m_previewWidget->ShowModel(m_preview.m_name, colormap, m_autoSize);
        break;
    case ETemplatePreview::kMaterial:
        // A material counts as drawn only if the widget shows it and TemplateMaterialFound also
        // reports it.
        drawn = m_previewWidget->ShowMaterial(m_preview.m_name, colormap) &&
                TemplateMaterialFound(m_engine, m_preview.m_name);
        break;
    case ETemplatePreview::kNothing:
        break;
    }
    if (drawn) {
        const CBoundingBox& box = m_previewWidget->Engine().m_levelBox;
        // The extents are the size of the preview engine's bounding box: min (0,0,0) and max
        // (0.2,0.1,0.3) give 0.2, 0.1 and 0.3. A failed draw shows zeros.
        m_extents = box.max - box.min;
    } else {
        m_extents = {};
    }
    // The 'g' format with 6 significant digits shows 0.125 as "0.125" and 1234567 as
    // "1.23457e+06".
    m_x->setText(QString::number(m_extents.x, 'g', 6));
    m_y->setText(QString::number(m_extents.y, 'g', 6));
    m_z->setText(QString::number(m_extents.z, 'g', 6));
    // The message lines are set even when the picture is drawn. For kNothing the message page is
    // just the background colour.
    m_message->SetFor(m_preview.m_kind);
    m_previewStack->setCurrentWidget(drawn ? static_cast<QWidget*>(m_previewWidget)
                                           : static_cast<QWidget*>(m_message));
}

void CTemplateDlg::OnAdd()
{
    std::string chosen;
    {
        // The second dialog runs in mode 1 over the game's templates, starting at the current
        // name; cancelling it changes nothing here.
        CTemplateDlg second(m_engine, m_settings, m_currentName, 1, this);
        if (second.exec() != QDialog::Accepted)
            return;
        chosen = second.CurrentName();
    }
    // The second dialog wrote its "AutoSize" choice as it went.
    m_autoSize = m_settings.m_autoSize;
    m_currentName = chosen;
    {
        CWaitCursor wait;
        // The operation's result is not checked: the tree is rebuilt and the chosen name selected
        // either way, all under the wait cursor.
        RunOperation(m_engine, Op::kAddTemplate, CListNameParams{chosen});
        FillTree(m_currentName);
    }
    m_tree->setFocus();
}

void CTemplateDlg::OnDelete()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    // With no item, the root, or a template that has children, Delete does nothing.
    if (item == nullptr || item == m_root || item->childCount() != 0)
        return;
    // The stored list index is used, not the item's row position.
    const int index = item->data(0, Qt::UserRole).toInt();
    const CDeleteTemplateParams params{index};
    if (const std::optional<std::string> refusal = DeleteTemplateRefusal(m_engine, params)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return;
    }
    // If the operation fails, the tree is left as it was; on success it is rebuilt with no name to
    // select.
    if (!RunOperation(m_engine, Op::kDeleteTemplate, params))
        return;
    FillTree(std::string());
}

void CTemplateDlg::accept()
{
    // OK marks the level modified in either mode, whether or not anything changed.
    m_engine.GetHost().SetModifiedFlag(true);
    QDialog::accept();
}
