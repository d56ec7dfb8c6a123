#pragma once
// The 3D view's Carve command ("C&arve Sector/Surface... A") and the decisions of its dialog
// (CCarveSectorSurfaceDlg, edit/ui/): the values the dialog hands over, their ranges, which fields
// are editable, what the Texture button takes from the material picker, when the command is
// enabled and what it runs.

#include "edit/Carve.h"
#include "framework/FieldRange.h"

#include <optional>
#include <string>

class C3dView;
struct CMaterialChoice;

// The Carve dialog's values, with its defaults.
struct CCarveChoice {
    float m_upDown = 0.0f;     // degrees, -45..45
    float m_leftRight = 0.0f;  // degrees, -45..45
    bool m_catwalk = true;
    std::string m_textureName;  // shown only
    CCarveLook m_look;
};

// The angles' range: -45 to 45 degrees, both included.
inline constexpr float kCarveAngleLimit = 45.0f;
inline constexpr CFloatRange kCarveAngleRange{-kCarveAngleLimit, kCarveAngleLimit};
[[nodiscard]] bool CarveAngleInRange(float degrees);

// The refusal of values the dialog does not take, in the order of its fields: the framework's
// range message of the up/down, then of the left/right angle; nothing when the carve may run with
// them.
[[nodiscard]] std::optional<std::string> CarveChoiceRefusal(const CCarveChoice& choice);

// Whether the angle fields may be edited: not in sector mode, where the carve takes no angles.
[[nodiscard]] bool CarveAnglesEditable(const C3dView& view);

// The look of a material chosen in the material picker: its index, its texture size and its
// tiling.
void TakeMaterialLook(CCarveLook& look, const CMaterialChoice& material);

// What the Texture button takes from the material chosen: its index, its name, its texture size
// and its tiling.
void TakeCarveMaterial(CCarveChoice& choice, const CMaterialChoice& material);

// Asks the material picker (the level's materials, no initial name) and takes its choice; false,
// with choice unchanged, on Cancel.
bool PickCarveMaterial(C3dView& view, CCarveChoice& choice);

// Sector mode (the split-sector switch on): enabled when a sector is current and more than 2 grid
// nodes are picked; surface mode: when a surface is current and more than 1 grid node is picked.
[[nodiscard]] bool CanRunCarveCommand(const C3dView& view);

// The carve the command runs with the dialog's values, without its finish: in sector mode
// CarveSectorPiece with the catwalk and the look, otherwise CarvePieceAlongLine with the angles as
// well. None, with nothing changed and no message, while the command is disabled
// (CanRunCarveCommand), and when the carve is refused. The values are checked before (the Carve
// operation's refusal, CarveChoiceRefusal: operations/EditOperations.h).
[[nodiscard]] std::optional<CEditResult> BuildCarve(C3dView& view, const CCarveChoice& choice);
