// Closing the last level and opening another, as a new user does it on a desktop (label "gl":
// run under Xvfb with a window manager), round after round: File > New from the menu, a few edits
// with the mouse and keys, Hidden Sector Removal switched to another method, then File > Close,
// "No" clicked in the "Save changes" box, and at once Ctrl+O with the file chosen in the file
// dialog. Frames and timers are pending while the window closes: walk mode's idle frames, a held
// camera key, the autosave timer (made fast), and in some rounds a second document that was
// closed before. Windows repaint at once on the way (the progress window of the first rebuild,
// the status bar), which makes the main window's own OpenGL context current; the 3D views must
// draw in theirs all the same, and the editor must neither crash nor draw into the main window's
// context. The level drawn last is left as a screenshot in the build folder.

#include "FreshInstallSupport.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QzEditApp.h"
#include "app/QzEditDoc.h"
#include "engine/C3dView.h"
#include "engine/gl/GlRenderDevice.h"
#include "level/QzeFile.h"
#include "level/QzlSections.h"
#include "support/LevelOracle.h"
#include "ui/DialogIds.h"
#include "ui/UiServices.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace {

// How each round leaves the window it closes.
struct CRound {
    const char* m_name;
    int m_method;       // the Hidden Sector Removal method chosen
    bool m_walk;        // walk mode on (the idle loop draws frames)
    bool m_holdKey;     // the Up key held (the camera key's timer runs)
    bool m_second;      // a second document was opened and closed first
    bool m_openAtOnce;  // Ctrl+O before the closed window is gone
};

const CRound kRounds[] = {
    {"portal rendering", Ctl::kPortalRendering, false, false, false, true},
    {"neighbour rendering, walking", Ctl::kNeighborRendering, true, false, false, true},
    {"visible set, walking, key held", Ctl::kPotentialVisibleSet, true, true, false, true},
    {"portal rendering, the last of two", Ctl::kPortalRendering, false, false, true, true},
    {"neighbour rendering, walking, the last of two", Ctl::kNeighborRendering, true, false, true,
     false},
    {"visible set, key held, opened later", Ctl::kPotentialVisibleSet, false, true, false, false},
};
constexpr int kPasses = 2;

// The room of the new level seen from its middle: the far wall and a point on it.
const CVector3 kWallEye{0.0f, 0.5f, -0.7f};
const CVector3 kOnWall{0.1f, 0.5f, 1.0f};

class CloseAndOpenUnderWindowManager : public FreshInstallTest {
protected:
    void TearDown() override
    {
        if (m_unhooked) {
            SetMessageBoxHook(m_hookedBox);
            SetFileDialogHook(m_hookedFile);
        }
        FreshInstallTest::TearDown();
        QDir::setCurrent(m_folder);
    }

    CMainFrame& Frame() { return *m_app->m_pMainFrame; }

    static CQzEditView* ViewOf(const CQzEditDoc& doc)
    {
        return doc.Frame() != nullptr ? doc.Frame()->View3d() : nullptr;
    }

    // File > New from the menu; the new document's 3D view drawn.
    CQzEditDoc* NewFromTheMenu()
    {
        const std::size_t before = m_app->Documents().size();
        TriggerCommand(Frame(), Cmd::kFileNew);
        EXPECT_EQ(m_app->Documents().size(), before + 1);
        if (m_app->Documents().size() != before + 1)
            return nullptr;
        CQzEditDoc* doc = m_app->Documents().back();
        CQzEditView* view = ViewOf(*doc);
        EXPECT_NE(view, nullptr);
        if (view == nullptr || !WaitUntilDrawn(*view))
            return nullptr;
        return doc;
    }

    static bool WaitUntilDrawn(CQzEditView& view)
    {
        const bool drawn = QTest::qWaitFor(
            [&] {
                return view.Engine() != nullptr && view.Device() != nullptr &&
                       view.Engine()->m_device == view.Device() && view.PaintCount() > 0;
            },
            kEditorWaitMs);
        EXPECT_TRUE(drawn) << view.DeviceError();
        return drawn;
    }

    // The focus in the view of m_doc, its keys active.
    void FocusTheView()
    {
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        m_view->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Frame().AcceleratorTable() == 113; }, kEditorWaitMs));
    }

    // Move Up and Move Right of the whole sector (Sector Mode), Undo and Redo: the oracle holds
    // after each, and Undo gives back the exact bytes.
    void Edit()
    {
        CQzlSections& level = *m_doc->m_level;
        SelectSurface(kWallEye, kOnWall, {0.0f, 0.0f, -1.0f});
        KeyAndPaint(*m_view, Qt::Key_M);
        const Bytes start = WriteLevelBytes(level);
        TriggerCommand(Frame(), Cmd::kMoveUpY);
        EXPECT_TRUE(LevelIsSound(level));
        const Bytes up = WriteLevelBytes(level);
        EXPECT_NE(up, start);
        TriggerCommand(Frame(), Cmd::kMoveRightX);
        EXPECT_TRUE(LevelIsSound(level));
        const Bytes right = WriteLevelBytes(level);
        EXPECT_NE(right, up);
        KeyAndPaint(*m_view, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(WriteLevelBytes(level) == up) << "after Undo";
        KeyAndPaint(*m_view, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(WriteLevelBytes(level) == right) << "after Redo";
        EXPECT_TRUE(LevelIsSound(level));
        EXPECT_TRUE(m_doc->IsModified());
    }

    // Hidden Sector Removal (H): the method's button clicked, then OK.
    void SwitchHiddenSectorRemoval(int method)
    {
        const CModalAnswer answer([method](QWidget& dialog) {
            auto* button = dialog.findChild<QRadioButton*>(Id(method));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                              QPoint(6, button->height() / 2));
            EXPECT_TRUE(button->isChecked());
            ClickOkToClose(dialog);
        });
        KeyAndPaint(*m_view, Qt::Key_H);
        EXPECT_TRUE(answer.Answered());
        const int want = method == Ctl::kNeighborRendering ? 0
                         : method == Ctl::kPortalRendering ? 1
                                                           : 2;
        EXPECT_EQ(m_app->m_settings.m_renderMethod, want);
    }

    // File > Close from the menu with the real question, "No" clicked.
    void CloseAnsweringNo()
    {
        QString question;
        const CModalAnswer answer([&question](QWidget& widget) {
            auto* box = qobject_cast<QMessageBox*>(&widget);
            ASSERT_NE(box, nullptr);
            question = box->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        const QString title = m_doc->Title();
        TriggerCommand(Frame(), Cmd::kFileClose);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(question, QStringLiteral("Save changes to %1?").arg(title));
    }

    // Ctrl+O on the main window, the file's name put in the file dialog and Open clicked; the
    // opened document's view drawn.
    CQzEditDoc* OpenWithCtrlO(const QString& path)
    {
        const std::size_t before = m_app->Documents().size();
        const CModalAnswer answer([&path](QWidget& widget) {
            auto* dialog = qobject_cast<QFileDialog*>(&widget);
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(name != nullptr && buttons != nullptr);
            name->setText(path);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        });
        QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(m_app->Documents().size(), before + 1);
        if (m_app->Documents().size() != before + 1)
            return nullptr;
        CQzEditDoc* doc = m_app->Documents().back();
        EXPECT_EQ(doc->PathName(), path);
        CQzEditView* view = ViewOf(*doc);
        EXPECT_NE(view, nullptr);
        if (view == nullptr || !WaitUntilDrawn(*view))
            return nullptr;
        return doc;
    }

    QString m_folder = QDir::currentPath();
    // The fixture's answers of message boxes and file dialogs, while the real ones are shown.
    bool m_unhooked = false;
    CMessageBoxHook m_hookedBox;
    CFileDialogHook m_hookedFile;
};

TEST_F(CloseAndOpenUnderWindowManager, NewEditCloseWithoutSavingAndOpenRoundAfterRound)
{
    StartFresh(0);
    // Untitled documents autosave into the current folder: the test's own.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Temp().string())));
    const QString level = QString::fromStdString((Temp() / "saved.qze").string());
    ASSERT_TRUE(std::filesystem::copy_file(ProgramDir() / "new.qze", level.toStdString()));
    CloseWithoutSaving(*m_doc);
    ASSERT_TRUE(m_app->Documents().empty());
    // The real question and file dialog, answered with the mouse.
    m_hookedBox = SetMessageBoxHook({});
    m_hookedFile = SetFileDialogHook({});
    m_unhooked = true;
    // The autosave timer every 40 ms, a document saved at every third tick.
    m_app->m_settings.m_autosave = 1;
    auto* autosave = Frame().findChild<QTimer*>(QStringLiteral("100"));
    ASSERT_NE(autosave, nullptr);
    autosave->setInterval(40);

    QImage firstPicture;
    QImage picture;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (const CRound& round : kRounds) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << ", " << round.m_name);
            m_doc = NewFromTheMenu();
            ASSERT_NE(m_doc, nullptr);
            m_view = ViewOf(*m_doc);
            FocusTheView();
            Edit();
            SwitchHiddenSectorRemoval(round.m_method);
            if (round.m_second) {
                // A second document over the first, closed first: the first is the last one.
                CQzEditDoc* first = m_doc;
                m_doc = NewFromTheMenu();
                ASSERT_NE(m_doc, nullptr);
                m_view = ViewOf(*m_doc);
                FocusTheView();
                Edit();
                CloseAnsweringNo();
                ASSERT_EQ(m_app->Documents().size(), 1u);
                m_doc = first;
                m_view = ViewOf(*first);
                Frame().MdiArea()->setActiveSubWindow(first->Frame());
                FocusTheView();
            }
            if (round.m_walk) {
                QTest::keyClick(m_view, Qt::Key_ScrollLock);
                ASSERT_EQ(Engine().m_walk.m_on, 1);
                EXPECT_TRUE(m_app->IsIdleLoopRunning());
            }
            if (round.m_holdKey) {
                QTest::keyPress(m_view, Qt::Key_Up);
                EXPECT_TRUE(m_view->IsCameraKeyActive());
            }
            // Some autosave ticks go by before the close.
            const int ticks = m_doc->m_autosaveTicks;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return m_doc->m_autosaveTicks != ticks; }, kEditorWaitMs));

            const QPointer<CQzEditView> closed(m_view);
            CloseAnsweringNo();
            ASSERT_TRUE(m_app->Documents().empty());
            m_doc = nullptr;
            m_view = nullptr;
            if (!round.m_openAtOnce) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, kEditorWaitMs));
            }
            CQzEditDoc* opened = OpenWithCtrlO(level);
            if (round.m_holdKey)
                QTest::keyRelease(&Frame(), Qt::Key_Up);
            ASSERT_NE(opened, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, kEditorWaitMs));
            m_doc = opened;
            m_view = ViewOf(*opened);
            // The opened level fills its view: its room's textured walls, not the background.
            picture = m_view->GrabFrame().convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull());
            const int background = CountColor(picture, m_app->m_settings.m_colorBackground);
            EXPECT_LT(background, picture.width() * picture.height() / 10);
            // The same file seen from the same place: the same picture every round.
            if (firstPicture.isNull())
                firstPicture = picture;
            EXPECT_TRUE(picture == firstPicture)
                << ChangedPixels(picture, firstPicture, picture.rect(), 0) << " pixels differ";
            EXPECT_TRUE(LevelIsSound(*opened->m_level));

            // The opened level was not changed: it closes without a question.
            TriggerCommand(Frame(), Cmd::kFileClose);
            ASSERT_TRUE(m_app->Documents().empty());
            m_doc = nullptr;
            m_view = nullptr;
        }
    }
    SavePictures({{"close_and_open_last_level.png", &picture}});
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    // Every autosave file went with its document.
    for (const auto& entry : std::filesystem::directory_iterator(Temp()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace
