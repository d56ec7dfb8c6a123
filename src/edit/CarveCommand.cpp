/*
 * Holds the Carve dialog's checks and the Carve command's dispatch. The document's sector-mode
 * switch drives three choices alike: whether the angle fields are editable, how many picked nodes
 * enable the command, and which carve BuildCarve runs. CanRunCarveCommand gates BuildCarve.
 * BuildCarve hands back only the carve's level changes, so the caller does the finish.
 */
#include "edit/CarveCommand.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "framework/DocumentState.h"

bool CarveAngleInRange(float degrees)
{
    return kCarveAngleRange.Holds(degrees);
}

bool CarveAnglesEditable(const C3dView& view)
{
    // Any nonzero sector mode counts as sector mode here, the same test that CanRunCarveCommand
    // and BuildCarve make.
    return view.GetDocument().m_sectorMode == 0;
}

void TakeMaterialLook(CCarveLook& look, const CMaterialChoice& material)
{
    look.m_material = material.m_index;
    look.m_textureWidth = static_cast<float>(material.m_width);
    look.m_textureHeight = static_cast<float>(material.m_height);
    look.m_xTile = material.m_tileX;
    look.m_yTile = material.m_tileY;
}

void TakeCarveMaterial(CCarveChoice& choice, const CMaterialChoice& material)
{
    TakeMaterialLook(choice.m_look, material);
    choice.m_textureName = material.m_name;
}

bool PickCarveMaterial(C3dView& view, CCarveChoice& choice)
{
    // No initial name is passed, and the picker is asked for the level's materials; a cancel
    // returns none before choice is touched.
    const std::optional<CMaterialChoice> material = view.GetHost().PickMaterial("", kPickInLevel);
    if (!material)
        return false;
    TakeCarveMaterial(choice, *material);
    return true;
}

bool CanRunCarveCommand(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    // Sector mode needs at least 3 nodes because the carve's plane and normal come from three of
    // them; surface mode needs only the 2 ends of a line.
    if (view.GetDocument().m_sectorMode != 0)
        return selection.m_sector >= 0 && selection.m_pickedNodes.size() > 2;
    return selection.m_surface >= 0 && selection.m_pickedNodes.size() > 1;
}

std::optional<std::string> CarveChoiceRefusal(const CCarveChoice& choice)
{
    // The up/down check is listed first so that its message leads, following the dialog's field
    // order.
    return FirstRefusal({RangeRefusal(choice.m_upDown, kCarveAngleRange),
                         RangeRefusal(choice.m_leftRight, kCarveAngleRange)});
}

std::optional<CEditResult> BuildCarve(C3dView& view, const CCarveChoice& choice)
{
    if (!CanRunCarveCommand(view))
        return std::nullopt;
    // In surface mode the carve runs unbounded, along the current surface's normal and leaning by
    // both angles; the sector-mode carve takes no angles.
    const std::optional<CCarveResult> carved =
        view.GetDocument().m_sectorMode != 0
            ? CarveSectorPiece(view, choice.m_catwalk, choice.m_look)
            : CarvePieceAlongLine(view, choice.m_catwalk, choice.m_upDown, choice.m_leftRight,
                                  choice.m_look, false);
    if (!carved)
        return std::nullopt;
    // Only the edit is kept; the cut edges, outer pieces and walls of the result are not needed by
    // the command.
    return carved->m_edit;
}
