#pragma once
// What a visibility pass gathers from the level before its walks (engine/VisibilityWalks.h): the
// sectors that hold a door, and the surfaces of each sector that lead to another sector with what
// the walks read of them (for the portal walk everything it reads). Kept with the last pass
// (CVisibilityCache), so that the pass after an edit fills blocks already in use instead of taking
// fresh memory from the system.

#include "math/Vector3.h"

#include <cstddef>
#include <vector>

struct CVisibilityPassData {
    struct CPortal {
        CVector3 normal;
        float planeDistance;
        int behind;   // the sector behind the adjoin
        int surface;  // the adjoined surface
    };

    std::vector<char> m_holdsDoor;           // by sector
    std::vector<std::size_t> m_cornerStart;  // by portal: where its corners begin in m_corners
    std::vector<CDVector3> m_corners;        // their float positions, held as doubles
    std::vector<CVector3> m_centroids;       // by portal
    std::vector<int> m_behind;               // by surface: the sector behind its adjoin, or -1
    std::vector<std::size_t> m_portalStart;  // by sector: where its portals begin in m_portals
    std::vector<CPortal> m_portals;
};
