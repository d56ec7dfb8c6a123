/*
 * Keeps a box index of the things' models in step with the view's level and answers segment and
 * region searches from it. Ready builds a key of counters, pointers and sizes, and resyncs the
 * boxes only when that key differs or some boxes were still unknown; Along and Near then read the
 * synced index.
 */
#include "engine/ThingIndex.h"

#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "level/QzlSections.h"
#include "level/UndoHistory.h"

bool CThingIndex::Ready(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    // While a step is open the key is left alone, so the next Ready after it still compares
    // against the last synced state.
    if (view.GetHistory().OpenSteps() > 0)
        return false;
    CKey key;
    key.m_level = &level;
    key.m_changeCount = level.m_changeCount;
    key.m_boundsGeneration = C3doModel::BoundsGeneration();
    key.m_renderStamp = LastRenderStamp();
    key.m_things = level.m_things.data();
    key.m_thingCount = level.m_things.size();
    key.m_models = view.m_thingModels.data();
    key.m_modelCount = view.m_thingModels.size();
    key.m_valid = true;
    if (key != m_key || m_boxes.Unknown() > 0) {
        m_boxes.Sync(
            level.m_things.size(),
            [&level](std::size_t t) -> const CBoundingBox* {
                const C3doModel* model = level.m_things[t]->m_model;
                if (model == nullptr)
                    return nullptr;
                // A model without a valid box gives the unknown box, so its thing reaches every
                // search until the box is computed.
                return model->m_boundsValid ? &model->m_bounds : CBoxIndex::UnknownBox();
            },
            m_key.m_level != &level);
        m_key = key;
    }
    return true;
}

void CThingIndex::Along(const CVector3& p0, const CVector3& p1, std::vector<std::int32_t>& out)
{
    m_boxes.Along(p0, p1, out);
}

void CThingIndex::Near(const CBoundingBox& region, std::vector<std::int32_t>& out)
{
    m_boxes.Near(region, out);
}
