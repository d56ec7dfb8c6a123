/*
 * Shows a dialog that browses and edits a GOB/GOO archive file on disk. Opening loads a
 * CGobArchive, builds a folder tree from its directory, and fills the list with the entries of the
 * selected folder; each list row keeps its entry's index in the archive. Adding, deleting and
 * dropping files rewrite the archive file, reload it and rebuild the tree, and then
 * m_archiveWritten is called with the archive path. Save As and drag-out copy entry bytes to host
 * files, turning materials into BMPs on request. m_filling stops the selection handlers from
 * reacting while widgets are refilled, and the working directory saved by the constructor is
 * restored by the destructor.
 */
#include "resources/ui/FileManagerDlg.h"

#include "codecs/BitmapImage.h"
#include "codecs/ColorMap.h"
#include "codecs/MaterialConversion.h"
#include "engine/AssetSources.h"
#include "engine/DecodeMaterial.h"
#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/LevelFiles.h"
#include "resources/EntryHostPath.h"
#include "resources/ui/DragListCtrl.h"
#include "resources/ui/DragTreeCtrl.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/OpenFailureText.h"
#include "ui/UiServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <system_error>

namespace {

using DialogText::Id;
using DialogText::Text;

constexpr unsigned int kHelpContext = HelpContext(Dlg::kFileManager);

// This is a substring test, not a suffix test: ".ai" matches "x.ai2" as well as "x.ai".
bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The text after the last backslash.
std::string_view FileNameOf(std::string_view path)
{
    // Only backslashes separate parts, so "a/b.cog" is returned whole.
    const std::size_t cut = path.rfind('\\');
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The path up to its last backslash (empty without one) and its number of backslashes.
std::string_view DirectoryOf(std::string_view path)
{
    // "3do\\key\\a.key" gives "3do\\key"; "a.cog" gives an empty view.
    const std::size_t cut = path.rfind('\\');
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

// "3do\\key\\a.key" has depth 2; a root entry has depth 0.
std::uint32_t Depth(std::string_view path)
{
    return static_cast<std::uint32_t>(std::count(path.begin(), path.end(), '\\'));
}

// Each filter fragment ends with a single '|', so joining fragments and appending one more '|'
// gives the closing "||".
struct CAddType {
    const char* extension;
    const char* filter;
};
// The add dialog's filters in the order they are offered.
constexpr std::array<CAddType, 17> kAddFilters = {{
    {".qz", "QZ Files (*.qz)|*.qz|"},
    {".cog", "COG Files (*.cog)|*.cog|"},
    {".qzl", "QZL Files (*.qzl)|*.qzl|"},
    {".uni", "UNI Files (*.uni)|*.uni|"},
    {".3do", "3DO Files (*.3do)|*.3do|"},
    {".mat", "MAT Files (*.mat)|*.mat|"},
    {".key", "KEY Files (*.key)|*.key|"},
    {".dat", "DAT Files (*.dat)|*.dat|"},
    {".ai", "AI Files (*.ai*)|*.ai*|"},
    {".cmp", "CMP Files (*.cmp)|*.cmp|"},
    {".par", "PAR Files (*.par)|*.par|"},
    {".per", "PER Files (*.per)|*.per|"},
    {".pup", "PUP Files (*.pup)|*.pup|"},
    {".snd", "SND Files (*.snd)|*.snd|"},
    {".spr", "SPR Files (*.spr)|*.spr|"},
    {".wav", "WAV Files (*.wav)|*.wav|"},
    {".bmp", "BMP Files (*.bmp)|*.bmp|"},
}};
// The order in which a folder's first entry name chooses one of them (".qz" last: it is part of
// ".qzl").
constexpr std::array<const char*, 17> kAddFilterChoice = {
    ".cog", ".qzl", ".uni", ".3do", ".mat", ".key", ".dat", ".ai", ".cmp",
    ".par", ".per", ".pup", ".snd", ".spr", ".wav", ".bmp", ".qz"};

// The first rule whose text appears in a lower-case name gives the folder prefix for that name.
struct CFolderRule {
    const char* contains;
    const char* prefix;
};
// Names that match no rule, such as ".dat", ".qz" or ".bmp", get no prefix and go to the archive's
// root.
constexpr std::array<CFolderRule, 14> kFolders = {{
    {".cog", "cog\\"},
    {".qzl", "qzl\\"},
    {".uni", "misc\\"},
    {".3do", "3do\\"},
    {".mat", "mat\\"},
    {".key", "3do\\key\\"},
    {".ai", "misc\\ai\\"},
    {".cmp", "misc\\cmp\\"},
    {".par", "misc\\par\\"},
    {".per", "misc\\per\\"},
    {".pup", "misc\\pup\\"},
    {".snd", "misc\\snd\\"},
    {".spr", "misc\\spr\\"},
    {".wav", "voiceuu\\"},
}};

// Shows the message of a failed read or write.
void ShowFailure(QWidget* parent, const std::exception& failure)
{
    // The exception text is read as local 8-bit text.
    QzMessageBox(QString::fromLocal8Bit(failure.what()), QMessageBox::Ok, parent);
}

// Asks text with Yes and No while "Warning" is on; with it off the answer is Yes.
bool Confirm(const CSettings& settings, const QString& text, QWidget* parent)
{
    // With warnings off (m_warning zero), nothing is asked and the action goes ahead.
    if (settings.m_warning == 0)
        return true;
    return QzMessageBox(text, QMessageBox::Yes | QMessageBox::No, parent) == QMessageBox::Yes;
}

// The palette of a colour map of the game: the one named, else the first of the index.
std::optional<CPalette> GamePalette(const CGameResources* game, std::string_view name)
{
    // With no game or no game archive there is no palette, and callers fall back (to no reduction,
    // or to a grey ramp).
    if (game == nullptr || game->m_archive == nullptr)
        return std::nullopt;
    // An empty name asks for the first colour map of the index; with an empty index there is none.
    if (name.empty() && game->m_treeColorMaps.m_entries.empty())
        return std::nullopt;
    const std::string chosen =
        name.empty() ? game->m_treeColorMaps.m_entries.front()->m_name : std::string(name);
    // A colour map that cannot be found or read gives no palette.
    const std::optional<CColorMap> map = GameColorMap(*game, chosen);
    if (!map)
        return std::nullopt;
    return map->GetPalette();
}

}  // namespace

CFileManagerDlg::CFileManagerDlg(const CSettings& settings, const CGameResources* game,
                                 QWidget* parent)
    : QDialog(parent), m_settings(settings), m_game(game)
{
    // With the error_code overload a failure leaves the path empty, and the destructor then skips
    // the restore.
    std::error_code error;
    m_savedDirectory = std::filesystem::current_path(error);

    setObjectName(Id(Dlg::kFileManager));
    setWindowTitle(QStringLiteral("File Manager"));
    setSizeGripEnabled(true);

    m_tree = new CDragTreeCtrl(this);
    m_tree->setObjectName(Id(Ctl::kFileManagerTree));
    m_tree->setHeaderHidden(true);
    m_list = new CDragListCtrl(this);
    m_list->setObjectName(Id(Ctl::kFileManagerList));
    m_list->InsertColumn(160, false, QStringLiteral("Name"));
    m_list->InsertColumn(63, true, QStringLiteral("Offset"));
    m_list->InsertColumn(79, true, QStringLiteral("Size"));
    // The minimum width is the sum of the three column widths plus 24 pixels.
    m_list->setMinimumWidth(160 + 63 + 79 + 24);
    // Rows dragged out of the list are written to files by WriteEntry, which copies the entry's
    // raw bytes.
    m_list->SetEntryWriter(
        [this](int row, const std::filesystem::path& path) { WriteEntry(row, path); });
    m_list->EnableDragOut(true);

    const auto button = [this](const char* text, int id) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(Id(id));
        // Without auto-default, Return does not press any of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    m_open = button("&Open", Ctl::kFileManagerOpen);
    QPushButton* close = button("&Close", Ctl::kCancel);
    m_saveAs = button("&Save As", Ctl::kFileManagerSaveAs);
    QPushButton* help = button("&Help", Ctl::kHelp);
    m_add = button("&Add", Ctl::kFileManagerAdd);
    m_delete = button("&Delete", Ctl::kFileManagerDelete);
    m_new = button("&New", Ctl::kFileManagerNew);

    connect(m_open, &QPushButton::clicked, this, &CFileManagerDlg::OnOpen);
    connect(close, &QPushButton::clicked, this, &CFileManagerDlg::reject);
    connect(m_saveAs, &QPushButton::clicked, this, &CFileManagerDlg::OnSaveAs);
    connect(help, &QPushButton::clicked, this, [] { QzHelp(kHelpContext); });
    connect(m_add, &QPushButton::clicked, this, &CFileManagerDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CFileManagerDlg::OnDelete);
    connect(m_new, &QPushButton::clicked, this, &CFileManagerDlg::OnNew);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CFileManagerDlg::OnTreeSelection);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CFileManagerDlg::OnListSelection);
    // A file dropped on the tree is added to the open archive; AddFile does nothing when no
    // archive is open.
    connect(m_tree, &CDragTreeCtrl::FileDropped, this,
            [this] { AddFile(std::filesystem::path(m_tree->DroppedPath().toStdString())); });

    // Buttons on the right; Add and Delete (or New, in Delete's place) at the bottom.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {m_open, close, m_saveAs, help})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {m_add, m_delete, m_new})
        buttons->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_list, 0);
    layout->addLayout(buttons);
    resize(640, 360);

    // At first no archive is open: only New shows in the bottom group, and Add and Delete stay
    // hidden until SetButtonsAfterOpen.
    m_delete->setEnabled(false);
    m_add->setEnabled(false);
    m_saveAs->setEnabled(false);
    m_new->show();
    m_add->hide();
    m_delete->hide();
}

// Restores the working directory saved at construction; a failure there is ignored.
CFileManagerDlg::~CFileManagerDlg()
{
    std::error_code error;
    if (!m_savedDirectory.empty())
        std::filesystem::current_path(m_savedDirectory, error);
}

// The tree and folder list are emptied before the dialog closes.
void CFileManagerDlg::reject()
{
    m_tree->clear();
    m_folders.clear();
    QDialog::reject();
}

// --- Tables ---

std::string CFileManagerDlg::FolderPrefix(std::string_view fileName)
{
    // "Door.COG" is lowered to "door.cog", which contains ".cog", so the prefix is "cog\\";
    // "x.dat" gives an empty prefix.
    const std::string name = ToLowerAscii(fileName);
    for (const CFolderRule& rule : kFolders)
        if (Contains(name, rule.contains))
            return rule.prefix;
    return {};
}

// The choices are tried in kAddFilterChoice order, and the first extension found in the name
// selects its single filter, e.g. ".3do" gives "3DO Files (*.3do)|*.3do||". An empty name, or one
// that matches nothing, gives all 17 filters joined plus the closing '|'.
QString CFileManagerDlg::AddFilter(std::string_view folderEntryName)
{
    const std::string name = ToLowerAscii(folderEntryName);
    if (!name.empty()) {
        for (const char* extension : kAddFilterChoice) {
            if (!Contains(name, extension))
                continue;
            for (const CAddType& type : kAddFilters)
                if (std::string_view(type.extension) == extension)
                    return QString::fromLatin1(type.filter) + QLatin1Char('|');
        }
    }
    QString all;
    for (const CAddType& type : kAddFilters)
        all += QString::fromLatin1(type.filter);
    return all + QLatin1Char('|');
}

// --- Reading ---

bool CFileManagerDlg::OpenArchive(const std::filesystem::path& path)
{
    // The archive is loaded into a local first, so a failed load leaves m_archive and
    // m_archivePath as they were.
    try {
        CGobArchive archive = CGobArchive::Load(path);
        m_archivePath = path;
        m_archive = std::move(archive);
    } catch (const std::exception& failure) {
        QzMessageBox(OpenFailureText(QString::fromStdString(path.string()),
                                     QStringLiteral("a game archive"), failure),
                     QMessageBox::Ok, this);
        return false;
    }
    // The title, the tree and the buttons change only after a successful load.
    setWindowTitle(QStringLiteral("File Manager - ") + QString::fromStdString(path.string()));
    ReadArchive();
    SetButtonsAfterOpen();
    return true;
}

// m_filling is held while the tree and list are cleared and rebuilt, so the selection handlers do
// not run against a half-built tree. Each tree item stores its index in m_folders as UserRole
// data.
void CFileManagerDlg::ReadArchive()
{
    m_filling = true;
    m_tree->clear();
    m_list->clear();
    m_selectedRows.clear();
    m_currentFolder = -1;
    m_folders = CGobArchive::BuildFolderTree(m_archive.GetDirectory(), m_archivePath);
    std::vector<QTreeWidgetItem*> items;
    items.reserve(m_folders.size());
    for (std::size_t i = 0; i < m_folders.size(); ++i) {
        const CGobFolderItem& folder = m_folders[i];
        QTreeWidgetItem* item = nullptr;
        // A parent must come earlier in m_folders than its children; an item whose parent index is
        // not built yet becomes a top-level item.
        if (folder.m_parent >= 0 && static_cast<std::size_t>(folder.m_parent) < items.size())
            item = new QTreeWidgetItem(items[static_cast<std::size_t>(folder.m_parent)]);
        else
            item = new QTreeWidgetItem(m_tree);
        item->setText(0, Text(folder.m_label));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        items.push_back(item);
    }
    if (!items.empty()) {
        items.front()->setExpanded(true);
        m_tree->scrollToItem(items.front());
    }
    m_filling = false;
    m_tree->setFocus();
}

// Swaps New for Add and Delete; Save As and Delete stay disabled until list rows are selected.
void CFileManagerDlg::SetButtonsAfterOpen()
{
    m_add->setEnabled(true);
    m_saveAs->setEnabled(false);
    m_delete->setEnabled(false);
    m_new->hide();
    m_add->show();
    m_delete->show();
}

// At the root only entries with no backslash are listed. Elsewhere an entry must have as many
// backslashes as the folder's m_size and the same directory, ignoring case, as the folder's m_path
// up to its last backslash. Each row stores the entry's index in GetEntries().
void CFileManagerDlg::FillList(int folderItem)
{
    m_filling = true;
    m_list->clear();
    m_selectedRows.clear();
    // at() throws for a bad index; OnTreeSelection checks the range before calling.
    const CGobFolderItem& folder = m_folders.at(static_cast<std::size_t>(folderItem));
    const bool root = folderItem == 0;
    const std::string_view directory = root ? std::string_view() : DirectoryOf(folder.m_path);
    const std::uint32_t depth = root ? 0 : folder.m_size;
    // Every entry of the folder, also those that stand apart from its first one.
    const std::vector<CGobEntry>& entries = m_archive.GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CGobEntry& entry = entries[i];
        if (Depth(entry.m_path) != depth || !EqualsNoCase(DirectoryOf(entry.m_path), directory))
            continue;
        m_list->AddRow({Text(FileNameOf(entry.m_path)), QString::number(entry.m_offset),
                        QString::number(entry.m_size)},
                       static_cast<qint64>(i));
    }
    m_filling = false;
}

// Selecting a folder clears any list selection, so Add is enabled and Save As and Delete are
// disabled.
void CFileManagerDlg::OnTreeSelection()
{
    if (m_filling)
        return;
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return;
    CWaitCursor wait;
    // An index outside m_folders resets m_currentFolder and leaves the list as it was.
    m_currentFolder = selected.front()->data(0, Qt::UserRole).toInt();
    if (m_currentFolder < 0 || static_cast<std::size_t>(m_currentFolder) >= m_folders.size()) {
        m_currentFolder = -1;
        return;
    }
    FillList(m_currentFolder);
    m_add->setEnabled(true);
    m_saveAs->setEnabled(false);
    m_delete->setEnabled(false);
}

// The tree selection is cleared under m_filling so OnTreeSelection does not refill the list.
// m_currentFolder is reset, so OnAdd then offers every filter.
void CFileManagerDlg::OnListSelection()
{
    if (m_filling)
        return;
    CWaitCursor wait;
    m_filling = true;
    m_tree->clearSelection();
    m_filling = false;
    m_currentFolder = -1;
    // Rows keep the order in which they became selected.
    std::vector<int> now;
    for (const QTreeWidgetItem* item : m_list->selectedItems())
        now.push_back(m_list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)));
    std::erase_if(m_selectedRows,
                  [&](int row) { return std::find(now.begin(), now.end(), row) == now.end(); });
    std::sort(now.begin(), now.end());
    for (const int row : now)
        if (std::find(m_selectedRows.begin(), m_selectedRows.end(), row) == m_selectedRows.end())
            m_selectedRows.push_back(row);
    // Add is unavailable while list rows are selected, because no folder is current.
    m_add->setEnabled(false);
    m_saveAs->setEnabled(!m_selectedRows.empty());
    m_delete->setEnabled(!m_selectedRows.empty());
}

// Returns -1 when the row's stored index is not a valid index into the current entries.
int CFileManagerDlg::EntryOfRow(int row) const
{
    const qint64 index = m_list->RowData(row);
    if (index < 0 || static_cast<std::size_t>(index) >= m_archive.GetEntries().size())
        return -1;
    return static_cast<int>(index);
}

// --- Writing ---

void CFileManagerDlg::Changed()
{
    if (m_archiveWritten)
        m_archiveWritten(m_archivePath);
}

// Writes one entry into the archive file and reloads it. On failure a message is shown, and the
// tree is neither rebuilt nor reported as changed. Passing reread false lets a caller write
// several times and rebuild the tree once.
void CFileManagerDlg::WriteArchive(const std::string& entryPath,
                                   std::span<const std::uint8_t> bytes, bool reread)
{
    try {
        CGobArchive::WriteArchive(m_archivePath, entryPath, bytes);
        m_archive = CGobArchive::Load(m_archivePath);
    } catch (const std::exception& failure) {
        ShowFailure(this, failure);
        return;
    }
    if (reread)
        ReadArchive();
    Changed();
}

// Removes the entry at entryPath from the archive file and reloads it. The return value says
// whether something was removed, and only a removal is reported through Changed. A failure shows
// its message and returns false.
bool CFileManagerDlg::RewriteArchive(const std::string& entryPath, bool reread)
{
    bool removed = false;
    try {
        removed = CGobArchive::RewriteArchive(m_archivePath, entryPath);
        m_archive = CGobArchive::Load(m_archivePath);
    } catch (const std::exception& failure) {
        ShowFailure(this, failure);
        return false;
    }
    if (reread)
        ReadArchive();
    if (removed)
        Changed();
    return removed;
}

// --- Commands ---

void CFileManagerDlg::OnOpen()
{
    const QString path = QzGetOpenFileName(
        this, QStringLiteral("Open"), QStringLiteral("GOB/GOO Files (*.gob, *goo)|*.gob;*.goo||"),
        QStringLiteral("GOB"));
    if (path.isEmpty())
        return;
    OpenArchive(std::filesystem::path(path.toStdString()));
}

// Creates an empty archive file at the chosen path and then opens it like any other archive.
void CFileManagerDlg::OnNew()
{
    const QString path = QzGetSaveFileName(
        this, QStringLiteral("New"),
        QStringLiteral("GOB Files (*.gob)|*.gob|GOO Files (*.goo)|*.goo||"), QStringLiteral("GOB"));
    if (path.isEmpty())
        return;
    const std::filesystem::path file(path.toStdString());
    try {
        CGobArchive::CreateEmptyArchive(file);
    } catch (const std::exception& failure) {
        ShowFailure(this, failure);
        return;
    }
    OpenArchive(file);
    // A file made anew over an archive in use is a change to that archive as well.
    if (m_archiveWritten)
        m_archiveWritten(file);
}

// The filter is chosen from the current folder's name; with no current folder (for example after a
// list selection) every filter is offered.
void CFileManagerDlg::OnAdd()
{
    std::string folderName;
    if (m_currentFolder >= 0)
        folderName =
            std::string(FileNameOf(m_folders.at(static_cast<std::size_t>(m_currentFolder)).m_path));
    const QString path = QzGetOpenFileName(this, QStringLiteral("Add"), AddFilter(folderName),
                                           QStringLiteral("QZL"));
    if (path.isEmpty())
        return;
    AddFile(std::filesystem::path(path.toStdString()));
}

// Reads a host file into the open archive. A BMP is converted to a material with the game's
// "dflt.cmp" palette when one can be found, and stored under the name from MaterialNameForBitmap.
// Any exception while reading or converting shows an open-failure message, and nothing is written.
void CFileManagerDlg::AddFile(const std::filesystem::path& source)
{
    if (m_archivePath.empty())
        return;
    // The file is opened as given; its name is matched without regard to case.
    const std::string fileName = source.filename().string();
    const std::string lowerName = ToLowerAscii(fileName);
    std::vector<std::uint8_t> bytes;
    std::string name = fileName;
    try {
        bytes = ReadFileBytes(source);
        // The test is a substring test on the lowered name, so ".bmp" anywhere in the name counts.
        if (Contains(lowerName, ".bmp")) {
            CBitmapImage image;
            if (!image.ReadBmp(bytes, fileName)) {
                const CArchiveException notABitmap(CArchiveException::badFormat,
                                                   fileName + " is not a BMP file.");
                QzMessageBox(OpenFailureText(QString::fromStdString(source.string()),
                                             QStringLiteral("a BMP bitmap"), notABitmap),
                             QMessageBox::Ok, this);
                return;
            }
            if (const std::optional<CPalette> palette = GamePalette(m_game, "dflt.cmp"))
                image.ReducePalette(*palette);
            bytes = image.WriteMat();
            name = MaterialNameForBitmap(fileName);
        }
    } catch (const std::exception& failure) {
        QzMessageBox(OpenFailureText(QString::fromStdString(source.string()),
                                     QStringLiteral("a BMP bitmap"), failure),
                     QMessageBox::Ok, this);
        return;
    }
    // The name keeps its original letter case; only the folder choice is made on the lowered name,
    // e.g. "Door.cog" becomes "cog\\Door.cog".
    const std::string entryPath = FolderPrefix(name) + name;

    // An entry of the same path (letter case aside) is replaced, after the question.
    const std::string lowerPath = ToLowerAscii(entryPath);
    // If the user declines the question, or the removal fails, nothing is written. Otherwise the
    // old entry is removed first and the new bytes are then written under entryPath.
    for (const CGobEntry& entry : m_archive.GetEntries()) {
        if (ToLowerAscii(entry.m_path) != lowerPath)
            continue;
        const std::string shown(FileNameOf(entry.m_path));
        if (!Confirm(m_settings,
                     QStringLiteral("The item \"") + Text(shown) +
                         QStringLiteral("\" already exist. Do you want to overwrite the existing "
                                        "item?"),
                     this))
            return;
        // RewriteArchive reassigns m_archive, which leaves the loop's entry reference dangling, so
        // the path must be copied before the call.
        const std::string stored = entry.m_path;  // the loop's entry goes with the rewrite
        if (!RewriteArchive(stored, true))
            return;
        // The vector being looped over was replaced by the reload, so the loop must not go on.
        break;
    }
    WriteArchive(entryPath, bytes, true);
}

// Called by the list for each dragged-out row; a bad row index writes nothing.
void CFileManagerDlg::WriteEntry(int row, const std::filesystem::path& path)
{
    const int entry = EntryOfRow(row);
    if (entry < 0)
        return;
    try {
        WriteFileAtomic(path, m_archive.GetData(static_cast<std::size_t>(entry)));
    } catch (const std::exception& failure) {
        ShowFailure(this, failure);
    }
}

// The first valid selected row asks for a file name, and its folder is reused for every later row,
// whose host path comes from EntryHostPath with the full entry path. Cancelling the first dialog
// stops everything.
void CFileManagerDlg::OnSaveAs()
{
    std::filesystem::path folder;
    for (std::size_t i = 0; i < m_selectedRows.size(); ++i) {
        const int entry = EntryOfRow(m_selectedRows[i]);
        if (entry < 0)
            continue;
        const CGobEntry& record = m_archive.GetEntries()[static_cast<std::size_t>(entry)];
        const std::string name(FileNameOf(record.m_path));
        std::filesystem::path output;
        bool asBitmap = false;
        if (i == 0) {
            // The extension is everything after the first dot: "wall.mat" gives "mat" and the
            // filter "MAT Files (*.mat)|*.mat|BMP Files (*.bmp)|*.bmp||", while "a.b.mat" gives
            // "b.mat" and no BMP choice.
            const std::size_t dot = name.find('.');
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
            const std::string upper = ToUpperAscii(extension);
            const bool mat = ToLowerAscii(extension) == "mat";
            QString filter =
                QStringLiteral("%1 Files (*.%2)|*.%2|").arg(Text(upper), Text(extension));
            if (mat)
                filter += QStringLiteral("BMP Files (*.bmp)|*.bmp|");
            filter += QLatin1Char('|');
            // The dialog proposes the entry's name, cleaned as a file name, in its last folder.
            const std::filesystem::path last(QzLastFileFolder().toStdString());
            // When EntryHostPath gives no host name, only the last folder is proposed.
            const std::optional<std::filesystem::path> proposed = EntryHostPath(last, name);
            const QString chosen =
                QzGetSaveFileName(this, QStringLiteral("Save As"), filter, QString(),
                                  QString::fromStdString((proposed ? *proposed : last).string()));
            if (chosen.isEmpty())
                return;
            output = std::filesystem::path(chosen.toStdString());
            folder = output.parent_path();
            // When BMP is chosen for a material, the file name is cut at its first dot and ".bmp"
            // is appended, e.g. "wall.x.bmp" becomes "wall.bmp".
            if (mat && ToLowerAscii(output.extension().string()) == ".bmp") {
                asBitmap = true;
                const std::string file = output.filename().string();
                output = folder / (file.substr(0, file.find('.')) + ".bmp");
            }
        } else {
            const std::optional<std::filesystem::path> placed =
                EntryHostPath(folder, record.m_path);
            if (!placed) {
                QzMessageBox(QStringLiteral("The item \"") + Text(record.m_path) +
                                 QStringLiteral("\" has no name that can be saved as a file."),
                             QMessageBox::Ok, this);
                continue;
            }
            output = *placed;
        }
        std::error_code error;
        // symlink_status counts a dangling link as existing; a status error counts as not
        // existing. Declining the question skips only this row.
        if (std::filesystem::exists(std::filesystem::symlink_status(output, error)) &&
            !Confirm(m_settings,
                     QStringLiteral("The file \"") + QString::fromStdString(output.string()) +
                         QStringLiteral("\" already exists. Do you want to replace it?"),
                     this))
            continue;
        try {
            const std::span<const std::uint8_t> bytes =
                m_archive.GetData(static_cast<std::size_t>(entry));
            if (asBitmap) {
                // The game's first colour map gives the palette; without one a grey ramp is used.
                const std::optional<CPalette> palette = GamePalette(m_game, "");
                WriteFileAtomic(
                    output,
                    ConvertMatToBmp(bytes, palette ? *palette : CColorMap::GreyRamp(), name));
            } else {
                WriteFileAtomic(output, bytes);
            }
        } catch (const std::exception& failure) {
            // A failed write stops the remaining rows.
            ShowFailure(this, failure);
            return;
        }
    }
}

// All paths are collected first, because each removal reloads the archive and changes entry
// indices. The tree is rebuilt only with the last removal.
void CFileManagerDlg::OnDelete()
{
    std::vector<std::string> paths;
    for (const int row : m_selectedRows) {
        const int entry = EntryOfRow(row);
        if (entry >= 0)
            paths.push_back(m_archive.GetEntries()[static_cast<std::size_t>(entry)].m_path);
    }
    if (paths.empty())
        return;
    if (!Confirm(m_settings, QStringLiteral("Do you want to delete the selected items?"), this))
        return;
    for (std::size_t i = 0; i < paths.size(); ++i)
        RewriteArchive(paths[i], i + 1 == paths.size());
    m_selectedRows.clear();
}
