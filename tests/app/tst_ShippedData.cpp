// The data a fresh install works with: the program folder's template lists (res/korvath.dat,
// res/varnok.dat) are the default game's lists, and together with "materials.dat" and the default
// game they hold what every builder and walk mode look for: door and elevator templates with their
// models, the switch materials, the builders' materials and cogs, and the sounds of walk mode.

#include "AppTestSupport.h"

#include "SyntheticGame.h"
#include "framework/FileIO.h"
#include "level/QzlTemplate.h"
#include "level/TemplateList.h"
#include "resources/MaterialGroups.h"
#include "resources/Tree.h"
#include "tools/ConveyorBelt.h"
#include "tools/CreateDoor.h"
#include "tools/DoorDialogRules.h"
#include "tools/ElevatorCogs.h"
#include "tools/SpecialSurfaces.h"
#include "tools/Switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string ShippedText(const char* name)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(TestResDir() / name);
    return {bytes.begin(), bytes.end()};
}

bool Has(const CTree& tree, std::string_view name)
{
    int position = 0;
    return tree.Find(name, position) == 1;
}

TEST(ShippedData, TheTemplateListsAreTheDefaultGamesLists)
{
    for (int product = 0; product < 2; ++product) {
        SCOPED_TRACE(product);
        EXPECT_EQ(ShippedText(TemplateFileName(product)), SyntheticTemplateList(product));
    }
}

TEST(ShippedData, HoldsWhatEveryBuilderAndWalkModeLookFor)
{
    // The sounds of walk mode's movers by the sound class their template names, its switch click
    // and its force field hum.
    const struct {
        const char* m_class;
        const char* m_sounds[3];
    } moverSounds[] = {{"sm_door.snd", {"vx_door1-1.wav", "vx_door1-2.wav", "vx_door1-3.wav"}},
                       {"sm_elev.snd", {"vx_elev1-1.wav", "vx_elev1-2.wav", "vx_elev1-3.wav"}}};
    const char* const walkSounds[] = {"lvrclik1.wav", "forcefieldhum01.wav",
                                      kUnderwaterSound.data()};
    const CSwitchParams switchDefaults;
    const std::string_view materials[] = {
        switchDefaults.m_sidingMaterial, kWaterEffect.m_material, kForceFieldEffect.m_material,
        kBreakingGlassEffect.m_material, kSlashableGrateEffect.m_material};
    const std::string_view cogs[] = {kDoorCogScript,
                                     kElevatorSwitchCogScript,
                                     kConveyorCogScript,
                                     kForceFieldEffect.m_script,
                                     kBreakingGlassEffect.m_script,
                                     kSlashableGrateEffect.m_script};
    const std::vector<std::string> switchMaterials =
        ReadSwitchMaterials(ShippedText(kMaterialGroupFile));

    for (int product = 0; product < 2; ++product) {
        SCOPED_TRACE(product);
        const auto game = LoadSyntheticGame(TestGameDir(), product);
        const CGameResources& r = game->m_resources;
        const auto templates = ReadTemplateList(ShippedText(TemplateFileName(product)));

        // Each dialog's filter finds templates whose models and sounds the game holds.
        for (const auto isOffered : {IsDoorTemplateName, IsElevatorTemplateName}) {
            const std::vector<int> offered = OfferedTemplates(templates, isOffered);
            EXPECT_FALSE(offered.empty());
            int withSounds = 0;
            for (const int entry : offered) {
                const CQzlTemplate& t = *templates[static_cast<std::size_t>(entry)];
                SCOPED_TRACE(t.m_name);
                EXPECT_TRUE(Has(r.m_tree3do, TemplatePreviewModel(t.m_params)));
                for (const auto& set : moverSounds) {
                    if (t.m_params.find(set.m_class) == std::string::npos)
                        continue;
                    ++withSounds;
                    for (const char* sound : set.m_sounds)
                        EXPECT_TRUE(Has(r.m_treeSounds, sound)) << sound;
                }
            }
            EXPECT_GT(withSounds, 0);
        }

        EXPECT_FALSE(switchMaterials.empty());
        for (const std::string& name : switchMaterials)
            EXPECT_TRUE(Has(r.m_treeMaterials, name)) << name;
        for (const std::string_view name : materials)
            EXPECT_TRUE(Has(r.m_treeMaterials, name)) << name;
        for (const std::string_view name : cogs)
            EXPECT_TRUE(Has(r.m_treeCogs, name)) << name;
        for (const char* name : walkSounds)
            EXPECT_TRUE(Has(r.m_treeSounds, name)) << name;
    }
}

// Walk mode opens doors only with collision and "3DO Collision Detect" on, both off as installed:
// its tip, the 3D view's help page (the walk-mode part) and the tutorial's walk step name the
// switch and the option, and the tip and help page tell what "3DO Distance" does.
TEST(ShippedData, WalkModeTextsSayWhatDoorsNeed)
{
    const std::string tips = ShippedText("tips.txt");
    std::string tip;
    for (std::size_t at = 0; at < tips.size();) {
        const std::size_t end = std::min(tips.find('\n', at), tips.size());
        const std::string line = tips.substr(at, end - at);
        if (line.find("Scroll Lock") != std::string::npos)
            tip = line;
        at = end + 1;
    }
    const std::string help = ShippedText("help/50081.htm");
    const std::string tutorial = ShippedText("help/tutorial.htm");
    struct Text {
        const char* name;
        const std::string& text;
        bool tellsDistance;
    };
    for (const Text& t : {Text{"tip", tip, true}, Text{"help page", help, true},
                          Text{"tutorial", tutorial, false}}) {
        SCOPED_TRACE(t.name);
        ASSERT_NE(t.text.find("Scroll Lock"), std::string::npos);
        EXPECT_NE(t.text.find("Collision Detection"), std::string::npos);
        EXPECT_NE(t.text.find("(Q, View menu)"), std::string::npos);
        EXPECT_NE(t.text.find("3DO Collision Detect"), std::string::npos);
        EXPECT_NE(t.text.find("Options"), std::string::npos);
        if (t.tellsDistance) {
            EXPECT_NE(t.text.find("3DO Distance"), std::string::npos);
        }
    }
}

}  // namespace
