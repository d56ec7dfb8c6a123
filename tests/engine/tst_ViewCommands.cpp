// The document's view, mode, grid and toggle commands on two joined rooms: each command's
// transitions and update rule, the grid and node size limits, the Sector Mode grid rule, the
// pane switches and view updates that reach the host, the camera-placed flag around forced
// frames, a document without an engine, and the Create menu's shared enable rules.

#include "commands/ViewCommands.h"

#include "engine/Camera.h"
#include "engine/RenderData.h"
#include "level/VertexUses.h"
#include "support/FixtureLevels.h"
#include "support/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ECall = CRecordingEngineHost::ECall;

// The document's host: records the pane switches and view updates beside the other calls.
class CCommandHost : public CRecordingEngineHost {
public:
    // Each pane switch is appended in call order, so a test compares the whole sequence at once,
    // e.g. exactly {PropertyView::kVertex} after the grid is turned on in Vertex mode.
    void SwitchPropertyView(int id) override { m_panes.push_back(id); }
    // Each hint is kept; the commands that tell the views send hint 0, so tests expect {0} for one
    // update and an empty list for none.
    void UpdateAllViews(long hint) override { m_updates.push_back(hint); }

    std::vector<int> m_panes;
    std::vector<long> m_updates;
};

// A device that notes the camera-placed flag at the start of each frame.
class CFlagDevice : public CRecordingRenderDevice {
public:
    // Samples the camera's m_jump before the recorded frame begins, so a test sees the flag as the
    // frame drew it. Requires m_view to be set first, as the fixture's constructor does.
    void BeginFrame() override
    {
        m_cameraJumpSeen.push_back(m_view->m_camera.m_jump);
        CRecordingRenderDevice::BeginFrame();
    }

    const C3dView* m_view = nullptr;
    // One entry per frame begun; Frames() is its size, so it also counts frames.
    std::vector<int> m_cameraJumpSeen;
};

// Packs the document switches into one tuple so a single EXPECT_EQ shows whether a command changed
// any of them; tuples compare member by member.
auto DocFields(const CDocumentState& d)
{
    return std::make_tuple(d.m_editMode, d.m_renderMode, d.m_gridOn, d.m_sectorMode, d.m_lightMode,
                           d.m_enlargeView, d.m_gridSurfaceOnly, d.m_gridEdgesOnly);
}

// The settings the commands touch, packed the same way for before-and-after comparison.
auto SettingFields(const CSettings& s)
{
    return std::make_tuple(s.m_grid, s.m_vertexScaling, s.m_collision, s.m_lock, s.m_adjoin,
                           s.m_threeDoDistance);
}

// Two joined rooms, built, drawn on a flag device at 100 x 100; sector 0 and its wall z = 0
// current.
class ViewCommandsTest : public ::testing::Test {
public:
    // The level is rebuilt before the device is attached, and the host's record is cleared last,
    // so every count a test reads starts at zero and holds only the test's own calls.
    ViewCommandsTest() : m_engine(MakeTwoJoinedRooms())
    {
        C3dView& v = View();
        RebuildAll(v, false);
        m_device.m_view = &v;
        v.m_device = &m_device;
        v.m_skip = 0;
        v.m_viewport.m_renderWidth = 100;
        v.m_viewport.m_renderHeight = 100;
        SetUpViewAndProjection(v, 100, 100);
        v.m_selection.m_sector = 0;
        v.m_selection.m_surface = BoxSurface(m_engine.m_level, 0, kBoxZLow);
        m_engine.m_host.Clear();
    }

    C3dView& View() { return m_engine.m_view; }
    CDocumentState& Doc() { return m_engine.m_document; }
    CSettings& Settings() { return m_engine.m_settings; }

    // With withEngine false a null view is passed, as for a document without an engine. Commands
    // report to m_host, not the engine's host; frames requested by rebuilds land on the engine's
    // host, so Rebuilds() and the pane/update lists count separately.
    bool Run(int id, bool withEngine = true)
    {
        const CViewCommand* command = FindViewCommand(id);
        EXPECT_NE(command, nullptr) << id;
        return command != nullptr &&
               command->run(Doc(), Settings(), withEngine ? &View() : nullptr, m_host);
    }

    // An unknown id fails the EXPECT_NE and yields check -2, which no case expects, so the state
    // comparisons fail too.
    CCommandState Update(int id, bool withEngine = true)
    {
        const CViewCommand* command = FindViewCommand(id);
        EXPECT_NE(command, nullptr) << id;
        return command != nullptr
                   ? command->update(Doc(), Settings(), withEngine ? &View() : nullptr)
                   : CCommandState{false, -2};
    }

    // Rebuilds of a sector (each asks the engine's own host for a frame) and forced frames.
    std::size_t Rebuilds() const { return m_engine.m_host.Count(ECall::RequestFrame); }
    // Times the document was marked modified.
    std::size_t Modified() const { return m_engine.m_host.Count(ECall::SetModifiedFlag); }
    // Counts frames begun on the device, which includes the frames commands force directly.
    std::size_t Frames() const { return m_device.m_cameraJumpSeen.size(); }

    // Makes every corner of surface the only user of its world vertex.
    void Unshare(int surface)
    {
        // Setting each corner's use count to 1 makes surface and vertex modes enabled; a later
        // CountVertexUses recomputes the counts and undoes this.
        CQzlSections& level = m_engine.m_level;
        for (const CQzlVertex& corner :
             level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices)
            level.m_useCounts[static_cast<std::size_t>(corner.m_worldVertex)] = 1;
    }

    // A thing in sector 0, without a model.
    void AddThing()
    {
        // Sector 0 is the current sector, so Object mode has a thing to select at index 0.
        auto thing = std::make_unique<CQzlThing>();
        thing->m_sector = 0;
        m_engine.m_level.m_things.push_back(std::move(thing));
    }

    // Declared first: the engine must go before the device it draws on.
    CFlagDevice m_device;
    CFixtureEngine m_engine;
    // Separate from the engine's host: it receives the pane switches and view updates that Run
    // passes on.
    CCommandHost m_host;
};

// ---- Update rules ----

struct CUpdateCase {
    const char* name;
    int id;
    std::function<void(ViewCommandsTest&)> setUp;
    // Enabled flag and check value; the grid and node size cases expect check -1.
    CCommandState expected;
};

TEST_F(ViewCommandsTest, UpdateRules)
{
    const auto none = [](ViewCommandsTest&) {};
    // The surface is cleared along with the sector, so these cases have no selection at all.
    const auto noSector = [](ViewCommandsTest& t) {
        t.View().m_selection.m_sector = -1;
        t.View().m_selection.m_surface = -1;
    };
    const auto noSurface = [](ViewCommandsTest& t) { t.View().m_selection.m_surface = -1; };
    const auto gridOn = [](ViewCommandsTest& t) { t.Doc().m_gridOn = 1; };
    const std::vector<CUpdateCase> cases = {
        {"sector mode, sector current", Cmd::kSectorMode, none, {true, 0}},
        {"sector mode on",
         Cmd::kSectorMode,
         [](ViewCommandsTest& t) { t.Doc().m_sectorMode = 1; },
         {true, 1}},
        {"sector mode, no sector", Cmd::kSectorMode, noSector, {false, 0}},
        {"sector mode, sector out of range",
         Cmd::kSectorMode,
         [](ViewCommandsTest& t) { t.View().m_selection.m_sector = 7; },
         {false, 0}},
        {"light on", Cmd::kLight, none, {true, 1}},
        {"light off, nothing current",
         Cmd::kLight,
         [&](ViewCommandsTest& t) {
             // Light stays enabled with nothing current; only the check follows m_lightMode.
             noSector(t);
             t.Doc().m_lightMode = 0;
         },
         {true, 0}},
        {"surface mode, corners shared", Cmd::kSurfaceMode, none, {false, 0}},
        {"surface mode, corners not shared",
         Cmd::kSurfaceMode,
         [](ViewCommandsTest& t) { t.Unshare(t.View().m_selection.m_surface); },
         {true, 0}},
        {"surface mode checked",
         Cmd::kSurfaceMode,
         [](ViewCommandsTest& t) {
             // Unshared corners enable the command; Surface edit mode adds the check.
             t.Unshare(t.View().m_selection.m_surface);
             t.Doc().m_editMode = EEditMode::Surface;
         },
         {true, 1}},
        {"surface mode, no surface", Cmd::kSurfaceMode, noSurface, {false, 0}},
        {"texturing", Cmd::kTexturing, none, {true, 0}},
        {"texturing checked",
         Cmd::kTexturing,
         [](ViewCommandsTest& t) { t.Doc().m_editMode = EEditMode::Texturing; },
         {true, 1}},
        {"texturing, no surface", Cmd::kTexturing, noSurface, {false, 0}},
        {"vertex, none current", Cmd::kVertexMode, none, {false, 0}},
        {"vertex, shared",
         Cmd::kVertexMode,
         [](ViewCommandsTest& t) {
             // Vertex 1 of the current wall, whose corners are still shared with the walls beside
             // it, so Vertex mode stays disabled.
             t.View().m_selection.m_vertexSurface = t.View().m_selection.m_surface;
             t.View().m_selection.m_vertex = 1;
         },
         {false, 0}},
        {"vertex, not shared",
         Cmd::kVertexMode,
         [](ViewCommandsTest& t) {
             // Unshared corners and a corner in range: enabled, and checked by Vertex edit mode.
             t.Unshare(t.View().m_selection.m_surface);
             t.View().m_selection.m_vertexSurface = t.View().m_selection.m_surface;
             t.View().m_selection.m_vertex = 1;
             t.Doc().m_editMode = EEditMode::Vertex;
         },
         {true, 1}},
        {"vertex, corner out of range",
         Cmd::kVertexMode,
         [](ViewCommandsTest& t) {
             t.Unshare(t.View().m_selection.m_surface);
             t.View().m_selection.m_vertexSurface = t.View().m_selection.m_surface;
             // Index 4 is out of range for the wall's corner list, so the command is disabled even
             // with unshared corners.
             t.View().m_selection.m_vertex = 4;
         },
         {false, 0}},
        {"object, no thing", Cmd::kObjectMode, none, {false, 0}},
        {"object, thing current",
         Cmd::kObjectMode,
         [](ViewCommandsTest& t) {
             // A current thing at index 0 enables Object mode; the loop clears the thing after the
             // case.
             t.AddThing();
             t.View().m_selection.m_thing = 0;
             t.Doc().m_editMode = EEditMode::Object;
         },
         {true, 1}},
        {"render mode 0 of mode 1", Cmd::kAllSectorsRendered, none, {true, 0}},
        {"render mode 1 of mode 1", Cmd::kSectorRenderedWireframes, none, {true, 1}},
        {"render mode 4 of mode 4",
         Cmd::kSectorWireframe,
         [](ViewCommandsTest& t) { t.Doc().m_renderMode = 4; },
         {true, 1}},
        {"grid, surface current", Cmd::kGridOn, none, {true, 0}},
        {"grid, sector only", Cmd::kGridOn, noSurface, {false, 0}},
        {"grid, sector only in sector mode",
         Cmd::kGridOn,
         [&](ViewCommandsTest& t) {
             // With no surface, the grid is enabled only in Sector Mode.
             noSurface(t);
             t.Doc().m_sectorMode = 1;
             t.Doc().m_gridOn = 1;
         },
         {true, 1}},
        {"grid, no sector", Cmd::kGridOn, noSector, {false, 0}},
        {"surface only, not in sector mode", Cmd::kGridSurfaceOnly, none, {false, 1}},
        {"surface only in sector mode",
         Cmd::kGridSurfaceOnly,
         [](ViewCommandsTest& t) { t.Doc().m_sectorMode = 1; },
         {true, 1}},
        {"edges only, grid off", Cmd::kGridEdgesOnly, none, {false, 0}},
        {"edges only, grid on", Cmd::kGridEdgesOnly, gridOn, {true, 0}},
        {"smaller, grid off", Cmd::kGridSmaller, none, {false, -1}},
        {"smaller at 0.1", Cmd::kGridSmaller, gridOn, {true, -1}},
        {"smaller at 0.02",
         Cmd::kGridSmaller,
         [&](ViewCommandsTest& t) {
             gridOn(t);
             // 0.02 is the smallest grid, so Grid Smaller is disabled even with the grid on.
             t.Settings().m_grid = 0.02f;
         },
         {false, -1}},
        {"larger at 0.1", Cmd::kGridLarger, gridOn, {true, -1}},
        {"larger, grid off", Cmd::kGridLarger, none, {false, -1}},
        {"larger at 2.0",
         Cmd::kGridLarger,
         [&](ViewCommandsTest& t) {
             gridOn(t);
             // At 2.0 Grid Larger is disabled; GridLargerStopsAtTwo shows 1.99 is still enabled.
             t.Settings().m_grid = 2.0f;
         },
         {false, -1}},
        {"nodes larger at 0.01", Cmd::kNodesLarger, none, {true, -1}},
        {"nodes larger at 0.1",
         Cmd::kNodesLarger,
         [](ViewCommandsTest& t) { t.Settings().m_vertexScaling = 0.1f; },
         {false, -1}},
        {"nodes larger, no sector", Cmd::kNodesLarger, noSector, {false, -1}},
        {"nodes smaller at 0.01", Cmd::kNodesSmaller, none, {true, -1}},
        {"nodes smaller at 0.005",
         Cmd::kNodesSmaller,
         [](ViewCommandsTest& t) { t.Settings().m_vertexScaling = 0.005f; },
         {false, -1}},
        {"nodes smaller, no sector", Cmd::kNodesSmaller, noSector, {false, -1}},
        {"collision off", Cmd::kCollision, none, {true, 0}},
        {"collision 5",
         Cmd::kCollision,
         [](ViewCommandsTest& t) { t.Settings().m_collision = 5; },
         {true, 1}},
        {"lock on",
         Cmd::kLockSector,
         [](ViewCommandsTest& t) { t.Settings().m_lock = 1; },
         {true, 1}},
        {"adjoin 0", Cmd::kAdjoinRendering, none, {true, 0}},
        {"adjoin 1",
         Cmd::kAdjoinRendering,
         [](ViewCommandsTest& t) { t.Settings().m_adjoin = 1; },
         {false, 0}},
        {"adjoin 2",
         Cmd::kAdjoinRendering,
         [](ViewCommandsTest& t) { t.Settings().m_adjoin = 2; },
         {true, 1}},
        {"object rendering at 1.0", Cmd::kObjectRendering, none, {true, 1}},
        {"object rendering at 0",
         Cmd::kObjectRendering,
         [](ViewCommandsTest& t) { t.Settings().m_threeDoDistance = 0.0f; },
         {true, 0}},
        {"enlarge view on",
         Cmd::kEnlargeView,
         [](ViewCommandsTest& t) { t.Doc().m_enlargeView = 1; },
         {true, 1}},
    };
    // Every case starts from the fixture's selection and fresh use counts, and the document,
    // settings and things are put back after it, so no case leaks into the next.
    for (const CUpdateCase& c : cases) {
        // The lambdas take the fixture by reference; t is this fixture under that name.
        ViewCommandsTest& t = *this;
        const CDocumentState savedDoc = Doc();
        const CSettings savedSettings = Settings();
        View().m_selection.m_sector = 0;
        View().m_selection.m_surface = BoxSurface(m_engine.m_level, 0, kBoxZLow);
        View().m_selection.m_thing = -1;
        View().m_selection.m_vertex = -1;
        View().m_selection.m_vertexSurface = -1;
        // Recounts world-vertex uses from the level, undoing the Unshare of any earlier case.
        CountVertexUses(m_engine.m_level);
        c.setUp(t);
        const CCommandState state = Update(c.id);
        EXPECT_EQ(state.enabled, c.expected.enabled) << c.name;
        EXPECT_EQ(state.check, c.expected.check) << c.name;
        Doc() = savedDoc;
        Settings() = savedSettings;
        // Drops the thing AddThing may have added, so "object, no thing" keeps finding none.
        m_engine.m_level.m_things.clear();
    }
}

// ---- Edit modes ----

TEST_F(ViewCommandsTest, ModeCommandsSwitchPaneAndUpdateViews)
{
    struct CCase {
        int id;
        EEditMode editMode;
        std::vector<int> panes;
        bool clearsVertex;
    };
    // Texturing alone switches no pane and clears the vertex selection; the other modes keep
    // vertex 2 on the current surface.
    const std::vector<CCase> cases = {
        {Cmd::kSurfaceMode, EEditMode::Surface, {PropertyView::kSurface}, false},
        {Cmd::kTexturing, EEditMode::Texturing, {}, true},
        {Cmd::kVertexMode, EEditMode::Vertex, {PropertyView::kVertex}, false},
        {Cmd::kObjectMode, EEditMode::Object, {PropertyView::kThings}, false},
    };
    // Unsharing the current wall and adding a thing make all four mode commands enabled.
    const int surface = View().m_selection.m_surface;
    Unshare(surface);
    AddThing();
    for (const CCase& c : cases) {
        // Restored each round because Texturing clears the vertex selection.
        View().m_selection.m_thing = 0;
        View().m_selection.m_vertexSurface = surface;
        View().m_selection.m_vertex = 2;
        // A fresh host per command, so panes, updates and wait-cursor counts belong to that
        // command alone.
        m_host = CCommandHost();
        ASSERT_TRUE(Run(c.id)) << c.id;
        EXPECT_EQ(Doc().m_editMode, c.editMode) << c.id;
        EXPECT_EQ(m_host.m_panes, c.panes) << c.id;
        EXPECT_EQ(m_host.m_updates, std::vector<long>{0}) << c.id;
        // One begin and one end of the wait cursor per mode change.
        EXPECT_EQ(m_host.Count(ECall::BeginWaitCursor), 1u) << c.id;
        EXPECT_EQ(m_host.Count(ECall::EndWaitCursor), 1u) << c.id;
        EXPECT_EQ(View().m_selection.m_vertex, c.clearsVertex ? -1 : 2) << c.id;
        EXPECT_EQ(View().m_selection.m_vertexSurface, c.clearsVertex ? -1 : surface) << c.id;
        EXPECT_EQ(View().m_selection.m_surface, surface) << c.id;
    }
    // Set, not toggled: a second "Sur&face" keeps mode 2.
    ASSERT_TRUE(Run(Cmd::kSurfaceMode));
    // Run twice: the mode is set, not toggled, so the second leaves Surface in place.
    ASSERT_TRUE(Run(Cmd::kSurfaceMode));
    EXPECT_EQ(Doc().m_editMode, EEditMode::Surface);
}

TEST_F(ViewCommandsTest, DisabledModeCommandDoesNothing)
{
    // Every corner of a box wall is shared with the walls beside it.
    Doc().m_editMode = EEditMode::Texturing;
    // The command is disabled here, so Run returns false before touching the document or the host.
    EXPECT_FALSE(Run(Cmd::kSurfaceMode));
    EXPECT_EQ(Doc().m_editMode, EEditMode::Texturing);
    EXPECT_TRUE(m_host.m_panes.empty());
    EXPECT_TRUE(m_host.m_updates.empty());
    EXPECT_TRUE(m_host.m_calls.empty());
}

TEST_F(ViewCommandsTest, SectorModeSwitchesGridOffAndClearsSelection)
{
    struct CCase {
        float grid;
        float expected;
    };
    // Turned on, a grid below 0.1 is raised to 0.1; a larger one stays.
    for (const CCase c :
         {CCase{0.05f, 0.1f}, CCase{0.02f, 0.1f}, CCase{0.1f, 0.1f}, CCase{0.5f, 0.5f}}) {
        // A fresh document each case, so Sector Mode is always turned on from off.
        Doc() = CDocumentState();
        Doc().m_gridOn = 1;
        Doc().m_editMode = EEditMode::Vertex;
        Settings().m_grid = c.grid;
        // Surface 2 and vertex 0 are current, to show Sector Mode clears both while keeping sector
        // 0.
        View().m_selection.m_surface = 2;
        View().m_selection.m_vertexSurface = 2;
        View().m_selection.m_vertex = 0;
        m_host = CCommandHost();
        const std::size_t rebuilds = Rebuilds();
        // Worked case: grid 0.05 becomes 0.1, 0.5 stays 0.5; either way the grid switches off,
        // edit mode becomes Sector, one sector rebuild is requested and the views get hint 0.
        ASSERT_TRUE(Run(Cmd::kSectorMode));
        EXPECT_EQ(Doc().m_sectorMode, 1);
        EXPECT_EQ(Doc().m_editMode, EEditMode::Sector);
        EXPECT_EQ(Doc().m_gridOn, 0);
        EXPECT_EQ(Settings().m_grid, c.expected) << c.grid;
        EXPECT_EQ(View().m_selection.m_sector, 0);
        EXPECT_EQ(View().m_selection.m_surface, -1);
        EXPECT_EQ(View().m_selection.m_vertex, -1);
        EXPECT_EQ(View().m_selection.m_vertexSurface, -1);
        EXPECT_EQ(Rebuilds(), rebuilds + 1);
        EXPECT_EQ(m_host.m_updates, std::vector<long>{0});
    }
    // Turned off: edit mode 0, the grid size is left alone.
    Settings().m_grid = 0.04f;
    // The last loop case left Sector Mode on, so this run turns it off.
    ASSERT_TRUE(Run(Cmd::kSectorMode));
    EXPECT_EQ(Doc().m_sectorMode, 0);
    EXPECT_EQ(Doc().m_editMode, EEditMode::None);
    EXPECT_EQ(Settings().m_grid, 0.04f);
}

TEST_F(ViewCommandsTest, LightSetsEditModeOnlyWhenTurnedOn)
{
    // Turning Light on drops Surface edit mode to None and forces one frame.
    Doc().m_lightMode = 0;
    Doc().m_editMode = EEditMode::Surface;
    ASSERT_TRUE(Run(Cmd::kLight));
    EXPECT_EQ(Doc().m_lightMode, 1);
    EXPECT_EQ(Doc().m_editMode, EEditMode::None);
    // Every sector recoloured, then one frame with the camera-placed flag set.
    EXPECT_EQ(m_engine.m_host.Count(ECall::RequestFrame), 1u);

    // Turning it off keeps the edit mode; the host was never reset, so the empty update list
    // covers both runs.
    Doc().m_editMode = EEditMode::Object;
    ASSERT_TRUE(Run(Cmd::kLight));
    EXPECT_EQ(Doc().m_lightMode, 0);
    EXPECT_EQ(Doc().m_editMode, EEditMode::Object);
    EXPECT_TRUE(m_host.m_updates.empty());
}

TEST_F(ViewCommandsTest, RenderModeCommands)
{
    // Indexed by render mode: ids[m] sets m_renderMode to m.
    const int ids[] = {Cmd::kAllSectorsRendered, Cmd::kSectorRenderedWireframes,
                       Cmd::kAllSectorsWireframes, Cmd::kSectorRendered, Cmd::kSectorWireframe};
    // Each of the five modes is chosen with the grid off and on; only with the grid off are the
    // edit mode and current surface dropped.
    for (int mode = 0; mode < 5; ++mode) {
        for (const int gridOn : {0, 1}) {
            Doc().m_gridOn = gridOn;
            Doc().m_editMode = EEditMode::Vertex;
            View().m_selection.m_surface = 3;
            m_host = CCommandHost();
            ASSERT_TRUE(Run(ids[mode]));
            EXPECT_EQ(Doc().m_renderMode, mode);
            // With the grid off the click selects nothing until a mode is chosen again.
            EXPECT_EQ(Doc().m_editMode, gridOn != 0 ? EEditMode::Vertex : EEditMode::None) << mode;
            EXPECT_EQ(View().m_selection.m_surface, gridOn != 0 ? 3 : -1) << mode;
            EXPECT_EQ(m_host.m_updates, std::vector<long>{0});
            // Exactly one render mode command is checked: the one just run.
            for (int other = 0; other < 5; ++other)
                EXPECT_EQ(Update(ids[other]).check, other == mode ? 1 : 0);
        }
    }
}

// ---- Grid ----

TEST_F(ViewCommandsTest, GridOnAndOff)
{
    // Vertex 1 of the current wall is selected so the test can show Grid On clears it.
    Doc().m_editMode = EEditMode::Vertex;
    View().m_selection.m_vertexSurface = View().m_selection.m_surface;
    View().m_selection.m_vertex = 1;
    // Turning the grid on in Vertex mode keeps the mode, shows the vertex pane and rebuilds the
    // sector once.
    ASSERT_TRUE(Run(Cmd::kGridOn));
    EXPECT_EQ(Doc().m_gridOn, 1);
    EXPECT_EQ(Doc().m_editMode, EEditMode::Vertex);
    EXPECT_EQ(m_host.m_panes, std::vector<int>{PropertyView::kVertex});
    EXPECT_EQ(View().m_selection.m_vertex, -1);
    EXPECT_EQ(View().m_selection.m_vertexSurface, -1);
    EXPECT_EQ(Rebuilds(), 1u);
    // The grid's nodes were placed on the current surface.
    EXPECT_FALSE(View().m_markers.empty());

    // Fresh host so the second run's pane and update lists stand alone.
    m_host = CCommandHost();
    ASSERT_TRUE(Run(Cmd::kGridOn));
    // Turning the grid off drops the edit mode to None and switches no pane.
    EXPECT_EQ(Doc().m_gridOn, 0);
    EXPECT_EQ(Doc().m_editMode, EEditMode::None);
    EXPECT_TRUE(m_host.m_panes.empty());
    EXPECT_EQ(m_host.m_updates, std::vector<long>{0});
}

TEST_F(ViewCommandsTest, RebuildingCommandsLeaveTheDocumentUnmodified)
{
    // Each of these rebuilds the current sector to show it anew; none changes the level.
    Doc().m_gridOn = 1;
    // At 0.1 both Grid Smaller and Grid Larger are enabled, so each run in the list goes through.
    Settings().m_grid = 0.1f;
    // Twelve commands run, and the count below expects eleven rebuilds; the grid and Sector Mode
    // are each toggled twice so the state ends where it began.
    for (const int id :
         {Cmd::kGridSmaller, Cmd::kGridLarger, Cmd::kGridEdgesOnly, Cmd::kGridOn, Cmd::kGridOn,
          Cmd::kNodesLarger, Cmd::kNodesSmaller, Cmd::kAdjoinRendering, Cmd::kSectorMode,
          Cmd::kGridSurfaceOnly, Cmd::kSectorMode, Cmd::kAllSectorsRendered}) {
        ASSERT_TRUE(Run(id)) << id;
    }
    EXPECT_EQ(Rebuilds(), 11u);
    EXPECT_EQ(Modified(), 0u);

    // A rebuild that rounds a world vertex of the sector changes what the level stores.
    CQzlSections& level = m_engine.m_level;
    // A tiny offset on one corner of wall 0, which the rebuild rounds away, so the stored level
    // changes and the document is marked modified once.
    const int corner = level.m_surfaces[0]->m_vertices[0].m_worldVertex;
    level.m_worldVertices[static_cast<std::size_t>(corner)].x += 0.0000012f;
    ASSERT_TRUE(Run(Cmd::kNodesLarger));
    EXPECT_EQ(Modified(), 1u);
}

TEST_F(ViewCommandsTest, SurfaceOnlyAndEdgesOnlyExcludeEachOther)
{
    // Sector Mode with the grid on, so both switches are enabled.
    Doc().m_sectorMode = 1;
    Doc().m_gridOn = 1;
    Doc().m_gridSurfaceOnly = 1;
    // Turning one on turns the other off.
    ASSERT_TRUE(Run(Cmd::kGridEdgesOnly));
    EXPECT_EQ(Doc().m_gridEdgesOnly, 1);
    EXPECT_EQ(Doc().m_gridSurfaceOnly, 0);
    ASSERT_TRUE(Run(Cmd::kGridSurfaceOnly));
    EXPECT_EQ(Doc().m_gridSurfaceOnly, 1);
    EXPECT_EQ(Doc().m_gridEdgesOnly, 0);
    // Turned off, the other switch is left as it is.
    ASSERT_TRUE(Run(Cmd::kGridSurfaceOnly));
    EXPECT_EQ(Doc().m_gridSurfaceOnly, 0);
    EXPECT_EQ(Doc().m_gridEdgesOnly, 0);
    // Three runs, three rebuilds and three view updates.
    EXPECT_EQ(Rebuilds(), 3u);
    EXPECT_EQ(m_host.m_updates.size(), 3u);
}

TEST_F(ViewCommandsTest, GridSmallerStopsAtTheSmallestGrid)
{
    Doc().m_gridOn = 1;
    // Worked steps: 0.03 goes to 0.02 and then stops; from 0.1 the step is 0.02, giving 0.08.
    Settings().m_grid = 0.03f;
    ASSERT_TRUE(Update(Cmd::kGridSmaller).enabled);
    ASSERT_TRUE(Run(Cmd::kGridSmaller));
    EXPECT_EQ(Settings().m_grid, 0.02f);
    EXPECT_EQ(Rebuilds(), 1u);
    EXPECT_EQ(m_host.m_updates, std::vector<long>{0});
    EXPECT_FALSE(Update(Cmd::kGridSmaller).enabled);
    EXPECT_FALSE(Run(Cmd::kGridSmaller));
    EXPECT_EQ(Settings().m_grid, 0.02f);

    Settings().m_grid = 0.1f;
    ASSERT_TRUE(Run(Cmd::kGridSmaller));
    EXPECT_FLOAT_EQ(Settings().m_grid, 0.08f);
    // Sent with the grid off it does nothing.
    Doc().m_gridOn = 0;
    // With the grid off the command returns false and the size stays 0.08.
    EXPECT_FALSE(Run(Cmd::kGridSmaller));
    EXPECT_FLOAT_EQ(Settings().m_grid, 0.08f);
}

TEST_F(ViewCommandsTest, GridLargerStopsAtTwo)
{
    Doc().m_gridOn = 1;
    // 1.99 is still enabled and goes up by 0.02 to 2.01; past 2 Grid Larger is disabled and Run
    // leaves the size alone.
    Settings().m_grid = 1.99f;
    ASSERT_TRUE(Update(Cmd::kGridLarger).enabled);
    ASSERT_TRUE(Run(Cmd::kGridLarger));
    EXPECT_FLOAT_EQ(Settings().m_grid, 2.01f);
    EXPECT_EQ(Rebuilds(), 1u);
    EXPECT_EQ(m_host.m_updates, std::vector<long>{0});
    EXPECT_FALSE(Update(Cmd::kGridLarger).enabled);
    EXPECT_FALSE(Run(Cmd::kGridLarger));
    EXPECT_FLOAT_EQ(Settings().m_grid, 2.01f);
}

TEST_F(ViewCommandsTest, NodeSizeLimits)
{
    // Node size steps: 0.006 minus 0.005 gives 0.001, where Nodes Smaller becomes disabled; 0.095
    // plus 0.005 gives 0.1, the size at which Nodes Larger is disabled.
    Settings().m_vertexScaling = 0.006f;
    ASSERT_TRUE(Run(Cmd::kNodesSmaller));
    EXPECT_NEAR(Settings().m_vertexScaling, 0.001f, 1e-6f);
    EXPECT_FALSE(Update(Cmd::kNodesSmaller).enabled);
    EXPECT_FALSE(Run(Cmd::kNodesSmaller));
    EXPECT_NEAR(Settings().m_vertexScaling, 0.001f, 1e-6f);

    Settings().m_vertexScaling = 0.095f;
    ASSERT_TRUE(Run(Cmd::kNodesLarger));
    EXPECT_NEAR(Settings().m_vertexScaling, 0.1f, 1e-6f);
    // Rebuilt, but the views are not told.
    EXPECT_EQ(Rebuilds(), 2u);
    EXPECT_TRUE(m_host.m_updates.empty());
}

// ---- Switches ----

TEST_F(ViewCommandsTest, CollisionAndLockExcludeEachOther)
{
    struct CCase {
        int id;
        int collision;
        int lock;
        int collisionAfter;
        int lockAfter;
    };
    // Turning either switch on turns the other off; turning one off leaves both off. Each run
    // forces exactly one frame.
    const std::vector<CCase> cases = {
        {Cmd::kCollision, 0, 1, 1, 0},
        {Cmd::kCollision, 1, 0, 0, 0},
        {Cmd::kLockSector, 1, 0, 0, 1},
        {Cmd::kLockSector, 0, 1, 0, 0},
    };
    for (const CCase& c : cases) {
        Settings().m_collision = c.collision;
        Settings().m_lock = c.lock;
        const std::size_t frames = Frames();
        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(Settings().m_collision, c.collisionAfter) << c.id;
        EXPECT_EQ(Settings().m_lock, c.lockAfter) << c.id;
        EXPECT_EQ(Frames(), frames + 1) << c.id;
    }
}

TEST_F(ViewCommandsTest, AdjoinRenderingSwapsZeroAndTwo)
{
    struct CCase {
        int before;
        bool sectorCurrent;
        bool ran;
        int after;
        std::size_t rebuilds;
    };
    // Only 0 and 2 swap; 1 disables the command; 3 stays 3 but still rebuilds; with no sector
    // current 0 still becomes 2 but nothing is rebuilt and no view is told.
    const std::vector<CCase> cases = {
        {0, true, true, 2, 1}, {2, true, true, 0, 1},  {1, true, false, 1, 0},
        {3, true, true, 3, 1}, {0, false, true, 2, 0},
    };
    for (const CCase& c : cases) {
        Settings().m_adjoin = c.before;
        View().m_selection.m_sector = c.sectorCurrent ? 0 : -1;
        m_host = CCommandHost();
        const std::size_t rebuilds = Rebuilds();
        EXPECT_EQ(Run(Cmd::kAdjoinRendering), c.ran) << c.before;
        EXPECT_EQ(Settings().m_adjoin, c.after) << c.before;
        EXPECT_EQ(Rebuilds() - rebuilds, c.rebuilds) << c.before;
        // A view update goes with each rebuild, so both counts match.
        EXPECT_EQ(m_host.m_updates.size(), c.rebuilds) << c.before;
    }
}

TEST_F(ViewCommandsTest, ObjectRenderingTakesTheHorizonDistance)
{
    // The toggle copies the current horizon distance when on and sets 0 when off; the second turn
    // on picks up the new 12.0.
    Settings().m_horizonDistance = 37.5f;
    Settings().m_threeDoDistance = 0.0f;
    ASSERT_TRUE(Run(Cmd::kObjectRendering));
    EXPECT_EQ(Settings().m_threeDoDistance, 37.5f);
    ASSERT_TRUE(Run(Cmd::kObjectRendering));
    EXPECT_EQ(Settings().m_threeDoDistance, 0.0f);
    Settings().m_horizonDistance = 12.0f;
    ASSERT_TRUE(Run(Cmd::kObjectRendering));
    EXPECT_EQ(Settings().m_threeDoDistance, 12.0f);
    // One forced frame per run.
    EXPECT_EQ(Frames(), 3u);
}

TEST_F(ViewCommandsTest, EnlargeViewNarrowsTheProjection)
{
    // The value is kept so the second toggle can be checked against it exactly.
    const float wide = View().m_camera.m_projectionMatrix.m[1][1];
    ASSERT_TRUE(Run(Cmd::kEnlargeView));
    EXPECT_EQ(Doc().m_enlargeView, 1);
    // cot(pi/16) against cot(pi/6): the view is nearly three times as narrow.
    EXPECT_NEAR(View().m_camera.m_projectionMatrix.m[1][1] / wide, 2.9025f, 1e-3f);
    ASSERT_TRUE(Run(Cmd::kEnlargeView));
    EXPECT_EQ(Doc().m_enlargeView, 0);
    EXPECT_FLOAT_EQ(View().m_camera.m_projectionMatrix.m[1][1], wide);
    EXPECT_EQ(Frames(), 2u);
}

TEST_F(ViewCommandsTest, ForcedFramesCarryTheCameraPlacedFlag)
{
    for (const int id :
         {Cmd::kCollision, Cmd::kLockSector, Cmd::kObjectRendering, Cmd::kEnlargeView}) {
        m_device.m_cameraJumpSeen.clear();
        ASSERT_TRUE(Run(id));
        EXPECT_EQ(m_device.m_cameraJumpSeen, std::vector<int>{1}) << id;
        EXPECT_EQ(View().m_camera.m_jump, 0) << id;
    }
}

TEST_F(ViewCommandsTest, WaitCursorCallsComeInPairs)
{
    Doc().m_gridOn = 1;
    // Every command is run, enabled or not, and its return value is ignored; begin and end calls
    // must still balance.
    for (const CViewCommand& command : ViewCommandTable()) {
        m_host = CCommandHost();
        command.run(Doc(), Settings(), &View(), m_host);
        EXPECT_EQ(m_host.Count(ECall::BeginWaitCursor), m_host.Count(ECall::EndWaitCursor))
            << command.id;
        // Put back each time, since some commands clear the selection.
        View().m_selection.m_sector = 0;
        View().m_selection.m_surface = BoxSurface(m_engine.m_level, 0, kBoxZLow);
    }
}

// ---- A document without an engine ----

TEST_F(ViewCommandsTest, WithoutAnEngine)
{
    // Commands on the 3D view or the selection are disabled and do nothing, even with the switches
    // that would enable them set.
    Doc().m_gridOn = 1;
    // Switches set so that, with an engine, these commands could be enabled; without one each must
    // be disabled and leave the document, settings and host untouched.
    Doc().m_sectorMode = 1;
    Settings().m_grid = 0.5f;
    for (const int id :
         {Cmd::kSectorMode, Cmd::kSurfaceMode, Cmd::kTexturing, Cmd::kVertexMode, Cmd::kObjectMode,
          Cmd::kGridOn, Cmd::kGridSurfaceOnly, Cmd::kGridEdgesOnly, Cmd::kGridSmaller,
          Cmd::kGridLarger, Cmd::kNodesLarger, Cmd::kNodesSmaller, Cmd::kEnlargeView}) {
        m_host = CCommandHost();
        const auto doc = DocFields(Doc());
        const auto settings = SettingFields(Settings());
        EXPECT_FALSE(Update(id, false).enabled) << id;
        EXPECT_FALSE(Run(id, false)) << id;
        EXPECT_EQ(DocFields(Doc()), doc) << id;
        EXPECT_EQ(SettingFields(Settings()), settings) << id;
        EXPECT_TRUE(m_host.m_calls.empty()) << id;
        EXPECT_TRUE(m_host.m_panes.empty()) << id;
        EXPECT_TRUE(m_host.m_updates.empty()) << id;
    }

    // The switches that are plain settings still work; nothing is drawn.
    Settings().m_collision = 0;
    Settings().m_lock = 1;
    Settings().m_adjoin = 0;
    Settings().m_threeDoDistance = 0.0f;
    Doc().m_lightMode = 0;
    Doc().m_gridOn = 0;
    Doc().m_editMode = EEditMode::Surface;
    for (const int id : {Cmd::kCollision, Cmd::kAdjoinRendering, Cmd::kObjectRendering, Cmd::kLight,
                         Cmd::kAllSectorsWireframes})
        EXPECT_TRUE(Update(id, false).enabled) << id;
    m_host = CCommandHost();
    EXPECT_TRUE(Run(Cmd::kCollision, false));
    EXPECT_TRUE(Run(Cmd::kAdjoinRendering, false));
    EXPECT_TRUE(Run(Cmd::kObjectRendering, false));
    EXPECT_TRUE(Run(Cmd::kLight, false));
    EXPECT_TRUE(Run(Cmd::kAllSectorsWireframes, false));
    EXPECT_EQ(Settings().m_collision, 1);
    EXPECT_EQ(Settings().m_lock, 0);
    EXPECT_EQ(Settings().m_adjoin, 2);
    EXPECT_EQ(Settings().m_threeDoDistance, Settings().m_horizonDistance);
    EXPECT_EQ(Doc().m_lightMode, 1);
    EXPECT_EQ(Doc().m_renderMode, 2);
    EXPECT_EQ(Doc().m_editMode, EEditMode::None);
    EXPECT_EQ(m_host.m_updates, std::vector<long>{0});
    // No device or engine frame is drawn without an engine.
    EXPECT_EQ(Frames(), 0u);
    EXPECT_EQ(Rebuilds(), 0u);
    EXPECT_EQ(m_engine.m_host.Count(ECall::RequestFrame), 0u);
}

TEST(ViewCommandTable, EveryIdOnce)
{
    const auto table = ViewCommandTable();
    // Every command in the table is found by its id at its own entry, and each has both a run and
    // an update function.
    EXPECT_EQ(table.size(), 23u);
    for (const CViewCommand& command : table) {
        EXPECT_EQ(FindViewCommand(command.id), &command);
        EXPECT_NE(command.run, nullptr);
        EXPECT_NE(command.update, nullptr);
    }
    // An id outside the table gives null.
    EXPECT_EQ(FindViewCommand(57643), nullptr);
}

// ---- Shared enable rules ----

TEST_F(ViewCommandsTest, SharedEnableRules)
{
    struct CCase {
        std::size_t nodes;
        EBoxSide side;  // of sector 0; kBoxXHigh is joined to sector 1
        bool surfaceCurrent;
        bool twoNode;
        bool adjoined;
        bool plain;
    };
    // Worked rules: two picked nodes on a current wall make the two-node rule true; the wall
    // joined to sector 1 makes the adjoined rule true; the plain rule is true for any current
    // unjoined wall, whatever the node count, and false with no surface.
    const std::vector<CCase> cases = {
        {2, kBoxZLow, true, true, false, true},  {2, kBoxXHigh, true, true, true, false},
        {1, kBoxZLow, true, false, false, true}, {3, kBoxXHigh, true, false, true, false},
        {0, kBoxZLow, true, false, false, true}, {2, kBoxZLow, false, false, false, false},
    };
    for (const CCase& c : cases) {
        View().m_selection.m_pickedNodes.assign(c.nodes, CVector3{});
        View().m_selection.m_surface =
            c.surfaceCurrent ? BoxSurface(m_engine.m_level, 0, c.side) : -1;
        EXPECT_EQ(TwoNodeSurfaceRule(&View()), c.twoNode) << c.nodes << " " << c.side;
        EXPECT_EQ(AdjoinedSurfaceRule(&View()), c.adjoined) << c.nodes << " " << c.side;
        EXPECT_EQ(PlainSurfaceRule(&View()), c.plain) << c.nodes << " " << c.side;
    }
    // Surface 999 is out of range: the surface rules are false even with two nodes, and every rule
    // is false for a null view.
    View().m_selection.m_surface = 999;
    View().m_selection.m_pickedNodes.assign(2, CVector3{});
    EXPECT_FALSE(TwoNodeSurfaceRule(&View()));
    EXPECT_FALSE(PlainSurfaceRule(&View()));
    EXPECT_FALSE(TwoNodeSurfaceRule(nullptr));
    EXPECT_FALSE(AdjoinedSurfaceRule(nullptr));
    EXPECT_FALSE(PlainSurfaceRule(nullptr));
}

}  // namespace
