#include "app/QzEditDoc.h"

#include "app/ChildFrame.h"
#include "app/ColorsPage.h"
#include "app/CommandFailure.h"
#include "app/ConfigurationPage.h"
#include "app/DocView.h"
#include "app/FindItemDlg.h"
#include "app/FormView.h"
#include "app/GeneralPage.h"
#include "app/HeaderDlg.h"
#include "app/MainFrame.h"
#include "app/ObjectFramesDlg.h"
#include "app/ParsingSectorsDlg.h"
#include "app/QzEditApp.h"
#include "app/QzEditView.h"
#include "app/StatisticsDlg.h"
#include "commands/CommandIds.h"
#include "commands/Undo.h"
#include "commands/ViewCommands.h"
#include "edit/Merge.h"
#include "edit/SplitByPolygon.h"
#include "edit/ui/MergeDlg.h"
#include "edit/ui/SplitByPolygonDlg.h"
#include "engine/C3dView.h"
#include "engine/FindItem.h"
#include "engine/RenderData.h"
#include "engine/VisibilityBackground.h"
#include "engine/ui/HiddenSectorRemovalDlg.h"
#include "episode/StartGoalsCogs.h"
#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "framework/StringUtil.h"
#include "geometry/SectorBounds.h"
#include "level/LevelFile.h"
#include "level/LevelValidator.h"
#include "level/QzlCutShort.h"
#include "level/QzlWriter.h"
#include "level/ResourceLists.h"
#include "operations/ApplyOperations.h"
#include "operations/BuilderOperations.h"
#include "operations/EditOperations.h"
#include "resources/ui/EditorDlg.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/CreateMenu.h"
#include "tools/DocumentTools.h"
#include "tools/SectorLibrary.h"
#include "tools/ui/CreateCylinderDlg.h"
#include "tools/ui/CreateDoorDlg.h"
#include "tools/ui/CreateElevatorDlg.h"
#include "tools/ui/CreateRectangleDlg.h"
#include "tools/ui/LibraryDeleteDlg.h"
#include "tools/ui/LibraryLoadDlg.h"
#include "tools/ui/LibraryRenameDlg.h"
#include "tools/ui/LibrarySaveDlg.h"
#include "ui/DialogIds.h"
#include "ui/FormFields.h"
#include "ui/OpenFailureText.h"
#include "ui/SheetDlg.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The values of a Create dialog that shows models, made under the wait cursor (it reads the first
// model); none for Cancel. The dialog, with its preview, is gone on return.
template <class Dialog>
auto AskModelDialog(C3dView& engine, QWidget* parent)
    -> std::optional<std::decay_t<decltype(std::declval<Dialog&>().Params())>>
{
    std::unique_ptr<Dialog> dialog;
    {
        const CWaitCursor wait;
        dialog = std::make_unique<Dialog>(engine, parent);
    }
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->Params();
}

const QString kLibraryFilter = QStringLiteral("QZE Files (*.qze)|*.qze|");

// The Save As filter: the archive of the product that is set.
QString SaveAsFilter(int product)
{
    return QStringLiteral("QzEdit Files (*.qze)|*.qze|QzEdit Project Files (*.qzp)|*.qzp|"
                          "Korvath/Varnok Level Files (*.qzl)|*.qzl|") +
           (product != 0 ? QStringLiteral("GOO Files (*.goo)|*.goo|")
                         : QStringLiteral("GOB Files (*.gob)|*.gob|")) +
           QStringLiteral("|");
}

std::filesystem::path HostPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A title made fit to be a file name.
QString FileNameOf(QString title)
{
    static const QString kBad = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : title)
        if (kBad.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    title = title.trimmed();
    if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String(".."))
        return QStringLiteral("QzEdit");
    return title;
}

}  // namespace

// The "Hidden Sector Removal" dialog of a document: its OK runs the visibility pass and draws a
// frame on the engine's device, so the 3D view's OpenGL context is made current for it.
class CDocumentHsrDlg final : public CHiddenSectorRemovalDlg {
public:
    CDocumentHsrDlg(CSettings& settings, C3dView* engine, CQzEditView* view, QWidget* parent)
        : CHiddenSectorRemovalDlg(settings, engine, parent), m_view(view)
    {}

    void accept() override
    {
        const CQzEditView::CDeviceScope scope(m_view.data());
        CHiddenSectorRemovalDlg::accept();
    }

private:
    QPointer<CQzEditView> m_view;
};

// The "Split by Polygon" dialog of a document: View and OK draw the polygon's corners on the
// engine's device, so the 3D view's OpenGL context is made current for it.
class CDocumentSplitByPolygonDlg final : public CSplitByPolygonDlg {
public:
    CDocumentSplitByPolygonDlg(C3dView& engine, CQzEditView* view, QWidget* parent)
        : CSplitByPolygonDlg(engine, parent), m_view(view)
    {}

protected:
    void ShowCorners(const std::vector<CVector3>& corners) override
    {
        const CQzEditView::CDeviceScope scope(m_view.data());
        CSplitByPolygonDlg::ShowCorners(corners);
    }

private:
    QPointer<CQzEditView> m_view;
};

// A footprint dialog of a document (Create Rectangle, Create Cylinder/Pyramid): View, OK and
// Cancel rebuild the point markers and draw a frame on the engine's device, so the 3D view's
// OpenGL context is made current for them.
template <class TDialog>
class CDocumentShapeDlg final : public TDialog {
public:
    template <class... TArgs>
    explicit CDocumentShapeDlg(CQzEditView* view, TArgs&&... args)
        : TDialog(std::forward<TArgs>(args)...), m_view(view)
    {}

protected:
    void OnDevice(const std::function<void()>& work) override
    {
        const CQzEditView::CDeviceScope scope(m_view.data());
        TDialog::OnDevice(work);
    }

private:
    QPointer<CQzEditView> m_view;
};

// The progress window of a long pass of the engine. It belongs to the 3D view (or the main
// frame) when there is one; without either it is a window of its own.
class CQzEditDoc::CProgress {
public:
    CProgress(QWidget* parent, const QString& title, int steps)
    {
        if (parent != nullptr) {
            m_dialog = new CParsingSectorsDlg(parent);
        } else {
            m_owned = std::make_unique<CParsingSectorsDlg>();
            m_dialog = m_owned.get();
        }
        m_dialog->Create(parent, steps);
        if (!title.isEmpty())
            m_dialog->setWindowTitle(title);
    }
    ~CProgress()
    {
        if (m_dialog.isNull())
            return;
        m_dialog->close();
        if (!m_owned)
            delete m_dialog.data();
    }
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    void Step()
    {
        if (!m_dialog.isNull())
            m_dialog->StepIt();
    }
    void SetTitle(const QString& title)
    {
        if (!m_dialog.isNull())
            m_dialog->setWindowTitle(title);
    }

private:
    std::unique_ptr<CParsingSectorsDlg> m_owned;
    QPointer<CParsingSectorsDlg> m_dialog;
};

const char* const CQzEditDoc::kDefaultMessageText = ::kDefaultMessageText;

CQzEditDoc::CQzEditDoc(CQzEditApp& app)
    : m_app(app), m_fields(DefaultDocumentFields()), m_level(std::make_unique<CQzlSections>())
{
    m_state.m_renderMode = app.m_settings.m_renderMode;
    m_state.m_lightMode = app.m_settings.m_lightMode;
    RegisterCommands();
}

CQzEditDoc::~CQzEditDoc()
{
    delete ObjectFramesWindow();
    delete m_cogsInLevel.data();
    delete m_errors.data();
}

CObjectFramesDlg* CQzEditDoc::ObjectFramesWindow() const
{
    // Only a whole window is held: one being destroyed has left already.
    return static_cast<CObjectFramesDlg*>(m_objectFrames.data());
}

void CQzEditDoc::SetObjectFramesWindow(CObjectFramesDlg* window)
{
    CObjectFramesDlg* const before = ObjectFramesWindow();
    QObject* const held = window;
    m_objectFrames = held;
    m_state.m_objectFramesOpen = window != nullptr ? 1 : 0;
    if (window != nullptr)
        // A window destroyed with its parent leaves no document holding it.
        connect(window, &QObject::destroyed, this, [this, held] {
            if (m_objectFrames.isNull() || m_objectFrames.data() == held) {
                m_objectFrames.clear();
                m_state.m_objectFramesOpen = 0;
            }
        });
    if (before != window)
        delete before;
}

void CQzEditDoc::ObjectFramesWindowClosing(const CObjectFramesDlg* window)
{
    if (window != nullptr && ObjectFramesWindow() == window) {
        m_objectFrames.clear();
        m_state.m_objectFramesOpen = 0;
    }
}

// ---- Files ----

QString CQzEditDoc::FailureText(const char* verb, const QString& path, const std::exception& e)
{
    if (std::string_view(verb) == "open") {
        // What the file should have been, by the type the editor opens it as.
        QString kind = QStringLiteral("a QzEdit level");
        switch (FileType(path)) {
        case EFileType::textLevel:
            kind = QStringLiteral("a level text file");
            break;
        case EFileType::baseArchive:
        case EFileType::expArchive:
            kind = QStringLiteral("a game archive");
            break;
        case EFileType::project:
            kind = QStringLiteral("a QzEdit project");
            break;
        default:
            break;
        }
        return OpenFailureText(path, kind, e);
    }
    if (dynamic_cast<const CFileException*>(&e) != nullptr)
        return Text(e.what());
    return QStringLiteral("Cannot %1 \"%2\".\n\n%3")
        .arg(QLatin1String(verb), QDir::toNativeSeparators(path), Text(e.what()));
}

CQzEditDoc::EFileType CQzEditDoc::FileType(const QString& path)
{
    // The extension of the file's name only: "x.qzl.bak" is not written as a text level, nor is
    // a file in a folder named "levels.qzl".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("qzl"))
        return EFileType::textLevel;
    if (suffix == QLatin1String("gob"))
        return EFileType::baseArchive;
    if (suffix == QLatin1String("goo"))
        return EFileType::expArchive;
    if (suffix == QLatin1String("qzp"))
        return EFileType::project;
    return EFileType::archive;
}

void CQzEditDoc::ReplaceLevel(CQzlSections&& level)
{
    // The engine keeps a reference to the level object, so the object stays and its contents are
    // replaced; the engine's models and textures point into the old records and go first.
    // The device objects the engine releases and makes live in the 3D view's context.
    const CQzEditView::CDeviceScope device(View3d());
    if (m_pEngine != nullptr)
        m_pEngine->ClearRenderObjects();
    *m_level = std::move(level);
    // The history of the level before goes with it.
    m_history.Clear();
    if (m_pEngine != nullptr) {
        C3dView& engine = *m_pEngine;
        engine.m_selection.m_sector = engine.m_selection.m_surface = engine.m_selection.m_thing =
            -1;
        engine.m_selection.m_vertex = engine.m_selection.m_vertexSurface = -1;
        RebuildAll(engine, true);
    }
    // The new level's ready snapshot, once the open is done.
    RequestIdleWork();
}

void CQzEditDoc::ShowOpenedLevelStatus(bool last)
{
    // Asked again after the 3D view's first rebuild: placing the things may have mended what the
    // file had wrong.
    if (m_openedWithErrors &&
        !ValidateLevel(*m_level, {.checkUseCounts = false, .maxProblems = 1}).empty())
        SetStatusText(kLevelHasErrorsText);
    if (last)
        m_openedWithErrors = false;
}

void CQzEditDoc::ReadLevelFile(const std::filesystem::path& path)
{
    CLevelFile file = LoadLevelFile(path, m_app.m_settings.m_product);
    CQzeContents& contents = file.m_contents;
    ReplaceLevel(std::move(contents.m_level));
    // Text levels and archives before version 3 carry no episode fields: the defaults stay.
    const bool hasFields = file.m_form == ELevelForm::archive && contents.m_version >= 3;
    m_fields = hasFields ? contents.m_document : DefaultDocumentFields();
    AfterLoad();
}

void CQzEditDoc::AfterLoad()
{
    BuildResourceLists(*m_level, m_app.m_product.m_resources);
    ImportStartGoalsCogs();
}

void CQzEditDoc::ImportStartGoalsCogs()
{
    ::ImportStartGoalsCogs(*m_level, m_fields.m_startCogOn != 0, m_fields.m_goalsCogOn != 0,
                           m_app.m_product.m_resources);
}

bool CQzEditDoc::OnNewDocument()
{
    m_lastError.clear();
    const char* name = m_app.m_settings.m_product == 1 ? "newvarnok.qze" : "new.qze";
    const std::filesystem::path path = m_app.m_programDir / name;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return true;  // no new-level file: the empty level
    try {
        ReadLevelFile(path);
    } catch (const std::exception& e) {
        // A damaged new-level file leaves the empty level; the reason is kept for whoever asks.
        ReplaceLevel(CQzlSections());
        m_fields = DefaultDocumentFields();
        m_lastError = FailureText("open", QString::fromStdString(path.string()), e);
    }
    SetModifiedFlag(false);
    return true;
}

bool CQzEditDoc::OnOpenDocument(const QString& path)
{
    std::optional<CWaitCursor> wait(std::in_place);
    m_lastError.clear();
    m_openedAsNewLevel = false;
    const EFileType type = FileType(path);
    if (type == EFileType::baseArchive || type == EFileType::expArchive ||
        type == EFileType::project) {
        // An import sets up the product for the level it brings, which every open level shares.
        if (!m_app.Documents().empty()) {
            m_lastError = QStringLiteral("Cannot open \"%1\": close the other levels first; GOB "
                                         "and GOO archives and QzEdit projects are opened only "
                                         "while no other level is open.")
                              .arg(QDir::toNativeSeparators(path));
            return false;
        }
        bool imported = false;
        if (type == EFileType::project) {
            imported = ImportProject(path);
        } else {
            m_app.m_settings.m_product = type == EFileType::expArchive ? 1 : 0;
            m_app.SetupProduct();
            imported = ImportArchive(path);
        }
        if (imported)
            SetModifiedFlag(false);
        return imported;
    }
    try {
        // The file is read completely into a level of its own, by the form of its content; only
        // a level that was read whole and without fault replaces the document's.
        ReadLevelFile(HostPath(path));
    } catch (const CQzlCutShort& cut) {
        wait.reset();
        if (!OpenAsNewLevel(cut))
            return false;
    } catch (const std::exception& e) {
        m_lastError = FailureText("open", path, e);
        return false;
    }
    // A level opened with damaged indices is repaired by the user: point to the checker, now and
    // after the 3D view's first rebuild (which empties the status bar).
    m_openedWithErrors =
        !ValidateLevel(*m_level, {.checkUseCounts = false, .maxProblems = 1}).empty();
    ShowOpenedLevelStatus();
    // What was read of a file cut short is no saved level: Save asks for a name.
    SetModifiedFlag(m_openedAsNewLevel);
    return true;
}

bool CQzEditDoc::OpenAsNewLevel(const CQzlCutShort& cut)
{
    // The message names the file, the line where it ends and the section it ends in.
    const QString question =
        Text(cut.what()) + QStringLiteral("\n\nOpen what was read as a new level?");
    if (QzMessageBox(question, QMessageBox::Yes | QMessageBox::No, DialogParent()) !=
        QMessageBox::Yes)
        return false;  // nothing opens, and nothing more is said
    const CWaitCursor wait;
    ReplaceLevel(std::move(cut.WhatWasRead()));
    m_fields = DefaultDocumentFields();
    AfterLoad();
    m_openedAsNewLevel = true;
    return true;
}

bool CQzEditDoc::OnSaveDocument(const QString& path)
{
    const CWaitCursor wait;
    m_lastError.clear();
    const EFileType type = FileType(path);
    if (type == EFileType::baseArchive || type == EFileType::expArchive ||
        type == EFileType::project) {
        // Exports: the modified flag stays as it was.
        // Both write the text level; the archive build says so itself.
        if (type != EFileType::project)
            return BuildArchive(path);
        const bool saved = ExportProject(path);
        if (saved || !m_lastError.isEmpty())  // not when the user chose to write nothing
            LevelTextWritten({});
        return saved;
    }
    // Writing a level also changes it (its tables are rebuilt for the file): the ready snapshot
    // is taken again after the save.
    RequestIdleWork();
    try {
        if (type == EFileType::textLevel) {
            // Planes, boxes, centres and radii as the level stands, and the collide boxes the
            // game uses, before they are written.
            UpdateSectorBounds(*m_level, true);
            // Stored planes and boxes may have changed; the modified flag stays as it is.
            NoteLevelChanged(*m_level);
            const std::optional<std::string> status =
                SaveQzlFile(HostPath(path), *m_level, m_app.m_product.m_resources,
                            m_app.m_settings.m_product, CogValuesAsker());
            if (!status)
                return false;  // the user chose to write nothing
            LevelTextWritten(*status);
            // An export: the modified flag stays as it was.
        } else {
            SaveQzeFile(HostPath(path), *m_level, m_fields);
            SetModifiedFlag(false);
        }
    } catch (const std::exception& e) {
        m_lastError = FailureText("save", path, e);
        return false;
    }
    return true;
}

void CQzEditDoc::ApplyTypedFormText()
{
    // An apply updates the views; the list of them stays as it is.
    const std::vector<CDocView*> views = m_views;
    for (CDocView* view : views)
        if (auto* form = dynamic_cast<CFormView*>(view))
            ApplyTypedText(*form);
}

bool CQzEditDoc::DoFileSave()
{
    ApplyTypedFormText();
    if (m_pathName.isEmpty())
        return RunSaveAs();
    if (!OnSaveDocument(m_pathName)) {
        ReportLastError();
        return false;
    }
    return true;
}

void CQzEditDoc::OnFileSaveAs()
{
    RunSaveAs();
}

bool CQzEditDoc::RunSaveAs()
{
    ApplyTypedFormText();
    // Starts in the document's own folder, else in the folder used last.
    const QString folder = m_pathName.isEmpty() ? QString() : QFileInfo(m_pathName).absolutePath();
    const QString path =
        QzGetSaveFileName(DialogParent(), QStringLiteral("Save As"),
                          SaveAsFilter(m_app.m_settings.m_product), QStringLiteral("qze"), folder);
    if (path.isEmpty())
        return false;
    return SaveAs(path);
}

bool CQzEditDoc::SaveAs(const QString& path)
{
    // The save writes a temporary file and renames it, so a failure leaves the file that was at
    // path untouched; nothing is deleted here.
    if (!OnSaveDocument(path)) {
        ReportLastError();
        return false;
    }
    if (const EFileType type = FileType(path);
        type == EFileType::archive || type == EFileType::project)
        SetPathName(QFileInfo(path).absoluteFilePath(), true);
    return true;
}

// ---- Autosave ----

QString CQzEditDoc::AutosaveStem() const
{
    if (m_pathName.isEmpty())
        return QDir::current().filePath(FileNameOf(m_title));
    const QFileInfo info(m_pathName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return info.dir().filePath(dot >= 0 ? name.left(dot) : name);
}

QString CQzEditDoc::MakeAutosavePath() const
{
    // The document's path with "tmp" after the last "." of its file name (a name without one
    // gets ".tmp"); an untitled document: its title with ".tmp" in the current folder.
    const QString stem = AutosaveStem();

    // Never the file of an open document, never another document's autosave file, and never
    // anything on disk but this document's own autosave file.
    const auto taken = [this](const QString& candidate) {
        const QString path = QDir::cleanPath(candidate);
        for (const CQzEditDoc* doc : m_app.Documents()) {
            if (!doc->PathName().isEmpty() && QDir::cleanPath(doc->PathName()) == path)
                return true;
            if (doc != this && !doc->m_autosavePath.isEmpty() &&
                QDir::cleanPath(doc->m_autosavePath) == path)
                return true;
        }
        if (!m_pathName.isEmpty() && QDir::cleanPath(m_pathName) == path)
            return true;
        return FileStampOf(HostPath(candidate)).has_value() && !IsOwnAutosaveFile(candidate);
    };
    QString candidate = stem + QStringLiteral(".tmp");
    for (int n = 2; taken(candidate); ++n)
        candidate = stem + QStringLiteral("-%1.tmp").arg(n);
    return candidate;
}

bool CQzEditDoc::IsOwnAutosaveFile(const QString& path) const
{
    return m_lastAutosaveStamp.has_value() && !path.isEmpty() &&
           QDir::cleanPath(path) == QDir::cleanPath(m_lastAutosaveFile) &&
           FileStampOf(HostPath(path)) == m_lastAutosaveStamp;
}

void CQzEditDoc::RemoveOwnAutosaveFile()
{
    if (IsOwnAutosaveFile(m_lastAutosaveFile))
        QFile::remove(m_lastAutosaveFile);
    m_lastAutosaveFile.clear();
    m_lastAutosaveStamp.reset();
}

bool CQzEditDoc::SaveAutosave()
{
    if (m_autosavePath.isEmpty())
        m_autosavePath = MakeAutosavePath();
    CFileStamp stamp;
    try {
        // Straight to the archive form: the modified flag, the path, the title and the recent
        // files are the user's saves' business, not the autosave's.
        const std::vector<std::uint8_t> bytes = WriteQzeBytes(*m_level, m_fields);
        // Its own file is written over; any other name only while nothing has it. A name taken
        // between the choice and the write gives the next free one.
        constexpr int kAttempts = 100;
        for (int attempt = 1;; ++attempt) {
            const std::filesystem::path path = HostPath(m_autosavePath);
            if (IsOwnAutosaveFile(m_autosavePath)) {
                stamp = WriteFileAtomic(path, bytes);
                break;
            }
            if (const std::optional<CFileStamp> written = WriteNewFileAtomic(path, bytes)) {
                stamp = *written;
                break;
            }
            if (attempt == kAttempts)
                throw CFileException("Cannot write " + Quoted(path.string()) +
                                     ": the name is taken.");
            m_autosavePath = MakeAutosavePath();
        }
    } catch (const std::exception& e) {
        m_lastError = FailureText("save", m_autosavePath, e);
        QzMessageBox(m_lastError, QMessageBox::Ok, DialogParent());
        return false;
    }
    if (QDir::cleanPath(m_lastAutosaveFile) != QDir::cleanPath(m_autosavePath))
        RemoveOwnAutosaveFile();
    m_lastAutosaveFile = m_autosavePath;
    m_lastAutosaveStamp = stamp;

    // Where the file is not the one its name says, the status text names it.
    const QString usual = AutosaveStem() + QStringLiteral(".tmp");
    if (QDir::cleanPath(m_autosavePath) != QDir::cleanPath(usual))
        SetStatusText(QStringLiteral("Autosaved to %1 (%2 is taken).")
                          .arg(QFileInfo(m_autosavePath).fileName(), QFileInfo(usual).fileName())
                          .toStdString());
    return true;
}

// ---- Close ----

void CQzEditDoc::ConfirmClose()
{
    m_closeConfirmed = true;
    QTimer::singleShot(0, this, [this] { m_closeConfirmed = false; });
}

bool CQzEditDoc::SaveModified()
{
    ApplyTypedFormText();
    if (!m_modified)
        return true;
    const QMessageBox::StandardButton answer =
        QzMessageBox(QStringLiteral("Save changes to %1?").arg(m_title),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogParent());
    if (answer == QMessageBox::Yes) {
        if (!DoFileSave())
            return false;  // cancelled or failed: the document stays open
        ConfirmClose();
        return true;
    }
    if (answer == QMessageBox::No) {
        ConfirmClose();
        return true;
    }
    return false;
}

bool CQzEditDoc::OnCloseDocument()
{
    if (!m_closeConfirmed && !SaveModified())
        return false;
    m_closeConfirmed = false;

    if (m_app.m_pMainFrame != nullptr)
        m_app.m_pMainFrame->SetActiveView(nullptr);
    m_app.m_settings.m_renderMode = m_state.m_renderMode;
    m_app.m_settings.m_lightMode = m_state.m_lightMode;

    m_progress.reset();
    if (const QPointer<CChildFrame> frame = std::exchange(m_frame, nullptr)) {
        frame->Destroy();  // the window and its views (with the engine) go
        // When the close began at the window itself (its close box), the window is inside its
        // own close already and a second close does nothing; it must not outlive the document.
        if (!frame.isNull()) {
            frame->hide();
            frame->deleteLater();
        }
    }
    m_pEngine = nullptr;
    // The autosave file goes, when it is still the one the autosave wrote.
    RemoveOwnAutosaveFile();
    m_app.RemoveDocument(this);  // deleted when the event loop turns
    return true;
}

void CQzEditDoc::SwitchPropertyView(int id)
{
    if (m_frame != nullptr)
        m_frame->SwitchPropertyView(*this, id);
    else
        m_propertyViewId = id;
}

// ---- Framework document ----

void CQzEditDoc::SetPathName(const QString& path, bool addToRecent)
{
    m_pathName = path;
    if (path.isEmpty())
        return;
    if (addToRecent)
        m_app.AddToRecentFileList(path);
    SetTitle(QFileInfo(path).fileName());
}

void CQzEditDoc::TakePendingTitle()
{
    if (m_pendingTitle.isEmpty())
        return;
    const QString title = m_pendingTitle;
    m_pendingTitle.clear();
    SetPathName(QString(), false);
    SetTitle(title);
}

void CQzEditDoc::SetTitle(const QString& title)
{
    m_title = title;
    emit TitleChanged();
}

void CQzEditDoc::SetModifiedFlag(bool modified)
{
    if (modified) {
        m_closeConfirmed = false;  // an edit after the answer is asked about again
        // Whatever changed, no snapshot taken before holds the level (commands/Undo.h); the next
        // is taken once the change is done.
        NoteLevelChanged(*m_level);
        RequestIdleWork();
    }
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit ModifiedChanged(modified);
}

void CQzEditDoc::AddView(CDocView* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CQzEditDoc::RemoveView(CDocView* view)
{
    std::erase(m_views, view);
}

void CQzEditDoc::UpdateAllViews(CDocView* sender, long hint)
{
    const std::vector<CDocView*> views = m_views;  // a view may go while it updates
    for (CDocView* view : views)
        if (view != sender && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, hint);
}

QWidget* CQzEditDoc::DialogParent() const
{
    return m_app.m_pMainFrame;
}

// ---- CEngineHost ----

void CQzEditDoc::ShowMessage(std::string_view text)
{
    const CQzEditView::CDeviceKeeper keeper(View3d());
    QzMessageBox(Text(text), QMessageBox::Ok, DialogParent());
}

bool CQzEditDoc::AskYesNo(std::string_view text)
{
    const CQzEditView::CDeviceKeeper keeper(View3d());
    return QzMessageBox(Text(text), QMessageBox::Yes | QMessageBox::No, DialogParent()) ==
           QMessageBox::Yes;
}

CogValuesQuestion CQzEditDoc::CogValuesAsker()
{
    // Not a confirmation that the "Warning" setting turns off: the answer decides what is written.
    return [this](std::string_view question) { return AskYesNo(question); };
}

void CQzEditDoc::ReportLastError()
{
    if (!m_lastError.isEmpty())
        QzMessageBox(m_lastError, QMessageBox::Ok, DialogParent());
}

void CQzEditDoc::BeginWaitCursor()
{
    ++m_waitCursors;
    QzBeginWaitCursor();
}

void CQzEditDoc::EndWaitCursor()
{
    // Only those the engine began: a command that threw has had its own ended already.
    if (m_waitCursors == 0)
        return;
    --m_waitCursors;
    QzEndWaitCursor();
}

void CQzEditDoc::BeginProgress(std::string_view title, int steps)
{
    QWidget* parent = View3d();
    if (parent == nullptr)
        parent = DialogParent();
    m_progress.reset();
    m_progress = std::make_unique<CProgress>(parent, Text(title), steps);
}

void CQzEditDoc::StepProgress()
{
    if (m_progress)
        m_progress->Step();
}

void CQzEditDoc::EndProgress()
{
    m_progress.reset();
}

void CQzEditDoc::SetProgressTitle(std::string_view title)
{
    if (m_progress)
        m_progress->SetTitle(Text(title));
}

void CQzEditDoc::SetStatusText(std::string_view text)
{
    if (m_app.m_pMainFrame != nullptr)
        m_app.m_pMainFrame->SetMessageText(Text(text));
}

void CQzEditDoc::SetStatusPanes(std::span<const std::string> texts)
{
    if (m_app.m_pMainFrame != nullptr)
        m_app.m_pMainFrame->SetStatusPanes(texts);
}

void CQzEditDoc::SetScrollBars(int low, int high, int page, int horizontalPosition,
                               int verticalPosition)
{
    if (CQzEditView* view = View3d())
        view->SetScrollBars(low, high, page, horizontalPosition, verticalPosition);
}

void CQzEditDoc::SetGridSetting(float grid)
{
    m_app.m_settings.m_grid = grid;
}

void CQzEditDoc::ViewsChanged()
{
    UpdateAllViews(nullptr);
}

void CQzEditDoc::RequestFrame(bool forced)
{
    if (CQzEditView* view = View3d())
        view->RequestFrame(forced);
}

void CQzEditDoc::RequestIdleWork()
{
    if (m_idleWorkPending)
        return;
    m_idleWorkPending = true;
    QTimer::singleShot(0, this, [this] { RunIdleWork(); });
}

bool CQzEditDoc::InsideOperation() const
{
    // A timer also fires in the event loop of a dialog or a progress window that an operation
    // runs: the level may be half edited then.
    return QThread::currentThread()->loopLevel() > 1 ||
           QApplication::activeModalWidget() != nullptr || m_progress || m_waitCursors > 0;
}

void CQzEditDoc::RunIdleWork()
{
    // The work waits until only the main loop runs.
    constexpr int kRetryMs = 100;
    if (InsideOperation()) {
        QTimer::singleShot(kRetryMs, this, [this] { RunIdleWork(); });
        return;
    }
    m_idleWorkPending = false;
    // Until the 3D view has made its engine no edit can run, and the engine's first build of the
    // level asks for the work again.
    if (m_pEngine == nullptr)
        return;
    try {
        PrepareReadySnapshot(m_history, *m_level);
    } catch (const std::exception&) {
        // Without a ready snapshot the next edit serialises the level itself.
    }
}

void CQzEditDoc::RequestBackgroundVisibility()
{
    // After the paint that shows the level with the sets standing in.
    QTimer::singleShot(0, this, [this] { StartVisibilityPass(); });
}

void CQzEditDoc::StartVisibilityPass()
{
    if (m_pEngine == nullptr || !BackgroundVisibilityWanted(*m_pEngine))
        return;
    if (InsideOperation()) {
        QTimer::singleShot(kVisibilityPollMs, this, [this] { StartVisibilityPass(); });
        return;
    }
    // Without the pass the level keeps the sets that stand in: no worse than before it started.
    if (!RunGuarded([this] { StartBackgroundVisibility(*m_pEngine); }))
        return;
    SetStatusText(kVisibilityRunningText);
    if (m_visibilityTimer == nullptr) {
        m_visibilityTimer = new QTimer(this);
        m_visibilityTimer->setInterval(kVisibilityPollMs);
        connect(m_visibilityTimer, &QTimer::timeout, this, [this] { PollVisibilityPass(); });
    }
    m_visibilityTimer->start();
}

void CQzEditDoc::PollVisibilityPass()
{
    if (m_pEngine == nullptr) {
        m_visibilityTimer->stop();
        return;
    }
    if (InsideOperation())
        return;
    EBackgroundVisibility state = EBackgroundVisibility::None;
    if (!RunGuarded([&] { state = PollBackgroundVisibility(*m_pEngine); })) {
        m_visibilityTimer->stop();
        return;
    }
    switch (state) {
    case EBackgroundVisibility::Running:
        // A prompt that was shown over the text took it away.
        if (m_app.m_pMainFrame != nullptr &&
            m_app.m_pMainFrame->statusBar()->currentMessage().isEmpty())
            SetStatusText(kVisibilityRunningText);
        return;
    case EBackgroundVisibility::Installed:
        SetStatusText(kVisibilityDoneText);
        break;
    case EBackgroundVisibility::Failed:
        SetStatusText(kVisibilityFailedText);
        break;
    case EBackgroundVisibility::None:
        break;
    }
    m_visibilityTimer->stop();
}

CQzEditView* CQzEditDoc::View3d() const
{
    for (CDocView* view : m_views)
        if (auto* view3d = dynamic_cast<CQzEditView*>(view))
            return view3d;
    return nullptr;
}

void CQzEditDoc::RegisterCommands()
{
    AddCommand(Cmd::kFileClose, [this] { OnCloseDocument(); });
    AddCommand(Cmd::kFileSave, [this] { DoFileSave(); });
    AddCommand(Cmd::kFileSaveAs, [this] { OnFileSaveAs(); });
    RegisterViewCommands();
    AddCommand(Cmd::kHiddenSectorRemoval, [this] { OnHiddenSectorRemoval(); });
    RegisterToolCommands();
    AddCommand(Cmd::kOptions, [this] { OnOptions(); });
    AddCommand(
        Cmd::kMergeSurfaces, [this] { OnMerge(EMergeMode::Surfaces); },
        OperationRule(Cmd::kMergeSurfaces));
    AddCommand(
        Cmd::kMergeSectors, [this] { OnMerge(EMergeMode::Sectors); },
        OperationRule(Cmd::kMergeSectors));
    AddCommand(
        Cmd::kSplitByPolygon, [this] { OnSplitByPolygon(); }, OperationRule(Cmd::kSplitByPolygon));
    AddCommand(
        Cmd::kEditUndo, [this] { RestoreLevelState(UndoCommand); },
        [this](CCmdUI& ui) { ui.Enable(m_pEngine != nullptr && CanUndo(*m_pEngine)); });
    AddCommand(
        Cmd::kEditRedo, [this] { RestoreLevelState(RedoCommand); },
        [this](CCmdUI& ui) { ui.Enable(m_pEngine != nullptr && CanRedo(*m_pEngine)); });
}

bool CQzEditDoc::RestoreLevelState(bool (*command)(C3dView&))
{
    return RunOnEngine(command);
}

void CQzEditDoc::RegisterViewCommands()
{
    for (const CViewCommand& command : ViewCommandTable()) {
        const ViewCommandRun run = command.run;
        const ViewCommandUpdate update = command.update;
        AddCommand(
            command.id,
            [this, run] {
                // The engine rebuilds, uploads and draws on the 3D view's device.
                const CQzEditView::CDeviceScope scope(View3d());
                run(m_state, m_app.m_settings, m_pEngine, *this);
            },
            [this, update](CCmdUI& ui) {
                const CCommandState state = update(m_state, m_app.m_settings, m_pEngine);
                ui.Enable(state.enabled);
                if (state.check >= 0)
                    ui.SetCheck(state.check);
            });
    }
}

void CQzEditDoc::OnHiddenSectorRemoval()
{
    CDocumentHsrDlg dialog(m_app.m_settings, m_pEngine, View3d(), DialogParent());
    dialog.exec();
}

// ---- The Level, Tools and Library commands ----

void CQzEditDoc::RegisterToolCommands()
{
    const auto onEngine = [this](bool (*command)(C3dView&)) {
        return [this, command] { RunOnEngine(command); };
    };
    const auto ruleOnEngine = [this](bool (*rule)(const C3dView&)) {
        return [this, rule](CCmdUI& ui) { ui.Enable(m_pEngine != nullptr && rule(*m_pEngine)); };
    };
    const auto withEngine = [this](CCmdUI& ui) { ui.Enable(m_pEngine != nullptr); };
    AddCommand(Cmd::kFindItem, [this] { OnFindItem(); });
    AddCommand(Cmd::kHeader, [this] {
        CHeaderDlg dialog(*this, DialogParent());
        dialog.exec();
    });
    AddCommand(Cmd::kStatistics, [this] {
        CStatisticsDlg dialog(*this, DialogParent());
        dialog.exec();
    });
    AddCommand(Cmd::kUpdateVertices, onEngine(RunUpdateVerticesCommand), withEngine);
    AddCommand(Cmd::kRestoreSurface, onEngine(RunRestoreSurfaceCommand),
               ruleOnEngine(CanRestoreSurface));
    AddCommand(Cmd::kSelectSound, onEngine(RunSelectSoundCommand), ruleOnEngine(CanSelectSound));
    AddCommand(
        Cmd::kStartupCogEditor,
        [this] { OnCogEditor(kStartCogScript, "Startup Cog Editor", Cmd::kStartupCogEditor); },
        [this](CCmdUI& ui) { ui.Enable(m_fields.m_startCogOn != 0); });
    AddCommand(
        Cmd::kGoalsCogEditor,
        [this] { OnCogEditor(kGoalsCogScript, "Goals Cog Editor", Cmd::kGoalsCogEditor); },
        [this](CCmdUI& ui) { ui.Enable(m_fields.m_goalsCogOn != 0); });
    for (const int id : {Cmd::kCreateRectangle, Cmd::kCreateCylinder, Cmd::kCreatePyramid})
        AddCommand(
            id, [this, id] { OnCreateShape(id); }, OperationRule(id));
    AddCommand(
        Cmd::kLibraryRename, [this] { OnLibraryRename(); }, OperationRule(Cmd::kLibraryRename));
    AddCommand(
        Cmd::kLibraryDelete, [this] { OnLibraryDelete(); }, OperationRule(Cmd::kLibraryDelete));
    AddCommand(Cmd::kLibrarySave, [this] { OnLibrarySave(); });
    AddCommand(
        Cmd::kLibraryLoad, [this] { OnLibraryLoad(); }, OperationRule(Cmd::kLibraryLoad));
    AddCommand(
        Cmd::kCreateDoor, [this] { OnCreateDoor(); }, OperationRule(Cmd::kCreateDoor));
    AddCommand(
        Cmd::kCreateElevator, [this] { OnCreateElevator(); }, OperationRule(Cmd::kCreateElevator));
    RegisterLayerCommands();
    RegisterSurfaceEffectCommands();
    RegisterSwitchCommand();
    RegisterLightCommand();
    RegisterLandscapeCommand();
    RegisterFilesCommand();
    RegisterAnimationCommand();
    RegisterColorMapCommands();
    RegisterTemplateManagerCommand();
    RegisterCogsCommand();
    RegisterErrorsCommand();
    RegisterEpisodeCommand();
    RegisterStartupEditorCommand();
    RegisterTestLevelCommand();
}

void CQzEditDoc::OnFindItem()
{
    CFindItemDlg dialog(*this, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto [kind, index] = dialog.Chosen();
    RunOnEngine([kind, index](C3dView& engine) {
        FindItem(engine, kind, index);
        return true;
    });
}

void CQzEditDoc::OnCreateDoor()
{
    if (m_pEngine == nullptr)
        return;
    const auto params = AskModelDialog<CCreateDoorDlg>(*m_pEngine, DialogParent());
    if (!params)
        return;
    const CWaitCursor wait;
    RunOnEngine(
        [&params](C3dView& engine) { return RunOperation(engine, Op::kCreateDoor, *params); });
}

void CQzEditDoc::OnCreateElevator()
{
    if (m_pEngine == nullptr)
        return;
    const auto params = AskModelDialog<CCreateElevatorDlg>(*m_pEngine, DialogParent());
    if (!params)
        return;
    const CWaitCursor wait;
    RunOnEngine(
        [&params](C3dView& engine) { return RunOperation(engine, Op::kCreateElevator, *params); });
}

bool CQzEditDoc::RunOnEngine(const std::function<bool(C3dView&)>& command)
{
    if (m_pEngine == nullptr)
        return false;
    bool result = false;
    RunGuarded([&] {
        // The rebuilds release and make device objects in the 3D view's context.
        const CQzEditView::CDeviceScope device(View3d());
        result = command(*m_pEngine);
    });
    return result;
}

void CQzEditDoc::RunWindowChange(const std::function<bool(C3dView&)>& onEngine,
                                 const std::function<void()>& alone)
{
    if (m_pEngine != nullptr) {
        RunOnEngine(onEngine);
    } else {
        alone();
        SetModifiedFlag(true);
    }
    UpdateAllViews(nullptr);
}

// ---- The command boundary ----

void CQzEditDoc::RunHandler(const std::function<void()>& handler)
{
    if (CQzEditView* view = View3d())
        view->ResumeFrames();
    RunGuarded(handler);
}

bool CQzEditDoc::RunGuarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        CommandFailed(std::current_exception());
    }
    return false;
}

void CQzEditDoc::CommandFailed(const std::exception_ptr& failure)
{
    EndEngineWaits();
    ShowLevelAsItIs();
    QzMessageBox(FailureMessage(kCommandFailedText, failure), QMessageBox::Ok, DialogParent());
}

void CQzEditDoc::ShowLevelAsItIs()
{
    bool shown = true;
    try {
        if (m_pEngine != nullptr) {
            const CQzEditView::CDeviceScope device(View3d());
            RebuildAll(*m_pEngine, false, ERebuildAll::Snapshot);
        }
        UpdateAllViews(nullptr, 0);
    } catch (...) {
        shown = false;
        EndEngineWaits();
    }
    if (CQzEditView* view = View3d(); view != nullptr && !shown)
        view->StopFrames();
}

void CQzEditDoc::EndEngineWaits()
{
    EndProgress();
    while (m_waitCursors > 0)
        EndWaitCursor();
}

void CQzEditDoc::OnCogEditor(const char* name, const char* title, int command)
{
    const CDataFolders folders = m_app.DataFolders();
    std::vector<std::uint8_t> bytes;
    try {
        bytes = folders.Read(name);
    } catch (const std::exception& e) {
        QzMessageBox(Text(e.what()), QMessageBox::Ok, DialogParent());
        return;
    }
    // The cog text is 8-bit; its line ends are edited as plain line breaks and written back as
    // the file had them.
    const auto edited =
        EditTextBytes(QString::fromLatin1(title), bytes, m_app.m_settings,
                      0x10000U + static_cast<unsigned int>(command), DialogParent());
    if (!edited)
        return;
    try {
        folders.Write(name, *edited);
    } catch (const std::exception& e) {
        QzMessageBox(Text(e.what()), QMessageBox::Ok, DialogParent());
    }
}

bool CQzEditDoc::OperationOffered(int id) const
{
    return m_pEngine != nullptr && CommandOperationEnabled(id, *m_pEngine);
}

std::function<void(CCmdUI&)> CQzEditDoc::OperationRule(int id)
{
    if (FindCommandOperation(id) == nullptr)
        throw std::logic_error("command " + std::to_string(id) +
                               " runs no operation of the table of operations");
    return [this, id](CCmdUI& ui) { ui.Enable(OperationOffered(id)); };
}

void CQzEditDoc::OnCreateShape(int id)
{
    if (m_pEngine == nullptr || !OperationOffered(id))
        return;
    C3dView& engine = *m_pEngine;
    // A builder that refuses gives the level back as it was, but the sectors it rebuilt on the
    // way mark the document modified: the flag goes back to what it was.
    const bool modified = IsModified();
    const auto build = [&](const COperation<CRaisedShape>& operation, const CRaisedShape& shape) {
        if (!RunOnEngine([&](C3dView& on) { return RunOperation(on, operation, shape); }))
            SetModifiedFlag(modified);
    };
    if (id == Cmd::kCreateRectangle) {
        CDocumentShapeDlg<CCreateRectangleDlg> dialog(View3d(), engine, DialogParent());
        if (dialog.exec() == QDialog::Accepted)
            build(Op::kCreateColumn, dialog.m_shape);
        return;
    }
    const bool pyramid = id == Cmd::kCreatePyramid;
    CDocumentShapeDlg<CCreateCylinderDlg> dialog(
        View3d(), engine, pyramid ? Dlg::kCreatePyramidMode : Dlg::kCreateCylinder, DialogParent());
    if (dialog.exec() == QDialog::Accepted)
        build(pyramid ? Op::kCreatePyramid : Op::kCreateCylinder, dialog.m_shape);
}

void CQzEditDoc::OnLibraryRename()
{
    if (m_pEngine == nullptr)
        return;
    CLibraryRenameDlg dialog(CurrentGroupName(*m_pEngine), DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CRenameGroupParams params{dialog.m_oldName, dialog.m_newName};
    RunOnEngine(
        [&params](C3dView& engine) { return RunOperation(engine, Op::kRenameGroup, params); });
}

void CQzEditDoc::OnLibraryDelete()
{
    if (m_pEngine == nullptr)
        return;
    CLibraryDeleteDlg dialog(CurrentGroupName(*m_pEngine), DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CDeleteGroupParams params{dialog.m_groupName};
    RunOnEngine(
        [&params](C3dView& engine) { return RunOperation(engine, Op::kDeleteGroup, params); });
}

void CQzEditDoc::OnLibrarySave()
{
    const QString path = QzGetSaveFileName(DialogParent(), QStringLiteral("Library, Save"),
                                           kLibraryFilter, QStringLiteral("QZE"));
    if (path.isEmpty())
        return;
    CLibrarySaveDlg dialog(QFileInfo(path).fileName().toStdString(), SectorGroupNames(*m_level),
                           DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CWaitCursor wait;
    try {
        SaveLibraryFile(HostPath(path), *m_level, dialog.m_groupName, m_fields,
                        m_app.m_product.m_resources);
    } catch (const std::exception& e) {
        QzMessageBox(FailureText("save", path, e), QMessageBox::Ok, DialogParent());
    }
}

void CQzEditDoc::OnLibraryLoad()
{
    if (m_pEngine == nullptr)
        return;
    const QString path = QzGetOpenFileName(DialogParent(), QStringLiteral("Library, Load"),
                                           kLibraryFilter, QStringLiteral("QZE"));
    if (path.isEmpty())
        return;
    CLoadGroupParams params{{}, std::make_shared<CQzlSections>()};
    try {
        const CWaitCursor wait;
        *params.m_source = ReadLibraryFile(HostPath(path), m_app.m_settings.m_product);
    } catch (const std::exception& e) {
        QzMessageBox(FailureText("open", path, e), QMessageBox::Ok, DialogParent());
        return;
    }
    CLibraryLoadDlg dialog(QFileInfo(path).fileName().toStdString(),
                           SectorGroupNames(*params.m_source), DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    params.m_group = dialog.m_groupName;
    RunOnEngine(
        [&params](C3dView& engine) { return RunOperation(engine, Op::kLoadGroup, params); });
}

void CQzEditDoc::OnOptions()
{
    CSheetDlg sheet(QStringLiteral("Options"), DialogParent());
    sheet.AddPage(new CGeneralPage(*this));
    sheet.AddPage(new CColorsPage(*this));
    sheet.AddPage(new CConfigurationPage(m_app.m_settings));
    sheet.exec();
}

void CQzEditDoc::OnMerge(EMergeMode mode)
{
    if (m_pEngine == nullptr)
        return;
    CMergeDlg dialog(*m_pEngine, mode, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The merge rebuilds sectors on the 3D view's device.
    const CQzEditView::CDeviceScope device(View3d());
    RunOperation(*m_pEngine, mode == EMergeMode::Surfaces ? Op::kMergeSurfaces : Op::kMergeSectors,
                 CMergeParams{dialog.m_chosen});
}

void CQzEditDoc::OnSplitByPolygon()
{
    if (m_pEngine == nullptr)
        return;
    CDocumentSplitByPolygonDlg dialog(*m_pEngine, View3d(), DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CQzEditView::CDeviceScope device(View3d());
    RunOperation(*m_pEngine, Op::kSplitByPolygon, CNoParams{});
}
