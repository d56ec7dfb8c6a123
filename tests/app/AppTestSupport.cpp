/*
 * Implements the shared helpers of the widget tests: it finds and clicks dialog controls by their
 * decimal-id object name, and it answers modal dialogs from timers that poll
 * QApplication::activeModalWidget, so the answers also fire inside the dialog's own event loop. It
 * also implements the AppTest fixture. SetUp makes the single QApplication, copies res/ into the
 * temporary program folder and installs message-box and file-dialog hooks that record texts and
 * titles and pop queued answers. TearDown drops the test's engine, destroys the application and
 * puts the previous hooks back.
 */
#include "AppTestSupport.h"

#include "app/ChildFrame.h"
#include "app/Commands.h"
#include "app/MainFrame.h"
#include "app/QzApplication.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "resources/ui/TemplateDlg.h"
#include "widgets/ItemInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <system_error>
#include <utility>

QString Id(int id)
{
    return QString::number(id);
}

void Click(QWidget& dialog, int id)
{
    // A missing button is reported by Control and skipped, but posted events are still processed.
    if (auto* button = Control<QAbstractButton>(dialog, id))
        button->click();
    QApplication::processEvents();
}

void ClickSpin(QWidget& dialog, int id, const char* arrow)
{
    QWidget* spin = Control<QWidget>(dialog, id);
    // ASSERT_NE returns from this void function on failure, so neither a null spin nor a null
    // arrow button is ever clicked.
    ASSERT_NE(spin, nullptr);
    // The arrow is found as the object name of a QToolButton child, so "up" and "down" must match
    // the names the spin control gives its buttons.
    auto* button = spin->findChild<QToolButton*>(QString::fromLatin1(arrow));
    ASSERT_NE(button, nullptr) << arrow;
    button->click();
}

void ExpectSpinSteps(const std::function<std::unique_ptr<QWidget>()>& make,
                     std::initializer_list<CSpinStep> steps)
{
    for (const CSpinStep& step : steps) {
        SCOPED_TRACE(std::string(step.start) + " " + step.arrow);
        // Each step uses a new dialog, so one step's text never carries into the next; the trace
        // names the start text and arrow in any failure.
        const std::unique_ptr<QWidget> dialog = make();
        QLineEdit* edit = Control<QLineEdit>(*dialog, step.edit);
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(step.start));
        ClickSpin(*dialog, step.spin, step.arrow);
        EXPECT_EQ(edit->text(), QString::fromLatin1(step.want));
    }
}

bool CommandEnabled(CMainFrame& frame, int id)
{
    // The update rules run first, so the enabled state is current rather than left from an earlier
    // update.
    frame.UpdateCommandUI();
    const QAction* action = frame.Action(id);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_NE(action, nullptr) << id;
    return action != nullptr && action->isEnabled();
}

void TriggerCommand(CMainFrame& frame, int id)
{
    frame.UpdateCommandUI();
    QAction* action = frame.Action(id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
    QApplication::processEvents();
}

CModalAnswer::CModalAnswer(std::function<void(QWidget& dialog)> answer)
{
    // The timer is a member, so polling stops when the object is destroyed; the answer runs on the
    // first tick that finds a modal widget.
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this, answer = std::move(answer)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        // The timer stops and m_answered is set before answer runs, because answer may open a
        // modal loop in which the timer would fire again.
        m_timer.stop();
        m_answered = true;
        answer(*dialog);
    });
    m_timer.start();
}

QString Item(const char* text, int id)
{
    // Item("Open", 57) gives "Open#57".
    return QString::fromUtf8(text) + QLatin1Char('#') + Id(id);
}

void ForEachPopup(int menu, const std::function<void(const CMenuPopup&)>& visit)
{
    // walk receives itself as a parameter because a lambda cannot name itself; it visits each
    // popup before recursing depth-first into its submenus.
    const auto walk = [&visit](const auto& self, const CMenuPopup& popup) -> void {
        visit(popup);
        for (const CMenuPopup& sub : popup.m_subMenus)
            self(self, sub);
    };
    for (const CMenuPopup& popup : MenuPopups(menu))
        walk(walk, popup);
}

void OnModalWidget(QObject* owner, std::function<bool(QWidget*)> act)
{
    // The timer is parented to owner, so it dies with owner if no matching widget ever comes;
    // deleteLater frees it once act takes one.
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        QWidget* widget = QApplication::activeModalWidget();
        if (widget == nullptr)
            return;
        // Stopped before act, which may run a modal loop of its own.
        timer->stop();
        if (act(widget))
            timer->deleteLater();
        else
            timer->start();
    });
    timer->start();
}

void OnPicker(QObject* owner, std::function<void(QDialog&)> act)
{
    OnModalWidget(owner, [act = std::move(act)](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // The Materials dialog is recognised by its object name, the decimal id of
        // Dlg::kMaterials, not by its class.
        if (dialog == nullptr || dialog->objectName() != Id(Dlg::kMaterials))
            return false;
        act(*dialog);
        return true;
    });
}

std::function<void(QDialog&)> PickerChoose(const QString& text, QString* caption)
{
    return [text, caption](QDialog& dialog) {
        if (caption != nullptr)
            *caption = dialog.windowTitle();
        ChooseInList(dialog, Ctl::kMaterialsList, text);
    };
}

void PickerCancel(QDialog& dialog)
{
    dialog.findChild<QPushButton*>(Id(Ctl::kCancel))->click();
}

void OnTemplateDlg(QObject* owner, std::function<void(CTemplateDlg&)> act)
{
    OnModal<CTemplateDlg>(owner, std::move(act));
}

std::function<void(CTemplateDlg&)> TemplateChoose(const QString& text, QString* caption)
{
    return [text, caption](CTemplateDlg& dialog) {
        if (caption != nullptr)
            *caption = dialog.windowTitle();
        auto* tree = dialog.findChild<QTreeWidget*>(Id(Ctl::kTemplateTree));
        // MatchFixedString without MatchCaseSensitive compares whole texts ignoring case;
        // MatchRecursive also searches child items.
        const QList<QTreeWidgetItem*> found =
            tree != nullptr ? tree->findItems(text, Qt::MatchFixedString | Qt::MatchRecursive)
                            : QList<QTreeWidgetItem*>();
        if (found.isEmpty()) {
            ADD_FAILURE() << "not in the tree: " << text.toStdString();
            dialog.reject();
            return;
        }
        // On a failed click the dialog is rejected so that its modal loop ends and the test
        // continues.
        if (!ClickTreeItem(*tree, found.front())) {
            dialog.reject();
            return;
        }
        ClickOkToClose(dialog);
    };
}

void TemplateCancel(CTemplateDlg& dialog)
{
    dialog.findChild<QPushButton*>(Id(Ctl::kCancel))->click();
}

void ChooseInList(QWidget& dialog, int listId, const QString& text)
{
    auto* list = dialog.findChild<QListWidget*>(Id(listId));
    // MatchExactly compares whole texts with letter case.
    const QList<QListWidgetItem*> found =
        list != nullptr ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (found.isEmpty()) {
        ADD_FAILURE() << "not listed: " << text.toStdString();
        // Cancelling ends the dialog's modal loop, which otherwise would hold the test.
        dialog.findChild<QPushButton*>(Id(Ctl::kCancel))->click();
        return;
    }
    if (!ClickRow(*list, list->row(found.front()))) {
        dialog.findChild<QPushButton*>(Id(Ctl::kCancel))->click();
        return;
    }
    ClickOkToClose(dialog);
}

void MouseClick(QWidget& dialog, int id)
{
    auto* widget = Control<QWidget>(dialog, id);
    if (widget == nullptr)
        return;
    // A hidden widget gets no useful click; the failure is reported, but the click is still sent.
    EXPECT_TRUE(widget->isVisible()) << "not shown: " << id;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    QApplication::processEvents();
}

void ClickOkToClose(QWidget& dialog)
{
    MouseClick(dialog, Ctl::kOk);
    // Still being visible after the click means OK was refused, for example because a message was
    // shown.
    if (!dialog.isVisible())
        return;
    // A dialog that a click on OK does not close would hold the test in its modal loop.
    ADD_FAILURE() << "a click on OK left " << dialog.windowTitle().toStdString() << " open";
    if (auto* cancel = dialog.findChild<QPushButton*>(Id(Ctl::kCancel)))
        cancel->click();
    else if (auto* modal = qobject_cast<QDialog*>(&dialog))
        modal->reject();
}

void EnsureQApplication()
{
    // These are static because QApplication keeps argc and argv and needs them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "qz_test_app";
    static char* argv[] = {name, nullptr};
    // The editor's own application class. Made once and kept to the end of the process:
    // destroying it at static exit, after the platform plugin is gone, would crash.
    static QApplication* app = nullptr;
    // The application is made only when none exists, so every later test reuses the first one.
    if (QApplication::instance() == nullptr)
        app = new CQzApplication(argc, argv);
    (void)app;
}

std::filesystem::path TestGameDir()
{
    return QZ_TEST_GAME_DIR;
}
std::filesystem::path TestResDir()
{
    return QZ_TEST_RES_DIR;
}
std::filesystem::path TestOutputDir()
{
    return QZ_TEST_OUTPUT_DIR;
}

void AppTest::SetUp()
{
    EnsureQApplication();
    // The temporary directory can fail to be created; nothing below works without it.
    ASSERT_TRUE(m_temp.isValid());
    std::error_code error;
    // The error_code overload turns a failed recursive copy into an assertion rather than an
    // exception.
    std::filesystem::copy(TestResDir(), ProgramDir(), std::filesystem::copy_options::recursive,
                          error);
    ASSERT_FALSE(error) << error.message();
    // Boxes without Yes get Ok. Yes/No boxes take queued answers: with m_answers {No}, the first
    // box gets No and the next gets Yes.
    m_oldMessageHook =
        SetMessageBoxHook([this](const QString& text, QMessageBox::StandardButtons buttons) {
            m_messages.push_back(text);
            if (!buttons.testFlag(QMessageBox::Yes))
                return QMessageBox::Ok;
            if (m_answers.empty())
                return QMessageBox::Yes;
            const QMessageBox::StandardButton answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    // An empty queue answers Cancel; chosenFilter is left as the request gives it.
    m_oldFileHook = SetFileDialogHook([this](CFileDialogRequest& request) {
        m_fileDialogs.push_back(request.title);
        if (m_fileAnswers.empty())
            return QString();
        QString path = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        return path;
    });
}

void AppTest::TearDown()
{
    // The engine is dropped while m_app still lives, because DropEngine looks the document up
    // among the application's documents. The hooks go back last, since the installed ones capture
    // this.
    DropEngine();
    m_app.reset();
    QApplication::processEvents();
    SetMessageBoxHook(m_oldMessageHook);
    SetFileDialogHook(m_oldFileHook);
}

CAppOptions AppTest::TestOptions()
{
    CAppOptions options;
    options.m_showSplash = false;
    // A test that shows the splash does not wait the user's three seconds.
    options.m_splashMilliseconds = 50;
    options.m_showTip = false;
    options.m_showMainFrame = false;
    options.m_openSound = false;
    return options;
}

CQzEditApp& AppTest::MakeApp(CAppOptions options, bool init)
{
    // The settings file, program folder and user folder are placed inside m_temp unless the test
    // gave its own.
    if (options.m_settingsFile.isEmpty())
        options.m_settingsFile = SettingsFile();
    if (options.m_programDir.empty())
        options.m_programDir = ProgramDir();
    if (options.m_defaultGameDir.empty())
        options.m_defaultGameDir = TestGameDir();
    if (options.m_userDataDir.empty())
        options.m_userDataDir = UserDataDir();
    m_app = std::make_unique<CQzEditApp>(options);
    if (init) {
        // EXPECT, not ASSERT, because this function returns a reference.
        EXPECT_TRUE(m_app->InitInstance());
    }
    return *m_app;
}

void AppTest::EndApp()
{
    // ExitInstance runs before destruction, as in a normal exit.
    if (m_app)
        m_app->ExitInstance();
    m_app.reset();
    QApplication::processEvents();
}

CQzEditDoc* AppTest::StartShownWithDocument()
{
    MakeApp();
    CMainFrame* frame = m_app->m_pMainFrame;
    if (frame == nullptr)
        return nullptr;
    frame->show();
    frame->activateWindow();
    // The wait makes sure the frame is active before the document is made and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    return m_app->NewDocument();
}

bool AppTest::FocusView3d(CQzEditDoc& doc)
{
    CMainFrame* frame = m_app->m_pMainFrame;
    CQzEditView* view = doc.Frame() != nullptr ? doc.Frame()->View3d() : nullptr;
    if (frame == nullptr || view == nullptr)
        return false;
    view->setFocus(Qt::OtherFocusReason);
    constexpr int kWaitMs = 5000;
    // Focus and the frame's accelerator table change only as events run; qWaitFor spins the event
    // loop until both conditions hold or 5 s pass.
    return QTest::qWaitFor(
        [&] { return view->hasFocus() && frame->AcceleratorTable() == AccelTable::kView; },
        kWaitMs);
}

void SavePictures(std::initializer_list<std::pair<const char*, const QImage*>> pictures)
{
    for (const auto& [name, image] : pictures) {
        const std::string path = (TestOutputDir() / name).string();
        // QImage::save picks the file format from the name's suffix.
        EXPECT_TRUE(image->save(QString::fromStdString(path))) << path;
        std::printf("%s\n", path.c_str());
    }
}

int SelectionPixels(const QImage& image, const QRect& area, const QWidget& list)
{
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
    // Clipping keeps pixelColor inside the image. With highlight (48,140,198), pixel (60,130,190)
    // differs by 12, 10 and 8 and is counted; a difference of 16 is not.
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - highlight.red()) < 16 &&
                std::abs(c.green() - highlight.green()) < 16 &&
                std::abs(c.blue() - highlight.blue()) < 16)
                ++count;
        }
    return count;
}

void AppTest::CloseWithoutSaving(CQzEditDoc& doc)
{
    // The QPointer turns null when the view is destroyed, which is how the wait sees the close
    // finish.
    QPointer<CQzEditView> view(doc.Frame() != nullptr ? doc.Frame()->View3d() : nullptr);
    // The queued No answers the question OnCloseDocument asks about saving.
    m_answers.push_back(QMessageBox::No);
    doc.OnCloseDocument();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 20000));
}

C3dView& AppTest::GiveDocumentEngine(CQzEditDoc& doc, CQzlSections level)
{
    // A previous engine is dropped first, so its document's pointer is cleared before a new engine
    // replaces it.
    DropEngine();
    *doc.m_level = std::move(level);
    doc.m_history.Clear();
    m_engine = std::make_unique<C3dView>(*doc.m_level, doc.m_history, m_app->m_settings,
                                         doc.m_state, m_app->m_product.m_resources, doc,
                                         m_app->Keys(), m_app->GetClock(), m_app->GetRandom());
    // The document borrows the engine; m_engine keeps ownership, and m_engineDoc remembers whom to
    // clear.
    doc.m_pEngine = m_engine.get();
    m_engineDoc = &doc;
    return *m_engine;
}

void AppTest::DropEngine()
{
    // The document may be gone already; its engine pointer is checked through the application.
    if (m_engine && m_app && m_engineDoc != nullptr) {
        // A closed document is no longer listed and is not touched. A listed one is cleared only
        // if its pointer is still this engine.
        const std::vector<CQzEditDoc*> docs = m_app->Documents();
        if (std::ranges::find(docs, m_engineDoc) != docs.end() &&
            m_engineDoc->m_pEngine == m_engine.get())
            m_engineDoc->m_pEngine = nullptr;
    }
    m_engineDoc = nullptr;
    m_engine.reset();
}

bool AppTest::PressOk(QDialog& dialog, const QString& message)
{
    // Cleared so that only the messages raised by this OK are compared.
    m_messages.clear();
    Click(dialog, Ctl::kOk);
    if (!message.isEmpty()) {
        EXPECT_EQ(m_messages, QStringList{message});
        EXPECT_TRUE(dialog.isVisible());
        // A refused OK leaves the dialog open with result Rejected; it is then rejected to close
        // it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        dialog.reject();
        return false;
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    return dialog.result() == QDialog::Accepted;
}
