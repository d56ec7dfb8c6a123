// The Create dialogs whose choices come from the game's data (Create Door and Create Elevator from
// the template list, Create Switch from "materials.dat") on data that offers none: a note in the
// dialog names what the list looks for, and OK stays grey. With choices the note is hidden.

#include "AppTestSupport.h"

#include "SyntheticGame.h"
#include "framework/DataFolders.h"
#include "level/TemplateList.h"
#include "support/FixtureLevels.h"
#include "tools/DoorDialogRules.h"
#include "tools/Switch.h"
#include "tools/ui/CreateDoorDlg.h"
#include "tools/ui/CreateElevatorDlg.h"
#include "tools/ui/CreateSwitchDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A template list without a door or an elevator: only names the filters leave out.
constexpr const char* kNoDoorsOrElevators = "_base none type=default\n"
                                            "crate _base model3d=crate.3do\n"
                                            "doorframe _base model3d=crate.3do\n"
                                            "gate14d _base model3d=crate.3do\n"
                                            "elevswitch _base model3d=crate.3do\n";

class CreateDialogNotesTest : public AppTest {
protected:
    // The engine on product's synthetic game, its template list replaced by templates when given.
    void UseGame(int product, const char* templates)
    {
        // The archives stay with m_synthetic, where the resources point.
        m_synthetic = MakeSyntheticGame(product);
        m_engine.m_game = std::move(m_synthetic->m_resources);
        if (templates != nullptr)
            m_engine.m_game.m_templates = ReadTemplateList(templates);
    }

    // The switch list of a materials.dat holding text.
    std::vector<std::string> SwitchList(const char* text)
    {
        std::filesystem::create_directories(ProgramDir());
        std::ofstream(ProgramDir() / "materials.dat", std::ios::binary) << text;
        return ReadSwitchList(CDataFolders{ProgramDir(), {}});
    }

    // The list of id holds count entries; the note of noteId shows note exactly when the list is
    // empty; OK is enabled exactly when it is not.
    static void ExpectNote(QDialog& dialog, int listId, int noteId, const QString& note)
    {
        const auto* list = Control<QComboBox>(dialog, listId);
        const auto* label = Control<QLabel>(dialog, noteId);
        const auto* ok = Control<QPushButton>(dialog, Ctl::kOk);
        ASSERT_TRUE(list != nullptr && label != nullptr && ok != nullptr);
        const bool empty = list->count() == 0;
        EXPECT_EQ(label->isVisibleTo(&dialog), empty);
        EXPECT_EQ(ok->isEnabled(), !empty);
        if (empty) {
            EXPECT_EQ(label->text(), note);
        }
    }

    std::unique_ptr<CSyntheticGame> m_synthetic;
    CFixtureEngine m_engine{[] {
        // A room from (0, 0, 0) to (4, 3, 4); the wall z = 0 is current with two grid nodes.
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
        FinishFixture(level);
        return level;
    }()};
};

TEST_F(CreateDialogNotesTest, AnEmptyListNamesWhatItLooksForAndOkStaysGrey)
{
    m_engine.m_view.m_selection.m_sector = 0;
    m_engine.m_view.m_selection.m_surface = BoxSurface(m_engine.m_level, 0, kBoxZLow);
    m_engine.m_view.m_selection.m_pickedNodes = {{2, 0, 0}, {2, 1, 0}};
    for (int product = 0; product < 2; ++product) {
        SCOPED_TRACE(product);
        const std::string file = TemplateFileName(product);
        for (const char* templates : {kNoDoorsOrElevators, static_cast<const char*>(nullptr)}) {
            SCOPED_TRACE(templates != nullptr ? "none offered" : "the game's list");
            UseGame(product, templates);
            CCreateDoorDlg door(m_engine.m_view);
            ExpectNote(door, Ctl::kModelTemplate, Ctl::kModelNoTemplate,
                       Latin1(NoDoorTemplateText(file)));
            CCreateElevatorDlg elevator(m_engine.m_view);
            ExpectNote(elevator, Ctl::kModelTemplate, Ctl::kModelNoTemplate,
                       Latin1(NoElevatorTemplateText(file)));
        }
    }
    // The notes name the product's list and the names each dialog takes.
    EXPECT_EQ(NoDoorTemplateText("varnok.dat"),
              "No door template: the list shows the templates of \"varnok.dat\" whose names "
              "contain \"door\" or begin with \"14d\".");
    EXPECT_EQ(NoElevatorTemplateText("korvath.dat"),
              "No elevator template: the list shows the templates of \"korvath.dat\" whose names "
              "contain \"elev\" or \"lift\" and not \"switch\".");

    UseGame(0, nullptr);
    for (const char* groups : {"wall brick.mat\nsky sky.mat\n", "switch lava.mat\n floor.mat\n"}) {
        SCOPED_TRACE(groups);
        CCreateSwitchDlg dialog(m_engine.m_view, SwitchList(groups));
        ExpectNote(dialog, Ctl::kSwitchList, Ctl::kSwitchNoMaterial,
                   Latin1(kNoSwitchMaterialsText));
    }
    // The file missing offers nothing either.
    std::filesystem::remove(ProgramDir() / "materials.dat");
    CCreateSwitchDlg missing(m_engine.m_view, ReadSwitchList(CDataFolders{ProgramDir(), {}}));
    ExpectNote(missing, Ctl::kSwitchList, Ctl::kSwitchNoMaterial, Latin1(kNoSwitchMaterialsText));
}

}  // namespace
