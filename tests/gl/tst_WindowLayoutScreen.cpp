// The document window and the status bar as a user sees them on a desktop (label "gl": run under
// Xvfb with a window manager), on a new level of a fresh install at the window's first size and
// at 1600 x 1000 and 640 x 400: the left column's panes share its height by what their forms hold,
// each showing all of its form while the column has room for it, and the status bar's message
// takes the room its fixed panes leave, cut with "…" when longer, never drawn beneath them.

#include "FreshInstallSupport.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "engine/C3dView.h"
#include "engine/WalkMode.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class WindowLayoutUnderWindowManager : public FreshInstallTest {
protected:
    // The editor of a fresh install started as a user starts it, its main window at the size and
    // place of a first start, with a new level (File New) drawn in its 3D view.
    void StartShown()
    {
        std::filesystem::copy(TestGameDir(), ProgramDir() / "game",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        CAppOptions options = TestOptions();
        options.m_defaultGameDir = ProgramDir() / "game";
        options.m_showMainFrame = true;
        CQzEditApp& app = MakeApp(options);
        m_doc = app.NewDocument();
        ASSERT_NE(m_doc, nullptr) << m_messages.join(QStringLiteral("; ")).toStdString();
        m_view = m_doc->Frame()->View3d();
        ASSERT_NE(m_view, nullptr);
        ShowAndWaitForTheFirstFrame(*app.m_pMainFrame, *m_view);
        Settle();
    }

    CMainFrame& Frame() { return *m_app->m_pMainFrame; }

    // Lets the window manager and the layouts finish what they do.
    static void Settle()
    {
        QApplication::processEvents();
        QTest::qWait(300);
    }

    // The main window given wanted as its size, or as much of it as the screen's free area holds
    // with the window manager's frame around it; waits until the window has it.
    void Resize(QSize wanted)
    {
        CMainFrame& frame = Frame();
        const QRect room = frame.screen()->availableGeometry();
        const QSize border = frame.frameGeometry().size() - frame.size();
        wanted = wanted.boundedTo(room.size() - border);
        frame.move(room.topLeft());
        frame.resize(wanted);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.size() == wanted; }, 5000))
            << frame.width() << "x" << frame.height() << " for " << wanted.width() << "x"
            << wanted.height();
        Settle();
    }

    // What a pane of the left column shows of its form.
    struct CPaneView {
        QString name;
        int height = 0;  // the pane's
        int need = 0;    // the height its form asks for
        int hidden = 0;  // controls not wholly inside the pane's viewport
        bool vertical = false;
        bool horizontal = false;
        // The captions (labels and caption buttons) wholly shown: drawn on the screen as they
        // draw themselves.
        std::vector<QWidget*> captions;
    };

    static CPaneView Look(QWidget& pane)
    {
        CPaneView look;
        look.name = pane.metaObject()->className();
        look.height = pane.height();
        auto* scroll = pane.findChild<QScrollArea*>();
        EXPECT_NE(scroll, nullptr) << look.name.toStdString();
        if (scroll == nullptr)
            return look;
        QWidget* form = scroll->widget();
        QWidget* viewport = scroll->viewport();
        look.need = form->sizeHint().height();
        look.vertical = scroll->verticalScrollBar()->isVisible();
        look.horizontal = scroll->horizontalScrollBar()->isVisible();
        for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isHidden())
                continue;
            const QRect inViewport(control->mapTo(viewport, QPoint(0, 0)), control->size());
            if (!viewport->rect().contains(inViewport)) {
                ++look.hidden;
                continue;
            }
            if (qobject_cast<QLabel*>(control) != nullptr ||
                (qobject_cast<QPushButton*>(control) != nullptr &&
                 !qobject_cast<QPushButton*>(control)->text().isEmpty()))
                look.captions.push_back(control);
        }
        return look;
    }

    // Each caption is drawn on the screen as the caption draws itself: nothing covers or cuts it
    // (a scroll bar over it, the pane's edge through it).
    static void ExpectCaptionsDrawn(const CPaneView& look, const QImage& screen)
    {
        for (QWidget* caption : look.captions) {
            const QImage own = caption->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage shown = screen.copy(OnScreen(*caption, screen));
            ASSERT_EQ(shown.size(), own.size());
            // Not a blank caption: its text shows apart from its background.
            EXPECT_GT(DistinctColors(own, own.rect()), 4);
            EXPECT_LT(ChangedPixels(shown, own, own.rect(), 48), own.width() * own.height() / 20)
                << look.name.toStdString() << " "
                << (qobject_cast<QLabel*>(caption) != nullptr
                        ? qobject_cast<QLabel*>(caption)->text().toStdString()
                        : qobject_cast<QPushButton*>(caption)->text().toStdString());
        }
    }

    // The three panes of the left column, looked at on the screen and saved as picture.
    std::vector<CPaneView> LookAtColumn(const char* picture)
    {
        QSplitter* column = m_doc->Frame()->LeftSplitter();
        const QImage screen = GrabScreen(*column);
        const QImage shown = screen.copy(OnScreen(*column, screen));
        SavePictures({{picture, &shown}});
        std::vector<CPaneView> looks;
        for (int i = 0; i < column->count(); ++i) {
            looks.push_back(Look(*column->widget(i)));
            ExpectCaptionsDrawn(looks.back(), screen);
        }
        return looks;
    }

    // The form of id in the middle pane, as a pick of a surface, a thing or a vertex puts it
    // there.
    void ShowPropertyView(int id)
    {
        m_doc->SwitchPropertyView(id);
        m_doc->UpdateAllViews(nullptr);
        Settle();
        ASSERT_EQ(m_doc->m_propertyViewId, id);
    }
};

struct CWindowSize {
    const char* name;
    QSize size;  // empty: the size of a first start
    bool room;   // whether the column holds every form whole
};

constexpr int kPropertyViews[] = {PropertyView::kSurface, PropertyView::kThings,
                                  PropertyView::kVertex};

TEST_F(WindowLayoutUnderWindowManager, FormPanesShowWhatTheyHoldAtEverySize)
{
    StartShown();
    ASSERT_FALSE(HasFatalFailure());
    const CWindowSize sizes[] = {
        {"first", QSize(), true},
        {"1600x1000", QSize(1600, 1000), true},
        {"640x400", QSize(640, 400), false},
    };
    for (const CWindowSize& size : sizes) {
        if (!size.size.isEmpty())
            Resize(size.size);
        ASSERT_FALSE(HasFatalFailure());
        for (const int id : kPropertyViews) {
            SCOPED_TRACE(std::string(size.name) + " view " + std::to_string(id));
            ShowPropertyView(id);
            ASSERT_FALSE(HasFatalFailure());
            const std::string picture =
                "window_layout_" + std::string(size.name) + "_" + std::to_string(id) + ".png";
            const std::vector<CPaneView> looks = LookAtColumn(picture.c_str());
            ASSERT_EQ(looks.size(), 3u);
            int needs = 0;
            for (const CPaneView& look : looks) {
                SCOPED_TRACE(look.name.toStdString());
                // The column is as wide as its forms: nothing is cut at the side or hidden
                // behind a sideways scroll bar.
                EXPECT_FALSE(look.horizontal);
                if (size.room) {
                    EXPECT_EQ(look.hidden, 0);
                    EXPECT_FALSE(look.vertical);
                    EXPECT_GE(look.height, look.need);
                }
                needs += look.need;
            }
            if (size.room)
                continue;
            // Too little room for all: each pane shows the same share of what its form holds.
            const int column = m_doc->Frame()->LeftSplitter()->height();
            for (const CPaneView& look : looks) {
                SCOPED_TRACE(look.name.toStdString());
                EXPECT_NEAR(static_cast<double>(look.height) / look.need,
                            static_cast<double>(column) / needs, 0.1);
            }
        }
    }
}

TEST_F(WindowLayoutUnderWindowManager, StatusMessageTakesTheRoomThePanesLeave)
{
    StartShown();
    ASSERT_FALSE(HasFatalFailure());
    Resize(QSize(640, 400));
    ASSERT_FALSE(HasFatalFailure());

    // Scroll Lock in the 3D view starts walk mode, which tells how to walk in the status bar.
    m_view->setFocus(Qt::OtherFocusReason);
    KeyAndPaint(*m_view, Qt::Key_ScrollLock);
    ASSERT_EQ(Engine().m_walk.m_on, 1);
    const QString message = QString::fromStdString(WalkModeStatusText(m_app->m_settings));
    Settle();

    CMainFrame& frame = Frame();
    QStatusBar& bar = *frame.statusBar();
    QLabel* pane = frame.StatusPane(0);
    ASSERT_NE(pane, nullptr);
    const QImage screen = GrabScreen(bar);
    const QImage shown = screen.copy(OnScreen(bar, screen));
    SavePictures({{"status_bar_640x400.png", &shown}});

    // The message pane lies left of every fixed pane and inside the bar; the message is cut to
    // it with "…", its whole text in the tool tip.
    const int ids[] = {Ctl::kGridPane, Ctl::kYawPane, Ctl::kTiltPane, Ctl::kXPane,
                       Ctl::kYPane,    Ctl::kZPane,   Ctl::kLayerPane};
    const QRect messageArea = pane->geometry();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_GT(messageArea.width(), 20);
    for (const int id : ids) {
        QLabel* fixed = frame.StatusPane(id);
        ASSERT_NE(fixed, nullptr);
        EXPECT_TRUE(fixed->isVisible()) << id;
        EXPECT_FALSE(messageArea.intersects(fixed->geometry())) << id;
        EXPECT_TRUE(bar.rect().contains(fixed->geometry())) << id;
    }
    EXPECT_TRUE(pane->text().endsWith(QChar(0x2026))) << pane->text().toStdString();
    EXPECT_TRUE(message.startsWith(pane->text().chopped(1)));
    EXPECT_EQ(pane->toolTip(), message);

    // On the screen: the message's text is drawn in its pane, and each fixed pane shows only
    // its own text (as many dark pixels as the pane draws by itself, give or take a digit of the
    // frame rate that changed between the two pictures).
    const QRect messageOnScreen = OnScreen(*pane, screen);
    EXPECT_GT(DarkPixels(screen, messageOnScreen), 100);
    for (const int id : ids) {
        QLabel& fixed = *frame.StatusPane(id);
        const QImage own = fixed.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_NEAR(DarkPixels(screen, OnScreen(fixed, screen)), DarkPixels(own, own.rect()), 25)
            << id;
    }

    // Walk mode ends with the key; its message goes.
    KeyAndPaint(*m_view, Qt::Key_ScrollLock);
    EXPECT_EQ(Engine().m_walk.m_on, 0);
    CloseWithoutSaving(*m_doc);
}

}  // namespace
