// The "Merge" dialog over an engine: its title, label and list in both modes, the refusal when
// there is nothing to merge with, the first number chosen from the start, choosing with the
// mouse, OK without a chosen entry, the number handed back, Help, and the list as it is drawn.

#include "AppTestSupport.h"

#include "edit/ui/MergeDlg.h"
#include "support/FixtureLevels.h"
#include "widgets/ItemInput.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <vector>

namespace {

// Fixture over AppTest, whose m_messages records each message the code under test shows; dialogs
// made by ShowSectorDialog live in m_dialogs, so a returned reference stays valid for the whole
// test.
class MergeDlgTest : public AppTest {
protected:
    // A dialog of each mode over a level, and what it shows.
    struct CModeCase {
        const char* name;
        // A captureless lambda and a plain function both convert to this pointer, so each case
        // builds a fresh level.
        CQzlSections (*make)();
        int sector;
        // -1 means no surface is selected: the sectors case works from the sector alone.
        int surface;
        EMergeMode mode;
        QString title;
        QString label;
        // The numbers the list must show, in order; the first is the one chosen when the dialog
        // opens, so the surfaces case expects number 0 back.
        QStringList items;
    };
    // Surfaces: surface 1 of the two-square floor has one partner, 0. Sectors: the L corridor's
    // middle sector 1 adjoins sectors 0 and 2.
    static std::vector<CModeCase> Cases()
    {
        return {
            {"surfaces",
             [] { return MakeTwoSquareFloor(); },
             0,
             1,
             EMergeMode::Surfaces,
             QStringLiteral("Merge Surfaces"),
             QStringLiteral("Surface Number"),
             {QStringLiteral("0")}},
            {"sectors",
             MakeLCorridor,
             1,
             -1,
             EMergeMode::Sectors,
             QStringLiteral("Merge Sectors"),
             QStringLiteral("Sector Number"),
             {QStringLiteral("0"), QStringLiteral("2")}},
        };
    }

    // The selection is written into the view before any dialog exists, because the dialog fills
    // its list from it when constructed; the list is checked in ListsThePartnersOfEachMode without
    // the dialog ever being shown.
    static std::unique_ptr<CFixtureEngine> EngineOn(CQzlSections level, int sector, int surface)
    {
        auto engine = std::make_unique<CFixtureEngine>(std::move(level));
        engine->m_view.m_selection.m_sector = sector;
        engine->m_view.m_selection.m_surface = surface;
        return engine;
    }

    // A Merge Sectors dialog shown over the L corridor's middle sector (numbers 0 and 2).
    CMergeDlg& ShowSectorDialog()
    {
        m_engines.push_back(EngineOn(MakeLCorridor(), 1, -1));
        m_dialogs.push_back(
            std::make_unique<CMergeDlg>(m_engines.back()->m_view, EMergeMode::Sectors));
        // show, not exec, so control returns here and clicks act on the open dialog.
        m_dialogs.back()->show();
        return *m_dialogs.back();
    }
    static QListWidget& List(CMergeDlg& dialog)
    {
        // Controls are found by their id, which is their object name.
        return *dialog.findChild<QListWidget*>(Id(Ctl::kMergeList));
    }
    static QPushButton& Ok(CMergeDlg& dialog)
    {
        return *dialog.findChild<QPushButton*>(Id(Ctl::kOk));
    }

    static QStringList Items(QListWidget& list)
    {
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.item(i)->text();
        return items;
    }

    // Declared before m_dialogs, so it is destroyed after them: no dialog outlives the view it was
    // given.
    std::vector<std::unique_ptr<CFixtureEngine>> m_engines;
    std::vector<std::unique_ptr<CMergeDlg>> m_dialogs;
};

TEST_F(MergeDlgTest, ListsThePartnersOfEachMode)
{
    for (const CModeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto engine = EngineOn(c.make(), c.sector, c.surface);
        // Only constructed, never shown: title, label and list are already complete.
        CMergeDlg dialog(engine->m_view, c.mode);
        EXPECT_EQ(dialog.objectName(), Id(Dlg::kMerge));
        EXPECT_EQ(dialog.windowTitle(), c.title);
        QLabel* label = Control<QLabel>(dialog, Ctl::kMergeLabel);
        QListWidget* list = Control<QListWidget>(dialog, Ctl::kMergeList);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(label->text(), c.label);
        EXPECT_EQ(Items(*list), c.items);
        for (const int id : {Ctl::kOk, Ctl::kCancel, Ctl::kHelp})
            EXPECT_NE(Control<QPushButton>(dialog, id), nullptr);
    }
}

// The box room has nothing to merge with in either mode.
TEST_F(MergeDlgTest, NothingToMergeWithRefusesWithoutShowing)
{
    struct CCase {
        EMergeMode mode;
        QString message;
    };
    for (const CCase& c :
         {CCase{EMergeMode::Surfaces,
                QStringLiteral("Cannot merge surfaces, since no shared surface edge exist.")},
          CCase{EMergeMode::Sectors,
                QStringLiteral("Cannot merge sectors, since no adjoined surface exist.")}}) {
        // Cleared for each case, so each case expects exactly its own message.
        m_messages.clear();
        auto engine = EngineOn(MakeBoxRoom(), 0, 0);
        CMergeDlg dialog(engine->m_view, c.mode);
        // exec returns Rejected right after the message, without running a modal loop; otherwise
        // this call would block.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(m_messages, QStringList{c.message});
        EXPECT_FALSE(dialog.isVisible());
        // -1 is the value of m_chosen when nothing was taken.
        EXPECT_EQ(dialog.m_chosen, -1);
    }
}

TEST_F(MergeDlgTest, OpensWithTheFirstNumberChosenAndOkOffered)
{
    // Also a list of one surface, which shows that one as chosen.
    for (const CModeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto engine = EngineOn(c.make(), c.sector, c.surface);
        CMergeDlg dialog(engine->m_view, c.mode);
        dialog.show();
        // Lets the list lay out and paint before its viewport is grabbed.
        QApplication::processEvents();
        QListWidget* list = Control<QListWidget>(dialog, Ctl::kMergeList);
        QPushButton* ok = Control<QPushButton>(dialog, Ctl::kOk);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(ok, nullptr);
        // The entry the list marks is the one chosen, drawn as a selection, and OK takes it.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(list->item(0)->isSelected());
        EXPECT_TRUE(ok->isEnabled());
        const QImage image = list->viewport()->grab().toImage();
        // Clipped to the grabbed image, so pixels outside the viewport are never read.
        const QRect row = list->visualItemRect(list->item(0)).intersected(image.rect());
        // More than half the row must be in the selection colour; a 200 by 20 row needs over 2000
        // such pixels.
        EXPECT_GT(SelectionPixels(image, row, *list), row.width() * row.height() / 2);
        Click(dialog, Ctl::kOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Both cases take number 0, the first entry.
        EXPECT_EQ(dialog.m_chosen, c.items.front().toInt());
    }
}

TEST_F(MergeDlgTest, TheMouseChoosesANumber)
{
    CMergeDlg& dialog = ShowSectorDialog();
    // In the sectors dialog row 1 holds number 2.
    ASSERT_TRUE(ClickRow(List(dialog), 1));
    EXPECT_TRUE(List(dialog).item(1)->isSelected());
    EXPECT_TRUE(Ok(dialog).isEnabled());
    Click(dialog, Ctl::kOk);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_chosen, 2);

    // A double-click takes the number it is on.
    CMergeDlg& again = ShowSectorDialog();
    // The double-click alone accepts the dialog, with no OK press.
    ASSERT_TRUE(DoubleClickRow(List(again), 1));
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.m_chosen, 2);
}

TEST_F(MergeDlgTest, OkNeedsAChosenEntry)
{
    CMergeDlg& dialog = ShowSectorDialog();
    // A control-click takes the chosen number back: OK is greyed and does nothing.
    ASSERT_TRUE(ClickRow(List(dialog), 0, Qt::ControlModifier));
    EXPECT_TRUE(List(dialog).selectedItems().isEmpty());
    EXPECT_FALSE(Ok(dialog).isEnabled());
    Click(dialog, Ctl::kOk);
    // Calling accept directly also leaves the dialog open, so the check for a chosen entry is in
    // accept itself and not only in the greyed button.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_chosen, -1);
    // Refusing shows no message.
    EXPECT_TRUE(m_messages.isEmpty());

    // Choosing a row enables OK again.
    ASSERT_TRUE(ClickRow(List(dialog), 1));
    EXPECT_TRUE(Ok(dialog).isEnabled());
    Click(dialog, Ctl::kOk);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_chosen, 2);
}

TEST_F(MergeDlgTest, CancelAndHelp)
{
    unsigned int context = 0;
    // SetHelpHandler returns the handler it replaces, which is put back at the end so later tests
    // keep it.
    const CHelpHandler old = SetHelpHandler([&context](unsigned int c) { context = c; });
    auto engine = EngineOn(MakeLCorridor(), 1, -1);
    CMergeDlg dialog(engine->m_view, EMergeMode::Sectors);
    dialog.show();
    Click(dialog, Ctl::kHelp);
    EXPECT_EQ(context, 0x20000u + 5082u);
    // Help leaves the dialog open.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_TRUE(ClickRow(*Control<QListWidget>(dialog, Ctl::kMergeList), 1));
    Click(dialog, Ctl::kCancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel drops the row chosen before it: m_chosen stays -1.
    EXPECT_EQ(dialog.m_chosen, -1);
    SetHelpHandler(old);
}

TEST_F(MergeDlgTest, TheListDrawsItsEntries)
{
    auto engine = EngineOn(MakeLCorridor(), 1, -1);
    CMergeDlg dialog(engine->m_view, EMergeMode::Sectors);
    dialog.show();
    QApplication::processEvents();
    QListWidget* list = Control<QListWidget>(dialog, Ctl::kMergeList);
    ASSERT_NE(list, nullptr);
    const QImage image = list->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Text pixels (darker than the list's background) in the rows of the two entries, none
    // below them.
    const QColor background = image.pixelColor(image.width() - 2, image.height() - 2);
    // Counts pixels whose lightness is more than 60 below the background's; on a background of 255
    // that means pixels below 195.
    const auto darkPixels = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y).lightness() + 60 < background.lightness())
                    ++count;
        return count;
    };
    const QRect first = list->visualItemRect(list->item(0)).intersected(image.rect());
    const QRect second = list->visualItemRect(list->item(1)).intersected(image.rect());
    EXPECT_GT(darkPixels(first), 0);
    EXPECT_GT(darkPixels(second), 0);
    // Spans the full width, from the line after the second entry down to the bottom of the image.
    const QRect below(0, second.bottom() + 1, image.width(), image.height() - second.bottom() - 1);
    // Makes sure the list is tall enough to leave an empty area to check.
    ASSERT_GT(below.height(), 0);
    EXPECT_EQ(darkPixels(below), 0);
}

}  // namespace
