#pragma once
// The nine-float world-vertex record. A world vertex uses x, y, z; a thing frame x, y, z and
// pitch, yaw, roll in extra[0..2]; a texture vertex of an older file u in extra[3] and v in
// extra[4]; a camera bookmark the position, its first axis in extra[0..2] and its second axis in
// extra[3..5]. Stored as 36 raw bytes.

#include "math/Rounding.h"
#include "math/Vector3.h"

#include <type_traits>

struct CWorldVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float extra[6] = {};

    friend bool operator==(const CWorldVertex&, const CWorldVertex&) = default;
};
static_assert(sizeof(CWorldVertex) == 36);
static_assert(std::is_trivially_copyable_v<CWorldVertex>);

// Steps per unit of the grid every stored world vertex lies on (0.00001): rebuilding the render
// data rounds each corner to it, so the planes worked out from a vertex placed on it before the
// rebuild are those the rebuild computes.
inline constexpr float kWorldVertexSteps = 100000.0f;

// p rounded to that grid: where a world vertex placed at p is kept.
[[nodiscard]] inline CVector3 OnStoredGrid(const CVector3& p)
{
    return {RoundToStep(p.x, kWorldVertexSteps), RoundToStep(p.y, kWorldVertexSteps),
            RoundToStep(p.z, kWorldVertexSteps)};
}

// Places w at p rounded to that grid.
inline void PlaceOnStoredGrid(CWorldVertex& w, const CVector3& p)
{
    const CVector3 q = OnStoredGrid(p);
    w.x = q.x;
    w.y = q.y;
    w.z = q.z;
}
