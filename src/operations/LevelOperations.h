#pragma once
// The operations on the level container's records: the deletes of its lists, each with its
// values, their check and its one run (operations/Operation.h). Only `qzbench apply` and the
// tests run them: they have no command, and so no enable rule. Each changes records alone and
// rebuilds no sector: its edit is finished with nothing to show.

#include "commands/EditResult.h"
#include "operations/Operation.h"

#include <optional>
#include <string>

class C3dView;

// The values of delete-material: the index of the level's material.
struct CDeleteMaterialParams {
    int m_material = 0;
};

// The refusals of the deletes, with their messages: no current surface ("There is no current
// surface."), a current surface without an adjoin, no current vertex or one that names no world
// vertex, no material of that index, no current thing, no current sector.
std::optional<std::string> NoCurrentSurface(const C3dView& view, const CNoParams&);
std::optional<std::string> NoCurrentAdjoin(const C3dView& view, const CNoParams&);
std::optional<std::string> NoCurrentWorldVertex(const C3dView& view, const CNoParams&);
std::optional<std::string> NoSuchMaterial(const C3dView& view, const CDeleteMaterialParams& params);
std::optional<std::string> NoCurrentThing(const C3dView& view, const CNoParams&);
std::optional<std::string> NoCurrentSector(const C3dView& view, const CNoParams&);

// The deletes, as the level container deletes: the current surface with its adjoin pair; the
// adjoin pair of the current surface; the world vertex of the current vertex with every corner
// that uses it; a material (its surfaces take the default material); the current thing; the
// current sector with its things, surfaces and adjoins; the materials no surface uses (the others
// in order of first use). The selection's indices that may no longer fit the level are cleared.
std::optional<CEditResult> DeleteCurrentSurface(C3dView& view, const CNoParams&);
std::optional<CEditResult> DeleteCurrentAdjoin(C3dView& view, const CNoParams&);
std::optional<CEditResult> RemoveCurrentWorldVertex(C3dView& view, const CNoParams&);
std::optional<CEditResult> DeleteLevelMaterial(C3dView& view, const CDeleteMaterialParams& params);
std::optional<CEditResult> DeleteCurrentThing(C3dView& view, const CNoParams&);
std::optional<CEditResult> DeleteCurrentSector(C3dView& view, const CNoParams&);
std::optional<CEditResult> CompactLevelMaterials(C3dView& view, const CNoParams&);

namespace Op {

inline constexpr COperation<CNoParams> kDeleteSurface{NoCurrentSurface, DeleteCurrentSurface,
                                                      EOperationFinish::kEdit, nullptr};
inline constexpr COperation<CNoParams> kDeleteAdjoin{NoCurrentAdjoin, DeleteCurrentAdjoin,
                                                     EOperationFinish::kEdit, nullptr};
inline constexpr COperation<CNoParams> kRemoveVertex{NoCurrentWorldVertex, RemoveCurrentWorldVertex,
                                                     EOperationFinish::kEdit, nullptr};
inline constexpr COperation<CDeleteMaterialParams> kDeleteMaterial{
    NoSuchMaterial, DeleteLevelMaterial, EOperationFinish::kEdit, nullptr};
inline constexpr COperation<CNoParams> kDeleteThing{NoCurrentThing, DeleteCurrentThing,
                                                    EOperationFinish::kEdit, nullptr};
inline constexpr COperation<CNoParams> kDeleteSector{NoCurrentSector, DeleteCurrentSector,
                                                     EOperationFinish::kEdit, nullptr};
inline constexpr COperation<CNoParams> kCompactMaterials{nullptr, CompactLevelMaterials,
                                                         EOperationFinish::kEdit, nullptr};

}  // namespace Op
