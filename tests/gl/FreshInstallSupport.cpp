/*
 * Sets up the fresh-install editor tests and clicks into the 3D view as a user does. CHeldCtrl
 * opens its own X connection, asks for the keyboard extension, then locks the Control modifier
 * until the object is destroyed. SendXkbRequest sends these raw requests through xcb and waits for
 * the server's answer. StartFresh builds the program folder and the app and waits for the first
 * frame. ClickAt turns a world point into a view point, clicks it (inside a CHeldCtrl for Ctrl)
 * and waits for a new paint; SelectSurface and PickNodes are built on ClickAt and check the
 * selection the clicks made.
 */
#include "FreshInstallSupport.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QzEditApp.h"
#include "commands/CommandIds.h"
#include "engine/C3dView.h"
#include "engine/gl/GlRenderDevice.h"
#include "level/QzlSections.h"
#include "level/QzlSurface.h"

#include <QSettings>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/uio.h>

namespace {

// The keyboard extension's requests (the X keyboard extension protocol, version 1.0).
constexpr std::uint8_t kXkbUseExtension = 0;
constexpr std::uint8_t kXkbLatchLockState = 5;
constexpr std::uint16_t kXkbUseCoreKeyboard = 0x100;
constexpr std::uint8_t kControlMask = 4;

// Sends one request of the keyboard extension (major opcode, minor opcode, length and body as
// laid out in request, a multiple of four bytes) and waits until the server has handled it.
bool SendXkbRequest(xcb_connection_t* connection, std::uint8_t minor, void* request,
                    std::size_t size, bool hasReply)
{
    // xcb looks up the major opcode by this name and writes it, the minor opcode and the length
    // into the request's first four bytes; the zeros the callers put there are overwritten.
    static xcb_extension_t extension = {"XKEYBOARD", 0};
    // xcb_send_request may write to the two iovecs before the one it is given, so two spare
    // entries come first.
    std::array<iovec, 4> parts{};
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    // One iovec; a request without a reply is marked void.
    const xcb_protocol_request_t header = {1, &extension, minor,
                                           static_cast<std::uint8_t>(!hasReply)};
    const unsigned int sequence =
        xcb_send_request(connection, XCB_REQUEST_CHECKED, parts.data() + 2, &header);
    xcb_generic_error_t* error = nullptr;
    if (hasReply) {
        // Waiting for the reply or the check makes a round trip, so the server has handled the
        // request before this returns.
        void* reply = xcb_wait_for_reply(connection, sequence, &error);
        std::free(reply);
    } else {
        error = xcb_request_check(connection, xcb_void_cookie_t{sequence});
    }
    const bool ok = error == nullptr;
    std::free(error);
    return ok;
}

}  // namespace

CHeldCtrl::CHeldCtrl()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (m_connection == nullptr || xcb_connection_has_error(m_connection) != 0)
        return;
    // The extension must be asked for before any other of its requests.
    struct {
        std::uint8_t major;
        std::uint8_t minor;
        std::uint16_t length;
        std::uint16_t wantedMajor;
        std::uint16_t wantedMinor;
    } use = {0, kXkbUseExtension, 2, 1, 0};
    if (!SendXkbRequest(m_connection, kXkbUseExtension, &use, sizeof use, true))
        return;
    // m_held is true only when the lock succeeded, so the destructor unlocks only a lock that was
    // taken.
    m_held = Lock(true);
}

CHeldCtrl::~CHeldCtrl()
{
    if (m_held)
        Lock(false);
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

bool CHeldCtrl::Lock(bool down)
{
    struct {
        std::uint8_t major;
        std::uint8_t minor;
        std::uint16_t length;
        std::uint16_t deviceSpec;
        // Only the Control bit is affected; modLocks sets it (down) or clears it, and latches and
        // groups stay as they are.
        std::uint8_t affectModLocks;
        std::uint8_t modLocks;
        std::uint8_t lockGroup;
        std::uint8_t groupLock;
        std::uint8_t affectModLatches;
        std::uint8_t modLatches;
        std::uint8_t pad;
        std::uint8_t latchGroup;
        std::uint16_t groupLatch;
    } request = {0,
                 kXkbLatchLockState,
                 4,
                 kXkbUseCoreKeyboard,
                 kControlMask,
                 static_cast<std::uint8_t>(down ? kControlMask : 0),
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0};
    // Length 4 in the header means 16 bytes; the assert keeps the struct matching it.
    static_assert(sizeof request == 16);
    return SendXkbRequest(m_connection, kXkbLatchLockState, &request, sizeof request, false);
}

void FreshInstallTest::StartFresh(int product)
{
    // The program folder as the installation lays it out: the shipped files (AppTest copied
    // res/) and the default game in "game"; the product is the one setting of the user's.
    std::filesystem::copy(TestGameDir(), ProgramDir() / "game",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Product 0 writes no setting, so the assert below expects the default to give 0.
    if (product != 0) {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Preferences/Product"), product);
    }
    CAppOptions options = TestOptions();
    options.m_defaultGameDir = ProgramDir() / "game";
    // The same ground each run: this seed raises the new level's floor above the player's feet.
    options.m_landscapeSeed = 10;
    CQzEditApp& app = MakeApp(options);
    ASSERT_EQ(app.m_settings.m_product, product);
    CMainFrame& frame = *app.m_pMainFrame;
    frame.setGeometry(20, 20, 1000, 750);
    m_doc = app.NewDocument();
    // On failure the collected messages show why the new document was not made.
    ASSERT_NE(m_doc, nullptr) << m_messages.join(QStringLiteral("; ")).toStdString();
    m_view = m_doc->Frame()->View3d();
    ASSERT_NE(m_view, nullptr);
    ShowAndWaitForTheFirstFrame(frame, *m_view);
}

bool FreshInstallTest::ClickAt(const CVector3& world, bool ctrl)
{
    QPoint point;
    if (!ScreenPointOf(world, point)) {
        ADD_FAILURE() << "not in view: " << world.x << " " << world.y << " " << world.z;
        return false;
    }
    // The paint count from before the click; the wait below needs a later paint.
    const int paints = m_view->PaintCount();
    if (ctrl) {
        // Ctrl stays locked only for the click and is released before the wait.
        const CHeldCtrl held;
        EXPECT_TRUE(held.Held());
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::ControlModifier, point);
    } else {
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, point);
    }
    return QTest::qWaitFor([&] { return m_view->PaintCount() > paints; }, kEditorWaitMs);
}

void FreshInstallTest::SelectSurface(const CVector3& eye, const CVector3& world,
                                     const CVector3& normal)
{
    PlaceCamera(eye, world);
    ASSERT_TRUE(ClickAt(world));
    const C3dView& engine = Engine();
    const CQzlSections& level = engine.GetLevel();
    ASSERT_GE(engine.m_selection.m_surface, 0);
    const CVector3& n =
        level.m_surfaces[static_cast<std::size_t>(engine.m_selection.m_surface)]->m_normal;
    EXPECT_NEAR(n.x, normal.x, 1e-4f);
    EXPECT_NEAR(n.y, normal.y, 1e-4f);
    EXPECT_NEAR(n.z, normal.z, 1e-4f);
}

void FreshInstallTest::PickNodes(std::initializer_list<CVector3> nodes)
{
    // G is sent only when the grid is off, and the assert checks it is on afterwards.
    if (m_doc->m_state.m_gridOn == 0)
        KeyAndPaint(*m_view, Qt::Key_G);
    ASSERT_NE(m_doc->m_state.m_gridOn, 0);
    bool first = true;
    for (const CVector3& node : nodes) {
        // The first node is clicked plainly and each later one with Ctrl held.
        ASSERT_TRUE(ClickAt(node, !first));
        first = false;
    }
    const auto& picked = Engine().m_selection.m_pickedNodes;
    // The picked nodes must match the clicked nodes in count and in order.
    ASSERT_EQ(picked.size(), nodes.size());
    std::size_t i = 0;
    for (const CVector3& node : nodes) {
        EXPECT_NEAR(picked[i].x, node.x, 1e-4f) << i;
        EXPECT_NEAR(picked[i].y, node.y, 1e-4f) << i;
        EXPECT_NEAR(picked[i].z, node.z, 1e-4f) << i;
        ++i;
    }
}
