// The command boundary of the running application, with two documents open: an exception that
// escapes a command on the first document's engine (an edit run through the document's engine
// call, its Undo and Redo, a view command), or that reaches Qt's event dispatch, ends that command
// and never the program. The edit's level goes back to what it was, byte for byte; the message
// says in plain words that the command could not be completed; the wait cursor and the progress
// window the command left go; and the other document stays open and as it was.

#include "AppTestSupport.h"

#include "app/ChildFrame.h"
#include "app/CommandFailure.h"
#include "app/DocView.h"
#include "app/MainFrame.h"
#include "app/ParsingSectorsDlg.h"
#include "app/QzEditDoc.h"
#include "commands/Undo.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "framework/Exceptions.h"
#include "level/DeleteRenumber.h"
#include "level/QzeFile.h"
#include "support/FixtureLevels.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const QString kInternal = QString::fromLatin1(kCommandFailedText) +
                          QStringLiteral("\n\nThe editor met a value it cannot handle.");

// A window of the document that fails the next time the views are updated, once armed.
class CFailingView : public CDocView {
public:
    void OnUpdate(CDocView*, long) override
    {
        if (!m_armed)
            return;
        m_armed = false;
        throw std::runtime_error("the view failed");
    }

    bool m_armed = false;
};

// An object whose events throw: what Qt's event dispatch gets when a handler lets one through.
class CThrowingObject : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw CFileException("Cannot read \"lost.mat\".");
        return QObject::event(event);
    }
};

class CommandBoundaryTest : public AppTest {
protected:
    // Two documents in the shown main frame: the first on the L corridor with an engine of the
    // test's own (built as an opened level is) and the failing view, the second on the box room.
    void Start()
    {
        m_first = StartShownWithDocument();
        ASSERT_NE(m_first, nullptr);
        m_second = m_app->NewDocument();
        ASSERT_NE(m_second, nullptr);
        *m_second->m_level = MakeBoxRoom();
        m_second->m_history.Clear();
        m_secondBytes = LevelBytes(*m_second);
        C3dView& engine = GiveDocumentEngine(*m_first, MakeLCorridor());
        RebuildAll(engine, true);
        m_first->AddView(&m_failing);
        // The first document's window is the active one: the commands go to it.
        m_app->m_pMainFrame->MdiArea()->setActiveSubWindow(m_first->Frame());
        ASSERT_EQ(m_app->m_pMainFrame->ActiveDocument(), m_first);
        m_messages.clear();
    }

    void TearDown() override
    {
        if (m_first != nullptr && IsOpen(m_first))
            m_first->RemoveView(&m_failing);
        AppTest::TearDown();
    }

    bool IsOpen(const CQzEditDoc* doc) const
    {
        return std::ranges::find(m_app->Documents(), doc) != m_app->Documents().end();
    }
    static Bytes LevelBytes(CQzEditDoc& doc) { return WriteLevelBytes(*doc.m_level); }

    // The second document is open and as it was.
    void ExpectSecondUntouched()
    {
        EXPECT_TRUE(IsOpen(m_second));
        EXPECT_EQ(LevelBytes(*m_second), m_secondBytes);
    }

    // An edit of the first document as its commands make one, in an undo step: surface 3 goes and
    // the level is built anew.
    bool DeleteASurface()
    {
        return m_first->RunOnEngine([](C3dView& engine) {
            return RunUndoable(engine, [&engine] {
                DeleteSurface(engine.GetLevel(), engine.GetGame(), 3);
                RebuildAll(engine, false, ERebuildAll::Restore);
                return true;
            });
        });
    }

    bool Enabled(int id)
    {
        m_app->m_pMainFrame->UpdateCommandUI();
        return m_app->m_pMainFrame->Action(id)->isEnabled();
    }

    CQzEditDoc* m_first = nullptr;
    CQzEditDoc* m_second = nullptr;
    Bytes m_secondBytes;
    CFailingView m_failing;
};

}  // namespace

// An edit that throws halfway, with the wait cursor and the progress window up: the level as it
// was, no undo step, the message by what went wrong, the cursor and the window gone. The document
// goes on: the next edit is done.
TEST_F(CommandBoundaryTest, AnEditThatThrowsGivesItsLevelBackAndTheProgramGoesOn)
{
    const struct {
        const char* what;
        std::function<void()> raise;
        QString message;
    } cases[] = {
        {"an internal error",
         [] { throw std::length_error("cannot create std::vector larger than max_size()"); },
         kInternal},
        {"a file that cannot be read", [] { throw CFileException("Cannot read \"walls.mat\"."); },
         QString::fromLatin1(kCommandFailedText) +
             QStringLiteral("\n\nCannot read \"walls.mat\".")},
        {"no memory left", [] { throw std::bad_alloc(); },
         QString::fromLatin1(kCommandFailedText) +
             QStringLiteral("\n\nThere is not enough memory.")},
        {"not an exception class", [] { throw 7; }, kInternal},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = LevelBytes(*m_first);
        m_messages.clear();
        EXPECT_FALSE(m_first->RunOnEngine([&](C3dView& engine) {
            return RunUndoable(engine, [&] {
                CEngineHost& host = engine.GetHost();
                host.BeginWaitCursor();
                host.BeginProgress("Parsing Sector Definitions...", 3);
                DeleteSurface(engine.GetLevel(), engine.GetGame(), 3);
                engine.GetLevel().m_worldVertices[0].x = 9.0f;
                c.raise();
                return true;
            });
        }));
        EXPECT_EQ(m_messages, QStringList{c.message});
        EXPECT_EQ(LevelBytes(*m_first), before);
        EXPECT_TRUE(m_first->m_history.UndoList().empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        const auto progress = m_app->m_pMainFrame->findChildren<CParsingSectorsDlg*>();
        EXPECT_TRUE(
            std::ranges::none_of(progress, [](const QWidget* w) { return w->isVisible(); }));
        EXPECT_TRUE(IsOpen(m_first));
        ExpectSecondUntouched();
    }
    m_messages.clear();
    EXPECT_TRUE(DeleteASurface());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_first->m_history.UndoList().size(), 1u);
}

// A change of a window beside the views (the Cogs in Level window's) that throws on the engine, or
// that its operation refuses, is shown once and taken back; it is not run a second time on the
// level alone, outside any undo step. Without an engine the change runs alone.
TEST_F(CommandBoundaryTest, AWindowChangeRefusedOrThrownOnTheEngineIsNotRunAgainAlone)
{
    Start();
    const Bytes before = LevelBytes(*m_first);
    int alone = 0;
    const auto runAlone = [&] {
        ++alone;
        DeleteSurface(*m_first->m_level, m_first->m_pEngine->GetGame(), 3);
    };
    m_first->RunWindowChange(
        [](C3dView& engine) {
            return RunUndoable(engine, [&engine] {
                DeleteSurface(engine.GetLevel(), engine.GetGame(), 3);
                throw CFileException("Cannot read \"walls.mat\".");
                return true;
            });
        },
        runAlone);
    EXPECT_EQ(m_messages.size(), 1);
    m_first->RunWindowChange([](C3dView&) { return false; }, runAlone);
    EXPECT_EQ(alone, 0);
    EXPECT_EQ(LevelBytes(*m_first), before);
    EXPECT_TRUE(m_first->m_history.UndoList().empty());

    const Bytes second = LevelBytes(*m_second);
    bool ranAlone = false;
    m_second->RunWindowChange([](C3dView&) { return true; }, [&] { ranAlone = true; });
    EXPECT_TRUE(ranAlone);
    EXPECT_TRUE(m_second->IsModified());
    EXPECT_EQ(LevelBytes(*m_second), second);
}

// Undo and Redo, whose restore is shown when the views are updated, and a view command, each with
// a window of the document failing on the way: the level as it was before the command, its undo
// and redo lists too; the commands work once the window does.
TEST_F(CommandBoundaryTest, UndoRedoAndAViewCommandThatThrowLeaveTheLevelAsItWas)
{
    Start();
    CMainFrame& frame = *m_app->m_pMainFrame;
    const Bytes opened = LevelBytes(*m_first);
    ASSERT_TRUE(DeleteASurface());
    const Bytes edited = LevelBytes(*m_first);

    const struct {
        const char* what;
        int command;
        const Bytes& level;  // before and after the failure
        bool undo;           // Undo and Redo enabled afterwards
        bool redo;
    } cases[] = {
        {"Undo", Cmd::kEditUndo, edited, true, false},
        {"a view command", Cmd::kSectorMode, edited, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_engine->m_selection.m_sector = 0;
        m_engine->m_selection.m_surface = 0;
        m_messages.clear();
        m_failing.m_armed = true;
        TriggerCommand(frame, c.command);
        EXPECT_EQ(m_messages, QStringList{kInternal});
        EXPECT_EQ(LevelBytes(*m_first), c.level);
        EXPECT_EQ(Enabled(Cmd::kEditUndo), c.undo);
        EXPECT_EQ(Enabled(Cmd::kEditRedo), c.redo);
        EXPECT_TRUE(IsOpen(m_first));
        ExpectSecondUntouched();
    }

    m_messages.clear();
    TriggerCommand(frame, Cmd::kEditUndo);
    EXPECT_EQ(LevelBytes(*m_first), opened);
    m_failing.m_armed = true;
    TriggerCommand(frame, Cmd::kEditRedo);
    EXPECT_EQ(m_messages, QStringList{kInternal});
    EXPECT_EQ(LevelBytes(*m_first), opened);
    EXPECT_FALSE(Enabled(Cmd::kEditUndo));
    EXPECT_TRUE(Enabled(Cmd::kEditRedo));
    TriggerCommand(frame, Cmd::kEditRedo);
    EXPECT_EQ(LevelBytes(*m_first), edited);
    EXPECT_EQ(m_messages.size(), 1);
    ExpectSecondUntouched();
}

// The last resort: an exception that a handler lets through to Qt's event dispatch is shown once
// the event is over (one message for the failures of one turn of the event loop), and the
// program goes on.
TEST_F(CommandBoundaryTest, AnExceptionThatReachesTheEventDispatchIsShown)
{
    Start();
    const QString message =
        QString::fromLatin1(kCommandFailedText) + QStringLiteral("\n\nCannot read \"lost.mat\".");
    CThrowingObject object;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_messages.isEmpty(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(m_messages, QStringList{message});
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_messages.size() == 2; }, 5000));
    EXPECT_TRUE(IsOpen(m_first));
    ExpectSecondUntouched();
    EXPECT_TRUE(DeleteASurface());
}
