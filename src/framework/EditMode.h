#pragma once
// The document's edit mode: what a left drag in the 3D view and the move and rotate commands work
// on. The numbers are the editor's own and never change.

#include <cstdint>

enum class EEditMode : std::int32_t {
    None = 0,       // no mode: a camera move in the view drops the current surface and thing
    Sector = 1,     // Sector Mode: the move and rotate commands work on the whole sector
    Surface = 2,    // Surface Mode: a left drag moves the current surface; picking is held
    Texturing = 4,  // Texturing Mode: a left drag slides the current surface's texture
    Vertex = 6,     // Vertex Mode: a left drag moves the current corner
    Object = 7,     // Object Mode: a left drag moves the current thing
};
