// Qt's own file dialog, as the editor opens it for a level, on a desktop with a window manager.

#include "EditorTestSupport.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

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
