// The form views' fields as a user sees them on a desktop (label "gl": run under Xvfb with a window
// manager), on a new level of a fresh install: a form left without its element greys its fields
// and shows nothing in them (not the last element's values), read-only fields are drawn on the
// window's colour rather than as white editable fields, and a field left with text that is no
// number keeps the focus after its warning, its text selected for the correction, or, when the
// user went on elsewhere, shows its last valid value again. Values typed one after the other with
// Tab land in the record while frames fill the forms between the keys, and text typed for a
// surface goes to it when the form is left without a surface under it.

#include "FreshInstallSupport.h"

#include "app/ChildFrame.h"
#include "app/Commands.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "app/SectorView.h"
#include "app/SurfaceView.h"
#include "app/ThingsView.h"
#include "app/VertexView.h"
#include "engine/C3dView.h"
#include "level/QzlSections.h"
#include "level/QzlSector.h"
#include "level/QzlSurface.h"
#include "level/QzlThing.h"
#include "support/widgets/ItemInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string>

namespace {

// The middle of the new level's room and its far wall (z = 1).
const CVector3 kWallEye{0.0f, 0.5f, -0.7f};
const CVector3 kOnWall{0.1f, 0.5f, 1.0f};

class FormFieldsUnderWindowManager : public FreshInstallTest {
protected:
    CMainFrame& Frame() { return *m_app->m_pMainFrame; }
    QSplitter& Column() { return *m_doc->Frame()->LeftSplitter(); }
    QWidget& Pane(int row) { return *Column().widget(row); }

    // The screen once the last paints are through.
    static QImage Screen(const QWidget& over)
    {
        QTest::qWait(100);
        return GrabScreen(over);
    }

    // The field's inside on the screen: its rectangle without the frame.
    static QRect Inside(const QWidget& field, const QImage& screen)
    {
        return OnScreen(field, screen).adjusted(4, 4, -4, -4);
    }

    // The colour that fills most of the field's inside on the screen.
    static QColor FieldBackground(const QWidget& field, const QImage& screen)
    {
        const QRect inside = Inside(field, screen);
        std::map<QRgb, int> counts;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ++counts[screen.pixel(x, y)];
        QRgb most = 0;
        int seen = 0;
        for (const auto& [color, count] : counts)
            if (count > seen) {
                most = color;
                seen = count;
            }
        return QColor::fromRgb(most);
    }

    // A right-button drag in the 3D view: the camera turns and the selection drops to the sector.
    void RightDrag()
    {
        const QPoint from = m_view->rect().center();
        const QPoint to = from + QPoint(1, 0);
        const int paints = m_view->PaintCount();
        SendMouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
        SendMouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, to);
        SendMouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, to);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_view->PaintCount() > paints; }, kEditorWaitMs));
        QTest::qWait(200);
    }

    // Each of the fields of form shows nothing, on the screen too: scrolled into view, its inside
    // is of one colour. The fields after the first (the record's number, which is read-only) are
    // greyed.
    void ExpectEmptyGreyed(QWidget& form, std::initializer_list<int> ids, const char* picture)
    {
        const QImage first = Screen(form);
        const QImage shown = first.copy(OnScreen(Column(), first));
        SavePictures({{picture, &shown}});
        auto* scroll = form.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        for (const int id : ids) {
            SCOPED_TRACE(id);
            auto* field = form.findChild<QWidget*>(Id(id));
            ASSERT_NE(field, nullptr);
            scroll->ensureWidgetVisible(field);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return field->visibleRegion().boundingRect() == field->rect(); }, 5000));
            const QImage screen = Screen(form);
            EXPECT_EQ(field->isEnabled(), id == *ids.begin());
            QString text;
            QWidget* box = field;
            if (auto* edit = qobject_cast<QLineEdit*>(field)) {
                text = edit->text();
            } else if (auto* list = qobject_cast<QComboBox*>(field)) {
                text = list->currentText();
                box = list->lineEdit();  // the list's text box, beside its arrow
            }
            EXPECT_EQ(text, QString());
            EXPECT_EQ(DistinctColors(screen, Inside(*box, screen)), 1);
        }
    }

    // A click into field, its text selected with the keyboard and text typed over it.
    void TypeAfterClick(QLineEdit& field, const QString& text)
    {
        QTest::mouseClick(&field, Qt::LeftButton);
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, text);
        QApplication::processEvents();
    }

    // A key pressed and released on the widget that has the keyboard focus, as a keyboard gives
    // it; the events waiting (a frame asked for) are not handled in between.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }
    static void Key(char key)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    }

    // When the frames that fill the forms come between the keys typed.
    enum class EFrames {
        None,        // no frame is awaited
        AfterFirst,  // the frame drawn after the first key
        AfterEach,   // walk mode: an idle frame after each key
    };

    // text typed key by key into the field that has the focus, with the frames of frames
    // between the keys.
    void TypeKeys(const QString& text, EFrames frames)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int before = m_view->PaintCount();
            const float walked = Engine().m_walk.m_animationClock;
            Key(text.at(i).toLatin1());
            if (frames == EFrames::AfterEach) {
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return Engine().m_walk.m_animationClock > walked; }, kEditorWaitMs));
            } else if (frames == EFrames::AfterFirst && i == 0) {
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return m_view->PaintCount() > before; }, kEditorWaitMs));
            }
        }
    }

    // The real message box of the warning, answered by a click on its OK button.
    void AnswerWarning(const QString& expected, bool& answered)
    {
        OnModalWidget(&Frame(), [expected, &answered](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr)
                return false;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            EXPECT_EQ(box->text(), expected);
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            EXPECT_NE(ok, nullptr);
            if (ok != nullptr)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->reject();
            answered = true;
            return true;
        });
    }
};

TEST_F(FormFieldsUnderWindowManager, FormsWithoutTheirElementShowEmptyGreyedFields)
{
    StartFresh(0);
    ASSERT_FALSE(HasFatalFailure());
    const CQzlSections& level = *m_doc->m_level;

    // A wall clicked: the surface form shows it.
    SelectSurface(kWallEye, kOnWall, {0.0f, 0.0f, -1.0f});
    ASSERT_FALSE(HasFatalFailure());
    auto* surface = dynamic_cast<CSurfaceView*>(&Pane(1));
    ASSERT_NE(surface, nullptr);
    auto* material = surface->findChild<QLineEdit*>(Id(Ctl::kSurfaceMaterial));
    ASSERT_NE(material, nullptr);
    EXPECT_FALSE(material->text().isEmpty());
    EXPECT_TRUE(material->isEnabled());

    // The right button turns the camera and drops the surface: the form greys its fields and
    // shows nothing in them.
    RightDrag();
    ASSERT_EQ(Engine().m_selection.m_surface, -1);
    ExpectEmptyGreyed(*surface,
                      {Ctl::kSurfaceNumber, Ctl::kSurfaceMaterial, Ctl::kSurfaceFlags,
                       Ctl::kFaceFlags, Ctl::kSurfaceGeometry, Ctl::kSurfaceLightMode,
                       Ctl::kSurfaceTexture, Ctl::kSurfaceExtraLight, Ctl::kSurfaceAdjoin,
                       Ctl::kAdjoinFlags},
                      "greyed_surface_form.png");
    EXPECT_FALSE(material->isEnabled());

    // The player's start clicked: the things form shows it; the right button drops it again.
    ASSERT_FALSE(level.m_things.empty());
    const CQzlThing& player = *level.m_things[0];
    const CVector3 at = player.m_position;
    PlaceCamera(at + CVector3{0.0f, 0.2f, -0.6f}, at);
    ASSERT_TRUE(ClickAt(at));
    ASSERT_EQ(Engine().m_selection.m_thing, 0);
    QTest::qWait(200);
    auto* things = dynamic_cast<CThingsView*>(&Pane(1));
    ASSERT_NE(things, nullptr);
    EXPECT_FALSE(things->findChild<QLineEdit*>(Id(Ctl::kThingTemplate))->text().isEmpty());
    RightDrag();
    ASSERT_EQ(Engine().m_selection.m_thing, -1);
    ASSERT_EQ(dynamic_cast<CThingsView*>(&Pane(1)), things);
    ExpectEmptyGreyed(*things,
                      {Ctl::kThingNumber, Ctl::kThingTemplate, Ctl::kThingX, Ctl::kThingY,
                       Ctl::kThingZ, Ctl::kThingPitch, Ctl::kThingYaw, Ctl::kThingRoll,
                       Ctl::kThingSector, Ctl::kThingFlags, Ctl::kThingFrameCount},
                      "greyed_things_form.png");
    CloseWithoutSaving(*m_doc);
}

TEST_F(FormFieldsUnderWindowManager, ReadOnlyFieldsAreDrawnOnTheWindowsColour)
{
    StartFresh(0);
    ASSERT_FALSE(HasFatalFailure());
    SelectSurface(kWallEye, kOnWall, {0.0f, 0.0f, -1.0f});
    ASSERT_FALSE(HasFatalFailure());
    QWidget& sector = Pane(0);
    QWidget& surface = Pane(1);
    QWidget& distance = Pane(2);
    const QImage screen = Screen(Column());
    const QImage shown = screen.copy(OnScreen(Column(), screen));
    SavePictures({{"read_only_fields.png", &shown}});

    const auto field = [](QWidget& form, int id) -> QLineEdit& {
        auto* edit = form.findChild<QLineEdit*>(Id(id));
        EXPECT_NE(edit, nullptr) << id;
        return *edit;
    };
    // An editable field of the same form is drawn on its base colour.
    QLineEdit& editable = field(sector, Ctl::kSectorAmbientLight);
    ASSERT_TRUE(editable.isEnabled());
    ASSERT_FALSE(editable.isReadOnly());
    const QColor base = FieldBackground(editable, screen);
    const QColor window = sector.palette().color(QPalette::Active, QPalette::Window);
    ASSERT_NE(base, window) << "the style draws editable fields on the window's colour";
    const struct {
        QWidget* form;
        int id;
    } readOnly[] = {
        {&sector, Ctl::kSectorNumber},   {&sector, Ctl::kSectorColorMap},
        {&surface, Ctl::kSurfaceNumber}, {&surface, Ctl::kSurfaceMaterial},
        {&distance, Ctl::kDistanceEye},  {&distance, Ctl::kDistancePlanar},
    };
    for (const auto& entry : readOnly) {
        SCOPED_TRACE(entry.id);
        QLineEdit& edit = field(*entry.form, entry.id);
        EXPECT_TRUE(edit.isReadOnly());
        EXPECT_TRUE(edit.isEnabled());
        const QColor background = FieldBackground(edit, screen);
        EXPECT_NE(background, base);
        EXPECT_EQ(background, window) << background.name().toStdString();
        // Its text is drawn all the same.
        EXPECT_GT(DarkPixels(screen, Inside(edit, screen)), 4);
    }
    CloseWithoutSaving(*m_doc);
}

// Text that is no number, typed into a field of a form and left with Tab: after its warning the
// field has the focus again with the text selected; left with a click in the 3D view it shows
// its last valid value again.
TEST_F(FormFieldsUnderWindowManager, AFieldLeftWithNoNumberIsCorrectedAfterItsWarning)
{
    StartFresh(0);
    ASSERT_FALSE(HasFatalFailure());
    SelectSurface(kWallEye, kOnWall, {0.0f, 0.0f, -1.0f});
    ASSERT_FALSE(HasFatalFailure());
    C3dView& engine = Engine();
    const int wall = engine.m_selection.m_surface;
    // Corner 0 of the wall current in vertex mode.
    engine.m_selection.m_vertexSurface = wall;
    engine.m_selection.m_vertex = 0;
    m_doc->m_state.m_editMode = EEditMode::Vertex;
    m_doc->SwitchPropertyView(PropertyView::kVertex);
    m_doc->UpdateAllViews(nullptr);
    QTest::qWait(200);

    // The warning comes up as a real message box, answered with the mouse.
    const CMessageBoxHook recording = SetMessageBoxHook({});
    // Left with Tab (to the next field of the form), or with a click into a field of another
    // pane: the user went on elsewhere (to a distance, which applies nothing when left, so that
    // no fill of the forms puts the last value back on its own).
    const struct {
        int pane;
        int id;
        int otherPane;  // -1: Tab
        int otherId;
    } cases[] = {
        {1, Ctl::kVertexU, -1, 0},
        {1, Ctl::kVertexU, 2, Ctl::kDistanceEye},
        {0, Ctl::kSectorAmbientLight, -1, 0},
        {0, Ctl::kSectorAmbientLight, 2, Ctl::kDistancePlanar},
    };
    for (const auto& c : cases) {
        const bool tab = c.otherPane < 0;
        SCOPED_TRACE(std::to_string(c.id) + (tab ? " Tab" : " click"));
        auto* edit = Pane(c.pane).findChild<QLineEdit*>(Id(c.id));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled());
        const QString valid = edit->text();
        ASSERT_FALSE(valid.isEmpty());
        TypeAfterClick(*edit, QStringLiteral("zz"));
        ASSERT_EQ(edit->text(), QStringLiteral("zz"));
        ASSERT_TRUE(edit->hasFocus());
        bool answered = false;
        AnswerWarning(QStringLiteral("Please enter a number."), answered);
        if (tab) {
            QTest::keyClick(edit, Qt::Key_Tab);
        } else {
            auto* other = Pane(c.otherPane).findChild<QLineEdit*>(Id(c.otherId));
            ASSERT_NE(other, nullptr);
            QTest::mouseClick(other, Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kEditorWaitMs));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        QTest::qWait(300);
        const QImage screen = Screen(*edit);
        const QImage shown = screen.copy(OnScreen(*edit, screen));
        SavePictures({{tab ? "bad_number_tab.png" : "bad_number_click.png", &shown}});
        if (tab) {
            // Back in the field, the bad text selected: typing replaces it.
            EXPECT_TRUE(edit->hasFocus());
            EXPECT_EQ(edit->text(), QStringLiteral("zz"));
            EXPECT_EQ(edit->selectedText(), QStringLiteral("zz"));
            EXPECT_GT(SelectionPixels(screen, OnScreen(*edit, screen), *edit), 20);
            // Corrected: the valid text again, left with Tab.
            TypeAfterClick(*edit, valid);
            QTest::keyClick(edit, Qt::Key_Tab);
            QTest::qWait(200);
            EXPECT_FALSE(edit->hasFocus());
        } else {
            // The user went on in another pane: the field shows its last valid value.
            EXPECT_FALSE(edit->hasFocus());
            EXPECT_EQ(edit->text(), valid);
            EXPECT_EQ(SelectionPixels(screen, OnScreen(*edit, screen), *edit), 0);
        }
        EXPECT_EQ(edit->text(), valid);
    }
    SetMessageBoxHook(recording);
    CloseWithoutSaving(*m_doc);
}

// A designer types a value, presses Tab and types the next value at once, field after field:
// every value lands in the record, while the frame that each field's apply asks for, or in walk
// mode the idle loop's frames, fill the forms between the keys.
TEST_F(FormFieldsUnderWindowManager, ValuesTypedRightAfterTabAllLandInTheRecord)
{
    StartFresh(0);
    ASSERT_FALSE(HasFatalFailure());
    SelectSurface(kWallEye, kOnWall, {0.0f, 0.0f, -1.0f});
    ASSERT_FALSE(HasFatalFailure());
    const int current = Engine().m_selection.m_sector;
    ASSERT_GE(current, 0);
    const CQzlSector& sector = *m_doc->m_level->m_sectors[static_cast<std::size_t>(current)];
    QWidget& form = Pane(0);
    const auto field = [&form](int id) {
        auto* edit = form.findChild<QLineEdit*>(Id(id));
        EXPECT_NE(edit, nullptr) << id;
        return edit;
    };
    QLineEdit* volume = field(Ctl::kSectorVolume);
    QLineEdit* extraLight = field(Ctl::kSectorExtraLight);
    QLineEdit* group = field(Ctl::kSectorGroupName);
    ASSERT_TRUE(volume != nullptr && extraLight != nullptr && group != nullptr);

    const struct {
        bool walk;
        QString volume;
        QString extraLight;
        QString group;
        float volumeValue;
        float extraLightValue;
    } cases[] = {
        {false, QStringLiteral("0.25"), QStringLiteral("2.5"), QStringLiteral("hall"), 0.25f, 2.5f},
        {true, QStringLiteral("1.5"), QStringLiteral("3.75"), QStringLiteral("yard"), 1.5f, 3.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk ? "walk mode" : "a frame pending");
        m_messages.clear();
        if (c.walk) {
            m_view->setFocus(Qt::OtherFocusReason);
            Key(Qt::Key_ScrollLock);
            ASSERT_EQ(Engine().m_walk.m_on, 1);
            ASSERT_EQ(Engine().m_selection.m_sector, current);
        }
        QTest::mouseClick(volume, Qt::LeftButton);
        ASSERT_TRUE(volume->hasFocus());
        Key(Qt::Key_A, Qt::ControlModifier);
        TypeKeys(c.volume, c.walk ? EFrames::AfterEach : EFrames::None);
        for (const auto& [next, text] :
             {std::pair{extraLight, c.extraLight}, std::pair{group, c.group}}) {
            Key(Qt::Key_Tab);
            ASSERT_TRUE(next->hasFocus());
            // The field's text is selected: the keys type over it.
            EXPECT_EQ(next->selectedText(), next->text());
            TypeKeys(text, c.walk ? EFrames::AfterEach : EFrames::AfterFirst);
        }
        Key(Qt::Key_Tab);
        ASSERT_FALSE(group->hasFocus());
        QTest::qWait(100);

        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(Engine().m_selection.m_sector, current);
        EXPECT_EQ(sector.m_soundVolume, c.volumeValue);
        EXPECT_EQ(sector.m_extraLight, c.extraLightValue);
        EXPECT_EQ(sector.m_groupName, c.group.toStdString());
        EXPECT_EQ(volume->text().toStdString(), c.volume.toStdString());
        EXPECT_EQ(extraLight->text().toStdString(), c.extraLight.toStdString());
        EXPECT_EQ(group->text().toStdString(), c.group.toStdString());
        if (c.walk) {
            m_view->setFocus(Qt::OtherFocusReason);
            Key(Qt::Key_ScrollLock);
            EXPECT_EQ(Engine().m_walk.m_on, 0);
        }
    }
    CloseWithoutSaving(*m_doc);
}

// Text typed into the surface form, and Sector Mode turned on with its toolbar button, which
// leaves the keyboard focus in the field and the form without a surface: the text goes to the
// surface it was typed for, and the form then shows no surface.
TEST_F(FormFieldsUnderWindowManager, TextTypedForASurfaceGoesToItWhenTheFormLeavesIt)
{
    StartFresh(0);
    ASSERT_FALSE(HasFatalFailure());
    SelectSurface(kWallEye, kOnWall, {0.0f, 0.0f, -1.0f});
    ASSERT_FALSE(HasFatalFailure());
    const int wall = Engine().m_selection.m_surface;
    ASSERT_GE(wall, 0);
    const CQzlSurface& surface = *m_doc->m_level->m_surfaces[static_cast<std::size_t>(wall)];
    ASSERT_NE(surface.m_extraLight, 0.5f);
    auto* light = Pane(1).findChild<QLineEdit*>(Id(Ctl::kSurfaceExtraLight));
    ASSERT_NE(light, nullptr);
    auto* bar = Frame().findChild<QToolBar*>(Id(Ctl::kStandardToolBar));
    ASSERT_NE(bar, nullptr);
    auto* sectorMode =
        qobject_cast<QToolButton*>(bar->widgetForAction(Frame().Action(Cmd::kSectorMode)));
    ASSERT_NE(sectorMode, nullptr);
    // The toolbar follows the selection when the editor next updates its commands.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectorMode->isEnabled(); }, kEditorWaitMs));

    m_messages.clear();
    QTest::mouseClick(light, Qt::LeftButton);
    Key(Qt::Key_A, Qt::ControlModifier);
    TypeKeys(QStringLiteral("0.5"), EFrames::None);
    ASSERT_TRUE(light->hasFocus());
    ASSERT_EQ(light->text(), QStringLiteral("0.5"));
    QTest::mouseClick(sectorMode, Qt::LeftButton);
    ASSERT_EQ(m_doc->m_state.m_sectorMode, 1);
    ASSERT_EQ(Engine().m_selection.m_surface, -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !light->isEnabled(); }, kEditorWaitMs));
    QTest::qWait(100);

    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(surface.m_extraLight, 0.5f);
    EXPECT_EQ(light->text().toStdString(), "");
    CloseWithoutSaving(*m_doc);
}

}  // namespace
