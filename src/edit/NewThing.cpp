/*
 * Shows a newly added thing in the 3D view by building its model, substituting a ghost shape when
 * the model has no nodes, and then pulling the camera back so the model is in view.
 */
#include "edit/NewThing.h"

#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/EngineHost.h"
#include "engine/ThingModels.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/QzlSections.h"
#include "level/SectorLists.h"
#include "math/BoundingBox.h"

#include <string>

void ShowNewThing(C3dView& view, int thingIndex)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_things, thingIndex))
        return;
    const std::string colormap = ToLowerAscii(FirstColorMap(level));
    CreateThingModel(view, thingIndex, colormap, false);

    CQzlThing& thing = *At(level.m_things, thingIndex);
    C3doModel* model = thing.m_model;
    if (model == nullptr)
        return;
    // A model without nodes gets a ghost; its bounds are dropped and recomputed so that the radius
    // below measures the ghost.
    if (model->m_nodes.empty()) {
        model->BuildGhost(view.GetSettings().m_colorGhost);
        model->InvalidateBounds();
        ComputeThingBounds(view, thing);
    }

    const float radius = BoxRadius(model->m_bounds);
    // The camera steps back twice the box radius against its forward axis: a radius of 3 moves it
    // 6 units back.
    const CVector3 position =
        view.m_camera.m_position - view.m_camera.m_forwardAxis * (2.0f * radius);
    SetCameraPosition(view, position.x, position.y, position.z);
    view.GetHost().RequestFrame(true);
}
