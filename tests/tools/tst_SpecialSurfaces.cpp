// The four surface effects on two joined rooms with the synthetic game: both sides of the adjoin
// take the effect's values (assigned, not combined), the material is appended once at the end,
// water makes the room behind underwater with its sound listed once, the cog effects add their
// cogs and list their scripts once. A missing texture is reported with the level left as it was.
// The commands ask their question while "Warning" is on; No leaves no undo step.

#include "tools/SpecialSurfaces.h"

#include "SyntheticGame.h"
#include "commands/CommandIds.h"
#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "level/QzeFile.h"
#include "level/QzlCog.h"
#include "level/QzlSections.h"
#include "operations/BuilderOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

// Two joined rooms with the synthetic game; sector 0's portal x = 1 current. Both portals and
// the room behind carry values of their own first, so that assigning is told from combining.
struct CEffectRooms {
    CEffectRooms()
        : m_synthetic(MakeSyntheticGame(0)), m_engine(MakeTwoJoinedRooms()),
          m_front(BoxSurface(m_engine.m_level, 0, kBoxXHigh)),
          m_back(BoxSurface(m_engine.m_level, 1, kBoxXLow))
    {
        // The synthetic game's resources are moved into the engine, so the material, sound and cog
        // lookups in these tests go to the synthetic game.
        m_engine.m_game = std::move(m_synthetic->m_resources);
        for (const int s : {m_front, m_back}) {
            Surface(s).m_surfaceFlags = 0x40001;
            Surface(s).m_faceFlags = 0x8;
            // The effects are expected to reset extra light to 0 (checked against this 0.5), and
            // to replace both sets of flags rather than add bits to them.
            Surface(s).m_extraLight = 0.5f;
        }
        // Water is expected to turn this 0x8 into exactly 0x1006, which lacks the 0x8 bit; the cog
        // effects must leave it at 0x8.
        m_engine.m_level.m_sectors[1]->m_flags = 0x8;
        Select();
    }

    // Puts the selection back on sector 0 and the front portal; the tests call it again before
    // each further build so every build starts from the same surface.
    void Select()
    {
        m_engine.m_view.m_selection.m_sector = 0;
        m_engine.m_view.m_selection.m_surface = m_front;
    }

    CQzlSurface& Surface(int s)
    {
        return *m_engine.m_level.m_surfaces[static_cast<std::size_t>(s)];
    }
    // Only valid for an adjoined surface: m_adjoin indexes m_adjoins directly, so the surface must
    // have m_adjoin >= 0.
    std::uint32_t AdjoinFlags(int s)
    {
        return m_engine.m_level.m_adjoins[static_cast<std::size_t>(Surface(s).m_adjoin)]->m_flags;
    }
    // Expects every cog in the level to run the given script and returns their values in level
    // order; with no cogs it returns an empty vector.
    std::vector<Values> CogValues(const std::string& script)
    {
        std::vector<Values> values;
        for (const auto& cog : m_engine.m_level.m_cogs) {
            EXPECT_EQ(cog->m_script, script);
            values.push_back(cog->m_values);
        }
        return values;
    }

    // Declaration order is initialisation order: m_engine must come before m_front and m_back,
    // whose initialisers read its level.
    std::unique_ptr<CSyntheticGame> m_synthetic;
    CFixtureEngine m_engine;
    int m_front;
    int m_back;
};

// Erase-remove by exact, case-sensitive name; every matching entry goes, and an absent name leaves
// the list unchanged.
void RemoveGameMaterial(CGameResources& game, const std::string& name)
{
    auto& entries = game.m_treeMaterials.m_entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&name](const auto& e) { return e->m_name == name; }),
                  entries.end());
}

// As the command runs: its question, then the operation in an undo step.
bool RunCommand(C3dView& view, int id, const COperation<CNoParams>& operation)
{
    // The && short-circuits: when the question is answered No the operation never runs, so no undo
    // step is recorded.
    return AskCreateQuestion(view, id) && RunOperation(view, operation, {});
}

// The effect built and finished, without its command's question.
bool BuildEffect(C3dView& view, const CSurfaceEffect& effect)
{
    return FinishEdit(view, MakeSurfaceEffect(view, effect));
}

struct SEffectCase {
    const char* name;
    // A reference to one of the global effect constants, which outlive kCases.
    const CSurfaceEffect& effect;
    float width, height;  // of the material's texture
};

const SEffectCase kCases[] = {
    {"water", kWaterEffect, 64, 64},
    {"force field", kForceFieldEffect, 32, 64},
    {"breaking glass", kBreakingGlassEffect, 64, 32},
    {"slashable grate", kSlashableGrateEffect, 32, 32},
};

}  // namespace

TEST(SurfaceEffects, EachEffectGivesBothSidesItsValues)
{
    // Each case builds its own CEffectRooms, so no effect sees another's changes.
    for (const SEffectCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CEffectRooms fresh;
        CQzlSections& level = fresh.m_engine.m_level;
        ASSERT_TRUE(UndoGivesBackExactBytes(
            fresh.m_engine.m_view, [&] { return BuildEffect(fresh.m_engine.m_view, c.effect); }));
        EXPECT_TRUE(LevelIsSound(level));
        EXPECT_TRUE(fresh.m_engine.m_host.Messages().empty());
        // The material is appended once, at the end, and both sides use it.
        ASSERT_EQ(level.m_materials.size(), 2U);
        EXPECT_EQ(level.m_materials[1]->m_name, c.effect.m_material);
        for (const int s : {fresh.m_front, fresh.m_back}) {
            const CQzlSurface& surface = fresh.Surface(s);
            EXPECT_EQ(surface.m_material, 1);
            EXPECT_EQ(surface.m_surfaceFlags, c.effect.m_surfaceFlags);
            EXPECT_EQ(surface.m_faceFlags, c.effect.m_faceFlags);
            // These three are fixed results, the same for every effect.
            EXPECT_EQ(surface.m_geo, 4);
            EXPECT_EQ(surface.m_light, 3);
            EXPECT_EQ(surface.m_tex, 1);
            EXPECT_EQ(surface.m_extraLight, 0.0f);
            EXPECT_EQ(fresh.AdjoinFlags(s), c.effect.m_adjoinFlags);
            ASSERT_NE(surface.m_texture, nullptr);
            EXPECT_EQ(surface.m_textureWidth, c.width);
            EXPECT_EQ(surface.m_textureHeight, c.height);
        }
        EXPECT_EQ(fresh.m_engine.m_view.m_selection.m_sector, 0);
        EXPECT_EQ(fresh.m_engine.m_view.m_selection.m_surface, fresh.m_front);

        const CQzlSector& behind = *level.m_sectors[1];
        const std::string front = std::to_string(fresh.m_front);
        const std::string back = std::to_string(fresh.m_back);
        // Water adds no cogs and edits the room behind. TwoCogs adds one cog per side, whose
        // values are the surface index as text, front first; for example, front 5 and back 11 give
        // {{"5"}, {"11"}}. OneCogBoth adds a single cog holding both indices.
        switch (c.effect.m_kind) {
        case ESurfaceEffectKind::Water:
            EXPECT_EQ(behind.m_flags, 0x1006U);
            ASSERT_GE(behind.m_sound, 0);
            EXPECT_EQ(level.m_sounds[static_cast<std::size_t>(behind.m_sound)], "00underwater.wav");
            EXPECT_EQ(behind.m_soundVolume, 3.0f);
            EXPECT_TRUE(level.m_cogs.empty());
            break;
        case ESurfaceEffectKind::TwoCogs:
            EXPECT_EQ(behind.m_flags, 0x8U);
            EXPECT_EQ(fresh.CogValues(c.effect.m_script), (std::vector<Values>{{front}, {back}}));
            break;
        case ESurfaceEffectKind::OneCogBoth:
            EXPECT_EQ(behind.m_flags, 0x8U);
            EXPECT_EQ(fresh.CogValues(c.effect.m_script), (std::vector<Values>{{front, back}}));
            break;
        }
        // Only the cog effects carry a script; water's is null, so its list of scripts is not
        // checked.
        if (c.effect.m_script != nullptr) {
            EXPECT_EQ(level.m_cogScripts, Values{c.effect.m_script});
        }
    }
}

TEST(SurfaceEffects, RepeatingAnEffectListsItsNamesOnce)
{
    CEffectRooms rooms;
    CQzlSections& level = rooms.m_engine.m_level;
    // The sound list already holds the underwater sound in upper case; because the list and the
    // sector's index 1 stay unchanged, the lookup must match it regardless of case and reuse the
    // existing entry.
    level.m_sounds = {"drip.wav", "00UNDERWATER.WAV"};
    for (int i = 0; i < 2; ++i) {
        for (const CSurfaceEffect* effect :
             {&kWaterEffect, &kForceFieldEffect, &kBreakingGlassEffect}) {
            // Restores the front portal before every build, so all six builds use the same pair of
            // surfaces.
            rooms.Select();
            ASSERT_TRUE(BuildEffect(rooms.m_engine.m_view, *effect));
        }
    }
    EXPECT_TRUE(LevelIsSound(level));
    EXPECT_EQ(level.m_sounds, (Values{"drip.wav", "00UNDERWATER.WAV"}));
    EXPECT_EQ(level.m_sectors[1]->m_sound, 1);
    std::vector<std::string> materials;
    for (const auto& material : level.m_materials)
        materials.push_back(material->m_name);
    // Materials appear once each, in order of first use, even after the second round.
    EXPECT_EQ(materials, (Values{"dflt.mat", "00fwater.mat", "00wwarny.mat", "00wglas1.mat"}));
    // Cogs are added again on every build (three per round), while their script names are listed
    // only once.
    EXPECT_EQ(level.m_cogs.size(), 6U);
    EXPECT_EQ(level.m_cogScripts, (Values{"00_forcefield.cog", "00_breakingglass.cog"}));
}

TEST(SurfaceEffects, AMissingTextureIsReportedAndChangesNothing)
{
    struct SCase {
        const char* name;
        bool withArchive;
    } const cases[] = {{"no game archive", false}, {"material not in the game", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEffectRooms fresh;
        CGameResources& game = fresh.m_engine.m_game;
        if (!c.withArchive)
            game.m_archive = nullptr;
        RemoveGameMaterial(game, "08tgrate.mat");
        CQzlSections& level = fresh.m_engine.m_level;
        const std::vector<std::uint8_t> before = WriteLevelBytes(level);
        EXPECT_FALSE(RunCommand(fresh.m_engine.m_view, Cmd::kCreateSlashableGrate,
                                Op::kCreateSlashableGrate));
        // A refusal must leave the written level identical byte for byte, and must not record an
        // undo step.
        EXPECT_EQ(WriteLevelBytes(level), before);
        EXPECT_FALSE(CanUndo(fresh.m_engine.m_view));
        EXPECT_EQ(fresh.m_engine.m_host.Messages(),
                  Values{"Cannot find the texture 08tgrate.mat."});
    }

    // The level's own copy of the material serves when the game lacks it.
    CEffectRooms own;
    RemoveGameMaterial(own.m_engine.m_game, "08tgrate.mat");
    // The level's own file is 16 wide, unlike the game's 32-wide texture, so the width shows which
    // copy was read.
    const std::vector<std::uint8_t> mat = MakeSyntheticMat(16, 8, 1, 2);
    AddLevelFile(own.m_engine.m_level, "08tgrate.mat", std::string(mat.begin(), mat.end()));
    EXPECT_TRUE(BuildEffect(own.m_engine.m_view, kSlashableGrateEffect));
    EXPECT_EQ(own.Surface(own.m_front).m_textureWidth, 16.0f);
}

TEST(SurfaceEffects, WithoutASurfaceBehindOnlyTheCurrentSideChanges)
{
    // The adjoin names no mirror: no surface without an adjoin may be taken for the other side.
    CEffectRooms rooms;
    CQzlSections& level = rooms.m_engine.m_level;
    // Breaking the mirror link leaves the front adjoin with no other side.
    level.m_adjoins[static_cast<std::size_t>(rooms.Surface(rooms.m_front).m_adjoin)]->m_mirror = -1;
    ASSERT_TRUE(BuildEffect(rooms.m_engine.m_view, kBreakingGlassEffect));
    EXPECT_EQ(rooms.Surface(rooms.m_front).m_surfaceFlags, 0x6U);
    EXPECT_EQ(rooms.Surface(rooms.m_back).m_surfaceFlags, 0x40001U);
    // Any surface without an adjoin that took the effect's 0x6 would mean it had been taken for
    // the missing other side.
    for (const auto& surface : level.m_surfaces) {
        if (surface->m_adjoin < 0) {
            EXPECT_NE(surface->m_surfaceFlags, 0x6U);
        }
    }
    // With no other side the cog effect adds no cog and no script.
    EXPECT_TRUE(level.m_cogs.empty());
    EXPECT_TRUE(level.m_cogScripts.empty());
}

TEST(SurfaceEffects, TheCommandsAskWhileWarningIsOn)
{
    struct SCase {
        const char* question;
        int id;
        const COperation<CNoParams>& operation;
    } const cases[] = {
        {"Do you want to create a water sector?", Cmd::kCreateWater, Op::kCreateWater},
        {"Do you want to create a Force Field?", Cmd::kCreateForceField, Op::kCreateForceField},
        {"Do you want to create a Breaking Glass?", Cmd::kCreateBreakingGlass,
         Op::kCreateBreakingGlass},
        {"Do you want to create a Slashable Grate?", Cmd::kCreateSlashableGrate,
         Op::kCreateSlashableGrate},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.question);
        CEffectRooms fresh;
        C3dView& view = fresh.m_engine.m_view;
        const std::vector<std::uint8_t> before = WriteLevelBytes(fresh.m_engine.m_level);
        // The first answer is No: the command must return false, ask exactly its own question
        // once, and leave bytes and undo history untouched.
        fresh.m_engine.m_host.ScriptAnswers({false});
        EXPECT_FALSE(RunCommand(view, c.id, c.operation));
        EXPECT_EQ(fresh.m_engine.m_host.Questions(), Values{c.question});
        EXPECT_EQ(WriteLevelBytes(fresh.m_engine.m_level), before);
        EXPECT_FALSE(CanUndo(view));

        fresh.m_engine.m_host.Clear();
        // After Clear the host answers Yes, so the build runs and records an undo step.
        EXPECT_TRUE(RunCommand(view, c.id, c.operation));  // Yes
        EXPECT_TRUE(CanUndo(view));

        fresh.m_engine.m_host.Clear();
        // With warning set to 0 no question is asked; the effect is applied a second time over the
        // first and the level must stay sound.
        fresh.m_engine.m_settings.m_warning = 0;
        fresh.Select();
        EXPECT_TRUE(RunCommand(view, c.id, c.operation));
        EXPECT_TRUE(fresh.m_engine.m_host.Questions().empty());
        EXPECT_TRUE(LevelIsSound(fresh.m_engine.m_level));
    }
}
