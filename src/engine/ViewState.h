#pragma once
// The named parts of an engine's state (C3dView): what is selected, where the camera stands, how
// the picture maps onto its window, the mouse drags in progress, the work lists of the last
// operation, the clipboard, the look Unlink gives, the sector vertex buffers, the re-entry flags
// of Split Surface and walk mode. An operation's signature and body show which parts it touches.

#include "engine/FrameRender.h"
#include "engine/RenderDevice.h"
#include "level/QzlSurface.h"
#include "level/QzlThing.h"
#include "math/Matrix.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQzlSector;

// The selection every editing operation starts from; -1 = none.
struct CSelection {
    std::int32_t m_sector = -1;
    std::int32_t m_surface = -1;
    std::int32_t m_thing = -1;
    std::int32_t m_vertex = -1;         // corner index within its surface's corner list
    std::int32_t m_vertexSurface = -1;  // surface of the current vertex
    // Grid points the user picked.
    std::vector<CVector3> m_pickedNodes;
    // The last points picked in the view (corners and grid nodes), at most two, newest last; the
    // distance view measures between them.
    std::vector<CVector3> m_lastPickPoints;
};

// The camera, its matrices and its projection.
struct CCameraState {
    CVector3 m_position;
    CVector3 m_forwardAxis{0.0f, 0.0f, 1.0f};
    CVector3 m_upAxis{0.0f, 1.0f, 0.0f};
    CVector3 m_savedPosition;
    CVector3 m_savedForwardAxis{0.0f, 0.0f, 1.0f};
    CVector3 m_focusPoint;  // shown in the status bar, used by Insert Thing
    // Walk mode's previous position: where the player stood before this step; the player physics
    // starts from it and moves towards the focus point.
    CVector3 m_walkPreviousPosition;

    // Matrices (row vectors, translation in the fourth row).
    D3DMATRIX m_worldMatrix = MatrixIdentity();
    D3DMATRIX m_viewMatrix = MatrixIdentity();
    D3DMATRIX m_projectionMatrix = MatrixIdentity();
    D3DMATRIX m_viewProjectionMatrix = MatrixIdentity();

    // Projection data, set by device creation: -sx, +sx, -sy, +sy, near and far plane.
    float m_frustum[4] = {};
    float m_nearPlane = 0.05f;
    float m_farPlane = 10.0f;

    // The camera-placed flag: set around the forced frame drawn right after a command placed the
    // camera (bookmark recall, camera reset, ...); walk mode leaves the player physics out then.
    bool m_jump = false;
};

// The picture the engine renders and the window it is shown in.
struct CViewport {
    std::int32_t m_renderWidth = 0;
    std::int32_t m_renderHeight = 0;
    // The view window's client rectangle; mouse points are scaled from it to the render size.
    // Empty until the window gives it (then points are not scaled).
    CFrameRect m_viewRect;
    // Entry 0 "None" (render at window size), then "%ldx%ld" per display mode; the "StretchMode"
    // setting indexes it. Filled by device set-up.
    std::vector<std::string> m_displayModes;
    // The names of the render devices the engine can draw with, as the devices give them; the
    // "Device" setting indexes it and the status bar's first pane shows the entry it names.
    // Filled by device set-up.
    std::vector<std::string> m_deviceNames;
    // The maximum anisotropy of texture filtering of each device of m_deviceNames, as the device
    // reports it (below 2: no anisotropic filtering). Filled by device set-up.
    std::vector<std::uint32_t> m_deviceMaxAnisotropy;
};

// Mouse drags and scroll-bar panning in progress. Each view keeps its own.
struct CDragState {
    // The point of the last event of a right and of a left drag, -1 while no drag of that button
    // is in progress.
    std::int32_t m_rightX = -1;
    std::int32_t m_rightY = -1;
    std::int32_t m_leftX = -1;
    std::int32_t m_leftY = -1;
    // Last scroll-bar positions of camera panning.
    std::int32_t m_scrollH = 0;
    std::int32_t m_scrollV = 0;
};

// Copy and Paste: null when empty.
struct CClipboard {
    std::unique_ptr<CQzlSurface> m_surface;
    std::unique_ptr<CQzlThing> m_thing;
};

// Default look that Unlink gives a surface when the material is not -1.
struct CUnlinkDefaults {
    std::int32_t m_material = -1;
    float m_textureWidth = 768.0f;
    float m_textureHeight = 768.0f;
    float m_xTile = 1.0f;
    float m_yTile = 1.0f;
};

// The frame routine's vertex buffers by sector index.
struct CSectorBuffers {
    // The vertices of one surface inside its sector's vertex buffer.
    struct CSurfaceRange {
        std::int32_t m_surface = -1;
        std::size_t m_first = 0;
        std::size_t m_count = 0;
    };
    // A sector's vertex buffer on m_device: the render vertices of all its surfaces back to back,
    // in the order of its surface list, as they were at the sector's stamp m_version.
    struct CEntry {
        const CQzlSector* m_sector = nullptr;
        std::uint64_t m_version = 0;
        BufferId m_buffer = kNoBuffer;
        bool m_uploaded = false;  // the last upload was accepted
        std::vector<CSurfaceRange> m_ranges;
    };

    std::vector<CEntry> m_entries;
    // The device the buffers were made on (not owned; like the engine's device it must outlive
    // the engine). Buffers of an earlier device are forgotten, not released, when the frame
    // routine meets another one.
    RenderDevice* m_device = nullptr;
    // Set when that device refused to make or fill a buffer.
    bool m_refused = false;
};

// What the frame's sector pass marked, kept from frame to frame so that a frame clears only the
// marks it set instead of every sector's and surface's (FrameRender.cpp).
struct CFrameMarks {
    std::vector<char> m_sectorDrawn;             // by sector: drawn, solid or as a wireframe
    std::vector<char> m_opaqueDrawn;             // by surface: drawn as an opaque fan
    std::vector<std::int32_t> m_sectorsMarked;   // the sectors whose mark is set
    std::vector<std::int32_t> m_surfacesMarked;  // the surfaces whose mark is set
    std::vector<char> m_enclosed;                // by sector: in the camera's enclosure
};

// Re-entry flags of Split Surface, all false at rest: m_polygon while a split cuts the surface to
// the polygon of the picked grid nodes (the cuts it makes are plain line splits), m_twin while the
// twin of an adjoined surface is split (that split goes along the first surface's split points and
// does not turn back to the first surface). m_levelCurrent while a run of cuts knows every
// sector's planes and boxes to be those UpdateSectorBounds computes and every adjoin's link the
// one LinkAdjoins gives it (an earlier cut of the run computed them and only its cuts changed the
// level since): a split then recomputes only the sectors of the surfaces it changed, and a split
// of a surface without an adjoin, which adds no owner to any adjoin, does not relink.
// m_outlineRun while a cut to an outline makes its cuts: they leave the last look at the sectors
// to the run, which takes it once its last cut is made. m_leftUnsound when the last split or cut
// to an outline was refused because it would have left a sector that is not sound (its pieces
// tipped out of true); the entries that speak to the user say so.
// m_thingsPlaced while a run of sector cuts knows every thing's sector to be the one
// RefreshThingBounds gives it: a sector's split then places again only the things it can move.
// m_keepCurrent while a builder's steps keep the level current from one cut to the next
// (CKeepLevelCurrent, edit/LevelCurrent.h): m_levelCurrent then outlasts a run of cuts, unless
// m_levelStale says that something since the last full passes may have left a sector's values
// otherwise (a rebuild that rounded a vertex another sector may hold, a step that does not keep
// them); m_runs counts the runs of cuts under way.
// m_staleMarks counts the times m_levelStale was set: a step that watches it across steps of its
// own learns whether one of them may have left a sector's values otherwise.
// m_ownVerticesFrom while a builder rebuilds a sector it has just added: the world vertices from
// that index on are named by that sector's surfaces alone, so rounding them changes no other
// sector's box.
struct CSplitState {
    bool m_polygon = false;
    bool m_twin = false;
    bool m_levelCurrent = false;
    bool m_outlineRun = false;
    bool m_leftUnsound = false;
    bool m_thingsPlaced = false;
    bool m_keepCurrent = false;
    bool m_levelStale = true;
    std::uint64_t m_staleMarks = 0;
    int m_runs = 0;
    std::size_t m_ownVerticesFrom = SIZE_MAX;
};

class CCdAudio;
class CTexture;

// Walk mode.
struct CWalkState {
    bool m_on = false;              // set while walk mode is on
    float m_animationClock = 0.0f;  // advanced every frame
    // Textures whose cels are playing, in the order they started (not owned: the texture cache
    // owns them; emptied whenever the render objects go).
    std::vector<CTexture*> m_animatedTextures;
    // Sectors of the movers whose cycle runs, one entry per start (duplicates allowed).
    std::vector<std::int32_t> m_movingSectors;
    // The CD player of walk mode's music, made on first use.
    std::unique_ptr<CCdAudio> m_cdAudio;
    CWalkState();
    ~CWalkState();
    CWalkState(CWalkState&&) noexcept;
    CWalkState& operator=(CWalkState&&) noexcept;
};
