/*
 * Loads and walks the node hierarchy of a 3DO model. The loading constructor picks the ghost cube
 * for an empty or "ghost" name. Otherwise it looks in the game archive and then the level's files,
 * parses with Read3do, and falls back to the ghost when a CArchiveException is thrown. WalkNodes
 * is the shared iterative traversal: it combines each node's local matrix for the current frame
 * with its parent's transform, stores the result in the node, and hands the node to a visitor.
 * NodeBounds grows a box from mesh vertices, and DrawNode culls back faces and draws triangle
 * fans. PlacedBounds keeps its box until InvalidateBounds, which also raises a process-wide
 * generation count.
 */
#include "engine/3doModel.h"

#include "codecs/FileBuffer.h"
#include "engine/PointMarkers.h"
#include "engine/RenderDevice.h"
#include "engine/Texture.h"
#include "framework/Exceptions.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "geometry/Predicates.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "math/LitVertex.h"

#include <atomic>
#include <optional>

namespace {

// (p, 1) x m, the first three components.
CVector3 TransformAffine(const D3DLVERTEX& p, const D3DMATRIX& m)
{
    // Row-vector convention: the point times the upper three rows, plus the fourth row as
    // translation; the w column is ignored.
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// n x the upper three rows of m.
CVector3 TransformNormal(const CVector3& n, const D3DMATRIX& m)
{
    // No translation and no renormalisation, so scaling changes the normal's length; DrawNode uses
    // only the sign of its dot product.
    return {n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0],
            n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1],
            n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2]};
}

// One step of a walk over the hierarchy: a node and the transform its parent left.
struct CWalkItem {
    // Index into m_nodes; out-of-range values are skipped when popped.
    int m_node;
    // Transform the node inherits. A sibling reuses it instead of its elder sibling's.
    D3DMATRIX m_parent;
};

}  // namespace

CAssetSources C3doLoadContext::Sources() const
{
    // Without a level, only the game is offered as a source.
    return CAssetSources{m_game, m_level != nullptr ? &m_level->m_levelFiles : nullptr};
}

C3doModel::C3doModel(std::string fileName, std::string colormapName)
    : m_fileName(std::move(fileName)), m_colormapName(std::move(colormapName))
{}

C3doModel::C3doModel(const C3doLoadContext& context, std::string fileName, std::string colormapName)
    : C3doModel(std::move(fileName), std::move(colormapName))
{
    // An empty or "ghost" name, in any case, builds the ghost without reading a file.
    if (m_fileName.empty() || EqualsNoCase(m_fileName, "ghost")) {
        BuildGhost(context.m_colorGhost);
        return;
    }

    std::optional<std::vector<std::uint8_t>> bytes;
    const CAssetSources sources = context.Sources();
    // The game archive is tried first; the level's files are searched only when it gave no bytes.
    if (context.m_game != nullptr)
        bytes = sources.ReadFromGame(context.m_game->m_tree3do, m_fileName);
    if (!bytes && context.m_level != nullptr) {
        for (const auto& entry : context.m_level->m_levelFiles.m_entries) {
            // The first case-insensitive name match ends the search, even when that entry has no
            // data.
            if (EqualsNoCase(entry->m_name, m_fileName)) {
                if (entry->m_data)
                    bytes = *entry->m_data;
                break;
            }
        }
    }
    // A model found nowhere returns here with no nodes, not the ghost.
    if (!bytes)
        return;

    // Only CArchiveException is caught and stored; other exceptions leave the constructor.
    try {
        CFileBuffer buffer(*bytes, m_fileName);
        Read3do(context, buffer);
    } catch (const CArchiveException& e) {
        m_loadError = e.what();
        BuildGhost(context.m_colorGhost);
    }
}

void C3doModel::BuildGhost(std::uint32_t colorGhost)
{
    // Clearing first replaces whatever a failed Read3do left behind.
    m_nodes.clear();
    m_meshes.clear();
    const std::uint32_t color = ColorToVertex(colorGhost);
    const auto& corners = CubeCorners();
    auto mesh = std::make_unique<C3doMesh>();
    // Each of the six faces takes entries 0, 1, 2 and 5 of its six-entry block of kCubeIndices and
    // scales the corners by 0.01.
    for (std::size_t f = 0; f < 6; ++f) {
        C3doFace face;
        for (const std::size_t at : {6 * f, 6 * f + 1, 6 * f + 2, 6 * f + 5}) {
            const D3DLVERTEX& c = corners[kCubeIndices[at]];
            face.m_vertices.push_back(MakeLitVertex(CVector3(c.x * 0.01f, c.y * 0.01f, c.z * 0.01f),
                                                    color, 0u, 0.0f, 0.0f));
        }
        face.ComputeNormal();
        // A null texture per face keeps m_faceTextures parallel to m_faces.
        mesh->m_faceTextures.push_back(nullptr);
        mesh->m_faces.push_back(std::move(face));
    }
    auto node = std::make_unique<C3doNode>();
    node->m_mesh = mesh.get();
    m_meshes.push_back(std::move(mesh));
    m_nodes.push_back(std::move(node));
}

// Visits every node of the subtree at `node` once, child subtrees before siblings, with the
// node's transform: the local matrix of the current frame applied before the parent's transform.
// The sibling takes the parent's transform. A hierarchy with cycles or shared children ends.
template <class Visit>
void C3doModel::WalkNodes(int node, const D3DMATRIX& parent, Visit visit)
{
    // Marks are per walk: a node reached twice, through a cycle or a shared child, is visited
    // once, with the transform it first arrived with.
    std::vector<bool> entered(m_nodes.size(), false);
    // The stack is last-in-first-out: the sibling is pushed before the child, so the child subtree
    // is finished first.
    std::vector<CWalkItem> stack{{node, parent}};
    while (!stack.empty()) {
        const CWalkItem item = stack.back();
        stack.pop_back();
        if (item.m_node < 0 || static_cast<std::size_t>(item.m_node) >= m_nodes.size() ||
            entered[static_cast<std::size_t>(item.m_node)])
            continue;
        entered[static_cast<std::size_t>(item.m_node)] = true;
        C3doNode& n = *m_nodes[static_cast<std::size_t>(item.m_node)];

        D3DMATRIX m = item.m_parent;
        // When the current frame is negative or the node has no matrix for it, as in the ghost,
        // the node keeps its parent's transform unchanged.
        if (m_currentFrame >= 0 &&
            static_cast<std::size_t>(m_currentFrame) < n.m_localMatrices.size())
            m = MatrixMultiply(n.m_localMatrices[static_cast<std::size_t>(m_currentFrame)],
                               item.m_parent);
        // Stored on every walk, drawing included, so PlacedBounds and DrawNode both overwrite
        // m_transform.
        n.m_transform = m;
        visit(n, m);
        if (n.m_sibling != -1)
            stack.push_back({n.m_sibling, item.m_parent});
        if (n.m_child != -1)
            stack.push_back({n.m_child, m});
    }
}

void C3doModel::NodeBounds(int node, CBoundingBox& box, const D3DMATRIX& parent)
{
    WalkNodes(node, parent, [&box](const C3doNode& n, const D3DMATRIX& m) {
        // A node without a mesh contributes nothing, but its transform still passes to its
        // children.
        if (n.m_mesh == nullptr)
            return;
        for (const C3doFace& face : n.m_mesh->m_faces) {
            for (const D3DLVERTEX& v : face.m_vertices) {
                const CVector3 p = TransformAffine(v, m);
                box.min = VectorMin(box.min, p);
                box.max = VectorMax(box.max, p);
            }
        }
    });
}

void C3doModel::DrawNode(RenderDevice& device, float cx, float cy, float cz, int node,
                         const D3DMATRIX& world)
{
    const CVector3 camera(cx, cy, cz);
    WalkNodes(node, world, [&device, &camera](const C3doNode& n, const D3DMATRIX& w) {
        if (n.m_mesh != nullptr) {
            const C3doMesh& mesh = *n.m_mesh;
            // The world transform is set once per node, and only when at least one of its faces is
            // drawn.
            bool transformSet = false;
            for (std::size_t f = 0; f < mesh.m_faces.size(); ++f) {
                const C3doFace& face = mesh.m_faces[f];
                if (face.m_vertices.empty())
                    continue;
                // Faces turned away from the camera are not drawn; edge-on faces are.
                const CVector3 p = TransformAffine(face.m_vertices.front(), w);
                const CVector3 normal = TransformNormal(face.m_normal, w);
                const CVector3 toCamera = camera - p;
                const float dot =
                    toCamera.x * normal.x + toCamera.y * normal.y + toCamera.z * normal.z;
                // Zero passes, so edge-on faces are drawn; a NaN dot is skipped. With the camera
                // at (0,0,10), a face at the origin with normal (0,0,1) gives 10 and is drawn,
                // while normal (0,0,-1) gives -10 and is skipped.
                if (!(dot >= 0.0f))
                    continue;
                if (!transformSet) {
                    device.SetWorldTransform(w);
                    transformSet = true;
                }
                // A texture list shorter than the face list draws the remaining faces untextured.
                const CTexture* texture =
                    f < mesh.m_faceTextures.size() ? mesh.m_faceTextures[f] : nullptr;
                device.DrawPrimitive(PrimitiveType::TriangleFan, face.m_vertices,
                                     texture != nullptr ? texture->m_surface : kNoTexture);
            }
        }
    });
}

namespace {

// One count shared by every model; atomic, so increments from several threads are not lost.
std::atomic<std::uint64_t> g_boundsGeneration{0};

}  // namespace

const CBoundingBox& C3doModel::PlacedBounds()
{
    if (!m_boundsValid) {
        // The start box is inverted, so the first vertex sets both corners.
        CBoundingBox box{{kFarDistance, kFarDistance, kFarDistance},
                         {-kFarDistance, -kFarDistance, -kFarDistance}};
        // Walks from root node 0, which also gives every reachable node its world transform.
        NodeBounds(0, box, m_placement);
        // Sorting each axis turns an untouched start box, one with no vertices, into -kFarDistance
        // to kFarDistance on every axis.
        m_bounds = {VectorMin(box.min, box.max), VectorMax(box.min, box.max)};
        m_boundsValid = true;
    }
    return m_bounds;
}

void C3doModel::InvalidateBounds()
{
    m_boundsValid = false;
    // The count rises on every call, even when the box was already invalid.
    ++g_boundsGeneration;
}

std::uint64_t C3doModel::BoundsGeneration()
{
    return g_boundsGeneration.load();
}
