#include "engine/ThingModels.h"

#include "engine/3doLoadContext.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "framework/Workers.h"
#include "geometry/Predicates.h"
#include "geometry/SectorGrid.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Flags of a player start that does not take the camera.
constexpr std::uint32_t kNoCameraFlags = 0x20080501u;

// RefreshThingBounds: things a thread takes at a time, the things from which the work is shared
// at all (fewer are done sooner than the pool's threads take them up), by at most this many
// threads.
constexpr std::size_t kThingsPerRun = 128;
constexpr std::size_t kThingsForThreads = 1024;
// RefreshThingBounds: the sectors a thread takes at a time, and from how many the work is shared.
constexpr std::size_t kSectorsPerRun = 1024;
constexpr std::size_t kSectorsForThreads = 4096;

// box grown by more than PointInBox's slack, so that a search for the points a region may hold
// gives every point PointInBox finds in box, however the sums round. A box that is not finite
// stays so (every point is asked about then).
CBoundingBox WithPointSlack(const CBoundingBox& box)
{
    // The float nearest a bound moved twice the slack out lies beyond it moved once: no float
    // lies between the two that PointInBox would take.
    constexpr double kTwiceSlack = 0.00002;
    const auto out = [](float v, double by) {
        return static_cast<float>(static_cast<double>(v) + by);
    };
    return {
        {out(box.min.x, -kTwiceSlack), out(box.min.y, -kTwiceSlack), out(box.min.z, -kTwiceSlack)},
        {out(box.max.x, kTwiceSlack), out(box.max.y, kTwiceSlack), out(box.max.z, kTwiceSlack)}};
}

// No model is named by two things.
bool EachModelNamedOnce(const std::vector<std::unique_ptr<CQzlThing>>& things)
{
    std::vector<const C3doModel*> models;
    for (const auto& thing : things)
        if (thing && thing->m_model != nullptr)
            models.push_back(thing->m_model);
    std::sort(models.begin(), models.end());
    return std::adjacent_find(models.begin(), models.end()) == models.end();
}

// The model's turn of a thing: the yaw-pitch-roll rotation of the negated angles (degrees), placed
// at position.
D3DMATRIX ThingPlacement(float yaw, float pitch, float roll, const CVector3& position)
{
    D3DMATRIX m = MatrixRotationYawPitchRoll(
        -ModelDegreesToRadians(yaw), -ModelDegreesToRadians(pitch), -ModelDegreesToRadians(roll));
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

// A new model of the same file holding copies of the nodes and meshes of source, with its frame
// data; its box is not valid.
std::unique_ptr<C3doModel> CloneModel(const C3doModel& source, const std::string& fileName,
                                      const std::string& colormapName)
{
    auto model = std::make_unique<C3doModel>(fileName, colormapName);
    std::unordered_map<const C3doMesh*, C3doMesh*> meshes;
    model->m_meshes.reserve(source.m_meshes.size());
    for (const auto& mesh : source.m_meshes) {
        model->m_meshes.push_back(std::make_unique<C3doMesh>(*mesh));
        meshes[mesh.get()] = model->m_meshes.back().get();
    }
    model->m_nodes.reserve(source.m_nodes.size());
    for (const auto& node : source.m_nodes) {
        auto copy = std::make_unique<C3doNode>(*node);
        if (node->m_mesh != nullptr) {
            const auto found = meshes.find(node->m_mesh);
            if (found != meshes.end()) {
                copy->m_mesh = found->second;
            } else {
                // A mesh the source does not list among its own: the copy gets its own copy.
                model->m_meshes.push_back(std::make_unique<C3doMesh>(*node->m_mesh));
                copy->m_mesh = model->m_meshes.back().get();
            }
        }
        model->m_nodes.push_back(std::move(copy));
    }
    model->m_missingMaterials = source.m_missingMaterials;
    model->m_loadError = source.m_loadError;
    model->m_currentFrame = source.m_currentFrame;
    model->m_frameCount = source.m_frameCount;
    model->m_frameTime = source.m_frameTime;
    model->m_animClock = source.m_animClock;
    model->InvalidateBounds();
    return model;
}

// The angle brought into -180..180 degrees by whole turns.
float WrapDegrees(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    // Far outside the range one turn at a time would take too long, or never end where adding
    // 360 no longer changes the float.
    if (std::fabs(angle) > 360.0f * 64.0f)
        angle = std::fmod(angle, 360.0f);
    while (angle < -180.0f)
        angle += 360.0f;
    while (angle > 180.0f)
        angle -= 360.0f;
    return angle;
}

}  // namespace

std::string TemplateModelName(const C3dView& view, std::string_view name)
{
    const auto& templates = view.GetGame().m_templates;
    std::vector<bool> visited(templates.size(), false);
    std::string current(name);
    for (;;) {
        if (EqualsNoCase(current, "ghost"))
            return "ghost";
        const auto found =
            std::find_if(templates.begin(), templates.end(), [&current](const auto& t) {
                return t && EqualsNoCase(t->m_name, current);
            });
        if (found == templates.end())
            return {};
        const auto index = static_cast<std::size_t>(found - templates.begin());
        if (visited[index])
            return {};  // the based-on chain runs in a circle
        visited[index] = true;
        const CQzlTemplate& entry = **found;
        if (!entry.m_model.empty())
            return entry.m_model;
        current = entry.m_basedOn;
    }
}

D3DMATRIX MatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    const float cy = std::cos(yaw / 2.0f);
    const float sy = std::sin(yaw / 2.0f);
    const float cp = std::cos(pitch / 2.0f);
    const float sp = std::sin(pitch / 2.0f);
    const float cr = std::cos(roll / 2.0f);
    const float sr = std::sin(roll / 2.0f);
    const float x = cy * sp * cr + sy * cp * sr;
    const float y = sy * cp * cr - cy * sp * sr;
    const float z = cy * cp * sr - sy * sp * cr;
    const float w = cy * cp * cr + sy * sp * sr;

    D3DMATRIX m = MatrixIdentity();
    m.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m.m[0][1] = 2.0f * (x * y + z * w);
    m.m[0][2] = 2.0f * (x * z - y * w);
    m.m[1][0] = 2.0f * (x * y - z * w);
    m.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m.m[1][2] = 2.0f * (y * z + x * w);
    m.m[2][0] = 2.0f * (x * z + y * w);
    m.m[2][1] = 2.0f * (y * z - x * w);
    m.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

int CreateThingModel(C3dView& view, int i, const std::string& colormapName, bool placeCamera,
                     const CSectorGrid* grid)
{
    CQzlSections& level = view.GetLevel();
    if (i < 0 || static_cast<std::size_t>(i) >= level.m_things.size() ||
        !level.m_things[static_cast<std::size_t>(i)])
        return 0;
    CQzlThing& thing = *level.m_things[static_cast<std::size_t>(i)];
    const std::string fileName = TemplateModelName(view, thing.m_name);
    const CVector3 position = thing.m_position;

    auto& models = view.m_thingModels;
    if (thing.m_model != nullptr) {
        const auto old = std::find_if(models.begin(), models.end(),
                                      [&thing](const auto& m) { return m.get() == thing.m_model; });
        if (old != models.end())
            models.erase(old);
        thing.m_model = nullptr;
    }

    const auto loaded = std::find_if(models.begin(), models.end(), [&fileName](const auto& m) {
        return m && EqualsNoCase(m->m_fileName, fileName);
    });
    std::unique_ptr<C3doModel> model;
    if (loaded != models.end()) {
        model = CloneModel(**loaded, fileName, colormapName);
    } else {
        C3doLoadContext context;
        context.m_game = &view.GetGame();
        context.m_level = &level;
        context.m_textures = view.m_textureCache.get();
        context.m_colorGhost = view.GetSettings().m_colorGhost;
        model = std::make_unique<C3doModel>(context, fileName, colormapName);
    }

    model->m_placement = ThingPlacement(thing.m_yaw, thing.m_pitch, thing.m_roll, position);
    model->InvalidateBounds();
    model->m_position = position;
    thing.m_model = model.get();
    models.push_back(std::move(model));
    ComputeThingBounds(view, thing, grid);

    int placed = 0;
    if (placeCamera && EqualsNoCase(thing.m_name, "walkplayer") &&
        thing.m_thingFlags != kNoCameraFlags) {
        const float yaw = ModelDegreesToRadians(thing.m_yaw);
        view.m_camera.m_position = position;
        view.m_camera.m_forwardAxis = CVector3(std::sin(yaw), 0.0f, std::cos(yaw));
        placed = 1;
    }
    thing.m_modelReady = 1;
    return placed;
}

void SetThingOrientation(C3dView& view, int i, float x, float y, float z, float yaw, float roll,
                         float pitch)
{
    CQzlSections& level = view.GetLevel();
    if (i < 0 || static_cast<std::size_t>(i) >= level.m_things.size() ||
        !level.m_things[static_cast<std::size_t>(i)])
        return;
    CQzlThing& thing = *level.m_things[static_cast<std::size_t>(i)];
    yaw = WrapDegrees(yaw);
    roll = WrapDegrees(roll);
    pitch = WrapDegrees(pitch);
    const CVector3 position(x, y, z);

    if (thing.m_model != nullptr) {
        thing.m_model->m_placement = ThingPlacement(yaw, pitch, roll, position);
        thing.m_model->InvalidateBounds();
        thing.m_model->m_position = position;
    }
    thing.m_yaw = yaw;
    thing.m_roll = roll;
    thing.m_pitch = pitch;
    thing.m_position = position;
    ComputeThingBounds(view, thing);
    view.GetHost().RequestFrame(true);
}

void ComputeThingBounds(C3dView& view, CQzlThing& thing, const CSectorGrid* grid)
{
    if (thing.m_model != nullptr)
        thing.m_model->PlacedBounds();

    const CQzlSections& level = view.GetLevel();
    if (grid != nullptr) {
        // The grid's candidates are ascending and hold every sector that can hold the point.
        std::vector<std::int32_t> candidates;
        grid->Candidates(thing.m_position, candidates);
        for (auto s = candidates.rbegin(); s != candidates.rend(); ++s) {
            if (PointInSector(level, *s, thing.m_position, 0.0f)) {
                thing.m_sector = *s;
                return;
            }
        }
        return;
    }
    for (int s = static_cast<int>(level.m_sectors.size()) - 1; s >= 0; --s) {
        if (PointInSector(level, s, thing.m_position, 0.0f)) {
            thing.m_sector = s;
            return;
        }
    }
}

void RefreshThingBounds(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    std::vector<std::unique_ptr<CQzlThing>>& things = level.m_things;
    const auto bound = [&things](std::size_t first, std::size_t end) {
        for (std::size_t t = first; t < end; ++t)
            if (things[t] && things[t]->m_model != nullptr)
                things[t]->m_model->PlacedBounds();
    };
    // Each thing's bounds come from its own model, so the things may be done in any order; a
    // model two things name (never made so) would be written by both, which only one thread may
    // do.
    if (things.size() >= kThingsForThreads && EachModelNamedOnce(things))
        SpreadRuns(things.size(), kThingsPerRun, kMaxPassThreads, bound);
    else
        bound(0, things.size());

    // Each thing's sector is the last sector holding its position (ComputeThingBounds). A level
    // has fewer things than sectors as a rule: rather than a grid of every sector's box, a grid
    // of the things' positions gives each sector the things its box may hold, and each thing
    // keeps the last sector found to hold it, whatever order the threads go in.
    std::vector<CBoundingBox> positions(things.size());
    for (std::size_t t = 0; t < things.size(); ++t)
        if (things[t])
            positions[t] = {things[t]->m_position, things[t]->m_position};
    const CSectorGrid grid(things.size(), [&things, &positions](std::size_t t) {
        return things[t] ? &positions[t] : nullptr;
    });
    std::vector<std::atomic<std::int32_t>> last(things.size());
    for (auto& sector : last)
        sector.store(-1, std::memory_order_relaxed);
    SpreadRunsFrom(level.m_sectors.size(), kSectorsForThreads, kSectorsPerRun, kMaxPassThreads,
                   [&](std::size_t first, std::size_t end) {
                       CSectorSet near;
                       near.Reset(things.size());
                       std::vector<std::int32_t> held;
                       for (std::size_t s = first; s < end; ++s) {
                           const CQzlSector* sector = level.m_sectors[s].get();
                           if (sector == nullptr)
                               continue;
                           grid.AddNear(WithPointSlack(sector->m_boundBox), near);
                           near.Take(held);
                           const auto number = static_cast<std::int32_t>(s);
                           for (const std::int32_t t : held) {
                               const auto i = static_cast<std::size_t>(t);
                               if (!PointInSector(level, number, things[i]->m_position, 0.0f))
                                   continue;
                               std::int32_t seen = last[i].load(std::memory_order_relaxed);
                               while (seen < number &&
                                      !last[i].compare_exchange_weak(seen, number)) {
                               }
                           }
                       }
                   });
    // A thing outside every sector keeps its sector.
    for (std::size_t t = 0; t < things.size(); ++t)
        if (const std::int32_t sector = last[t].load(std::memory_order_relaxed); sector >= 0)
            things[t]->m_sector = sector;
}

void RefreshThingBoundsIn(C3dView& view, std::span<const int> sectors, const CBoundingBox& before)
{
    const CQzlSections& level = view.GetLevel();
    const auto changed = [&](const CQzlThing& thing) {
        if (thing.m_model != nullptr && !thing.m_model->m_boundsValid)
            return true;
        if (PointInBox(before, thing.m_position))
            return true;
        return std::any_of(sectors.begin(), sectors.end(), [&](int s) {
            return thing.m_sector == s ||
                   (InRange(level.m_sectors, s) &&
                    PointInBox(At(level.m_sectors, s)->m_boundBox, thing.m_position));
        });
    };
    for (const auto& thing : view.GetLevel().m_things)
        if (thing && changed(*thing))
            ComputeThingBounds(view, *thing);
}

void ReleaseThingModel(C3dView& view, int i)
{
    auto& things = view.GetLevel().m_things;
    if (i < 0 || static_cast<std::size_t>(i) >= things.size())
        return;
    CQzlThing& record = *things[static_cast<std::size_t>(i)];
    const C3doModel* model = record.m_model;
    if (model == nullptr)
        return;
    std::erase_if(view.m_thingModels, [model](const auto& entry) { return entry.get() == model; });
    record.m_model = nullptr;
}
