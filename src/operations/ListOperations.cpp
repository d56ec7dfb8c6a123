// The operations on the level's lists: materials, templates, cogs, colour maps, sounds, and Clean
// Up.

#include "operations/ListOperations.h"

#include "commands/EditResult.h"
#include "edit/ColorMapList.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "episode/CleanUp.h"
#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/CogInstances.h"
#include "level/CogSymbols.h"
#include "level/GameResources.h"
#include "level/MaterialList.h"
#include "level/QzlSections.h"
#include "level/SectorLists.h"
#include "level/TemplateTree.h"
#include "operations/ApplyArgs.h"
#include "operations/OperationGroups.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A palette entry and its colour's parts.
constexpr CIntRange kPaletteByteRange{0, 255};
// The tiling of a material in the Materials dialog.
constexpr CFloatRange kMaterialTileRange{1.0f, 100.0f};

// The word name= as a list's name; none, with refusal shown, when it is empty.
std::optional<CListNameParams> ReadListName(C3dView& view, const CApplyArgs& args,
                                            std::string_view refusal)
{
    // An empty name= stops here with the refusal shown, so the operation never runs on an empty
    // name.
    CListNameParams params{args.Name("name")};
    if (params.m_name.empty()) {
        Refuse(view, refusal);
        return std::nullopt;
    }
    return params;
}

// ---- Materials (level/MaterialList.h) ----

constexpr CApplyWord kAddMaterialWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// The add mode of the material picker: the material name= joins the level; a name the level has
// is kept as it is, which is no refusal.
bool RunAddMaterial(C3dView& view, const CApplyArgs& args)
{
    // Runs the operation itself with EUndoStep::kHeld rather than through RunWords. It answers
    // true even when the level already had the material, since AddMaterialToLevel then only
    // reports no change.
    const auto params = ReadListName(view, args, "add-material takes a material name.");
    if (!params)
        return false;
    RunOperation(view, Op::kAddMaterial, *params, EUndoStep::kHeld);
    return true;
}

// ---- Templates ----

std::optional<CListNameParams> ReadTemplateName(C3dView&, const CApplyArgs& args)
{
    // There is no refusal in the reader. A name the template list lacks reaches
    // AddTemplateToLevel, whose false result the table pairs with kNoSuchTemplate.
    return CListNameParams{args.Name("name")};
}

constexpr char kNoSuchTemplate[] = "add-template names no template of the template list.";

// The level's template name= (exact, else ignoring case).
std::optional<CDeleteTemplateParams> ReadDeleteTemplateWords(C3dView& view, const CApplyArgs& args)
{
    // A negative index means the level holds no template of that name, and the operation is not
    // run.
    const int index = FindChosenTemplate(view.GetLevel().m_templates, args.Name("name"));
    if (index < 0) {
        Refuse(view, "delete-template names no template of the level.");
        return std::nullopt;
    }
    return CDeleteTemplateParams{index};
}

constexpr CApplyWord kTemplateNameWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Cogs in Level (level/CogInstances.h): the window's Add, Delete and value entry, each
// on the list loaded from the level, followed by its Apply ----

std::optional<CCogWorkList> ReadAddCogWords(C3dView& view, const CApplyArgs& args)
{
    // An empty script= is refused before the working list is loaded.
    const std::string script = args.Name("script");
    if (script.empty()) {
        Refuse(view, "add-cog needs the name of a cog script.");
        return std::nullopt;
    }
    // The working list is loaded anew from the level on each call. The edited copy becomes the
    // values that ApplyCogList writes back.
    CCogWorkList list = LoadCogWorkList(view.GetLevel());
    AddCogToWorkList(list, view.GetLevel(), ToUpperAscii(script));
    return list;
}

// The cog of the word index=, as its entry in the working list; -1, with the refusal shown, when
// the level has none there.
int ReadCogEntry(C3dView& view, const CApplyArgs& args)
{
    // The word index= counts the level's cogs. CogWorkEntryOfLevelCog turns it into an entry of
    // the working list, negative when there is none: index=9 on a level without a cog 9 shows "The
    // level has no cog 9."
    const int index = args.Int("index");
    const int entry = CogWorkEntryOfLevelCog(view.GetLevel(), index);
    if (entry < 0)
        Refuse(view, "The level has no cog " + std::to_string(index) + ".");
    return entry;
}

std::optional<CCogWorkList> ReadDeleteCogWords(C3dView& view, const CApplyArgs& args)
{
    const int entry = ReadCogEntry(view, args);
    if (entry < 0)
        return std::nullopt;
    CCogWorkList list = LoadCogWorkList(view.GetLevel());
    DeleteCogFromWorkList(list, entry);
    return list;
}

std::optional<CCogWorkList> ReadSetCogValueWords(C3dView& view, const CApplyArgs& args)
{
    const CQzlSections& level = view.GetLevel();
    const int entry = ReadCogEntry(view, args);
    if (entry < 0)
        return std::nullopt;
    CCogWorkList list = LoadCogWorkList(level);
    // The entry comes from ReadCogEntry on the same level that LoadCogWorkList reads, so it
    // indexes this list.
    CQzlCog& cog = list.m_cogs[static_cast<std::size_t>(entry)];
    std::vector<std::string> labels;
    std::vector<std::string> defaults;
    std::vector<std::string> types;
    // Fills the symbols' labels, defaults and types from the cog's script. The number of labels
    // bounds symbol= on the next lines.
    GetCogSymbols(level, view.GetGame(), cog, labels, defaults, types);
    const int symbol = args.Int("symbol");
    // With three labels, symbol=3 or symbol=-1 is refused, and the refusal repeats the index= word
    // as given.
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= labels.size()) {
        Refuse(view, "The script of cog " + std::to_string(args.Int("index")) + " has no symbol " +
                         std::to_string(symbol) + ".");
        return std::nullopt;
    }
    // The defaults are passed along with the symbol, so SetCogValue can fill the values before it.
    SetCogValue(cog, defaults, symbol, args.Name("value"));
    return list;
}

constexpr CApplyWord kAddCogWords[] = {
    {"script", EApplyWord::Name, true, kNoNumber, nullptr},
};
constexpr CApplyWord kDeleteCogWords[] = {
    {"index", EApplyWord::Int, true, kAnyInt, nullptr},
};
constexpr CApplyWord kSetCogValueWords[] = {
    {"index", EApplyWord::Int, true, kAnyInt, nullptr},
    {"symbol", EApplyWord::Int, true, kAnyInt, nullptr},
    {"value", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Colour maps (edit/ColorMapList.h) ----

std::optional<CListNameParams> ReadSelectColorMapWords(C3dView& view, const CApplyArgs& args)
{
    return ReadListName(view, args, "select-color-map takes a colour-map name.");
}

constexpr CApplyWord kSelectColorMapWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// The palette edit: entry index= (0 to 255) of the level's own colour map colormap= takes the
// colour r=, g=, b= (0 to 255 each).
std::optional<CEditPaletteParams> ReadEditPaletteWords(C3dView&, const CApplyArgs& args)
{
    // A missing number word reads as -1, which EditPaletteRefusal then refuses as outside 0 to
    // 255.
    return CEditPaletteParams{args.Name("colormap"), args.Int("index", -1), args.Int("r", -1),
                              args.Int("g", -1), args.Int("b", -1)};
}

// Shown when EditPalette returns none, that is, when EditColorMapPalette fails.
constexpr char kPaletteNotEdited[] =
    "edit-palette needs a colour map of the level's own files that holds a whole palette and is "
    "not one of the game's.";

// Each number word is held to 0 to 255 here as well as in EditPaletteRefusal.
constexpr CApplyWord kEditPaletteWords[] = {
    {"colormap", EApplyWord::Name, true, kNoNumber, nullptr},
    {"index", EApplyWord::Int, true, WordRange(kPaletteByteRange), nullptr},
    {"r", EApplyWord::Int, true, WordRange(kPaletteByteRange), nullptr},
    {"g", EApplyWord::Int, true, WordRange(kPaletteByteRange), nullptr},
    {"b", EApplyWord::Int, true, WordRange(kPaletteByteRange), nullptr},
};

// ---- The level lists of the Color Map, Sounds and Materials dialogs' OK (edit/ColorMapList.h,
// level/SectorLists.h, level/MaterialList.h) ----

// The names of names=A,B,... in order; none for an empty value. False for an empty name.
bool ReadNameList(const std::string& text, std::vector<std::string>& names)
{
    // The list is cleared first, so a false result leaves only the names read before the empty
    // one.
    names.clear();
    if (text.empty())
        return true;
    // Each pass takes the text up to the next comma, or to the end when none is left. "A,B" gives
    // "A" (at 0, comma 1), then "B" (at 2, comma 3, the end), and at becomes 4, which ends the
    // loop. The bound at <= size lets a trailing comma land on an empty last name: for "A," the
    // second pass has at = comma = 2 and returns false. ",A" and "A,,B" fail the same way.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        if (comma == at)
            return false;
        names.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return true;
}

// The list names= of the operation Name; none, with the refusal shown, for an empty name in it.
template <const char* Name>
std::optional<CNameListParams> ReadNameListWords(C3dView& view, const CApplyArgs& args)
{
    // Name is the operation's word, put into the refusal: "set-sounds takes names=A,B,... without
    // an empty name."
    CNameListParams params;
    if (!ReadNameList(args.Name("names"), params.m_names)) {
        Refuse(view, std::string(Name) + " takes names=A,B,... without an empty name.");
        return std::nullopt;
    }
    return params;
}

constexpr char kSetColorMapsName[] = "set-color-maps";
constexpr char kSetSoundsName[] = "set-sounds";
// These are the texts the table shows when the operation reports no change.
constexpr char kColorMapsUnchanged[] =
    "set-color-maps changes nothing, or leaves out a colour map that a sector uses.";
constexpr char kSoundsUnchanged[] = "set-sounds changes nothing.";

std::optional<CMaterialTilesParams> ReadMaterialTilesWords(C3dView&, const CApplyArgs& args)
{
    // There is no default here. MaterialTilesRefusal checks the material index and both tilings
    // before the write.
    return CMaterialTilesParams{args.Int("material"), args.Float("x"), args.Float("y")};
}

constexpr char kTilesUnchanged[] = "set-material-tiles changes nothing.";

// Clean Up: the Errors window's repairs of the whole level.
std::optional<CNoParams> ReadNoWords(C3dView&, const CApplyArgs&)
{
    // Clean Up takes no words.
    return CNoParams{};
}

constexpr char kCleanUpUnchanged[] = "clean-up changes nothing.";

constexpr CApplyWord kNameListWords[] = {
    {"names", EApplyWord::Name, true, kNoNumber, nullptr},
};
// The tilings are held to 1 to 100 here as well as in MaterialTilesRefusal.
constexpr CApplyWord kMaterialTilesWords[] = {
    {"material", EApplyWord::Int, true, kAnyInt, nullptr},
    {"x", EApplyWord::Float, true, WordRange(kMaterialTileRange), nullptr},
    {"y", EApplyWord::Float, true, WordRange(kMaterialTileRange), nullptr},
};

// clang-format off
constexpr CApplyOperation kListOperations[] = {
    {"add-material", {}, kAddMaterialWords,
     "the add mode of the Materials dialog: the material joins the level, its name in upper "
     "case with tiling 1 x 1; a level that has a material of that name (letter case ignored) "
     "keeps that record and gains none", nullptr,
     RunAddMaterial},
    // ---- Templates ----
    {"add-template", {}, kTemplateNameWords,
     "the Template dialog's Add: the template NAME (letter case ignored) of the product's "
     "template list goes into the level after its bases and the templates its \"debris=\", "
     "\"explode=\", \"fleshhit=\" and \"creatething=\" name; a template the level has already "
     "takes the list's based-on name and parameters; refused when the list has no such "
     "template", nullptr,
     RunWordsOrSay<Op::kAddTemplate, ReadTemplateName, kNoSuchTemplate>},
    {"delete-template", {}, kTemplateNameWords,
     "the Template dialog's Delete: removes the level's template NAME, then its base when no "
     "other template derives from it, and so on upward until a base is still shared, is "
     "\"none\" or is used by a thing; the models, puppets, sound classes, cogs, AI classes and "
     "sprites that a removed template names leave the level unless a remaining template names "
     "them; refused with \"Cannot delete template, since it is used in level.\" when a thing "
     "uses NAME itself", nullptr,
     RunWords<Op::kDeleteTemplate, ReadDeleteTemplateWords>},
    // Cogs in Level.
    {"add-cog", {}, kAddCogWords,
     "the Cogs in Level window's Add, then its Apply: a cog of script NAME (upper-cased) with "
     "no values is appended, the script added to the cog-script list when the list lacks it, "
     "the level's cog scripts read again and its resource lists rebuilt", nullptr,
     RunWords<Op::kApplyCogs, ReadAddCogWords>},
    {"delete-cog", {}, kDeleteCogWords,
     "the window's Delete, then Apply: cog INT goes; its script leaves the cog-script list "
     "only when no other cog uses it", nullptr, RunWords<Op::kApplyCogs, ReadDeleteCogWords>},
    {"set-cog-value", {}, kSetCogValueWords,
     "the window's value entry, then Apply: value `symbol` of cog `index` becomes TEXT "
     "upper-cased; the values missing before it take the script's defaults (the script from "
     "the level's own files or the game, `game=`), empty values at the end go, a value naming "
     "a \".wav\" is added to the sounds; refused when the script has no such symbol", nullptr,
     RunWords<Op::kApplyCogs, ReadSetCogValueWords>},
    // Colour maps.
    {"select-color-map", {}, kSelectColorMapWords,
     "Select Color Map's Apply: NAME (as the dialog lists it) becomes the level's only colour "
     "map and every sector takes it (index 0); with `game=` the materials are decoded through "
     "it; refused when the level already has that one colour map on every sector", nullptr,
     RunWords<Op::kSelectColorMap, ReadSelectColorMapWords>},
    {"edit-palette", {}, kEditPaletteWords,
     "the Color Map dialog's palette edit: entry N (0 to 255) of the level's own colour-map "
     "file NAME takes the colour r, g, b (0 to 255 each), in the file's bytes; refused for a "
     "colour map of the game (`game=`), a name the level has no file of, or a file that ends "
     "inside its palette. The level's own files are not part of the undo history: `undo "
     "edit-palette` keeps the edit", nullptr,
     RunWordsOrSay<Op::kEditPalette, ReadEditPaletteWords, kPaletteNotEdited>},
    // The level lists of the Color Map, Sounds and Materials dialogs' OK.
    {"set-color-maps", {}, kNameListWords,
     "the Color Map dialog's OK: the level's colour-map list becomes the names, upper-cased, "
     "in order, and every sector follows its colour map by name to its new position; refused "
     "when a sector's colour map is left out or nothing changes", nullptr,
     RunWordsOrSay<Op::kSetColorMaps, ReadNameListWords<kSetColorMapsName>,
                   kColorMapsUnchanged>},
    {"set-sounds", {}, kNameListWords,
     "the Sounds dialog's OK: the level's sound list becomes the names (none for `names=`), "
     "upper-cased, in order; every sector follows its sound by name, and one whose sound is "
     "left out goes without a sound; refused when nothing changes", nullptr,
     RunWordsOrSay<Op::kSetSounds, ReadNameListWords<kSetSoundsName>, kSoundsUnchanged>},
    {"set-material-tiles", {}, kMaterialTilesWords,
     "the Materials dialog's OK in level mode: material INT takes the tiling x by y (1 to 100 "
     "each); refused for a material the level does not have, a tiling out of range, or the "
     "tiling it has", nullptr,
     RunWordsOrSay<Op::kSetMaterialTiles, ReadMaterialTilesWords, kTilesUnchanged>},
    // The Errors window.
    {"clean-up", {}, {},
     "the Errors window's Clean Up (with `game=DIR` the game the cog scripts come from; "
     "without it surfaces left with fewer than 3 corners stay): an illegal link is taken away "
     "and its wall kept as a solid wall, repeated corners go, surfaces left with fewer than 3 "
     "corners are deleted, then sectors with fewer than 4 surfaces; the adjoins are rebuilt "
     "with one pair per valid link, unused materials dropped, empty sound names removed, every "
     "thing takes the sector holding it and things in no sector are deleted, cog values beyond "
     "their script's parameters are cut; indices naming nothing become none; refused when "
     "nothing changes", nullptr,
     RunWordsOrSay<Op::kCleanUp, ReadNoWords, kCleanUpUnchanged>},
};
// clang-format on

}  // namespace

std::optional<std::string> DeleteTemplateRefusal(const C3dView& view,
                                                 const CDeleteTemplateParams& params)
{
    const CTemplateList& templates = view.GetLevel().m_templates;
    // An index outside the level's templates, or an empty entry there, draws no refusal here. The
    // only refusal is a thing that uses the template by name.
    if (!InRange(templates, params.m_template) || !At(templates, params.m_template))
        return std::nullopt;
    if (TemplateUsedByThing(view.GetLevel(), At(templates, params.m_template)->m_name))
        return std::string(kTemplateUsedInLevel);
    return std::nullopt;
}

std::optional<std::string> EditPaletteRefusal(const C3dView&, const CEditPaletteParams& params)
{
    // Each of the four values must lie in 0 to 255. A word left out and read as -1 fails here, and
    // so does r=300.
    const auto isByte = [](int value) { return kPaletteByteRange.Holds(value); };
    if (!isByte(params.m_index) || !isByte(params.m_red) || !isByte(params.m_green) ||
        !isByte(params.m_blue))
        return "edit-palette takes index=, r=, g= and b= from 0 to 255.";
    return std::nullopt;
}

std::optional<std::string> MaterialTilesRefusal(const C3dView& view,
                                                const CMaterialTilesParams& params)
{
    // The material is checked before the tilings, with the same message as NoSuchMaterial. x=0.5
    // on a material the level holds gives "Please enter a number between 1 and 100."
    if (!InRange(view.GetLevel().m_materials, params.m_material))
        return "The level has no material " + std::to_string(params.m_material) + ".";
    const auto inRange = [](float tile) { return kMaterialTileRange.Holds(tile); };
    if (!inRange(params.m_x) || !inRange(params.m_y))
        return "Please enter a number between 1 and 100.";
    return std::nullopt;
}

std::optional<CEditResult> AddMaterialToLevel(C3dView& view, const CListNameParams& params)
{
    // appended stays false when the level already holds a material of that name, and the edit then
    // reports no change.
    bool appended = false;
    AddLevelMaterial(view.GetLevel(), params.m_name, appended);
    return ChangedInPlace(appended);
}

std::optional<CEditResult> AddTemplateToLevel(C3dView& view, const CListNameParams& params)
{
    return ChangedInPlace(
        AddLevelTemplate(view.GetLevel(), view.GetGame().m_templates, params.m_name));
}

std::optional<CEditResult> DeleteTemplateOfLevel(C3dView& view, const CDeleteTemplateParams& params)
{
    // The edit counts as a change only when at least one template was removed, whether the named
    // one alone or its bases too.
    return ChangedInPlace(
        !DeleteLevelTemplate(view.GetLevel(), params.m_template).m_removed.empty());
}

std::optional<CEditResult> ApplyCogList(C3dView& view, const CCogWorkList& params)
{
    // The values arrive const, so a copy is handed to ApplyCogWorkList, which takes the list to
    // change.
    CCogWorkList list = params;
    ApplyCogWorkList(view.GetLevel(), view.GetGame(), list);
    return CEditResult{};
}

std::optional<CEditResult> SelectLevelColorMap(C3dView& view, const CListNameParams& params)
{
    return ChangedInPlace(SelectColorMap(view, params.m_name));
}

std::optional<CEditResult> EditPalette(C3dView& view, const CEditPaletteParams& params)
{
    // The refusal has held each colour part to 0 to 255, so the casts to bytes keep the values. A
    // failed edit returns none, which the table pairs with kPaletteNotEdited.
    if (!EditColorMapPalette(&view.GetGame(), view.GetLevel(), params.m_colorMap, params.m_index,
                             static_cast<std::uint8_t>(params.m_red),
                             static_cast<std::uint8_t>(params.m_green),
                             static_cast<std::uint8_t>(params.m_blue)))
        return std::nullopt;
    // The level's own files are not part of the undo history, so the document is marked modified
    // here directly.
    view.GetHost().SetModifiedFlag(true);
    return CEditResult{};
}

std::optional<CEditResult> SetColorMaps(C3dView& view, const CNameListParams& params)
{
    // The edit reports a change only when SetColorMapList reports one. A false result gives
    // kColorMapsUnchanged.
    return ChangedInPlace(SetColorMapList(view.GetLevel(), params.m_names));
}

std::optional<CEditResult> SetSounds(C3dView& view, const CNameListParams& params)
{
    // SetSoundList's result decides between a change and kSoundsUnchanged.
    return ChangedInPlace(SetSoundList(view.GetLevel(), params.m_names));
}

std::optional<CEditResult> SetLevelMaterialTiles(C3dView& view, const CMaterialTilesParams& params)
{
    // A tiling equal to the material's current one reports no change, giving kTilesUnchanged.
    return ChangedInPlace(
        SetMaterialTiles(view.GetLevel(), params.m_material, params.m_x, params.m_y));
}

std::optional<CEditResult> CleanUp(C3dView& view, const CNoParams&)
{
    // RepairLevel's result is returned as it stands, and the table pairs no change with
    // kCleanUpUnchanged.
    return RepairLevel(view);
}

std::span<const CApplyOperation> LevelListOperations()
{
    // Each entry joins a word and its word table to a runner: RunAddMaterial, RunWords, or
    // RunWordsOrSay with the text for an edit that changes nothing.
    return kListOperations;
}
