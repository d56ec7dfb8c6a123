/*
 * Holds the Create commands in menu order, each with the rule that enables it and an optional
 * question. Three functions read that constant table: one returns the whole list, one finds an
 * entry by id, and one asks the found entry's question. CreateRuleHolds turns a rule into yes or
 * no from the engine's selection (the current sector, the surface and the picked grid nodes) and
 * from the document's light mode. AskCreateQuestion depends on FindCreateCommand, so an id missing
 * from the table is never confirmed.
 */
#include "tools/CreateMenu.h"

#include "commands/CommandIds.h"
#include "commands/Questions.h"
#include "commands/ViewCommands.h"
#include "engine/C3dView.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"

namespace {

// clang-format off
constexpr CCreateCommand kCreateCommands[] = {
    {Cmd::kCreateLight, ECreateRule::Light, nullptr},
    {Cmd::kCreateDoor, ECreateRule::TwoNodeSurface, nullptr},
    {Cmd::kCreateElevator, ECreateRule::TwoNodeSurface, nullptr},
    {Cmd::kCreateStairs, ECreateRule::TwoNodeSurface, nullptr},
    {Cmd::kCreateRectangle, ECreateRule::Rectangle, nullptr},
    {Cmd::kCreateCylinder, ECreateRule::Cylinder, nullptr},
    {Cmd::kCreatePyramid, ECreateRule::TwoNodeSurface, nullptr},
    {Cmd::kCreateDome, ECreateRule::PlainSurface, nullptr},
    {Cmd::kCreateLayer, ECreateRule::PlainSurface, nullptr},
    {Cmd::kCreateLandscape, ECreateRule::TwoNodeSurface, nullptr},
    {Cmd::kCreateWater, ECreateRule::AdjoinedSurface, "Do you want to create a water sector?"},
    {Cmd::kCreateForceField, ECreateRule::AdjoinedSurface, "Do you want to create a Force Field?"},
    {Cmd::kCreateBreakingGlass, ECreateRule::AdjoinedSurface,
     "Do you want to create a Breaking Glass?"},
    {Cmd::kCreateSlashableGrate, ECreateRule::AdjoinedSurface,
     "Do you want to create a Slashable Grate?"},
    {Cmd::kCreateSwitch, ECreateRule::TwoNodeSurface, nullptr},
    {Cmd::kCreateConveyorBelt, ECreateRule::TwoNodeSurface,
     "Do you want to create a Conveyor Belt?"},
};
// clang-format on

// A surface of the level is current: with an adjoin or without one.
bool SurfaceCurrent(const C3dView* engine)
{
    return AdjoinedSurfaceRule(engine) || PlainSurfaceRule(engine);
}

}  // namespace

std::span<const CCreateCommand> CreateCommands()
{
    return kCreateCommands;
}

const CCreateCommand* FindCreateCommand(int id)
{
    // Scans in table order and returns the first entry with a matching id, as a pointer into the
    // static table that stays valid for the whole program.
    for (const CCreateCommand& command : kCreateCommands)
        if (command.m_id == id)
            return &command;
    return nullptr;
}

bool CreateRuleHolds(ECreateRule rule, const C3dView* engine, const CDocumentState& document)
{
    // Without an engine there is no selection to test, so every rule is false.
    if (engine == nullptr)
        return false;
    // Counted once up front but used only by the Rectangle and Cylinder rules.
    const std::size_t nodes = engine->m_selection.m_pickedNodes.size();
    switch (rule) {
    case ECreateRule::Light:
        // The light is painted from the current sector: without one there is nothing to light.
        return document.m_lightMode != 0 &&
               InRange(engine->GetLevel().m_sectors, engine->m_selection.m_sector);
    case ECreateRule::TwoNodeSurface:
        return TwoNodeSurfaceRule(engine);
    case ECreateRule::AdjoinedSurface:
        return AdjoinedSurfaceRule(engine);
    case ECreateRule::PlainSurface:
        return PlainSurfaceRule(engine);
    case ECreateRule::Rectangle:
        // For example, 2 or 3 picked nodes pass and 0 or 1 fail.
        return SurfaceCurrent(engine) && nodes >= 2;
    case ECreateRule::Cylinder:
        // Only exactly one picked node fails: 0 nodes pass, and so do 2 or more.
        return SurfaceCurrent(engine) && nodes != 1;
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to
    // ECreateRule.
    return false;
}

bool AskCreateQuestion(C3dView& view, int id)
{
    const CCreateCommand* command = FindCreateCommand(id);
    // An unknown id gives false. A null question gives true without asking anything. Otherwise the
    // answer of Confirm decides.
    return command != nullptr &&
           (command->m_question == nullptr || Confirm(view, command->m_question));
}
