#pragma once
// The operations on the level's lists (materials, templates, cogs, colour maps, sounds) and Clean
// Up: each with its values, their check and its run (operations/Operation.h). The dialogs' OK,
// Add, Delete and Apply, the Errors window's Clean Up and `qzbench apply` run them from here. A
// list change has no sector to build again: its run shows itself (EOperationFinish::kInPlace).

#include "commands/EditResult.h"
#include "level/CogInstances.h"
#include "operations/Operation.h"
#include "operations/OperationGroups.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class C3dView;
class CApplyArgs;

// The values of an operation on one name of a list (a material, a template, a colour map).
struct CListNameParams {
    std::string m_name;
};

// Delete of the Template dialog: the level's template at m_template.
struct CDeleteTemplateParams {
    int m_template = -1;
};

// The Color Map dialog's palette edit: entry m_index of the level's own colour map m_colorMap
// takes the colour m_red, m_green, m_blue (each 0 to 255).
struct CEditPaletteParams {
    std::string m_colorMap;
    int m_index = -1;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
};

// The list of the Color Map or the Sounds dialog's OK, in order.
struct CNameListParams {
    std::vector<std::string> m_names;
};

// The Materials dialog's OK in level mode: material m_material takes the tiling m_x by m_y.
struct CMaterialTilesParams {
    int m_material = -1;
    float m_x = 1.0f;
    float m_y = 1.0f;
};

// The template at params' index a thing of the level uses: kTemplateUsedInLevel, for the dialog's
// message; an index the level does not hold changes nothing and is not refused.
std::optional<std::string> DeleteTemplateRefusal(const C3dView& view,
                                                 const CDeleteTemplateParams& params);
// A colour part or an entry outside 0 to 255.
std::optional<std::string> EditPaletteRefusal(const C3dView& view,
                                              const CEditPaletteParams& params);
// A material the level does not have, or a tiling outside 1 to 100.
std::optional<std::string> MaterialTilesRefusal(const C3dView& view,
                                                const CMaterialTilesParams& params);

// The builds, each refused (none) when it changes nothing.
std::optional<CEditResult> AddMaterialToLevel(C3dView& view, const CListNameParams& params);
std::optional<CEditResult> AddTemplateToLevel(C3dView& view, const CListNameParams& params);
std::optional<CEditResult> DeleteTemplateOfLevel(C3dView& view,
                                                 const CDeleteTemplateParams& params);
std::optional<CEditResult> ApplyCogList(C3dView& view, const CCogWorkList& params);
std::optional<CEditResult> SelectLevelColorMap(C3dView& view, const CListNameParams& params);
std::optional<CEditResult> EditPalette(C3dView& view, const CEditPaletteParams& params);
std::optional<CEditResult> SetColorMaps(C3dView& view, const CNameListParams& params);
std::optional<CEditResult> SetSounds(C3dView& view, const CNameListParams& params);
std::optional<CEditResult> SetLevelMaterialTiles(C3dView& view, const CMaterialTilesParams& params);
std::optional<CEditResult> CleanUp(C3dView& view, const CNoParams& params);

namespace Op {

// The Materials dialog's add mode: the material joins the level (upper case, tiling 1 x 1);
// refused, without a message, when the level has a record of that name (letter case ignored).
inline constexpr COperation<CListNameParams> kAddMaterial{nullptr, AddMaterialToLevel,
                                                          EOperationFinish::kInPlace, nullptr};
// The Template dialog's Add: the product's template with everything it refers to; refused,
// without a message, when the product's template list has no such template.
inline constexpr COperation<CListNameParams> kAddTemplate{nullptr, AddTemplateToLevel,
                                                          EOperationFinish::kInPlace, nullptr};
// The Template dialog's Delete: the template with the bases only it still derived from.
inline constexpr COperation<CDeleteTemplateParams> kDeleteTemplate{
    DeleteTemplateRefusal, DeleteTemplateOfLevel, EOperationFinish::kInPlace, nullptr};
// The Cogs in Level window's Apply: the level's cog instances become the merge of the working
// list (ApplyCogWorkList); add-cog, delete-cog and set-cog-value are an edit of the list loaded
// from the level, then this.
inline constexpr COperation<CCogWorkList> kApplyCogs{nullptr, ApplyCogList,
                                                     EOperationFinish::kInPlace, nullptr};
// Select Color Map's Apply (SelectColorMap, which builds every sector itself).
inline constexpr COperation<CListNameParams> kSelectColorMap{nullptr, SelectLevelColorMap,
                                                             EOperationFinish::kInPlace, nullptr};
// The Color Map dialog's palette edit, in the level's own file (no undo step covers it).
inline constexpr COperation<CEditPaletteParams> kEditPalette{EditPaletteRefusal, EditPalette,
                                                             EOperationFinish::kInPlace, nullptr};
// The Color Map and Sounds dialogs' OK.
inline constexpr COperation<CNameListParams> kSetColorMaps{nullptr, SetColorMaps,
                                                           EOperationFinish::kInPlace, nullptr};
inline constexpr COperation<CNameListParams> kSetSounds{nullptr, SetSounds,
                                                        EOperationFinish::kInPlace, nullptr};
// The Materials dialog's OK in level mode.
inline constexpr COperation<CMaterialTilesParams> kSetMaterialTiles{
    MaterialTilesRefusal, SetLevelMaterialTiles, EOperationFinish::kInPlace, nullptr};
// The Errors window's Clean Up (RepairLevel).
inline constexpr COperation<CNoParams> kCleanUp{nullptr, CleanUp, EOperationFinish::kEdit, nullptr};

}  // namespace Op
