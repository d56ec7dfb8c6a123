#pragma once
// The engine's index of the boxes of the things' models, kept up to the level: the ray cast tests,
// and the frame draws, only the things whose model's box lies near what they look at instead of
// asking every thing. A thing whose box is not computed yet is handed to every search (whoever
// takes it computes the box, as before); the index takes the boxes computed since at its next
// look. Each search gives a superset of the things the exact test accepts, ascending, so that the
// callers find exactly what asking every thing finds.
//
// The index looks at the level again whenever something has changed that comes with every change
// of a thing or its model: the level's change count, the count of the models' box invalidations
// (C3doModel::InvalidateBounds), the render stamps, and the sizes and places of the thing list
// and of the engine's model list; and while boxes were unknown at its last look. While an undo
// step is open the index answers nothing and the callers ask every thing. The check of
// QZ_CHECK_SECTOR_INDEX (SectorIndex.h) covers it as well.

#include "engine/BoxIndex.h"
#include "math/BoundingBox.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class C3dView;
class CQzlSections;

class CThingIndex {
public:
    // Brings the index up to the view's level; false while an undo step is open, when the
    // searches must not be used.
    bool Ready(const C3dView& view);

    // The searches, after Ready answered true: out (replaced) holds ascending thing numbers.
    // Every thing whose model's box the segment p0-p1 may meet (a superset of SegmentHitsBox).
    void Along(const CVector3& p0, const CVector3& p1, std::vector<std::int32_t>& out);
    // Every thing whose model's box may reach region on all three axes.
    void Near(const CBoundingBox& region, std::vector<std::int32_t>& out);

private:
    struct CKey {
        const CQzlSections* m_level = nullptr;
        std::uint64_t m_changeCount = 0;
        std::uint64_t m_boundsGeneration = 0;
        std::uint64_t m_renderStamp = 0;
        const void* m_things = nullptr;
        std::size_t m_thingCount = 0;
        const void* m_models = nullptr;
        std::size_t m_modelCount = 0;
        bool m_valid = false;

        bool operator==(const CKey&) const = default;
    };

    CKey m_key;
    CBoxIndex m_boxes;
};
