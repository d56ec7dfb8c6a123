/*
 * Writes the fields of the Sector, Surface, Vertex and Things forms into the current sector,
 * surface, corner or thing of the C3dView's level, as the set-sector, set-surface, set-vertex and
 * set-thing apply operations. Each operation has a word table, a reader that starts its params
 * from the selected record's own values and lets each given word replace one, a refusal check, and
 * a write. RunWords is handed each reader with its Op entry, and FormOperations gives out the
 * table. The refusal checks cover the indices the writes dereference without checking. Each write
 * that changes the level sets the host's modified flag.
 */
#include "operations/FormOperations.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "edit/Nudge.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/ThingModels.h"
#include "framework/FieldText.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlAdjoin.h"
#include "level/QzlMaterial.h"
#include "level/QzlSections.h"
#include "level/QzlSector.h"
#include "level/QzlSurface.h"
#include "level/QzlThing.h"
#include "level/QzlVertex.h"
#include "level/SectorLists.h"
#include "operations/ApplyArgs.h"
#include "operations/OperationGroups.h"

#include <algorithm>
#include <memory>
#include <ranges>
#include <span>
#include <string_view>

namespace {

// 256 x component as a byte: below 0 (and not a number) is 0, 256 and above is 255.
std::uint32_t TintByte(float component)
{
    // Worked values: 0.5 gives 128, and -0.1 gives 0. NaN fails every comparison, so the negated
    // test also sends it to 0.
    const float scaled = 256.0f * component;
    if (!(scaled >= 0.0f))
        return 0;
    // The clamp starts at 255 itself, so 0.999 (255.74) and 1.0 (256) both give 255.
    if (scaled >= 255.0f)
        return 255;
    return static_cast<std::uint32_t>(scaled);
}

// The position of the first name of names equal to name, letter case ignored; -1 for none.
// The name at index of names in lower case; empty where names does not hold index.
std::string ListedName(const std::vector<std::string>& names, int index)
{
    return InRange(names, index) ? ToLowerAscii(At(names, index)) : std::string();
}

// The flag word of key (ReadHexField) into value when the word is given; false with the refusal
// shown when it holds no number.
bool ReadFlagWord(C3dView& view, const CApplyArgs& args, std::string_view key, std::uint32_t& value)
{
    // An absent word leaves value as the caller seeded it, so readers fill value from the record
    // before calling.
    if (!args.Has(key))
        return true;
    const std::string text = args.Name(key);
    if (ReadHexField(text, value))
        return true;
    // Callers chain flag words with ||, so the first word that fails stops the read and later
    // words are not parsed.
    return Refuse(view, std::string(key) + " takes a flag word: \"" + text + "\" holds none.");
}

}  // namespace

// ---- set-sector ----

std::uint32_t PackSectorTint(const std::array<float, 3>& tint)
{
    // Red goes in bits 16–23, green in 8–15 and blue in 0–7. For example, {1.0, 0.5, 0.0} gives
    // 255<<16 | 128<<8 | 0 = 0xFF8000.
    return (TintByte(tint[0]) << 16) | (TintByte(tint[1]) << 8) | TintByte(tint[2]);
}

// Each byte is divided by 256, so 0xFF8000 gives {255/256, 0.5, 0}. Packing that back gives the
// same word, but 1.0 comes back as 0.99609375, which is why WriteSector only unpacks a tint that
// differs.
std::array<float, 3> UnpackSectorTint(std::uint32_t packed)
{
    return {static_cast<float>(((packed >> 16) & 255u) / 256.0),
            static_cast<float>(((packed >> 8) & 255u) / 256.0),
            static_cast<float>((packed & 255u) / 256.0)};
}

// The sector index must be one the level holds, because the record is dereferenced without a
// check. The colour-map and sound indices become lower-case names, or empty names when outside
// their lists.
CSetSectorParams SectorFields(const CQzlSections& level, int sector)
{
    const CQzlSector& record = *At(level.m_sectors, sector);
    CSetSectorParams fields;
    fields.m_sector = sector;
    fields.m_flags = record.m_flags;
    fields.m_colorMap = ListedName(level.m_colormaps, record.m_colormap);
    fields.m_ambientLight = record.m_ambientLight;
    fields.m_extraLight = record.m_extraLight;
    fields.m_tint = PackSectorTint({record.m_tint[0], record.m_tint[1], record.m_tint[2]});
    fields.m_sound = ListedName(level.m_sounds, record.m_sound);
    fields.m_volume = record.m_soundVolume;
    fields.m_groupName = record.m_groupName;
    return fields;
}

// Only the index is checked here. Every other sector field is taken as given.
std::optional<std::string> SetSectorRefusal(const C3dView& view, const CSetSectorParams& params)
{
    if (!InRange(view.GetLevel().m_sectors, params.m_sector))
        return "There is no current sector.";
    return std::nullopt;
}

std::optional<CEditResult> WriteSector(C3dView& view, const CSetSectorParams& params)
{
    CQzlSections& level = view.GetLevel();
    CQzlSector& sector = *At(level.m_sectors, params.m_sector);
    sector.m_flags = params.m_flags;
    // A colour-map name the list lacks, or an empty one, leaves the sector's colour map unchanged.
    const int colorMap = FindListName(level.m_colormaps, params.m_colorMap);
    if (colorMap >= 0)
        sector.m_colormap = colorMap;
    sector.m_ambientLight = params.m_ambientLight;
    sector.m_extraLight = params.m_extraLight;
    // Comparing packed words keeps a tint such as 1.0 from becoming 255/256 when the tint word
    // came back unchanged from SectorFields.
    if (params.m_tint != PackSectorTint({sector.m_tint[0], sector.m_tint[1], sector.m_tint[2]}))
        std::ranges::copy(UnpackSectorTint(params.m_tint), sector.m_tint);
    // A found sound is stored. A name not found replaces a listed sound with the negative
    // not-found index. A sound index already outside the list is kept.
    const int sound = FindListName(level.m_sounds, params.m_sound);
    if (sound >= 0 || InRange(level.m_sounds, sector.m_sound))
        sector.m_sound = sound;
    sector.m_soundVolume = params.m_volume;
    sector.m_groupName = params.m_groupName;
    // Only the vertex colours follow these fields: nothing to build again.
    RefreshSector(view, params.m_sector);
    view.GetHost().SetModifiedFlag(true);
    return CEditResult{};
}

namespace {

// The words set-sector accepts. flags and tint are read as names because ReadFlagWord parses them
// as hex words itself.
constexpr CApplyWord kSetSectorWords[] = {
    {"flags", EApplyWord::Name, false, kNoNumber, "(the sector's own)"},
    {"color-map", EApplyWord::Name, false, kNoNumber, "(the sector's own)"},
    {"ambient-light", EApplyWord::Float, false, kAnyFloat, "(the sector's own)"},
    {"sound", EApplyWord::Name, false, kNoNumber, "(the sector's own)"},
    {"volume", EApplyWord::Float, false, kAnyFloat, "(the sector's own)"},
    {"extra-light", EApplyWord::Float, false, kAnyFloat, "(the sector's own)"},
    {"group-name", EApplyWord::Name, false, kNoNumber, "(the sector's own)"},
    {"tint", EApplyWord::Name, false, kNoNumber, "(the sector's own)"},
};

std::optional<CSetSectorParams> ReadSectorWords(C3dView& view, const CApplyArgs& args)
{
    // Only the selection's sector is written. With none, the refusal is shown and no word is read.
    const int sector = view.m_selection.m_sector;
    if (!InRange(view.GetLevel().m_sectors, sector)) {
        Refuse(view, "There is no current sector.");
        return std::nullopt;
    }
    // Seeding from SectorFields means each word not given keeps the sector's own value, and the
    // tint keeps its packed form.
    CSetSectorParams params = SectorFields(view.GetLevel(), sector);
    if (!ReadFlagWord(view, args, "flags", params.m_flags) ||
        !ReadFlagWord(view, args, "tint", params.m_tint))
        return std::nullopt;
    params.m_colorMap = args.Name("color-map", params.m_colorMap);
    params.m_ambientLight = args.Float("ambient-light", params.m_ambientLight);
    params.m_sound = args.Name("sound", params.m_sound);
    params.m_volume = args.Float("volume", params.m_volume);
    params.m_extraLight = args.Float("extra-light", params.m_extraLight);
    params.m_groupName = args.Name("group-name", params.m_groupName);
    return params;
}

}  // namespace

// ---- set-surface ----

std::optional<std::string> SetSurfaceRefusal(const C3dView& view, const CSetSurfaceParams& params)
{
    // The index is always checked. Each mode is range-checked only when a word gave it, so an
    // absent mode never refuses.
    if (!InRange(view.GetLevel().m_surfaces, params.m_surface))
        return "There is no current surface.";
    const auto mode = [](const std::optional<int>& value, const CIntRange& range) {
        return value ? RangeRefusal(*value, range) : std::nullopt;
    };
    // The candidates are given in the order geometry, light mode, texture.
    return FirstRefusal({mode(params.m_geometry, kGeometryModeRange),
                         mode(params.m_lightMode, kLightModeRange),
                         mode(params.m_texture, kTextureModeRange)});
}

std::optional<CEditResult> WriteSurface(C3dView& view, const CSetSurfaceParams& params)
{
    CQzlSections& level = view.GetLevel();
    // The index must have passed SetSurfaceRefusal, since the record is dereferenced without a
    // check.
    CQzlSurface& surface = *At(level.m_surfaces, params.m_surface);
    surface.m_surfaceFlags = params.m_surfaceFlags;
    surface.m_faceFlags = params.m_faceFlags;
    // A mode absent from the params keeps the surface's own value.
    const auto store = [](const std::optional<int>& value, std::int32_t& mode) {
        if (value)
            mode = *value;
    };
    store(params.m_geometry, surface.m_geo);
    store(params.m_lightMode, surface.m_light);
    store(params.m_texture, surface.m_tex);
    surface.m_extraLight = params.m_extraLight;
    // A material the list does not hold stays for Clean Up to repair unless one is named.
    if (InRange(level.m_materials, surface.m_material))
        surface.m_material = -1;
    // Adjoin flags are written only while the adjoin read into the params is still the surface's
    // own and a record the level holds; otherwise the flags in the params are dropped.
    if (params.m_adjoin >= 0 && params.m_adjoin == surface.m_adjoin &&
        InRange(level.m_adjoins, params.m_adjoin))
        At(level.m_adjoins, params.m_adjoin)->m_flags = params.m_adjoinFlags;
    // Together with the reset above, an empty name leaves a listed material cleared to -1.
    // ReadSurfaceWords seeds the current material's name, so an apply without material= names it
    // again.
    if (!params.m_material.empty()) {
        // A name the level does not hold becomes a new material of the level, in upper case.
        const int material = level.FindOrAddMaterial(ToUpperAscii(params.m_material));
        // The x and y tiling come from the material record, replacing the surface's own each time
        // a material is named.
        const CQzlMaterial& record = *At(level.m_materials, material);
        surface.m_material = material;
        surface.m_xTile = record.m_xTile;
        surface.m_yTile = record.m_yTile;
    }
    // params.m_sector is the selection's sector taken by ReadSurfaceWords, and that sector is the
    // one handed to the rebuild.
    view.GetHost().SetModifiedFlag(true);
    // The rebuild gives the surface the texture of its material.
    return CEditResult::OfSector(params.m_sector);
}

namespace {

// The three modes are integers checked against their ranges. The three flag words are names that
// ReadFlagWord parses as hex.
constexpr CApplyWord kSetSurfaceWords[] = {
    {"material", EApplyWord::Name, false, kNoNumber, "(the surface's own)"},
    {"surface-flags", EApplyWord::Name, false, kNoNumber, "(the surface's own)"},
    {"face-flags", EApplyWord::Name, false, kNoNumber, "(the surface's own)"},
    {"geometry", EApplyWord::Int, false, WordRange(kGeometryModeRange), "(the surface's own)"},
    {"light-mode", EApplyWord::Int, false, WordRange(kLightModeRange), "(the surface's own)"},
    {"texture", EApplyWord::Int, false, WordRange(kTextureModeRange), "(the surface's own)"},
    {"extra-light", EApplyWord::Float, false, kAnyFloat, "(the surface's own)"},
    {"adjoin-flags", EApplyWord::Name, false, kNoNumber, "(its adjoin's own)"},
};

std::optional<CSetSurfaceParams> ReadSurfaceWords(C3dView& view, const CApplyArgs& args)
{
    const CQzlSections& level = view.GetLevel();
    const int index = view.m_selection.m_surface;
    if (!InRange(level.m_surfaces, index)) {
        Refuse(view, "There is no current surface.");
        return std::nullopt;
    }
    // The surface is the selection's current one and was checked just above, so the dereference
    // holds.
    const CQzlSurface& surface = *At(level.m_surfaces, index);
    CSetSurfaceParams params;
    params.m_surface = index;
    params.m_sector = view.m_selection.m_sector;
    params.m_surfaceFlags = surface.m_surfaceFlags;
    params.m_faceFlags = surface.m_faceFlags;
    params.m_extraLight = args.Float("extra-light", surface.m_extraLight);
    // The default is the current material's name in lower case. It is empty when the index lies
    // outside the list, in which case WriteSurface leaves that index alone.
    params.m_material =
        args.Name("material", InRange(level.m_materials, surface.m_material)
                                  ? ToLowerAscii(At(level.m_materials, surface.m_material)->m_name)
                                  : std::string());
    params.m_adjoin = surface.m_adjoin;
    // When the adjoin lies outside the list, m_adjoinFlags keeps the params' default, and
    // WriteSurface then skips the adjoin.
    if (InRange(level.m_adjoins, surface.m_adjoin))
        params.m_adjoinFlags = At(level.m_adjoins, surface.m_adjoin)->m_flags;
    if (!ReadFlagWord(view, args, "surface-flags", params.m_surfaceFlags) ||
        !ReadFlagWord(view, args, "face-flags", params.m_faceFlags) ||
        !ReadFlagWord(view, args, "adjoin-flags", params.m_adjoinFlags))
        return std::nullopt;
    // An absent mode stays empty so that WriteSurface keeps the surface's own value. A given mode
    // becomes that integer.
    const auto mode = [&args](std::string_view key) {
        return args.Has(key) ? std::optional<int>(args.Int(key)) : std::nullopt;
    };
    params.m_geometry = mode("geometry");
    params.m_lightMode = mode("light-mode");
    params.m_texture = mode("texture");
    return params;
}

}  // namespace

// ---- set-vertex ----

namespace {

// A corner record and the world vertex it stands on, both pointing into the level's lists. Both
// are null when the level does not hold the corner.
struct CShownCorner {
    CQzlVertex* m_corner = nullptr;
    CWorldVertex* m_vertex = nullptr;
};

// Whether the level holds corner of surface, on a world vertex it holds.
bool HoldsCorner(const CQzlSections& level, int surface, int corner)
{
    // Surfaces are held by pointer, so a null slot counts as not held, the same as an index out of
    // range.
    if (!InRange(level.m_surfaces, surface) || At(level.m_surfaces, surface) == nullptr)
        return false;
    const CQzlSurface& record = *At(level.m_surfaces, surface);
    // A corner whose world-vertex index lies outside the world-vertex list also counts as not
    // held.
    return InRange(record.m_vertices, corner) &&
           InRange(level.m_worldVertices, At(record.m_vertices, corner).m_worldVertex);
}

// The pointers are only good until the level's lists change, so callers look the corner up again
// after each edit.
CShownCorner FindCorner(CQzlSections& level, int surface, int corner)
{
    if (!HoldsCorner(level, surface, corner))
        return {};
    CQzlVertex& found = At(At(level.m_surfaces, surface)->m_vertices, corner);
    return {&found, &At(level.m_worldVertices, found.m_worldVertex)};
}

float Coordinate(const CWorldVertex& vertex, int axis)
{
    // Axis 0 reads x and 1 reads y; any other value reads z.
    return axis == 0 ? vertex.x : axis == 1 ? vertex.y : vertex.z;
}

}  // namespace

std::optional<std::string> SetVertexRefusal(const C3dView& view, const CSetVertexParams& params)
{
    // This is the same test FindCorner uses, so a passing check means ReadVertexWords found the
    // corner too.
    if (!HoldsCorner(view.GetLevel(), params.m_surface, params.m_corner))
        return "There is no current vertex.";
    return std::nullopt;
}

std::optional<CEditResult> WriteVertex(C3dView& view, const CSetVertexParams& params)
{
    CQzlSections& level = view.GetLevel();
    bool changed = false;
    // The axes go in the order X, Y, Z. For example, a vertex at (1,2,3) given x=1 and y=5 skips X
    // (a delta of 0), moves Y by 3, and skips Z.
    for (int axis = 0; axis < 3; ++axis) {
        const std::optional<float>& to = params.m_position[static_cast<std::size_t>(axis)];
        // The corner is found anew for each axis rather than kept, because the FinishEdit of the
        // previous axis can change the level.
        const CShownCorner shown = FindCorner(level, params.m_surface, params.m_corner);
        if (!to || shown.m_corner == nullptr)
            continue;
        const float delta = *to - Coordinate(*shown.m_vertex, axis);
        if (delta == 0.0f)
            continue;
        // The corner moves with the corners marked beside it (a pick marks it; make sure).
        shown.m_corner->m_marked = 1;
        // FinishEdit is on the left of || so it runs for every moved axis, even once changed is
        // already true.
        changed =
            FinishEdit(view, ShiftMarkedVertices(view, static_cast<EAxis>(axis), delta)) || changed;
    }
    // The corner is looked up again after the moves. If it is gone, the u, v and intensity words
    // are not applied.
    const CShownCorner shown = FindCorner(level, params.m_surface, params.m_corner);
    if (shown.m_corner == nullptr)
        return ChangedInPlace(changed);
    // Both u and v are written, because ReadVertexWords fills the one not named with the corner's
    // current value. Then the sector is rebuilt.
    if (params.m_texture) {
        shown.m_corner->m_u = (*params.m_texture)[0];
        shown.m_corner->m_v = (*params.m_texture)[1];
        FinishEdit(view, CEditResult::OfSector(params.m_sector));
        view.GetHost().SetModifiedFlag(true);
        changed = true;
    }
    if (params.m_intensity) {
        const std::array<float, 4>& intensity = *params.m_intensity;
        std::ranges::copy(intensity, shown.m_corner->m_intensity);
        // Each sector here is refreshed once: the given sector first, then each sector found
        // sharing the world vertex.
        std::vector<int> sectors;
        if (InRange(level.m_sectors, params.m_sector))
            sectors.push_back(params.m_sector);
        // With CopyLight on, every corner in any sector's surfaces that stands on the same world
        // vertex takes the same four intensities.
        if (view.GetSettings().m_copyLight != 0) {
            const std::int32_t shared = shown.m_corner->m_worldVertex;
            for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
                for (const std::int32_t surface : level.m_sectors[s]->m_surfaces) {
                    // Surface indices the list does not hold are skipped rather than dereferenced.
                    if (!InRange(level.m_surfaces, surface))
                        continue;
                    for (CQzlVertex& corner : At(level.m_surfaces, surface)->m_vertices) {
                        if (corner.m_worldVertex != shared)
                            continue;
                        std::ranges::copy(intensity, corner.m_intensity);
                        if (std::ranges::find(sectors, static_cast<int>(s)) == sectors.end())
                            sectors.push_back(static_cast<int>(s));
                    }
                }
            }
        }
        // Intensities only need the colours refreshed, not a rebuild.
        for (const int sector : sectors)
            RefreshSector(view, sector);
        view.GetHost().SetModifiedFlag(true);
        changed = true;
    }
    // changed stays false when no axis moved and neither u, v nor intensities were given.
    return ChangedInPlace(changed);
}

namespace {

// mono, red, green and blue fill intensity slots 0 to 3, in that order, through the lights array
// of ReadVertexWords.
constexpr CApplyWord kSetVertexWords[] = {
    {"x", EApplyWord::Float, false, kAnyFloat, "(the vertex's own)"},
    {"y", EApplyWord::Float, false, kAnyFloat, "(the vertex's own)"},
    {"z", EApplyWord::Float, false, kAnyFloat, "(the vertex's own)"},
    {"u", EApplyWord::Float, false, kAnyFloat, "(the corner's own)"},
    {"v", EApplyWord::Float, false, kAnyFloat, "(the corner's own)"},
    {"mono", EApplyWord::Float, false, kAnyFloat, "(the corner's own)"},
    {"red", EApplyWord::Float, false, kAnyFloat, "(the corner's own)"},
    {"green", EApplyWord::Float, false, kAnyFloat, "(the corner's own)"},
    {"blue", EApplyWord::Float, false, kAnyFloat, "(the corner's own)"},
};

std::optional<CSetVertexParams> ReadVertexWords(C3dView& view, const CApplyArgs& args)
{
    CSetVertexParams params;
    // The corner is the selection's vertex on its vertex surface. The selection's sector is the
    // one rebuilt and refreshed.
    params.m_surface = view.m_selection.m_vertexSurface;
    params.m_corner = view.m_selection.m_vertex;
    params.m_sector = view.m_selection.m_sector;
    const CShownCorner shown = FindCorner(view.GetLevel(), params.m_surface, params.m_corner);
    if (shown.m_corner == nullptr) {
        Refuse(view, "There is no current vertex.");
        return std::nullopt;
    }
    const char* const axes[] = {"x", "y", "z"};
    // Only the axes given get a target. The others stay empty, so WriteVertex leaves them unmoved.
    for (std::size_t axis = 0; axis < 3; ++axis)
        if (args.Has(axes[axis]))
            params.m_position[axis] = args.Float(axes[axis]);
    // Giving either of u or v fills both. For example, u=0.25 alone gives {0.25, the corner's
    // current v}.
    if (args.Has("u") || args.Has("v"))
        params.m_texture = {args.Float("u", shown.m_corner->m_u),
                            args.Float("v", shown.m_corner->m_v)};
    const char* const lights[] = {"mono", "red", "green", "blue"};
    // Giving any one intensity fills all four. For example, red=0.5 alone gives {current mono,
    // 0.5, current green, current blue}.
    if (std::ranges::any_of(lights, [&args](const char* key) { return args.Has(key); })) {
        std::array<float, 4> intensity{};
        for (std::size_t i = 0; i < 4; ++i)
            intensity[i] = args.Float(lights[i], shown.m_corner->m_intensity[i]);
        params.m_intensity = intensity;
    }
    return params;
}

// The text set-vertex's entry hands RunWordsOrSay.
constexpr char kVertexUnchanged[] =
    "set-vertex changes nothing: each coordinate given is the vertex's own, or its move is "
    "refused.";

}  // namespace

// ---- set-thing ----

void MovePath(std::vector<CWorldVertex>& path, const CVector3& by)
{
    // Every frame shifts by the same amount, so the path keeps its shape relative to the thing.
    for (CWorldVertex& frame : path) {
        frame.x += by.x;
        frame.y += by.y;
        frame.z += by.z;
    }
}

std::optional<std::string> SetThingRefusal(const C3dView& view, const CSetThingParams& params)
{
    const CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_things, params.m_thing))
        return "There is no current thing.";
    // The thing's sector may be -1 for none, or any index the level holds. For example, with 4
    // sectors it may be -1 to 3.
    const CIntRange sectors{-1, static_cast<int>(level.m_sectors.size()) - 1};
    if (auto refusal = FirstRefusal({RangeRefusal(params.m_pitch, kThingAngleRange),
                                     RangeRefusal(params.m_roll, kThingAngleRange),
                                     RangeRefusal(params.m_sector, sectors),
                                     RangeRefusal(params.m_yaw, kThingAngleRange)}))
        return refusal;
    // Each frame is tested at the place it will reach once shifted by the thing's move, the same
    // shift WriteThing applies.
    const CVector3 moved = params.m_position - At(level.m_things, params.m_thing)->m_position;
    if (std::ranges::any_of(params.m_frames, [&moved](const CWorldVertex& frame) {
            return !IsFinite(CVector3{frame.x + moved.x, frame.y + moved.y, frame.z + moved.z});
        }))
        return std::string(kFramesTooFarText);
    return std::nullopt;
}

std::optional<CEditResult> WriteThing(C3dView& view, const CSetThingParams& params)
{
    CQzlSections& level = view.GetLevel();
    // The index must have passed SetThingRefusal, since the record is dereferenced without a
    // check.
    CQzlThing& thing = *At(level.m_things, params.m_thing);
    const CVector3 moved = params.m_position - thing.m_position;
    // The frames come from the params, not the record, and are shifted by the thing's move. For
    // example, a move from (0,0,0) to (2,0,1) shifts each frame by (2,0,1).
    std::vector<CWorldVertex> frames = params.m_frames;
    MovePath(frames, moved);
    // The name always follows the template, both upper-cased.
    thing.m_template = ToUpperAscii(params.m_template);
    thing.m_name = thing.m_template;
    thing.m_thingFlags = params.m_flags;
    thing.m_yaw = params.m_yaw;
    thing.m_roll = params.m_roll;
    thing.m_pitch = params.m_pitch;
    thing.m_position = params.m_position;
    thing.m_sector = params.m_sector;
    thing.m_frames = std::move(frames);
    // The model is made anew only when the game has an archive, using the level's first colour map
    // in lower case.
    if (view.GetGame().m_archive != nullptr)
        CreateThingModel(view, params.m_thing, ToLowerAscii(FirstColorMap(level)), false);
    // The record changed, whether or not its model could be made anew.
    view.GetHost().SetModifiedFlag(true);
    return CEditResult{};
}

void NudgeThing(C3dView& view, int thing, const CVector3& position, float yaw, float roll,
                float pitch)
{
    CQzlSections& level = view.GetLevel();
    // An index the level does not hold changes nothing, not even the modified flag.
    if (!InRange(level.m_things, thing))
        return;
    CQzlThing& record = *At(level.m_things, thing);
    // The shift is taken from the record's position before SetThingOrientation is handed the new
    // one.
    const CVector3 moved = position - record.m_position;
    MovePath(record.m_frames, moved);
    SetThingOrientation(view, thing, position.x, position.y, position.z, yaw, roll, pitch);
    view.GetHost().SetModifiedFlag(true);
}

namespace {

// in-sector takes any integer here, because the sector count is only known when SetThingRefusal
// checks it.
constexpr CApplyWord kSetThingWords[] = {
    {"template", EApplyWord::Name, false, kNoNumber, "(the thing's own)"},
    {"x", EApplyWord::Float, false, kAnyFloat, "(the thing's own)"},
    {"y", EApplyWord::Float, false, kAnyFloat, "(the thing's own)"},
    {"z", EApplyWord::Float, false, kAnyFloat, "(the thing's own)"},
    {"pitch", EApplyWord::Float, false, WordRange(kThingAngleRange), "(the thing's own)"},
    {"yaw", EApplyWord::Float, false, WordRange(kThingAngleRange), "(the thing's own)"},
    {"roll", EApplyWord::Float, false, WordRange(kThingAngleRange), "(the thing's own)"},
    {"in-sector", EApplyWord::Int, false, kAnyInt, "(the thing's own)"},
    {"flags", EApplyWord::Name, false, kNoNumber, "(the thing's own)"},
};

// Each field starts from the selected thing's own value, so only the words given change it.
std::optional<CSetThingParams> ReadThingWords(C3dView& view, const CApplyArgs& args)
{
    const CQzlSections& level = view.GetLevel();
    const int index = view.m_selection.m_thing;
    if (!InRange(level.m_things, index)) {
        Refuse(view, "There is no current thing.");
        return std::nullopt;
    }
    const CQzlThing& thing = *At(level.m_things, index);
    CSetThingParams params;
    params.m_thing = index;
    params.m_template = args.Name("template", thing.m_template);
    params.m_flags = thing.m_thingFlags;
    if (!ReadFlagWord(view, args, "flags", params.m_flags))
        return std::nullopt;
    params.m_position = {args.Float("x", thing.m_position.x), args.Float("y", thing.m_position.y),
                         args.Float("z", thing.m_position.z)};
    params.m_pitch = args.Float("pitch", thing.m_pitch);
    params.m_yaw = args.Float("yaw", thing.m_yaw);
    params.m_roll = args.Float("roll", thing.m_roll);
    params.m_sector = args.Int("in-sector", thing.m_sector);
    // The frames are copied unmoved. WriteThing shifts them by the thing's move.
    params.m_frames = thing.m_frames;
    return params;
}

}  // namespace

namespace {

// clang-format off
constexpr CApplyOperation kFormOperations[] = {
    {"set-sector", {}, kSetSectorWords,
     "the Sector view's apply: the current sector (`sector=`) takes the fields given (a colour "
     "map or sound of the level's lists by name, letter case ignored; a tint 0xRRGGBB changes "
     "the sector's tint only when it is another than the one it shows); its colours refreshed",
     nullptr, RunWords<Op::kSetSector, ReadSectorWords>},
    {"set-surface", {}, kSetSurfaceWords,
     "the Surface view's apply: the current surface (`sector= surface=`) takes the fields given "
     "(a material by name, letter case ignored, one the level lacks added in upper case, its "
     "tiling taken; a mode -1 for none; `adjoin-flags` into its adjoin), the sector rebuilt",
     nullptr, RunWords<Op::kSetSurface, ReadSurfaceWords>},
    {"set-vertex", {}, kSetVertexWords,
     "the Vertex view's apply on the current vertex (`sector= surface= vertex=`): each "
     "coordinate given that differs moves the corner as `move-vertices` does (X, Y, then Z), "
     "then `u`, `v` are written and the sector rebuilt, then the intensities, also into the "
     "corners on the same world vertex while \"CopyLight\" is on",
     nullptr, RunWordsOrSay<Op::kSetVertex, ReadVertexWords, kVertexUnchanged>},
    {"set-thing", {}, kSetThingWords,
     "the Things view's apply: the current thing (`thing=`) takes the fields given (its "
     "template upper-cased, also as its name; `in-sector` -1 for none), its path moving with "
     "it; refused when a frame would go beyond the largest coordinate",
     nullptr, RunWords<Op::kSetThing, ReadThingWords>},
};
// clang-format on

}  // namespace

std::span<const CApplyOperation> FormOperations()
{
    // The span covers the four form operations of the table above.
    return kFormOperations;
}
