// The operations on the level's lists: materials, templates, cogs, colour maps, sounds, and Clean
// Up.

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
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A palette entry and its colour's parts.
constexpr CIntRange kPaletteByteRange{0, 255};
// The tiling of a material in the Materials dialog.
constexpr CFloatRange kMaterialTileRange{1.0f, 100.0f};

// ---- Materials (level/MaterialList.h) ----

// The add mode of the material picker: the material name= joins the level (upper case, tiling
// 1 x 1), or the level's record of that name is kept when it has one.
bool RunAddMaterial(C3dView& view, const CApplyArgs& args)
{
    const std::string name = args.Name("name");
    if (name.empty())
        return Refuse(view, "add-material takes a material name.");
    bool appended = false;
    AddLevelMaterial(view.GetLevel(), name, appended);
    return true;
}

constexpr CApplyWord kAddMaterialWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Templates ----

// The Template dialog's Add: the product's template name= with everything it refers to.
bool RunAddTemplate(C3dView& view, const CApplyArgs& args)
{
    if (!AddLevelTemplate(view.GetLevel(), view.GetGame().m_templates, args.Name("name")))
        return Refuse(view, "add-template names no template of the template list.");
    return true;
}

// The Template dialog's Delete: the level's template name= (exact, else ignoring case) with the
// bases only it still derived from.
bool RunDeleteTemplate(C3dView& view, const CApplyArgs& args)
{
    const std::string name = args.Name("name");
    const auto& templates = view.GetLevel().m_templates;
    const int index = FindChosenTemplate(templates, name);
    if (index < 0)
        return Refuse(view, "delete-template names no template of the level.");
    const CTemplateDeletion deletion = DeleteLevelTemplate(view.GetLevel(), index);
    if (deletion.m_removed.empty())
        return Refuse(view, kTemplateUsedInLevel);
    return true;
}

constexpr CApplyWord kTemplateNameWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Cogs in Level (level/CogInstances.h): the window's Add, Delete and value entry, each
// followed by its Apply ----

bool RunAddCog(C3dView& view, const CApplyArgs& args)
{
    const std::string script = args.Name("script");
    if (script.empty())
        return Refuse(view, "add-cog needs the name of a cog script.");
    CQzlSections& level = view.GetLevel();
    CCogWorkList list = LoadCogWorkList(level);
    AddCogToWorkList(list, level, ToUpperAscii(script));
    ApplyCogWorkList(level, view.GetGame(), list);
    return true;
}

// The cog of the word index=, as its entry in the working list; false, with the refusal shown,
// when the level has none there.
bool ReadCogIndex(C3dView& view, const CApplyArgs& args, int& index, int& entry)
{
    index = args.Int("index");
    entry = CogWorkEntryOfLevelCog(view.GetLevel(), index);
    if (entry >= 0)
        return true;
    return Refuse(view, "The level has no cog " + std::to_string(index) + ".");
}

bool RunDeleteCog(C3dView& view, const CApplyArgs& args)
{
    CQzlSections& level = view.GetLevel();
    int index = -1;
    int entry = -1;
    if (!ReadCogIndex(view, args, index, entry))
        return false;
    CCogWorkList list = LoadCogWorkList(level);
    DeleteCogFromWorkList(list, entry);
    ApplyCogWorkList(level, view.GetGame(), list);
    return true;
}

bool RunSetCogValue(C3dView& view, const CApplyArgs& args)
{
    CQzlSections& level = view.GetLevel();
    int index = -1;
    int entry = -1;
    if (!ReadCogIndex(view, args, index, entry))
        return false;
    CCogWorkList list = LoadCogWorkList(level);
    CQzlCog& cog = list.m_cogs[static_cast<std::size_t>(entry)];
    std::vector<std::string> labels;
    std::vector<std::string> defaults;
    std::vector<std::string> types;
    GetCogSymbols(level, view.GetGame(), cog, labels, defaults, types);
    const int symbol = args.Int("symbol");
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= labels.size())
        return Refuse(view, "The script of cog " + std::to_string(index) + " has no symbol " +
                                std::to_string(symbol) + ".");
    SetCogValue(cog, defaults, symbol, args.Name("value"));
    ApplyCogWorkList(level, view.GetGame(), list);
    return true;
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

// Select Color Map's Apply: name= becomes the level's only colour map, every sector on it.
bool RunSelectColorMap(C3dView& view, const CApplyArgs& args)
{
    const std::string name = args.Name("name");
    if (name.empty())
        return Refuse(view, "select-color-map takes a colour-map name.");
    return SelectColorMap(view, name);
}

constexpr CApplyWord kSelectColorMapWords[] = {
    {"name", EApplyWord::Name, true, kNoNumber, nullptr},
};

// The Color Map dialog's palette edit: entry index= (0 to 255) of the level's own colour map
// colormap= takes the colour r=, g=, b= (0 to 255 each).
bool RunEditPalette(C3dView& view, const CApplyArgs& args)
{
    const int index = args.Int("index", -1);
    const int red = args.Int("r", -1);
    const int green = args.Int("g", -1);
    const int blue = args.Int("b", -1);
    const auto isByte = [](int value) { return kPaletteByteRange.Holds(value); };
    if (!isByte(index) || !isByte(red) || !isByte(green) || !isByte(blue))
        return Refuse(view, "edit-palette takes index=, r=, g= and b= from 0 to 255.");
    if (!EditColorMapPalette(&view.GetGame(), view.GetLevel(), args.Name("colormap"), index,
                             static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue)))
        return Refuse(view, "edit-palette needs a colour map of the level's own files that holds "
                            "a whole palette and is not one of the game's.");
    view.GetHost().SetModifiedFlag(true);
    return true;
}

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
    names.clear();
    if (text.empty())
        return true;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        if (comma == at)
            return false;
        names.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return true;
}

// The list of a dialog's OK becomes names= through set; refused with refusal when set changes
// nothing.
bool RunSetNameList(C3dView& view, const CApplyArgs& args, std::string_view operation,
                    bool (*set)(CQzlSections&, std::span<const std::string>),
                    std::string_view refusal)
{
    std::vector<std::string> names;
    if (!ReadNameList(args.Name("names"), names))
        return Refuse(view, std::string(operation) + " takes names=A,B,... without an empty name.");
    if (!set(view.GetLevel(), names))
        return Refuse(view, refusal);
    return true;
}

// The Color Map dialog's OK: the colour-map list becomes names=, every sector keeping its map.
bool RunSetColorMaps(C3dView& view, const CApplyArgs& args)
{
    return RunSetNameList(view, args, "set-color-maps", SetColorMapList,
                          "set-color-maps changes nothing, or leaves out a colour map that a "
                          "sector uses.");
}

// The Sounds dialog's OK: the sound list becomes names=, every sector keeping its sound, or none
// when its sound is gone.
bool RunSetSounds(C3dView& view, const CApplyArgs& args)
{
    return RunSetNameList(view, args, "set-sounds", SetSoundList, "set-sounds changes nothing.");
}

// The Materials dialog's OK in level mode: material= takes the tiling x=, y= (1 to 100 each).
bool RunSetMaterialTiles(C3dView& view, const CApplyArgs& args)
{
    const int material = args.Int("material");
    if (!InRange(view.GetLevel().m_materials, material))
        return Refuse(view, "The level has no material " + std::to_string(material) + ".");
    const float tileX = args.Float("x");
    const float tileY = args.Float("y");
    const auto inRange = [](float tile) { return kMaterialTileRange.Holds(tile); };
    if (!inRange(tileX) || !inRange(tileY))
        return Refuse(view, "Please enter a number between 1 and 100.");
    if (!SetMaterialTiles(view.GetLevel(), material, tileX, tileY))
        return Refuse(view, "set-material-tiles changes nothing.");
    return true;
}

// Clean Up: the Errors window's repairs of the whole level.
bool RunCleanUp(C3dView& view, const CApplyArgs&)
{
    if (!CleanUpLevel(view))
        return Refuse(view, "clean-up changes nothing.");
    return true;
}

constexpr CApplyWord kNameListWords[] = {
    {"names", EApplyWord::Name, true, kNoNumber, nullptr},
};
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
     RunAddTemplate},
    {"delete-template", {}, kTemplateNameWords,
     "the Template dialog's Delete: removes the level's template NAME, then its base when no "
     "other template derives from it, and so on upward until a base is still shared, is "
     "\"none\" or is used by a thing; the models, puppets, sound classes, cogs, AI classes and "
     "sprites that a removed template names leave the level unless a remaining template names "
     "them; refused with \"Cannot delete template, since it is used in level.\" when a thing "
     "uses NAME itself", nullptr,
     RunDeleteTemplate},
    // Cogs in Level.
    {"add-cog", {}, kAddCogWords,
     "the Cogs in Level window's Add, then its Apply: a cog of script NAME (upper-cased) with "
     "no values is appended, the script added to the cog-script list when the list lacks it, "
     "the level's cog scripts read again and its resource lists rebuilt", nullptr, RunAddCog},
    {"delete-cog", {}, kDeleteCogWords,
     "the window's Delete, then Apply: cog INT goes; its script leaves the cog-script list "
     "only when no other cog uses it", nullptr, RunDeleteCog},
    {"set-cog-value", {}, kSetCogValueWords,
     "the window's value entry, then Apply: value `symbol` of cog `index` becomes TEXT "
     "upper-cased; the values missing before it take the script's defaults (the script from "
     "the level's own files or the game, `game=`), empty values at the end go, a value naming "
     "a \".wav\" is added to the sounds; refused when the script has no such symbol", nullptr, RunSetCogValue},
    // Colour maps.
    {"select-color-map", {}, kSelectColorMapWords,
     "Select Color Map's Apply: NAME (as the dialog lists it) becomes the level's only colour "
     "map and every sector takes it (index 0); with `game=` the materials are decoded through "
     "it; refused when the level already has that one colour map on every sector", nullptr,
     RunSelectColorMap},
    {"edit-palette", {}, kEditPaletteWords,
     "the Color Map dialog's palette edit: entry N (0 to 255) of the level's own colour-map "
     "file NAME takes the colour r, g, b (0 to 255 each), in the file's bytes; refused for a "
     "colour map of the game (`game=`), a name the level has no file of, or a file that ends "
     "inside its palette. The level's own files are not part of the undo history: `undo "
     "edit-palette` keeps the edit", nullptr,
     RunEditPalette},
    // The level lists of the Color Map, Sounds and Materials dialogs' OK.
    {"set-color-maps", {}, kNameListWords,
     "the Color Map dialog's OK: the level's colour-map list becomes the names, upper-cased, "
     "in order, and every sector follows its colour map by name to its new position; refused "
     "when a sector's colour map is left out or nothing changes", nullptr,
     RunSetColorMaps},
    {"set-sounds", {}, kNameListWords,
     "the Sounds dialog's OK: the level's sound list becomes the names (none for `names=`), "
     "upper-cased, in order; every sector follows its sound by name, and one whose sound is "
     "left out goes without a sound; refused when nothing changes", nullptr,
     RunSetSounds},
    {"set-material-tiles", {}, kMaterialTilesWords,
     "the Materials dialog's OK in level mode: material INT takes the tiling x by y (1 to 100 "
     "each); refused for a material the level does not have, a tiling out of range, or the "
     "tiling it has", nullptr,
     RunSetMaterialTiles},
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
     RunCleanUp},
};
// clang-format on

}  // namespace

std::span<const CApplyOperation> LevelListOperations()
{
    return kListOperations;
}
