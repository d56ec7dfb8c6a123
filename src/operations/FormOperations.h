#pragma once
// The applies of the form views as editing operations: each form's fields written into the record
// it shows (set-sector, set-surface, set-vertex, set-thing). Each takes its parameters, has its
// refusal check (the form's ranges, with the form's messages) and one run (operations/Operation.h),
// which the form calls with its fields and `qzbench apply` with the words, the record's own values
// standing for the words not given. A form edit takes no undo step of its own: the caller decides
// (the Vertex view's moves run in one each, its other applies and the other forms in none;
// `qzbench apply` runs every operation in one). The sector's, the light's and the thing's applies
// show themselves in place (colours refreshed, the model made anew); the surface's and the
// texture coordinates' build their sector again through FinishEdit.

#include "framework/FieldRange.h"
#include "level/WorldVertex.h"
#include "math/Vector3.h"
#include "operations/Operation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class C3dView;
class CApplyArgs;
class CQzlSections;

// ---- set-sector: the Sector view ----

struct CSetSectorParams {
    int m_sector = -1;
    std::uint32_t m_flags = 0;
    // A name of the level's colour-map list (letter case ignored); another keeps the sector's.
    std::string m_colorMap;
    float m_ambientLight = 0.0f;
    float m_extraLight = 0.0f;
    // The tint in bytes, 0xRRGGBB, each byte 256 x its component (PackSectorTint). The record's
    // components change only when this is another tint than theirs, so that an edit of another
    // field keeps them exact.
    std::uint32_t m_tint = 0;
    // A name of the level's sound list (letter case ignored); another is none, except that a
    // sound the list does not hold stays for Clean Up to repair.
    std::string m_sound;
    float m_volume = 0.0f;
    std::string m_groupName;
};

// The tint's components in bytes: 256 x component, below 0 (and not a number) 0, above 255 255.
[[nodiscard]] std::uint32_t PackSectorTint(const std::array<float, 3>& tint);
[[nodiscard]] std::array<float, 3> UnpackSectorTint(std::uint32_t packed);
// The fields of sector as the form shows them (names in lower case; none where the list does
// not hold the index). sector must be in range.
[[nodiscard]] CSetSectorParams SectorFields(const CQzlSections& level, int sector);
// A sector the level does not hold: "There is no current sector."
[[nodiscard]] std::optional<std::string> SetSectorRefusal(const C3dView& view,
                                                          const CSetSectorParams& params);
// The fields into the sector, its colours refreshed in place and the document modified.
std::optional<CEditResult> WriteSector(C3dView& view, const CSetSectorParams& params);

// ---- set-surface: the Surface view ----

// The entries of the Surface view's mode lists; -1 is none.
inline constexpr CIntRange kGeometryModeRange{-1, 5};
inline constexpr CIntRange kLightModeRange{-1, 5};
inline constexpr CIntRange kTextureModeRange{-1, 3};

struct CSetSurfaceParams {
    int m_surface = -1;
    // The sector built again afterwards.
    int m_sector = -1;
    std::uint32_t m_surfaceFlags = 0;
    std::uint32_t m_faceFlags = 0;
    // None: the surface keeps its mode; -1 stores none.
    std::optional<int> m_geometry;
    std::optional<int> m_lightMode;
    std::optional<int> m_texture;
    float m_extraLight = 0.0f;
    // The material by name (letter case ignored); a name the level does not hold becomes a new
    // material of the level, in upper case. Empty: a material the level holds is taken off
    // (one it does not hold stays for Clean Up to repair).
    std::string m_material;
    // Written into the adjoin when it is the surface's own.
    int m_adjoin = -1;
    std::uint32_t m_adjoinFlags = 0;
};

// A surface the level does not hold, or a mode outside its list (the range's message).
[[nodiscard]] std::optional<std::string> SetSurfaceRefusal(const C3dView& view,
                                                           const CSetSurfaceParams& params);
// The fields into the surface and its adjoin, its material's tiling taken and the document
// modified; the sector is the one to build again.
std::optional<CEditResult> WriteSurface(C3dView& view, const CSetSurfaceParams& params);

// ---- set-vertex: the Vertex view ----

struct CSetVertexParams {
    // The corner m_corner of surface m_surface; m_sector is built again after a change of its
    // texture coordinates and recoloured after one of its light.
    int m_surface = -1;
    int m_corner = -1;
    int m_sector = -1;
    // The coordinates of its world vertex: each given one that differs is a move of the marked
    // corners along its axis (the corner marked first), X, Y, then Z, with the checks of a move.
    std::array<std::optional<float>, 3> m_position;
    // Then the texture coordinates u, v, written, and the sector built again.
    std::optional<std::array<float, 2>> m_texture;
    // Then the intensities (mono, red, green, blue), written, also into every corner on the
    // same world vertex while "CopyLight" is on, and the sectors recoloured.
    std::optional<std::array<float, 4>> m_intensity;
};

// A corner the level does not hold: "There is no current vertex."
[[nodiscard]] std::optional<std::string> SetVertexRefusal(const C3dView& view,
                                                          const CSetVertexParams& params);
// The moves, the texture coordinates and the light as told, each shown as it is done (the moves
// and the texture coordinates through FinishEdit, the light in place); none when none of them
// changed the level (a move of 0 or a refused move changes nothing).
std::optional<CEditResult> WriteVertex(C3dView& view, const CSetVertexParams& params);

// ---- set-thing: the Things view ----

// The angles of a thing, in degrees.
inline constexpr CFloatRange kThingAngleRange{-180.0f, 180.0f};
inline constexpr const char* kFramesTooFarText =
    "The frames of the thing cannot be moved that far: a coordinate would go beyond what a "
    "level can hold.";

struct CSetThingParams {
    int m_thing = -1;
    std::string m_template;
    std::uint32_t m_flags = 0;
    CVector3 m_position;
    float m_pitch = 0.0f;
    float m_yaw = 0.0f;
    float m_roll = 0.0f;
    // One of the level's sectors, or -1: none.
    int m_sector = -1;
    // The path as it stands before the move; it moves with the thing.
    std::vector<CWorldVertex> m_frames;
};

// Each frame of path moved by by (the path of a thing that moves by by).
void MovePath(std::vector<CWorldVertex>& path, const CVector3& by);

// A thing the level does not hold; an angle outside -180..180, a sector neither the level's nor
// -1 (the forms' range messages, in the form's order: pitch, roll, sector, yaw); a move that
// would take a frame beyond the largest coordinate (kFramesTooFarText).
[[nodiscard]] std::optional<std::string> SetThingRefusal(const C3dView& view,
                                                         const CSetThingParams& params);
// The fields into the thing (its template in upper case, also as its name), its path moved
// with it, its model made anew when the game's archive is open, and the document modified.
std::optional<CEditResult> WriteThing(C3dView& view, const CSetThingParams& params);
// A step of the Things view's spin arrows: thing placed at position and turned
// (SetThingOrientation), its path moved with it, and the document modified; its model is not made
// anew. Nothing for a thing the level does not hold.
void NudgeThing(C3dView& view, int thing, const CVector3& position, float yaw, float roll,
                float pitch);

namespace Op {

// The Sector view's apply.
inline constexpr COperation<CSetSectorParams> kSetSector{SetSectorRefusal, WriteSector,
                                                         EOperationFinish::kInPlace, nullptr};
// The Surface view's apply.
inline constexpr COperation<CSetSurfaceParams> kSetSurface{SetSurfaceRefusal, WriteSurface,
                                                           EOperationFinish::kEdit, nullptr};
// The Vertex view's moves, texture coordinates and light.
inline constexpr COperation<CSetVertexParams> kSetVertex{SetVertexRefusal, WriteVertex,
                                                         EOperationFinish::kInPlace, nullptr};
// The Things view's apply.
inline constexpr COperation<CSetThingParams> kSetThing{SetThingRefusal, WriteThing,
                                                       EOperationFinish::kInPlace, nullptr};

}  // namespace Op
