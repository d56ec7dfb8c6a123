#pragma once
// The pieces a builder's step made: each surface with the sector that holds it, in the order made.

#include <cstdint>
#include <vector>

struct CMadePieces {
    std::vector<std::int32_t> m_sectors;
    std::vector<std::int32_t> m_surfaces;
};
