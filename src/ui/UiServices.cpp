#include "ui/UiServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

CMessageBoxHook& MessageHook()
{
    static CMessageBoxHook hook;
    return hook;
}

CFileDialogHook& FileHook()
{
    static CFileDialogHook hook;
    return hook;
}

QString& LastFolder()
{
    static QString folder;
    return folder;
}

QString WithDefaultExtension(const QString& path, const QString& defaultExtension)
{
    if (path.isEmpty() || defaultExtension.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + defaultExtension;
}

// The patterns of each filter of the framework's form "A|*.a|B|*.b;*.c||".
QStringList FilterPatterns(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList patterns;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2)
        patterns.push_back(parts[i + 1]);
    return patterns;
}

// The extension a bare name gets with filter number index chosen: the filter's own when it has
// one pattern "*.ext", else defaultExtension.
QString ExtensionFor(const QString& filter, int index, const QString& defaultExtension)
{
    const QString pattern = FilterPatterns(filter).value(index);
    const QString extension = pattern.mid(2);
    if (pattern.startsWith(QLatin1String("*.")) && !extension.isEmpty() &&
        !extension.contains(QRegularExpression(QStringLiteral("[*?;. \\[]"))))
        return extension;
    return defaultExtension;
}

CFileDialogSizeStore& SizeStore()
{
    static CFileDialogSizeStore store;
    return store;
}

// Qt's own file dialog opens with its detail columns sized for texts shorter than the ones it
// shows (the date column cuts its dates in the middle: "13 Dec…:44:45"), and narrower than the
// columns: the type and date columns fall off the right. Once a folder's entries are in, each
// column takes the width of its widest text and heading, and a dialog the user has not sized
// widens until every column shows whole, as far as the screen's free area allows, staying on
// the screen.
void WidenToItsColumns(QFileDialog& dialog, bool widen)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (model == nullptr)
        return;
    const auto fit = [&dialog, widen](const auto& again, int tries) -> void {
        auto* tree = dialog.findChild<QTreeView*>();
        if (tree == nullptr || !tree->isVisible() || tries <= 0)
            return;
        for (int column = 0; column < tree->header()->count(); ++column)
            if (!tree->header()->isSectionHidden(column))
                tree->resizeColumnToContents(column);
        if (!widen)
            return;
        const int missing = tree->header()->length() - tree->viewport()->width();
        if (missing <= 0)
            return;
        const QScreen* screen = dialog.screen();
        if (screen == nullptr)
            return;
        const QRect room = screen->availableGeometry();
        const int frame = dialog.frameGeometry().width() - dialog.width();
        const int width = std::min(dialog.width() + missing, room.width() - frame);
        if (width <= dialog.width())
            return;
        const int overhang = dialog.frameGeometry().left() + frame + width - 1 - room.right();
        if (overhang > 0)
            dialog.move(std::max(room.left(), dialog.x() - overhang), dialog.y());
        dialog.resize(width, dialog.height());
        // The splitter may give part of the new width to the side bar: look again once the
        // layout has settled.
        QTimer::singleShot(0, &dialog, [again, tries] { again(again, tries - 1); });
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                     [&dialog, fit] { QTimer::singleShot(0, &dialog, [fit] { fit(fit, 4); }); });
}

// Runs dialog modally at the size the user left a file dialog at last (or at the size that shows
// its columns whole), and keeps the size it is left at.
int ExecSized(QFileDialog& dialog)
{
    const QSize kept = SizeStore().load ? SizeStore().load() : QSize();
    QSize size = kept;
    if (const QScreen* screen = dialog.screen(); screen != nullptr && size.isValid())
        size = size.boundedTo(screen->availableGeometry().size());
    if (size.isValid() && !size.isEmpty())
        dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
    WidenToItsColumns(dialog, !size.isValid() || size.isEmpty());
    const int result = dialog.exec();
    if (SizeStore().save)
        SizeStore().save(dialog.size());
    return result;
}

// Runs a file dialog (or the hook) and gives the chosen path its extension.
QString RunFileDialog(QWidget* parent, CFileDialogRequest request, const QString& defaultExtension)
{
    if (request.folder.isEmpty())
        request.folder = LastFolder();
    QString path;
    if (FileHook()) {
        path = FileHook()(request);
    } else {
        const QStringList filters = QtNameFilters(request.filter).split(QStringLiteral(";;"));
        QFileDialog dialog(parent, request.title, request.folder);
        dialog.setNameFilters(filters);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The dialog adds the extension itself, so that it asks before it replaces a file of
        // the name with the extension.
        const auto follow = [&](const QString& chosen) {
            request.chosenFilter =
                static_cast<int>(std::max<qsizetype>(0, filters.indexOf(chosen)));
            dialog.setDefaultSuffix(
                ExtensionFor(request.filter, request.chosenFilter, defaultExtension));
        };
        follow(filters.value(0));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
        if (ExecSized(dialog) == QDialog::Accepted) {
            path = dialog.selectedFiles().value(0);
            follow(dialog.selectedNameFilter());
        }
    }
    if (path.isEmpty())
        return path;
    if (request.save || !QFileInfo::exists(path))
        path = WithDefaultExtension(
            path, ExtensionFor(request.filter, request.chosenFilter, defaultExtension));
    LastFolder() = QFileInfo(path).absolutePath();
    return path;
}

}  // namespace

QMessageBox::StandardButton QzMessageBox(const QString& text, QMessageBox::StandardButtons buttons,
                                         QWidget* parent)
{
    if (MessageHook())
        return MessageHook()(text, buttons);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("QzEdit"), text, buttons, parent);
    box.setObjectName(QStringLiteral("QzMessageBox"));
    if (buttons.testFlag(QMessageBox::Yes) || buttons.testFlag(QMessageBox::No))
        box.setIcon(QMessageBox::Question);
    else
        box.setIcon(QMessageBox::Warning);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

CMessageBoxHook SetMessageBoxHook(CMessageBoxHook hook)
{
    return std::exchange(MessageHook(), std::move(hook));
}

CFileDialogHook SetFileDialogHook(CFileDialogHook hook)
{
    return std::exchange(FileHook(), std::move(hook));
}

CFileDialogSizeStore SetFileDialogSizeStore(CFileDialogSizeStore store)
{
    return std::exchange(SizeStore(), std::move(store));
}

QString QtNameFilters(const QString& filter)
{
    // "Text|pattern|Text|pattern||": pairs of a caption and its patterns.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString caption = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the parentheses of the caption.
        const qsizetype open = caption.indexOf(QLatin1Char('('));
        if (open >= 0)
            caption = caption.left(open).trimmed();
        out.push_back(caption + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

QString QzGetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                          const QString& defaultExtension, const QString& folder)
{
    return RunFileDialog(parent,
                         {.save = false, .title = title, .filter = filter, .folder = folder},
                         defaultExtension);
}

QString QzGetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                          const QString& defaultExtension, const QString& folder)
{
    return RunFileDialog(parent, {.save = true, .title = title, .filter = filter, .folder = folder},
                         defaultExtension);
}

QStringList QzGetOpenFileNames(QWidget* parent, const QString& title, const QString& filter,
                               const QString& folder)
{
    CFileDialogRequest request{.save = false, .title = title, .filter = filter, .folder = folder};
    if (request.folder.isEmpty())
        request.folder = LastFolder();
    QStringList paths;
    if (FileHook()) {
        paths = FileHook()(request).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } else {
        QFileDialog dialog(parent, request.title, request.folder);
        dialog.setNameFilters(QtNameFilters(request.filter).split(QStringLiteral(";;")));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        if (ExecSized(dialog) == QDialog::Accepted)
            paths = dialog.selectedFiles();
    }
    if (!paths.isEmpty())
        LastFolder() = QFileInfo(paths.front()).absolutePath();
    return paths;
}

QString QzLastFileFolder()
{
    return LastFolder();
}

void QzBeginWaitCursor()
{
    if (QApplication::instance() != nullptr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QzEndWaitCursor()
{
    if (QApplication::instance() != nullptr && QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

namespace {

CHelpHandler& HelpHandler()
{
    static CHelpHandler handler;
    return handler;
}

}  // namespace

void QzHelp(unsigned int context)
{
    if (HelpHandler())
        HelpHandler()(context);
}

CHelpHandler SetHelpHandler(CHelpHandler handler)
{
    return std::exchange(HelpHandler(), std::move(handler));
}

QSize DialogUnits(const QWidget& widget, int width, int height)
{
    const QFontMetrics metrics = widget.fontMetrics();
    return {width * metrics.averageCharWidth() / 4, height * metrics.height() / 8};
}

void FitDialog(QWidget& dialog, QSize least)
{
    QLayout* layout = dialog.layout();
    if (layout == nullptr) {
        dialog.setFixedSize(least);
        return;
    }
    layout->activate();
    QSize size = layout->totalSizeHint().expandedTo(layout->totalMinimumSize()).expandedTo(least);
    if (layout->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    dialog.setFixedSize(size);
}
