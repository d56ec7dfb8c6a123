/*
 * Turns walk mode on or off for the 3D view and builds the status text shown while it runs.
 * SetWalkMode reads the flag and then resets the runtime state of every thing and surface in both
 * directions. Turning it on gives things mover sounds from their templates, spins and a random
 * starting frame, then reads the cogs and starts CD music. Turning it off returns models to rest,
 * rebuilds surfaces that were laid out, and tears down animations, sounds, the movers' list and
 * the CD. Each call ends by clearing the markers and forcing one frame.
 */
#include "engine/WalkMode.h"

#include "engine/C3dView.h"
#include "engine/CdAudio.h"
#include "engine/Dsound.h"
#include "engine/EngineHost.h"
#include "engine/FrameRender.h"
#include "engine/Random.h"
#include "engine/RenderData.h"
#include "engine/Texture.h"
#include "engine/ThingModels.h"
#include "engine/WalkCogs.h"
#include "framework/CFormat.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/QzlSector.h"
#include "level/TemplateParams.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sounds of a mover, by the sound class its template's parameters name; the first match wins.
struct CMoverSounds {
    // m_word is looked for among a template's parameters; the other three become the mover's
    // runtime sound names in the order start, move, stop.
    const char* m_word;
    const char* m_start;
    const char* m_move;
    const char* m_stop;
};

// The order matters: the first entry whose sound class the template names wins, so an earlier
// entry shadows later ones for a template naming both.
constexpr CMoverSounds kMoverSounds[] = {
    {"sm_door.snd", "vx_door1-1.wav", "vx_door1-2.wav", "vx_door1-3.wav"},
    {"med_door.snd", "vx_door2-1.wav", "vx_door2-2.wav", "vx_door2-3.wav"},
    {"lg_door.snd", "vx_door3-1.wav", "vx_door3-2.wav", "vx_door3-3.wav"},
    {"sm_elev.snd", "vx_elev1-1.wav", "vx_elev1-2.wav", "vx_elev1-3.wav"},
    {"med_elev.snd", "vx_elev2-1.wav", "vx_elev2-2.wav", "vx_elev2-3.wav"},
    {"lg_elev.snd", "vx_elev3-1.wav", "vx_elev3-2.wav", "vx_elev3-3.wav"},
    {"funicular.snd", "funicularstart01.wav", "funicularmove01.wav", "funicularstop01.wav"},
};

// Angular speeds of "angvel=" (degrees per second) to radians per step.
constexpr float kAngularSpeedToStep = 0.00052359880f;
// A pickup's turn per step.
constexpr float kPickupYawStep = -0.05f;

void ChooseMoverSounds(const CQzlSections& level, CQzlThing& thing)
{
    for (const CMoverSounds& set : kMoverSounds) {
        // A nonzero result counts as a match; a thing that matches no entry keeps the empty sound
        // names PrepareThings has just set.
        if (FindTemplateWithParam(level, thing.m_template, set.m_word) != 0) {
            thing.m_runtimeText[0] = set.m_start;
            thing.m_runtimeText[1] = set.m_move;
            thing.m_runtimeText[2] = set.m_stop;
            return;
        }
    }
}

void StartSpin(CQzlThing& thing, C3doModel& model, const D3DMATRIX& step)
{
    // The placement at this moment is kept as the spin's starting point, and m_runtimeWord becomes
    // 1, which PrepareThings sets back to 0 on each set-up and tear-down.
    model.m_stepRotation = step;
    model.m_spinPlacement = model.m_placement;
    model.InvalidateBounds();
    thing.m_runtimeWord = 1;
}

bool IsFan(std::string_view name)
{
    return EqualsNoCase(name, "fan0") || EqualsNoCase(name, "fan1");
}

// Fans turn by their templates' "angvel=", pickups (templates based on "_powerup" or "_weapon")
// by a fixed yaw. The template chain is followed from the last template towards the first, so a
// base template is found only when it stands before the templates based on it.
void DetectSpin(const CQzlSections& level, CQzlThing& thing, C3doModel& model)
{
    // Only a thing whose own template is fan0 or fan1 can pick up an angvel spin.
    const bool fan = IsFan(thing.m_template);
    std::string current = thing.m_template;
    // Counts down from the last template; a template named "none" ends the search.
    for (std::size_t i = level.m_templates.size(); i-- > 0;) {
        const CQzlTemplate* entry = level.m_templates[i].get();
        if (entry == nullptr)
            continue;
        if (EqualsNoCase(entry->m_name, "none"))
            return;
        if (!EqualsNoCase(entry->m_name, current))
            continue;
        if (fan && IsFan(entry->m_name)) {
            const std::size_t at = entry->m_params.find("angvel=");
            if (at != std::string::npos) {
                float a = 0.0f;
                float b = 0.0f;
                float c = 0.0f;
                // Skips the seven characters of "angvel=" and reads the triple; parts that do not
                // parse stay 0.
                ScanC(entry->m_params.c_str() + at + 7, "(%f/%f/%f)", &a, &b, &c);
                // E.g. 90 becomes about 0.0471 per step.
                a *= kAngularSpeedToStep;
                b *= kAngularSpeedToStep;
                c *= kAngularSpeedToStep;
                // The parts are reordered and negated: yaw -b, pitch -c, roll -a.
                StartSpin(thing, model, MatrixRotationYawPitchRoll(-b, -c, -a));
            }
        }
        // A fan's spin is replaced when a later base is _powerup or _weapon, since the pickup's
        // StartSpin overwrites the step rotation.
        current = entry->m_basedOn;
        if (EqualsNoCase(current, "_powerup") || EqualsNoCase(current, "_weapon")) {
            StartSpin(thing, model, MatrixRotationYawPitchRoll(kPickupYawStep, 0.0f, 0.0f));
            return;
        }
        if (EqualsNoCase(current, "none"))
            return;
    }
}

// Back to rest: frame 0 (or where the model stands when the thing has no frames), first key
// frame, bounds recomputed when a cycle had moved it.
void ReturnToRest(C3dView& view, CQzlThing& thing, C3doModel& model)
{
    // The position, the placement's translation row and the frame are reset together, so the drawn
    // model and its bounds agree.
    CVector3 rest = model.m_position;
    if (!thing.m_frames.empty())
        rest = {thing.m_frames[0].x, thing.m_frames[0].y, thing.m_frames[0].z};
    model.m_position = rest;
    model.m_placement.m[3][0] = rest.x;
    model.m_placement.m[3][1] = rest.y;
    model.m_placement.m[3][2] = rest.z;
    model.InvalidateBounds();
    model.m_currentFrame = 0;
    // m_moved is cleared first, so the bounds are recomputed once per moved model.
    if (model.m_moved) {
        model.m_moved = false;
        ComputeThingBounds(view, thing);
    }
}

void PrepareThings(C3dView& view, bool on)
{
    CQzlSections& level = view.GetLevel();
    for (const auto& record : level.m_things) {
        if (!record)
            continue;
        CQzlThing& thing = *record;
        // Runtime fields are cleared on both set-up and tear-down, so the values a cog wrote in
        // one session are gone before the cogs are read again.
        thing.m_runtimeIndex = -1;
        for (std::string& sound : thing.m_runtimeText)
            sound.clear();
        thing.m_runtimeWord = 0;
        // A cycle's sound states start afresh with every set-up and tear-down.
        for (std::uint32_t& state : thing.m_runtimeDWord)
            state = 0;
        if (on)
            ChooseMoverSounds(level, thing);
        if (thing.m_model == nullptr)
            continue;
        C3doModel& model = *thing.m_model;
        if (!on) {
            ReturnToRest(view, thing, model);
            continue;
        }
        DetectSpin(level, thing, model);
        // A random starting frame from 0 to m_frameCount - 1, e.g. a draw of 17 with 5 frames
        // gives frame 2; a model without frames starts at 0.
        model.m_currentFrame =
            model.m_frameCount >= 1 ? view.GetRandom().Next() % model.m_frameCount : 0;
    }
}

void ResetSurfaces(C3dView& view, bool on)
{
    CQzlSections& level = view.GetLevel();
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        if (!level.m_sectors[s])
            continue;
        for (const std::int32_t index : level.m_sectors[s]->m_surfaces) {
            if (index < 0 || static_cast<std::size_t>(index) >= level.m_surfaces.size() ||
                !level.m_surfaces[static_cast<std::size_t>(index)])
                continue;
            CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(index)];
            // Scrolled and sky surfaces get their stored texture coordinates back.
            const bool laidOut =
                surface.m_scrollU != 0.0f || surface.m_scrollV != 0.0f || IsSkySurface(surface);
            surface.m_triggeredThing = -1;
            surface.m_scrollU = 0.0f;
            surface.m_scrollV = 0.0f;
            // Set-up only zeroes the scroll; tear-down also rebuilds the vertices of the surfaces
            // that were laid out.
            if (!on && laidOut)
                RebuildSurfaceVertices(view, static_cast<int>(s), index, false);
        }
    }
}

// Every animated texture back on its last cel, the sounds released, the movers' list emptied and
// the CD closed.
void TearDown(C3dView& view)
{
    // Each texture is popped before it is reset, so the list ends empty.
    std::vector<CTexture*>& textures = view.m_walk.m_animatedTextures;
    while (!textures.empty()) {
        CTexture* texture = textures.back();
        textures.pop_back();
        if (texture == nullptr)
            continue;
        // A texture without an image counts as having no cels and is simply put back on cel 0.
        const int celCount = texture->m_image ? texture->m_image->GetCelCount() : 0;
        if (celCount >= 1) {
            // The upload moves on to the last cel.
            texture->m_currentCel = celCount - 2;
            texture->UploadNextCel();
        } else {
            texture->m_currentCel = 0;
        }
        texture->m_timer = 0.0f;
    }
    view.m_sound->ReleaseAll();
    // Swapping with an empty vector frees the list's storage, not only its elements.
    std::vector<std::int32_t>().swap(view.m_walk.m_movingSectors);
    if (view.m_walk.m_cdAudio)
        view.m_walk.m_cdAudio->Close();
}

void StartCdMusic(C3dView& view)
{
    if (view.GetSettings().m_cdSound == 0)
        return;
    // The CD player is made once and kept between sessions; each start opens it again.
    if (!view.m_walk.m_cdAudio)
        view.m_walk.m_cdAudio =
            std::make_unique<CCdAudio>(view.m_sound->GetDevice(), view.GetGame().m_gameFolder);
    // Open gives the number of tracks; with none, no track plays.
    const int count = view.m_walk.m_cdAudio->Open();
    if (count > 0)
        view.m_walk.m_cdAudio->PlayTrack(CdTrackFromRandom(view.GetRandom().Next(), count));
}

}  // namespace

void SetWalkMode(C3dView& view)
{
    // The sound object is made on first use and kept, so tear-down can release its sounds.
    if (!view.m_sound)
        view.m_sound = std::make_unique<CDsound>(nullptr, &view.GetGame(), &view.GetLevel());
    const bool on = view.m_walk.m_on;
    // Things and surfaces are reset before ReadWalkCogs, which writes speeds, triggers and scrolls
    // into the same fields that the reset clears.
    PrepareThings(view, on);
    ResetSurfaces(view, on);
    view.m_walk.m_animationClock = 0.0f;
    if (!on) {
        TearDown(view);
        view.GetHost().SetStatusText("");
    } else {
        ReadWalkCogs(view);
        StartCdMusic(view);
        view.GetHost().SetStatusText(WalkModeStatusText(view.GetSettings()));
    }
    view.m_markers.clear();
    RenderFrame(view, 1);
}

std::string WalkModeStatusText(const CSettings& settings)
{
    std::vector<std::string> needed;
    if (settings.m_collision == 0)
        needed.emplace_back("Collision Detection (Q, View menu)");
    if (settings.m_threeDoCollision == 0)
        needed.emplace_back("\"3DO Collision Detect\" (Tools > Options > General)");
    // Written as a negated comparison so that a NaN distance also counts as off.
    if (!(settings.m_threeDoDistance > 0.0f))
        needed.emplace_back("a \"3DO Distance\" above 0 (Tools > Options > General)");
    std::string text = "Walk mode: hold the right mouse button to walk; Scroll Lock ends it. ";
    if (needed.empty()) {
        text += "Doors and elevators open when you walk into them.";
    } else {
        text += "You pass through walls and doors stay shut: turn on ";
        for (std::size_t i = 0; i < needed.size(); ++i) {
            // Joins the needed settings into a phrase: one gives "A", two give "A and B", three
            // give "A, B and C".
            if (i > 0)
                text += i + 1 < needed.size() ? ", " : " and ";
            text += needed[i];
        }
        text += ".";
    }
    // %g prints the distance compactly, e.g. 40 as "40".
    text += FormatC(" Things farther away than \"3DO Distance\" (%g) are not drawn.",
                    static_cast<double>(settings.m_threeDoDistance));
    return text;
}
