// The operations on the selection: insert, paste, delete, link, split, carve, move, rotate, merge
// and the sector group copy (edit/).

#include "operations/EditOperations.h"
#include "commands/CommandIds.h"
#include "commands/EditResult.h"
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
#include "framework/DocumentState.h"
#include "framework/Exceptions.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "level/QzlSections.h"
#include "level/SectorGroupCopy.h"
#include "operations/ApplyArgs.h"
#include "operations/Operation.h"
#include "operations/OperationGroups.h"
#include "tools/SectorLibrary.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reads the level file named by from= into source, using the product from the view's settings.
// File and archive errors become a message through Refuse, and Refuse's result is returned; any
// other exception passes through. source is assigned only after ReadLibraryFile returns, so a
// failed read leaves it as it was.
bool ReadGroupSource(C3dView& view, const CApplyArgs& args, CQzlSections& source)
{
    try {
        source = ReadLibraryFile(args.Name("from"), view.GetSettings().m_product);
    } catch (const CFileException& e) {
        return Refuse(view, e.what());
    } catch (const CArchiveException& e) {
        return Refuse(view, e.what());
    }
    return true;
}

// The group's sectors are appended after the level's existing ones, so their indices run from the
// old sector count to the new one. For example, a level of 10 sectors that gains 3 yields added =
// {10, 11, 12}. Those indices go to CEditResult::OfSectors along with the current sector.
std::optional<CEditResult> CopyGroup(C3dView& view, const CCopyGroupParams& params)
{
    CQzlSections& level = view.GetLevel();
    // Taken before CopySectorGroup runs; this is the first index a copied sector can have.
    const std::size_t first = level.m_sectors.size();
    const CSectorGroupCopy copy =
        CopySectorGroup(level, params.m_source, params.m_group, view.GetGame());
    // A non-empty m_problem means the copy did not succeed. The message is shown, and the empty
    // result tells the caller there is no edit result.
    if (!copy.m_problem.empty()) {
        Refuse(view, copy.m_problem);
        return std::nullopt;
    }
    std::vector<int> added;
    // Collects each index from first up to the current sector count, so a copy that appends
    // nothing yields an empty list.
    for (std::size_t s = first; s < level.m_sectors.size(); ++s)
        added.push_back(static_cast<int>(s));
    return CEditResult::OfSectors(added, view.m_selection.m_sector);
}

namespace {

// ---- Insert, copy and paste (edit/Insert.h, edit/CopyPaste.h) ----

// The focus point from the words x, y and z; what they leave out stays where opening the level
// put it (the camera's place).
void TakeFocusWords(C3dView& view, const CApplyArgs& args)
{
    // Each coordinate falls back to the focus point's own value. For example, x=2 alone turns (5,
    // 1, 7) into (2, 1, 7).
    CVector3& focus = view.m_camera.m_focusPoint;
    // All three values are read before focus is assigned, so each fallback is the old coordinate.
    focus = {args.Float("x", focus.x), args.Float("y", focus.y), args.Float("z", focus.z)};
}

// Words that give no values: message shown through the host, none.
std::nullopt_t Refused(C3dView& view, std::string_view message)
{
    // std::nullopt_t converts to any std::optional, so each Read…Words reader can return this call
    // whatever its parameter type.
    Refuse(view, message);
    return std::nullopt;
}

std::optional<CNoParams> ReadInsertVertexWords(C3dView& view, const CApplyArgs&)
{
    // The || short-circuits, so the vertex list of m_vertexSurface is indexed only once that
    // surface index is known to be in range.
    const CSelection& selection = view.m_selection;
    if (!InRange(view.GetLevel().m_surfaces, selection.m_vertexSurface) ||
        !InRange(view.GetLevel()
                     .m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]
                     ->m_vertices,
                 selection.m_vertex))
        return Refused(view, "There is no current vertex.");
    return CNoParams{};
}

std::optional<CNoParams> ReadInsertSurfaceWords(C3dView& view, const CApplyArgs&)
{
    // Both the surface and the sector must be in range; either one out of range refuses the
    // insert.
    if (!InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        !InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return Refused(view, "There is no current surface and sector.");
    return CNoParams{};
}

std::optional<CNoParams> ReadInsertThingWords(C3dView& view, const CApplyArgs& args)
{
    // The sector is checked first, so a refused insert leaves the focus point unchanged.
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return Refused(view, "There is no current sector.");
    TakeFocusWords(view, args);
    return CNoParams{};
}

// Copies surface or thing from as the Copy command does, the selection kept.
void CopyFrom(C3dView& view, std::int32_t surface, std::int32_t thing)
{
    // Saves the current surface and thing, makes the given pair current, runs the Copy command,
    // then restores both. The later paste therefore lands on the selection the caller had. Callers
    // pass -1 for the kind they are not copying.
    CSelection& selection = view.m_selection;
    const std::int32_t currentSurface = selection.m_surface;
    const std::int32_t currentThing = selection.m_thing;
    selection.m_surface = surface;
    selection.m_thing = thing;
    RunCopyCommand(view);
    selection.m_surface = currentSurface;
    selection.m_thing = currentThing;
}

// Copies surface from= into the clipboard, which the paste takes.
std::optional<CNoParams> ReadPasteSurfaceWords(C3dView& view, const CApplyArgs& args)
{
    const CQzlSections& level = view.GetLevel();
    // No fallback is given; from= is marked required in kPasteSurfaceWords.
    const int from = args.Int("from");
    if (!InRange(level.m_surfaces, from))
        return Refused(view, "The level has no surface " + std::to_string(from) + ".");
    // The current surface is the one that receives the pasted look, so it must exist before
    // anything is copied.
    if (!InRange(level.m_surfaces, view.m_selection.m_surface))
        return Refused(view, "There is no current surface.");
    // The clipboard is filled here, while the words are read, before the paste operation runs.
    CopyFrom(view, from, -1);
    return CNoParams{};
}

// Copies thing from= into the clipboard, which the paste takes, and places the focus point.
std::optional<CNoParams> ReadPasteThingWords(C3dView& view, const CApplyArgs& args)
{
    const CQzlSections& level = view.GetLevel();
    const int from = args.Int("from");
    // The source thing is checked before the target sector, so a bad from= is reported first.
    if (!InRange(level.m_things, from))
        return Refused(view, "The level has no thing " + std::to_string(from) + ".");
    if (!InRange(level.m_sectors, view.m_selection.m_sector))
        return Refused(view, "There is no current sector.");
    // The focus point is taken after the copy, and only once both checks have passed.
    CopyFrom(view, -1, from);
    TakeFocusWords(view, args);
    return CNoParams{};
}

// Each entry gives the word, its kind, whether it is required (true only for words read without a
// fallback), its range, and the default text shown in help.
constexpr CApplyWord kFocusWords[] = {
    {"x", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
    {"y", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
    {"z", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
};
// from= is required and accepts any integer here; the reader checks it against the level's
// surfaces.
constexpr CApplyWord kPasteSurfaceWords[] = {
    {"from", EApplyWord::Int, true, kAnyInt, nullptr},
};
// The focus words repeated after from=, because paste-thing places the thing at the focus point.
constexpr CApplyWord kPasteThingWords[] = {
    {"from", EApplyWord::Int, true, kAnyInt, nullptr},
    {"x", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
    {"y", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
    {"z", EApplyWord::Float, false, kAnyFloat, "(the camera's place)"},
};

// ---- Delete, link and unlink of the selection (edit/SelectionDelete.h, edit/Link.h) ----

// The Delete command (its question asked, inside the undo step apply holds).
std::optional<CNoParams> ReadDeleteWords(C3dView& view, const CApplyArgs&)
{
    // Both CanDelete and CurrentDeleteTarget must succeed. Otherwise the one message covers every
    // kind of target.
    if (!CanDelete(view) || !CurrentDeleteTarget(view))
        return Refused(view, "There is no current sector, surface or thing.");
    return CNoParams{};
}

// One of the deletes, whatever else is current.
template <EDeleteTarget Target>
std::optional<CDeleteParams> ReadDeleteTargetWords(C3dView& view, const CApplyArgs&)
{
    // Target is a template argument, so each instantiation tests one selection member. A negative
    // index counts as none current; any other value passes this check.
    const CSelection& selection = view.m_selection;
    switch (Target) {
    case EDeleteTarget::Vertex:
        if (selection.m_vertex < 0)
            return Refused(view, "There is no current vertex.");
        break;
    case EDeleteTarget::Surface:
        if (selection.m_surface < 0)
            return Refused(view, "There is no current surface.");
        break;
    case EDeleteTarget::Thing:
        if (selection.m_thing < 0)
            return Refused(view, "There is no current thing.");
        break;
    case EDeleteTarget::Sector:
        if (selection.m_sector < 0)
            return Refused(view, "There is no current sector.");
        break;
    }
    // The target travels in CDeleteParams, which lets all four delete-selected-* words share
    // Op::kDeleteSelected.
    return CDeleteParams{Target};
}

// The Link command; mark-surface and mark-vertex mark the corner a current vertex is welded onto.
// A link that finds nothing says nothing in the editor; the words say why.
bool RunLinkCommandWords(C3dView& view, const CApplyArgs& args)
{
    // Comparing the two Has results refuses when exactly one mark word is given; both or neither
    // pass.
    if (args.Has("mark-surface") != args.Has("mark-vertex"))
        return Refuse(view, "mark-surface and mark-vertex go together.");
    // Checked before any corner is marked, so a refused link leaves the level's marks untouched.
    if (!CanLink(view))
        return Refuse(view, "Link needs a current sector and a current vertex, or a current "
                            "surface without adjoin.");
    if (args.Has("mark-surface")) {
        CQzlSections& level = view.GetLevel();
        const int surface = args.Int("mark-surface");
        const int corner = args.Int("mark-vertex");
        // The || short-circuits, so a surface index out of range is never used to reach a vertex
        // list.
        if (!InRange(level.m_surfaces, surface) ||
            !InRange(level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices, corner))
            return Refuse(view, "The level has no corner " + std::to_string(corner) +
                                    " of surface " + std::to_string(surface) + ".");
        // The corner is marked directly in the level before the operation runs, so the Link
        // command finds it the same way it finds one marked by picking.
        level.m_surfaces[static_cast<std::size_t>(surface)]
            ->m_vertices[static_cast<std::size_t>(corner)]
            .m_marked = 1;
    }
    // A false result means the link found nothing. The message depends on the mode: with no
    // current vertex (m_vertex < 0) it was a surface link, otherwise a vertex weld.
    if (RunOperation(view, Op::kLink, CNoParams{}, EUndoStep::kHeld))
        return true;
    return Refuse(view, view.m_selection.m_vertex < 0
                            ? "No surface of another sector faces the current surface."
                            : "No marked corner lies on another world vertex.");
}

// The Unlink command.
std::optional<CNoParams> ReadUnlinkWords(C3dView& view, const CApplyArgs&)
{
    // A single check covers both forms of Unlink, the surface adjoin and the shared vertex.
    if (!CanUnlink(view))
        return Refused(view,
                       "Unlink needs a current sector and a shared current vertex, or a current "
                       "surface with an adjoin.");
    return CNoParams{};
}

// The copy says nothing when the current surface has no twin; the words say it.
constexpr char kNoTwin[] = "The current surface has no twin.";

// The values of Change Texture Coordinates from words: those not given keep the values the
// surface stores.
std::optional<CTextureMapping> ReadTextureCoordinatesWords(C3dView& view, const CApplyArgs& args)
{
    // CurrentTextureMapping fills mapping with the current surface's stored values and reports
    // whether there is a current surface. Every word below falls back to the stored value, so
    // start=2 alone changes only m_startVertex.
    CTextureMapping mapping;
    int corners = 0;
    if (!CurrentTextureMapping(view, mapping, corners))
        return Refused(view, "There is no current surface.");
    mapping.m_startVertex = args.Int("start", mapping.m_startVertex);
    mapping.m_uOffset = args.Float("u-offset", mapping.m_uOffset);
    mapping.m_vOffset = args.Float("v-offset", mapping.m_vOffset);
    mapping.m_uScale = args.Float("u-scale", mapping.m_uScale);
    mapping.m_vScale = args.Float("v-scale", mapping.m_vScale);
    mapping.m_angle = args.Float("angle", mapping.m_angle);
    // m_mirror is stored as an integer. It is read as yes/no with the stored value (non-zero as
    // yes) as the fallback, then written back as 1 or 0.
    mapping.m_mirror = args.YesNo("mirror", mapping.m_mirror != 0) ? 1 : 0;
    return mapping;
}

// All these words are optional, with "(the surface's own)" as their default, which matches the
// fallbacks in ReadTextureCoordinatesWords.
constexpr CApplyWord kTextureCoordinatesWords[] = {
    {"start", EApplyWord::Int, false, kAnyInt, "(the surface's own)"},
    {"u-offset", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"v-offset", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"u-scale", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"v-scale", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"angle", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"mirror", EApplyWord::YesNo, false, kNoNumber, "(the surface's own)"},
};

// The Cut command as the 3D view runs it (with an undo step of its own inside apply's).
// The Cut command (its question asked, inside the undo step apply holds).
std::optional<CNoParams> ReadCutWords(C3dView& view, const CApplyArgs&)
{
    // CanCut is the only check; what is copied and deleted is left to the operation.
    if (!CanCut(view))
        return Refused(view, "There is no current surface or thing.");
    return CNoParams{};
}

// Both words are optional here, but RunLinkCommandWords refuses when only one of them is given.
constexpr CApplyWord kMarkWords[] = {
    {"mark-surface", EApplyWord::Int, false, kAnyInt, "(no corner marked)"},
    {"mark-vertex", EApplyWord::Int, false, kAnyInt, "(no corner marked)"},
};

// ---- Split Surface and Cut Surface to Polygon ----

// Split Surface as the Split command runs it, with the sectors rebuilt. grid=no splits between the
// corners of marks=I,J,... (marked first); grid=yes (the default) along the node= words.
std::optional<CNoParams> ReadSplitSurfaceWords(C3dView& view, const CApplyArgs& args)
{
    // m_gridOn is set from grid= before any check, so the document keeps that setting even when
    // the marks are refused.
    CQzlSections& level = view.GetLevel();
    view.GetDocument().m_gridOn = args.YesNo("grid") ? 1 : 0;
    const std::string marks = args.Name("marks");
    // With no marks= word, nothing else is checked here and the split proceeds as-is.
    if (marks.empty())
        return CNoParams{};
    if (!InRange(level.m_surfaces, view.m_selection.m_surface))
        return Refused(view, "There is no current surface.");
    std::vector<CQzlVertex>& corners =
        level.m_surfaces[static_cast<std::size_t>(view.m_selection.m_surface)]->m_vertices;
    // Walks the comma-separated list. Each word ends at the next comma, or at the end when find
    // gives npos. For "0,2": the word "0" sets at to 2, the word "2" sets at to 4, and the loop
    // stops. A trailing comma leaves an empty last word, which is refused.
    for (std::size_t at = 0; at <= marks.size();) {
        const std::size_t comma = std::min(marks.find(',', at), marks.size());
        const std::string word = marks.substr(at, comma - at);
        char* end = nullptr;
        // strtol must consume the whole word (end at '\0'), so "1x" is refused, as are negative
        // numbers and numbers at or past the corner count. Corners marked by earlier words stay
        // marked when a later word is refused.
        const long corner = std::strtol(word.c_str(), &end, 10);
        if (word.empty() || *end != '\0' || corner < 0 ||
            static_cast<std::size_t>(corner) >= corners.size())
            return Refused(view, "marks=" + marks + ": the current surface has corners 0 to " +
                                     std::to_string(corners.size() - 1) + ".");
        corners[static_cast<std::size_t>(corner)].m_marked = 1;
        at = comma + 1;
    }
    return CNoParams{};
}

// The current surface cut to the polygon of the node= words.
std::optional<CNoParams> ReadCutToPolygonWords(C3dView& view, const CApplyArgs&)
{
    // Only the count of picked nodes is checked; fewer than three cannot form a polygon.
    if (view.m_selection.m_pickedNodes.size() < 3)
        return Refused(view, "A polygon needs three node= points or more.");
    return CNoParams{};
}

constexpr CApplyWord kSplitWords[] = {
    {"grid", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"marks", EApplyWord::Name, false, kNoNumber, "(no corner marked)"},
};

// ---- Split Sector and Carve (edit/SplitSector.h, edit/CarveCommand.h) ----

// Split Sector as the Split command runs it in sector mode, by the plane of the three node= words.
std::optional<CNoParams> ReadSplitSectorWords(C3dView& view, const CApplyArgs&)
{
    // The sector is checked before the node count, and the count must be exactly three, the points
    // that define the plane.
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return Refused(view, "There is no current sector.");
    if (view.m_selection.m_pickedNodes.size() != 3)
        return Refused(view, "split-sector needs three node= points.");
    // Grid and sector mode are switched on only after both checks pass, which puts the Split
    // command in its sector form.
    view.GetDocument().m_gridOn = 1;
    view.GetDocument().m_sectorMode = 1;
    return CNoParams{};
}

// The values of the Carve dialog from words; texture=yes presses the Texture button (the
// material comes from the next pick= word). The run checks the angles as the dialog does.
std::optional<CCarveChoice> ReadCarveWords(C3dView& view, const CApplyArgs& args)
{
    // Grid and sector mode are set before CanRunCarveCommand, so that check sees the mode these
    // words choose.
    view.GetDocument().m_gridOn = 1;
    view.GetDocument().m_sectorMode = args.YesNo("sector-mode") ? 1 : 0;
    CCarveChoice choice;
    // catwalk, up-down and left-right are read with no fallback argument. Their defaults are given
    // in kCarveWords.
    choice.m_catwalk = args.YesNo("catwalk");
    choice.m_upDown = args.Float("up-down");
    choice.m_leftRight = args.Float("left-right");
    if (!CanRunCarveCommand(view))
        return Refused(view,
                       "Carve needs a current sector and three node= points or more "
                       "(sector-mode=yes), or a current surface and two node= points or more.");
    // PickCarveMaterial is called only when texture=yes, and its failure refuses the whole carve.
    if (args.YesNo("texture") && !PickCarveMaterial(view, choice))
        return Refused(view, "texture=yes needs a pick= word naming a material of the level.");
    return choice;
}

// Both angles are limited to kCarveAngleRange; the reader does not test them itself.
constexpr CApplyWord kCarveWords[] = {
    {"sector-mode", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"catwalk", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"up-down", EApplyWord::Float, false, WordRange(kCarveAngleRange), "0"},
    {"left-right", EApplyWord::Float, false, WordRange(kCarveAngleRange), "0"},
    {"texture", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// ---- Nudge move and rotate ----

// The axis word; false, with the message shown, for another value.
bool ReadAxis(C3dView& view, const CApplyArgs& args, EAxis& axis)
{
    // The value must be exactly x, y or z. For example, axis=X or axis=w is refused and the
    // message quotes the value given.
    const std::string name = args.Name("axis");
    if (name == "x" || name == "y" || name == "z") {
        axis = name == "x" ? EAxis::X : (name == "y" ? EAxis::Y : EAxis::Z);
        return true;
    }
    return Refuse(view, "axis takes x, y or z, not \"" + name + "\".");
}

// The Move and Rotate commands work on the sector in Sector Mode; picking a corner marks it.
void PrepareNudge(C3dView& view, const CApplyArgs& args)
{
    // sector-mode=yes sets both the sector-mode flag and the edit mode. sector-mode=no leaves them
    // as they were, rather than clearing them.
    if (args.YesNo("sector-mode")) {
        view.GetDocument().m_sectorMode = 1;
        view.GetDocument().m_editMode = EEditMode::Sector;
    }
    CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    // Marks the current vertex only when both its surface and its corner are in range; otherwise
    // nothing is marked.
    if (InRange(level.m_surfaces, selection.m_vertexSurface)) {
        auto& corners =
            level.m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]->m_vertices;
        if (InRange(corners, selection.m_vertex))
            corners[static_cast<std::size_t>(selection.m_vertex)].m_marked = 1;
    }
}

// The values of a nudge from words: the axis, then the selection prepared, and the step Step
// gives for the words.
template <float (*Step)(const CApplyArgs&)>
std::optional<CNudgeParams> ReadNudgeWords(C3dView& view, const CApplyArgs& args)
{
    // The axis is read first, so a bad axis refuses before PrepareNudge changes the document or
    // marks a corner.
    EAxis axis{};
    if (!ReadAxis(view, args, axis))
        return std::nullopt;
    PrepareNudge(view, args);
    // Step is a function chosen at compile time: MoveWordsStep, RotateWordsStep or AmountWord, one
    // for each nudge word.
    return CNudgeParams{axis, Step(args)};
}

float Signed(const CApplyArgs& args, float step)
{
    // negative=yes flips the sign of whichever step it is given.
    return args.YesNo("negative") ? -step : step;
}

float MoveWordsStep(const CApplyArgs& args)
{
    // shift and ctrl choose the size through MoveStep, then negative= sets the direction.
    return Signed(args, MoveStep(args.YesNo("shift"), args.YesNo("ctrl")));
}

float RotateWordsStep(const CApplyArgs& args)
{
    // Same as the move step, but the size comes from RotateStep.
    return Signed(args, RotateStep(args.YesNo("shift"), args.YesNo("ctrl")));
}

float AmountWord(const CApplyArgs& args)
{
    // The amount is used as given, sign included, because move-vertices has no negative= word.
    return args.Float("amount");
}

// One table serves both move and rotate, since both readers use the same words.
constexpr CApplyWord kNudgeWords[] = {
    {"axis", EApplyWord::Name, true, kNoNumber, nullptr},
    {"negative", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"shift", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"ctrl", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"sector-mode", EApplyWord::YesNo, false, kNoNumber, "no"},
};
// Both words are required; amount carries the full signed distance.
constexpr CApplyWord kMoveVerticesWords[] = {
    {"axis", EApplyWord::Name, true, kNoNumber, nullptr},
    {"amount", EApplyWord::Float, true, kAnyFloat, nullptr},
};

// ---- Merge surfaces and sectors, Split by Polygon (edit/Merge.h, edit/SplitByPolygon.h) ----

// The merges as their commands run them on the number chosen in the dialog (with=), without the
// dialog: a partner it would not list is refused by the merge itself, which says nothing; the
// words say why.
template <EMergeMode Mode>
bool RunMerge(C3dView& view, const CApplyArgs& args)
{
    // Mode is known at compile time, so the checks, the operation and the messages are chosen
    // without a runtime mode flag.
    constexpr bool surfaces = Mode == EMergeMode::Surfaces;
    // Only the matching Can… check runs. The with= partner is left for the merge to judge.
    if (surfaces ? !CanMergeSurfaces(view) : !CanMergeSectors(view))
        return Refuse(view, surfaces ? "There is no current sector and surface."
                                     : "There is no current sector.");
    // with= is required (see kMergeWords) and goes to the merge unchecked.
    const int with = args.Int("with");
    // A false result means the merge rejected the partner. The message that follows names with=
    // and gives the reason for the mode.
    if (RunOperation(view, surfaces ? Op::kMergeSurfaces : Op::kMergeSectors, CMergeParams{with},
                     EUndoStep::kHeld))
        return true;
    return Refuse(view,
                  Mode == EMergeMode::Surfaces
                      ? "Surface " + std::to_string(with) +
                            " shares no edge with the current surface that it can be "
                            "merged along."
                      : "Sector " + std::to_string(with) + " is not joined to the current sector.");
}

// The Split by Polygon dialog's OK with sides=, radius= and snap=: the centre and direction are
// the two node= words; the polygon becomes the picked nodes that the command's cut takes.
std::optional<CNoParams> ReadSplitByPolygonWords(C3dView& view, const CApplyArgs& args)
{
    if (!CanSplitByPolygon(view))
        return Refused(view, "Split by Polygon needs a current surface and two node= points.");
    // sides and radius fall back to CSplitPolygonValues' own values. snap is read without a
    // fallback argument.
    CSplitPolygonValues values;
    values.m_sides = args.Int("sides", values.m_sides);
    values.m_radius = args.Float("radius", values.m_radius);
    values.m_snap = args.YesNo("snap");
    // SplitPolygonValuesRefusal yields a message for values out of bounds, and nothing when they
    // are acceptable.
    if (const auto refusal = SplitPolygonValuesRefusal(values))
        return Refused(view, *refusal);
    // nodes[0] is the centre and nodes[1] the direction. The check above demands two picked nodes
    // before either is read.
    const std::vector<CVector3> nodes = view.m_selection.m_pickedNodes;
    const std::optional<std::vector<CVector3>> corners =
        ComputeSplitPolygon(view, nodes[0], nodes[1], values);
    // ComputeSplitPolygon gives no corners when it cannot build the polygon from the two nodes,
    // and the words are then refused with kSplitPolygonSameNodes.
    if (!corners)
        return Refused(view, kSplitPolygonSameNodes);
    // The computed outline is checked separately from the input values.
    if (const char* refusal = SplitPolygonRefusal(*corners))
        return Refused(view, refusal);
    // Grid is set and the polygon shown only after every check has passed.
    view.GetDocument().m_gridOn = 1;
    ShowSplitPolygon(view, *corners);
    return CNoParams{};
}

// with= has no default, which is why the merge readers need no fallback.
constexpr CApplyWord kMergeWords[] = {
    {"with", EApplyWord::Int, true, kAnyInt, nullptr},
};
// The ranges come from the Split by Polygon bounds. The defaults shown here, "4" and "0.1", are
// text for help.
constexpr CApplyWord kSplitByPolygonWords[] = {
    {"sides", EApplyWord::Int, false, WordRange(kSplitPolygonSidesRange), "4"},
    {"radius", EApplyWord::Float, false, WordRange(kSplitPolygonRadiusRange), "0.1"},
    {"snap", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// ---- Sector group copy (level/SectorGroupCopy.h) ----

// The group of the level file from.
std::optional<CCopyGroupParams> ReadCopyGroupWords(C3dView& view, const CApplyArgs& args)
{
    // params starts default-built. The source is read first, so a file that cannot be read stops
    // before group= is looked at.
    CCopyGroupParams params;
    if (!ReadGroupSource(view, args, params.m_source))
        return std::nullopt;
    // The group name is passed on unchecked; CopySectorGroup reports a problem through m_problem.
    params.m_group = args.Name("group");
    return params;
}

// clang-format off
constexpr CApplyOperation kEditOperations[] = {
    {"split-surface", {Cmd::kSplit}, kSplitWords,
     "splits the current surface (`sector= surface=`) and its adjoined twin along the line "
     "through the first two nodes (`node=`), or cuts it to the polygon of three or more nodes, "
     "and rebuilds; `grid=no marks=I,J` splits it between its corners I and J instead", Op::kSplitSurface.m_enabled,
     RunWords<Op::kSplitSurface, ReadSplitSurfaceWords>},
    {"cut-surface-to-polygon", {Cmd::kSplit}, {},
     "cuts the current surface (`sector= surface=`) and its twin until one piece has the "
     "outline of the three or more nodes (`node=`), and rebuilds; that piece is left current", Op::kCutSurfaceToPolygon.m_enabled,
     RunWords<Op::kCutSurfaceToPolygon, ReadCutToPolygonWords>},
    // Split Sector and Carve.
    {"split-sector", {Cmd::kSplit}, {},
     "the Split command in sector mode: splits the current sector (`sector=`) by the plane of "
     "the three nodes (`node=`); what lies on its negative side becomes a new sector, closed "
     "by two adjoined caps", Op::kSplitSector.m_enabled,
     RunWords<Op::kSplitSector, ReadSplitSectorWords>},
    {"carve", {Cmd::kCarve}, kCarveWords,
     "the Carve command with its dialog's values: cuts a prism along the outline of the nodes "
     "(`node=`; in surface mode with two nodes, the current surface's) out of the current "
     "sector (`sector=`, and `surface=` in surface mode), leaning by the angles (-45 to 45, "
     "surface mode only); with `catwalk=yes` (the default) the prism is deleted and the walls "
     "that faced it take the material of `texture=yes` and `pick=`", Op::kCarve.m_enabled,
     RunWords<Op::kCarve, ReadCarveWords>},
    // Nudge move and rotate.
    {"move", {Cmd::kMoveUpY, Cmd::kMoveLeftZ}, kNudgeWords,
     "the Move command: the sector in Sector Mode, else the marked corners (`vertex=` marks "
     "that corner as picking it does), the surface or the thing, by 0.05 along the axis (0.1 "
     "`shift=yes`, 0.01 `ctrl=yes`; `negative=yes` the other way)", Op::kMove.m_enabled,
     RunWords<Op::kMove, ReadNudgeWords<MoveWordsStep>>},
    {"rotate", {Cmd::kRotateRightX, Cmd::kRotateRightZ}, kNudgeWords,
     "the Rotate command: a surface without shared corners, else the thing, else in Sector "
     "Mode the sector, by 6 degrees around the axis (45 `shift=yes`, 1 `ctrl=yes`); a joined "
     "sector turns with the corners of its portals and the sectors beyond stretch, refused "
     "when a surface of any sector would bend or a portal would no longer have the corners of "
     "its twin",
     Op::kRotate.m_enabled,
     RunWords<Op::kRotate, ReadNudgeWords<RotateWordsStep>>},
    {"move-vertices", {}, kMoveVerticesWords,
     "the marked corners (`vertex=`) by the amount, as the Vertex view moves them", nullptr,
     RunWords<Op::kMoveVertices, ReadNudgeWords<AmountWord>>},
    // Insert, copy and paste.
    {"insert-vertex", {Cmd::kInsert}, {},
     "a corner after the current vertex (`surface= vertex=`, with `sector=` to rebuild it), "
     "halfway to the next corner; refused at 23 corners", Op::kInsertVertex.m_enabled,
     RunWords<Op::kInsertVertex, ReadInsertVertexWords>},
    {"insert-surface", {Cmd::kInsert}, {},
     "an overlay 0.1 off the current surface (`sector= surface=`) with the material chosen by "
     "`pick=`", Op::kInsertSurface.m_enabled,
     RunWords<Op::kInsertSurface, ReadInsertSurfaceWords>},
    {"insert-thing", {Cmd::kInsert}, kFocusWords,
     "a thing of the template chosen by `pick=` in the current sector (`sector=`; `thing=` "
     "picks from the level's templates) at the focus point x, y, z; without the game it gets "
     "the ghost", Op::kInsertThing.m_enabled,
     RunWords<Op::kInsertThing, ReadInsertThingWords>},
    {"paste-surface", {Cmd::kEditPaste}, kPasteSurfaceWords,
     "copies surface `from`, then gives the current surface (`surface=`) its look, the texture "
     "continued across a shared edge", Op::kPasteSurface.m_enabled,
     RunWords<Op::kPasteSurface, ReadPasteSurfaceWords>},
    {"paste-thing", {Cmd::kEditPaste}, kPasteThingWords,
     "copies thing `from`, then adds it to the current sector (`sector=`) at the focus point "
     "snapped to the grid", Op::kPasteThing.m_enabled,
     RunWords<Op::kPasteThing, ReadPasteThingWords>},
    // Delete, link and unlink of the selection.
    {"delete", {Cmd::kDelete}, {},
     "the Delete command: asks its question (`answer=`), then deletes the current vertex, else "
     "surface, else thing, else sector", Op::kDelete.m_enabled,
     RunWords<Op::kDelete, ReadDeleteWords>},
    {"delete-selected-vertex", {}, {},
     "removes the world vertex of the current vertex (`surface= vertex=`) from every surface "
     "that uses it", nullptr,
     RunWords<Op::kDeleteSelected, ReadDeleteTargetWords<EDeleteTarget::Vertex>>},
    {"delete-selected-surface", {}, {},
     "unlinks and removes the current surface (`sector= surface=`)", nullptr,
     RunWords<Op::kDeleteSelected, ReadDeleteTargetWords<EDeleteTarget::Surface>>},
    {"delete-selected-thing", {}, {},
     "removes the current thing (`thing=`)", nullptr,
     RunWords<Op::kDeleteSelected, ReadDeleteTargetWords<EDeleteTarget::Thing>>},
    {"delete-selected-sector", {}, {},
     "removes the current sector (`sector=`) with its surfaces and things, its neighbours' "
     "portals becoming walls", nullptr,
     RunWords<Op::kDeleteSelected, ReadDeleteTargetWords<EDeleteTarget::Sector>>},
    {"link", {Cmd::kLink}, kMarkWords,
     "the Link command: links the current surface (`sector= surface=`) to its twin, cutting a "
     "larger one to fit, or welds the current vertex (`vertex=`) onto the marked corner", Op::kLink.m_enabled,
     RunLinkCommandWords},
    {"unlink", {Cmd::kUnlink}, {},
     "the Unlink command: removes the current surface's adjoin pair (`sector= surface=`), or "
     "gives a shared current vertex (`vertex=`) its own world vertex", Op::kUnlink.m_enabled,
     RunWords<Op::kUnlink, ReadUnlinkWords>},
    {"copy-to-twin", {}, {},
     "copies the current surface's look (`sector= surface=`) to the surface across its adjoin", nullptr,
     RunWordsOrSay<Op::kCopyToTwin, NoWords, kNoTwin>},
    {"texture-coordinates", {Cmd::kTextureCoordinates}, kTextureCoordinatesWords,
     "the Change Texture Coordinates command with OK: the current surface (`sector= surface=`) "
     "stores the values given (the others keep what it stores) and its corners' texture "
     "coordinates are laid from corner `start` (0 to its corner count - 1), turned by `angle` "
     "degrees, the current sector rebuilt", Op::kTextureCoordinates.m_enabled,
     RunWords<Op::kTextureCoordinates, ReadTextureCoordinatesWords>},
    // Merge surfaces and sectors, Split by Polygon.
    {"merge-surfaces", {Cmd::kMergeSurfaces}, kMergeWords,
     "Merge Surfaces: the current surface (`sector= surface=`) and surface N of its sector "
     "become one polygon along the edge they share (adjoined ones on both sides, linked again)", Op::kMergeSurfaces.m_enabled,
     RunMerge<EMergeMode::Surfaces>},
    {"merge-sectors", {Cmd::kMergeSectors}, kMergeWords,
     "Merge Sectors: the current sector (`sector=`) and sector N that it adjoins become one, "
     "the portals between them gone, the things of the second kept", Op::kMergeSectors.m_enabled,
     RunMerge<EMergeMode::Sectors>},
    {"split-by-polygon", {Cmd::kSplitByPolygon}, kSplitByPolygonWords,
     "Split by Polygon on the current surface (`sector= surface=`): a regular polygon of N "
     "sides (4) whose sides lie R (0.1) from the centre A (the first `node=`), its first side "
     "towards B (the second), clipped to the surface, cut into it; the grid goes off", Op::kSplitByPolygon.m_enabled,
     RunWords<Op::kSplitByPolygon, ReadSplitByPolygonWords>},
    // Sector group copy.
    {"copy-group", {}, kCopyGroupWords,
     "appends the sectors of group NAME (letter case ignored) of the level file FILE, with "
     "their surfaces, things, materials, colour maps and sounds, the adjoins between them and "
     "to the level's surfaces they lie on, and the cogs that name them (values naming what was "
     "not copied become -1); refused, with the level as it was, when FILE is no level or a "
     "damaged one", nullptr,
     RunWords<Op::kCopyGroup, ReadCopyGroupWords>},
    // The Cut command of the 3D view.
    {"cut", {Cmd::kEditCut}, {},
     "the Cut command: copies the current thing, else the current surface, asks its question "
     "(`answer=`), then deletes what it copied (never a current vertex)", Op::kCut.m_enabled,
     RunWords<Op::kCut, ReadCutWords>},
    // Extrude Surface
};
// clang-format on

}  // namespace

// Returns a view of the static table, so the span stays valid for the whole program. Each entry
// holds the word, its command ids, its word table, the help text, an enabled flag (nullptr for
// some words) and the runner. Link and the merges use plain functions that call RunOperation
// themselves, so they can explain a false result.
std::span<const CApplyOperation> SelectionEditOperations()
{
    return kEditOperations;
}
