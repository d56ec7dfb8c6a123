#pragma once
// The operations on the selection that run from a command of the 3D view or the document (edit/):
// each with its values, their check, its rule and its run (operations/Operation.h). The command,
// its dialog and `qzbench apply` run them from here.

#include "edit/CarveCommand.h"
#include "edit/CopyPaste.h"
#include "edit/CutToPolygon.h"
#include "edit/Insert.h"
#include "edit/Link.h"
#include "edit/Merge.h"
#include "edit/Nudge.h"
#include "edit/SelectionDelete.h"
#include "edit/SplitByPolygon.h"
#include "edit/SplitCommand.h"
#include "edit/TextureCoordinates.h"
#include "engine/C3dView.h"
#include "level/QzlSections.h"
#include "operations/Operation.h"

#include <optional>
#include <string>

// The values of a delete of the selection: what it deletes, whatever else is current.
struct CDeleteParams {
    EDeleteTarget m_target = EDeleteTarget::Vertex;
};

// The values of a sector group copy: the level read from a library file and the group's name.
struct CCopyGroupParams {
    CQzlSections m_source;
    std::string m_group;
};
// The sectors of params' group, with what they use, appended to the open level as the sector
// library's Load copies them (CopySectorGroup), without the finish: the new sectors, and the
// current one. None, with the copy's problem shown and the level as it was, when it copies
// nothing.
[[nodiscard]] std::optional<CEditResult> CopyGroup(C3dView& view, const CCopyGroupParams& params);

// The build of an operation that takes no values: Build of the engine's selection.
template <std::optional<CEditResult> (*Build)(C3dView&)>
std::optional<CEditResult> OnSelection(C3dView& view, const CNoParams&)
{
    return Build(view);
}

namespace Op {

// Carve (BuildCarve) with the Carve dialog's values, checked as the dialog checks them.
inline constexpr COperation<CCarveChoice> kCarve{
    [](const C3dView&, const CCarveChoice& choice) { return CarveChoiceRefusal(choice); },
    BuildCarve, EOperationFinish::kEdit, CanRunCarveCommand};
// Merge Surfaces and Merge Sectors (BuildSurfaceMerge, BuildSectorMerge) with the partner chosen
// in the Merge dialog, which lists only partners it can merge with.
inline constexpr COperation<CMergeParams> kMergeSurfaces{nullptr, BuildSurfaceMerge,
                                                         EOperationFinish::kEdit, CanMergeSurfaces};
inline constexpr COperation<CMergeParams> kMergeSectors{nullptr, BuildSectorMerge,
                                                        EOperationFinish::kEdit, CanMergeSectors};
// Split by Polygon (CutByPolygon): the cut of the polygon the dialog put into the picked nodes.
inline constexpr COperation<CNoParams> kSplitByPolygon{nullptr, OnSelection<CutByPolygon>,
                                                       EOperationFinish::kEdit, CanSplitByPolygon};
// Change Texture Coordinates with OK (KeepTextureMapping), whose check is the one Apply makes.
inline constexpr COperation<CTextureMapping> kTextureCoordinates{
    nullptr, KeepTextureMapping, EOperationFinish::kEdit, CanChangeTextureCoordinates};

// Move and Rotate (BuildMove, BuildRotate) by the step of the keys held, on the axis of the
// command; move-vertices (BuildMoveVertices) by the amount, with no command of its own.
inline constexpr COperation<CNudgeParams> kMove{nullptr, BuildMove, EOperationFinish::kEdit,
                                                CanMove};
inline constexpr COperation<CNudgeParams> kRotate{nullptr, BuildRotate, EOperationFinish::kEdit,
                                                  CanRotate};
inline constexpr COperation<CNudgeParams> kMoveVertices{nullptr, BuildMoveVertices,
                                                        EOperationFinish::kEdit, nullptr};
// Link and Unlink (BuildLink, BuildUnlink) of the current surface or vertex.
inline constexpr COperation<CNoParams> kLink{nullptr, OnSelection<BuildLink>,
                                             EOperationFinish::kEdit, CanLink};
inline constexpr COperation<CNoParams> kUnlink{nullptr, OnSelection<BuildUnlink>,
                                               EOperationFinish::kEdit, CanUnlink};

// Cut (BuildCut): the copy, its question, then the delete of what was copied.
inline constexpr COperation<CNoParams> kCut{nullptr, OnSelection<BuildCut>, EOperationFinish::kEdit,
                                            CanCut};

// The Split command (BuildSplitCommand): its question, then split-sector in sector mode and
// split-surface otherwise.
inline constexpr COperation<CNoParams> kSplit{nullptr, OnSelection<BuildSplitCommand>,
                                              EOperationFinish::kEdit, CanRunSplitCommand};
// Split Surface and Split Sector without the command's question (SplitCurrentSurface,
// SplitCurrentSector); the cut of the current surface to the polygon of the picked nodes
// (CutCurrentSurfaceToPolygon).
inline constexpr COperation<CNoParams> kSplitSurface{nullptr, OnSelection<SplitCurrentSurface>,
                                                     EOperationFinish::kEdit, CanRunSplitCommand};
inline constexpr COperation<CNoParams> kSplitSector{nullptr, OnSelection<SplitCurrentSector>,
                                                    EOperationFinish::kEdit, CanRunSplitCommand};
inline constexpr COperation<CNoParams> kCutSurfaceToPolygon{
    nullptr, OnSelection<CutCurrentSurfaceToPolygon>, EOperationFinish::kEdit, CanRunSplitCommand};

// The Insert command (BuildInsertCommand) and its three inserts.
inline constexpr COperation<CNoParams> kInsert{nullptr, OnSelection<BuildInsertCommand>,
                                               EOperationFinish::kEdit, CanInsert};
inline constexpr COperation<CNoParams> kInsertVertex{nullptr, OnSelection<BuildInsertVertex>,
                                                     EOperationFinish::kEdit, CanInsert};
inline constexpr COperation<CNoParams> kInsertSurface{nullptr, OnSelection<BuildInsertSurface>,
                                                      EOperationFinish::kEdit, CanInsert};
inline constexpr COperation<CNoParams> kInsertThing{nullptr, OnSelection<BuildInsertThing>,
                                                    EOperationFinish::kEdit, CanInsert};
// The Paste command (BuildPasteCommand) and its two pastes.
inline constexpr COperation<CNoParams> kPaste{nullptr, OnSelection<BuildPasteCommand>,
                                              EOperationFinish::kEdit, CanPaste};
inline constexpr COperation<CNoParams> kPasteSurface{nullptr, OnSelection<BuildPasteSurface>,
                                                     EOperationFinish::kEdit, CanPaste};
inline constexpr COperation<CNoParams> kPasteThing{nullptr, OnSelection<BuildPasteThing>,
                                                   EOperationFinish::kEdit, CanPaste};
// The Delete command (BuildDeleteCommand): its question, then the delete of the first of the
// current vertex, surface, thing and sector; the delete of a target named (RemoveSelected), with
// no command of its own.
inline constexpr COperation<CNoParams> kDelete{nullptr, OnSelection<BuildDeleteCommand>,
                                               EOperationFinish::kEdit, CanDelete};
inline constexpr COperation<CDeleteParams> kDeleteSelected{
    nullptr,
    [](C3dView& view, const CDeleteParams& params) {
        return RemoveSelected(view, params.m_target);
    },
    EOperationFinish::kEdit, nullptr};

// The look of the current surface copied to its twin (CopyLookToTwin); no command of its own.
inline constexpr COperation<CNoParams> kCopyToTwin{nullptr, OnSelection<CopyLookToTwin>,
                                                   EOperationFinish::kEdit, nullptr};
// The sector group copy (CopyGroup); no command of its own.
inline constexpr COperation<CCopyGroupParams> kCopyGroup{nullptr, CopyGroup,
                                                         EOperationFinish::kEdit, nullptr};

}  // namespace Op
