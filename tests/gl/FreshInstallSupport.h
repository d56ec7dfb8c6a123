#pragma once
// Support of the screen tests of a fresh install: the editor set up as installed (its program
// folder holds the shipped files and the default game in "game", no settings of the user's but
// the product), a new level from File New in a shown window, and the selection made with the
// mouse as a user makes it: a click on a surface, grid nodes clicked with Ctrl held for the
// second and later ones.

#include "EditorTestSupport.h"

#include "math/Vector3.h"

#include <initializer_list>

struct xcb_connection_t;

// Ctrl held on the X server while the object lives, as a user holds the key: the keyboard
// extension locks the Control modifier, so that the editor, which asks the server which
// modifiers are down, sees it; the destructor lets it go.
class CHeldCtrl {
public:
    CHeldCtrl();
    ~CHeldCtrl();
    CHeldCtrl(const CHeldCtrl&) = delete;
    CHeldCtrl& operator=(const CHeldCtrl&) = delete;

    // Whether the server took the lock.
    [[nodiscard]] bool Held() const { return m_held; }

private:
    bool Lock(bool down);

    xcb_connection_t* m_connection = nullptr;
    bool m_held = false;
};

class FreshInstallTest : public EditorTest {
protected:
    // The editor started as a fresh install of product (0 Korvath, 1 Varnok) does, its main
    // window shown and active, and a new level (File New, the program folder's new.qze or
    // newvarnok.qze) drawn in its 3D view, which has the focus.
    void StartFresh(int product);

    // A left click where world is drawn (with Ctrl held when ctrl); waits for the frame it
    // brings. False when the point is not in the view.
    bool ClickAt(const CVector3& world, bool ctrl = false);
    // Makes the surface drawn at world current with a click (the camera first looks at it from
    // eye), and checks that the current surface's normal is normal.
    void SelectSurface(const CVector3& eye, const CVector3& world, const CVector3& normal);
    // Turns the grid on (G) unless it is on, then picks nodes in order with the mouse: the first
    // with a plain click, the others with Ctrl held; checks the picked grid nodes are nodes.
    void PickNodes(std::initializer_list<CVector3> nodes);
};
