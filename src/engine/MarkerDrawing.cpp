/*
 * Draws the point markers of a 3D view as plain triangle lists. MarkerBox caches each marker's
 * bounds on the mesh itself. DrawPointMarkers uses those bounds to keep only markers that lie
 * within the grid distance of the camera's focus point and inside the frustum. ExpandTriangles
 * turns each remaining marker's indexed vertices into a flat triangle list before it is drawn.
 */
#include "engine/MarkerDrawing.h"

#include "engine/3doMesh.h"
#include "engine/C3dView.h"
#include "engine/RayCast.h"
#include "engine/RenderDevice.h"
#include "framework/Settings.h"
#include "geometry/Predicates.h"
#include "math/LitVertex.h"
#include "math/Matrix.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Grow(CBoundingBox& box, const D3DLVERTEX& v)
{
    // Only the position counts; colour and the other vertex fields are ignored.
    const CVector3 p(v.x, v.y, v.z);
    box.min = VectorMin(box.min, p);
    box.max = VectorMax(box.max, p);
}

// The marker's triangles as plain vertices; false when an index lies outside its vertices.
bool ExpandTriangles(const C3doMesh& marker, std::vector<D3DLVERTEX>& out)
{
    out.clear();
    // One output vertex per index, so the reserve is exact. Clearing first lets the caller reuse
    // the buffer's capacity from marker to marker.
    out.reserve(marker.m_markerIndices.size());
    for (const std::uint16_t index : marker.m_markerIndices) {
        // On a bad index the partly filled list is left behind, and the caller skips it.
        if (index >= marker.m_markerVertices.size())
            return false;
        out.push_back(marker.m_markerVertices[index]);
    }
    return true;
}

}  // namespace

const CBoundingBox& MarkerBox(C3doMesh& marker)
{
    // The box is computed once and cached on the mesh. Recolouring a marker leaves it valid, but
    // anything that moves vertices must reset m_boxValid.
    if (!marker.m_boxValid) {
        // The box starts inverted so that the first vertex sets both corners. A marker with no
        // vertices keeps this inverted box.
        CBoundingBox box{{kFarDistance, kFarDistance, kFarDistance},
                         {-kFarDistance, -kFarDistance, -kFarDistance}};
        for (const C3doFace& face : marker.m_faces) {
            for (const D3DLVERTEX& v : face.m_vertices)
                Grow(box, v);
        }
        for (const D3DLVERTEX& v : marker.m_markerVertices)
            Grow(box, v);
        marker.m_box = box;
        marker.m_boxValid = true;
    }
    return marker.m_box;
}

int DrawPointMarkers(C3dView& view, const CBoxInFrustum& inFrustum)
{
    RenderDevice* device = view.m_device;
    if (device == nullptr)
        return 0;

    // The reach is compared squared, which assumes PointBoxDistance returns a squared distance.
    const float reach = view.GetSettings().m_gridDistance;
    const float reachSquared = reach * reach;
    const CVector3 focus = view.m_camera.m_focusPoint;
    std::vector<D3DLVERTEX> triangles;
    int drawn = 0;
    for (const auto& marker : view.m_markers) {
        const CBoundingBox& box = MarkerBox(*marker);
        if (!(PointBoxDistance(box, focus) < reachSquared) || !inFrustum(box))
            continue;
        if (marker->m_markerIndices.empty() || !ExpandTriangles(*marker, triangles))
            continue;
        // The identity transform is set once, before the first draw only, because marker vertices
        // are already in world space. When no marker passes, the device state is left untouched.
        if (drawn == 0)
            device->SetWorldTransform(MatrixIdentity());
        device->DrawPrimitive(PrimitiveType::TriangleList, triangles, kNoTexture);
        ++drawn;
    }
    // The count covers markers actually drawn, not markers tested.
    return drawn;
}
