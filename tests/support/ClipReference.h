#pragma once
// The portal clip written plainly, as it stood before it was made fast: growing vectors, every
// plane of the view made before any is used, every corner's distance asked again for each edge.
// The tests hold ClipPortal and the portal walk to its answers bit for bit.

#include "math/Vector3.h"

#include <span>
#include <vector>

// What ClipPortal(clip, portal, eye, out) answers, the plain way.
bool ReferenceClipPortal(std::span<const CVector3> clip, std::span<const CVector3> portal,
                         const CVector3& eye, std::vector<CVector3>& out);

// The same in two steps, as a walk clips every portal of a sector: the planes through the eye and
// each edge of clip (none: nothing clipped yet), then each portal cut by them.
struct CReferenceView {
    bool clipped = false;
    bool seesThrough = true;
    CDVector3 eye;
    std::vector<CDVector3> normals;
};
void ReferenceMakeView(std::span<const CVector3> clip, const CVector3& eye, CReferenceView& view);
bool ReferenceClip(const CReferenceView& view, std::span<const CVector3> portal,
                   std::vector<CVector3>& out);
