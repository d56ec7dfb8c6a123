// Qt's own file dialog, as the editor opens it for a level, on a desktop with a window manager:
// its detail columns show whole, their texts too, and it opens again at the size the user left it
// at, which the settings keep.

#include "EditorTestSupport.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

// A folder of levels with long names: every column of the detail view (name, size, type, date)
// shows whole, with nothing to scroll sideways, and the date column's heading is drawn.
TEST(FileDialogUnderWindowManager, TheColumnsShowWhole)
{
    EnsureQApplication();
    QTemporaryDir folder;
    for (const char* name : {"a_rather_long_level_file_name_for_the_second_episode.qzl",
                             "short.qzl", "another_level_with_a_long_name_for_testing.qze"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    bool seen = false;
    int missing = -1;
    int lastHeading = -1;
    // Looks at the dialog every 50 ms until its folder is listed and its columns fit (or ten
    // seconds have gone by), then closes it.
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            auto* tree = dialog != nullptr ? dialog->findChild<QTreeView*>() : nullptr;
            if (tree == nullptr || !tree->isVisible() ||
                tree->model()->rowCount(tree->rootIndex()) < 3)
                continue;
            QHeaderView* header = tree->header();
            missing = header->length() - tree->viewport()->width();
            if (missing > 0 && clock.elapsed() < 10000)
                continue;
            seen = true;
            const int last = header->logicalIndex(header->count() - 1);
            const QRect section(header->sectionViewportPosition(last), 0, header->sectionSize(last),
                                header->height());
            const QImage picture = header->grab().toImage();
            const QImage whole = dialog->grab().toImage();
            SavePictures(
                {{"file_dialog_columns.png", &picture}, {"file_dialog_whole.png", &whole}});
            lastHeading = DarkPixels(picture, section);
            look.stop();
            dialog->reject();
        }
    });
    look.start(50);
    QzGetOpenFileName(nullptr, QStringLiteral("Open"),
                      QStringLiteral("Levels (*.qzl;*.qze)|*.qzl;*.qze||"), QStringLiteral("qzl"),
                      folder.path());
    ASSERT_TRUE(seen);
    EXPECT_LE(missing, 0) << "pixels of the columns beyond the view";
    EXPECT_GT(lastHeading, 20) << "the last column's heading is not drawn";
}

namespace {

// Looks at the first file dialog that lists rows of its folder (or gives up after ten seconds),
// then runs look on it; look closes it.
void WhenListed(int rows, const std::function<void(QFileDialog&, QTreeView&)>& look)
{
    QElapsedTimer clock;
    clock.start();
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [clock, look, rows, timer] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            auto* tree = dialog != nullptr ? dialog->findChild<QTreeView*>() : nullptr;
            if (tree == nullptr || !tree->isVisible() ||
                tree->model()->rowCount(tree->rootIndex()) < rows)
                continue;
            // The columns settle once the folder is in.
            if (clock.elapsed() < 1000)
                return;
            timer->stop();
            timer->deleteLater();
            look(*dialog, *tree);
            return;
        }
        if (clock.elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no file dialog listed its folder";
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(window))
                    dialog->reject();
        }
    });
    timer->start(50);
}

class FileDialogsUnderWindowManager : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The dialogs as the user sees them, not the tests' answers.
        m_hook = SetFileDialogHook({});
        // Qt's dialog keeps its column widths in the user's own "QtProject" settings; here in a
        // folder of the test's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_qtSettings.path());
        for (const char* name :
             {"castle.qze", "a_level_with_a_long_name_for_the_first_episode.qze"}) {
            QFile file(m_folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
    void TearDown() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        SetFileDialogHook(m_hook);
        AppTest::TearDown();
    }

    QString SaveAs()
    {
        return QzGetSaveFileName(nullptr, QStringLiteral("Save As"),
                                 QStringLiteral("Level Files (*.qze)|*.qze||"),
                                 QStringLiteral("qze"), m_folder.path());
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_qtSettings;
    CFileDialogHook m_hook;
};

}  // namespace

// Save As at the size it opens at: every column of every row shows its text whole (the date
// column cuts nothing from its dates), on the screen too; also after the date column was made
// narrower in an earlier dialog (Qt's dialog opens with the column widths it was closed with).
TEST_F(FileDialogsUnderWindowManager, SaveAsShowsEveryColumnsTextsWhole)
{
    MakeApp();
    WhenListed(2, [&](QFileDialog& dialog, QTreeView& tree) {
        tree.header()->resizeSection(3, tree.header()->sectionSize(3) / 3);
        dialog.reject();
    });
    SaveAs();
    bool looked = false;
    WhenListed(2, [&](QFileDialog& dialog, QTreeView& tree) {
        looked = true;
        QHeaderView& header = *tree.header();
        EXPECT_LE(header.length(), tree.viewport()->width()) << "columns beyond the view";
        const QImage picture =
            tree.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = dialog.grab().toImage();
        SavePictures({{"save_as_columns.png", &picture}, {"save_as_whole.png", &whole}});
        const QFontMetrics metrics(tree.font());
        for (int row = 0; row < tree.model()->rowCount(tree.rootIndex()); ++row) {
            for (int column = 0; column < header.count(); ++column) {
                if (header.isSectionHidden(column))
                    continue;
                const QModelIndex index = tree.model()->index(row, column, tree.rootIndex());
                const QString text = index.data().toString();
                SCOPED_TRACE(text.toStdString());
                EXPECT_LE(tree.sizeHintForIndex(index).width(), header.sectionSize(column));
                // On the screen: the text's dark pixels span the whole text's width.
                const auto [first, last] = DarkColumns(picture, tree.visualRect(index));
                if (text.isEmpty())
                    continue;
                ASSERT_GE(first, 0) << "no text drawn";
                EXPECT_GE(last - first + 1, metrics.horizontalAdvance(text) - 4);
            }
        }
        dialog.reject();
    });
    EXPECT_TRUE(SaveAs().isEmpty());
    EXPECT_TRUE(looked);
    EndApp();
}

// The user makes the dialog larger: it opens at that size the next time, also after a restart
// of the editor, the settings file keeping it under "File Dialog".
TEST_F(FileDialogsUnderWindowManager, OpensAtTheSizeTheUserLeftIt)
{
    MakeApp();
    QSize first;
    QSize left;
    WhenListed(2, [&](QFileDialog& dialog, QTreeView&) {
        first = dialog.size();
        left = first + QSize(120, 90);
        dialog.resize(left);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.size() == left; }, 5000));
        dialog.reject();
    });
    SaveAs();
    ASSERT_TRUE(first.isValid());
    EndApp();
    {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("File Dialog/Width")).toInt(), left.width());
        EXPECT_EQ(settings.value(QStringLiteral("File Dialog/Height")).toInt(), left.height());
    }

    MakeApp();
    QSize opened;
    WhenListed(2, [&](QFileDialog& dialog, QTreeView&) {
        opened = dialog.size();
        dialog.reject();
    });
    QzGetOpenFileName(nullptr, QStringLiteral("Open"),
                      QStringLiteral("Levels (*.qzl;*.qze)|*.qzl;*.qze||"), QStringLiteral("qzl"),
                      m_folder.path());
    EXPECT_EQ(opened, left);
    EndApp();
}
