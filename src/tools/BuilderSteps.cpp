/*
 * Building-step helpers for the level. BuilderAxes derives a direction and normal from the
 * selected surface and the first two picked nodes. ExtrudeStep extrudes a surface, folds its edit
 * into a running edit and clears the picked nodes. AddFramedThing appends a thing with two frames,
 * oriented to the given facing and up directions, and makes it the selected thing.
 * AddCogScriptName adds a script name unless it is already listed, ignoring case.
 */
#include "tools/BuilderSteps.h"

#include "engine/C3dView.h"
#include "engine/ThingModels.h"
#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/ResourceLists.h"
#include "level/SectorLists.h"
#include "tools/FitThingOrientation.h"
#include "tools/NestedEdit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

std::optional<CBuilderAxes> BuilderAxes(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    // A valid selected surface and at least two picked nodes are required; only the first two
    // nodes are used.
    if (!InRange(level.m_surfaces, selection.m_surface) || selection.m_pickedNodes.size() < 2)
        return std::nullopt;
    CBuilderAxes axes;
    axes.g0 = selection.m_pickedNodes[0];
    axes.g1 = selection.m_pickedNodes[1];
    const float length = VectorLength(axes.g1 - axes.g0);
    // !(length > 0) also rejects NaN, so two coincident nodes give no axes. For nodes (0,0,0) and
    // (0,0,4), the length is 4 and d is (0,0,1).
    if (!(length > 0.0f))
        return std::nullopt;
    axes.d = (axes.g1 - axes.g0) / length;
    // n is the surface's stored normal; it is not made perpendicular to d.
    axes.n = At(level.m_surfaces, selection.m_surface)->m_normal;
    return axes;
}

namespace {

CExtrudeParams BuilderExtrusion(float depth, EExtrudeType type)
{
    CExtrudeParams params;
    params.m_depth = depth;
    params.m_type = type;
    return params;
}

}  // namespace

std::optional<CExtrusion> ExtrudeStep(C3dView& view, int sector, int surface, float depth,
                                      EExtrudeType type, CEditResult& edit)
{
    std::optional<CExtrusion> done =
        ExtrudeSurface(view, sector, surface, BuilderExtrusion(depth, type));
    if (!done)
        return std::nullopt;
    RebuildAndAdd(view, edit, done->m_edit);
    // Once the nodes are cleared, BuilderAxes returns nothing until two nodes are picked again.
    view.m_selection.m_pickedNodes.clear();
    return done;
}

int AddFramedThing(C3dView& view, const std::string& templateName, int sector,
                   const CVector3& start, const CVector3& end, const CVector3& facing,
                   const CVector3& up)
{
    CQzlSections& level = view.GetLevel();
    // FitThingOrientation returns the angles as pitch, yaw, roll; each frame stores them in roll,
    // pitch, yaw order.
    const std::array<float, 3> angles = FitThingOrientation(facing, up);
    auto thing = std::make_unique<CQzlThing>();
    thing->m_template = templateName;
    thing->m_name = templateName;
    thing->m_sector = sector;
    thing->m_position = start;
    thing->m_pitch = angles[0];
    thing->m_yaw = angles[1];
    thing->m_roll = angles[2];
    // The thing gets two frames, start then end, both with the same angles.
    for (const CVector3& at : {start, end}) {
        CWorldVertex frame;
        frame.x = at.x;
        frame.y = at.y;
        frame.z = at.z;
        frame.extra[0] = angles[2];
        frame.extra[1] = angles[0];
        frame.extra[2] = angles[1];
        thing->m_frames.push_back(frame);
    }
    level.m_things.push_back(std::move(thing));
    const auto index = static_cast<std::int32_t>(level.m_things.size() - 1);
    view.m_selection.m_thing = index;
    BuildResourceLists(level, view.GetGame());
    // A model is created only when the game has an archive, and then with the level's first colour
    // map in lower case.
    if (view.GetGame().m_archive != nullptr) {
        const std::string colormap = ToLowerAscii(FirstColorMap(level));
        CreateThingModel(view, index, colormap, false);
    }
    return index;
}

void AddCogScriptName(CQzlSections& level, std::string_view script)
{
    // The comparison ignores case, so "Door.cog" and "door.cog" count as the same script, and the
    // spelling already listed is kept.
    const bool listed =
        std::any_of(level.m_cogScripts.begin(), level.m_cogScripts.end(),
                    [script](const std::string& s) { return EqualsNoCase(s, script); });
    if (!listed)
        level.m_cogScripts.emplace_back(script);
}
