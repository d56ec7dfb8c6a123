// The clip step of the portal walk: the part of a portal an eye sees through a polygon.

#include "engine/ClipPortal.h"

#include "support/ClipReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Polygon = std::vector<CVector3>;

// A square in the plane z = depth from (x0, y0) to (x1, y1), counter-clockwise seen from -z.
Polygon Square(float x0, float y0, float x1, float y1, float depth)
{
    return {{x0, y0, depth}, {x1, y0, depth}, {x1, y1, depth}, {x0, y1, depth}};
}

struct CExtent {
    float minX, maxX, minY, maxY;
};

CExtent Extent(const Polygon& poly)
{
    CExtent e{1e9f, -1e9f, 1e9f, -1e9f};
    for (const CVector3& p : poly) {
        e.minX = std::min(e.minX, p.x);
        e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

const CVector3 kEye{0.0f, 0.0f, 0.0f};

TEST(ClipPortal, NothingClippedYetShowsTheWholePortal)
{
    const Polygon portal = Square(-1, -1, 1, 1, 1);
    Polygon out{{9, 9, 9}};
    ASSERT_TRUE(ClipPortal({}, portal, kEye, out));
    EXPECT_EQ(out, portal);
    // Also when the eye lies in its plane.
    ASSERT_TRUE(ClipPortal({}, portal, CVector3{5.0f, 0.0f, 1.0f}, out));
    EXPECT_EQ(out, portal);
}

TEST(ClipPortal, CutsThePortalToTheViewThroughTheClipPolygon)
{
    // Through the square of half-size 1 at depth 1, the eye sees a square of half-size 2 at
    // depth 2: of a portal from x = 0 to 4 only x = 0 to 2 remains.
    const Polygon clip = Square(-1, -1, 1, 1, 1);
    const Polygon portal = Square(0, -1, 4, 1, 2);
    Polygon out;
    ASSERT_TRUE(ClipPortal(clip, portal, kEye, out));
    const CExtent e = Extent(out);
    EXPECT_NEAR(e.minX, 0.0f, 1e-5f);
    EXPECT_NEAR(e.maxX, 2.0f, 1e-5f);
    EXPECT_NEAR(e.minY, -1.0f, 1e-5f);
    EXPECT_NEAR(e.maxY, 1.0f, 1e-5f);
    for (const CVector3& p : out)
        EXPECT_FLOAT_EQ(p.z, 2.0f);

    // The winding of either polygon does not matter.
    Polygon reversed(clip.rbegin(), clip.rend());
    Polygon out2;
    ASSERT_TRUE(ClipPortal(reversed, Polygon(portal.rbegin(), portal.rend()), kEye, out2));
    const CExtent e2 = Extent(out2);
    EXPECT_NEAR(e2.maxX, 2.0f, 1e-5f);
    EXPECT_NEAR(e2.minX, 0.0f, 1e-5f);
}

TEST(ClipPortal, ClippedPartClipsTheNextPortal)
{
    // A chain: what the first portal leaves is the clip polygon of the next one.
    Polygon first;
    ASSERT_TRUE(ClipPortal(Square(-1, -1, 1, 1, 1), Square(0, -1, 4, 1, 2), kEye, first));
    Polygon second;
    ASSERT_TRUE(ClipPortal(first, Square(-10, -10, 10, 10, 4), kEye, second));
    const CExtent e = Extent(second);
    EXPECT_NEAR(e.minX, 0.0f, 1e-4f);
    EXPECT_NEAR(e.maxX, 4.0f, 1e-4f);
    EXPECT_NEAR(e.minY, -2.0f, 1e-4f);
    EXPECT_NEAR(e.maxY, 2.0f, 1e-4f);
}

TEST(ClipPortal, NothingVisible)
{
    struct CCase {
        const char* what;
        Polygon clip;
        Polygon portal;
        CVector3 eye;
    };
    const CCase cases[] = {
        {"portal wholly beside the view", Square(-1, -1, 1, 1, 1), Square(3, -1, 5, 1, 2), kEye},
        {"portal behind the eye", Square(-1, -1, 1, 1, 1), Square(-1, -1, 1, 1, -2), kEye},
        {"portal touching the view along an edge only", Square(-1, -1, 1, 1, 1),
         Square(2, -1, 4, 1, 2), kEye},
        {"portal of two corners", Square(-1, -1, 1, 1, 1), {{0, 0, 2}, {1, 0, 2}}, kEye},
        {"sliver portal", {}, {{0, 0, 2}, {1, 0, 2}, {2, 1e-7f, 2}}, kEye},
        {"portal on one line", {}, {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}, kEye},
        {"sliver clip polygon",
         {{-1, 0, 1}, {1, 0, 1}, {1, 1e-7f, 1}, {-1, 1e-7f, 1}},
         Square(-1, -1, 1, 1, 2),
         kEye},
        {"clip polygon on one line",
         {{-1, 0, 1}, {0, 0, 1}, {1, 0, 1}},
         Square(-1, -1, 1, 1, 2),
         kEye},
        {"clip polygon of one point",
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
         Square(-1, -1, 1, 1, 2),
         kEye},
        {"clip polygon of two corners", {{0, 0, 1}, {1, 0, 1}}, Square(-1, -1, 1, 1, 2), kEye},
        {"portal seen edge-on",
         Square(-1, -1, 1, 1, 1),
         {{0, 0, 2}, {0, 1, 2}, {0, 1, 3}, {0, 0, 3}},
         CVector3{0.0f, 0.5f, 0.0f}},
        {"eye in the plane of the clip polygon", Square(-1, -1, 1, 1, 1), Square(-1, -1, 1, 1, 2),
         CVector3{0.0f, 0.0f, 1.0f}},
    };
    for (const CCase& c : cases) {
        Polygon out{{9, 9, 9}};
        EXPECT_FALSE(ClipPortal(c.clip, c.portal, c.eye, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(ClipPortal, PortalOverlappingTheViewByMoreThanTheToleranceIsVisible)
{
    // Through the square at depth 1 the view at depth 2 reaches x = 2; a portal from 1.999 on
    // keeps a strip 0.001 wide.
    Polygon out;
    ASSERT_TRUE(ClipPortal(Square(-1, -1, 1, 1, 1), Square(1.999f, -1, 4, 1, 2), kEye, out));
    const CExtent e = Extent(out);
    EXPECT_NEAR(e.maxX, 2.0f, 1e-5f);
}

}  // namespace

TEST(ClipPortal, PortalThatGainsCornersInTheClipKeepsThemAll)
{
    // A saw-edged portal (not convex: a damaged level may hold one) whose teeth reach above the
    // view: each tooth cut off gives two corners for one, so the part has more corners than the
    // portal.
    // Through the square at depth 1 the view at depth 2 spans -2 to 2: only the teeth leave it.
    Polygon portal{{-1.8f, -1.5f, 2}, {1.8f, -1.5f, 2}, {1.8f, 1, 2}};
    for (int tooth = 0; tooth < 6; ++tooth) {
        const float x = 1.8f - 0.6f * static_cast<float>(tooth);
        portal.push_back({x - 0.3f, 3, 2});
        portal.push_back({x - 0.6f, 1, 2});
    }
    Polygon out;
    ASSERT_TRUE(ClipPortal(Square(-1, -1, 1, 1, 1), portal, kEye, out));
    EXPECT_GT(out.size(), portal.size());
    const CExtent e = Extent(out);
    EXPECT_EQ(out.size(), portal.size() + 6);
    EXPECT_NEAR(e.minX, -1.8f, 1e-5f);
    EXPECT_NEAR(e.maxX, 1.8f, 1e-5f);
    EXPECT_NEAR(e.minY, -1.5f, 1e-5f);
    EXPECT_NEAR(e.maxY, 2.0f, 1e-5f);
    for (const CVector3& p : out)
        EXPECT_FLOAT_EQ(p.z, 2.0f);
}

namespace {

// Numbers from a fixed sequence, the same on every standard library.
class CNumbers {
public:
    // A float from lo to hi; with a step, a multiple of it (the corners of built levels often
    // sit on a grid, where cuts pass exactly through corners and along edges).
    float Between(float lo, float hi, float step = 0.0f)
    {
        const double unit = static_cast<double>(m_bits()) / 4294967296.0;
        const auto v =
            static_cast<float>(static_cast<double>(lo) + static_cast<double>(hi - lo) * unit);
        return step > 0.0f ? std::round(v / step) * step : v;
    }
    std::uint32_t Below(std::uint32_t n) { return m_bits() % n; }

private:
    std::mt19937 m_bits{20240611u};
};

// A convex polygon of n corners around centre in the plane spanned by u and v, in either
// winding; with a step, its corners are rounded to it.
Polygon ConvexPolygon(CNumbers& numbers, const CVector3& centre, const CVector3& u,
                      const CVector3& v, std::size_t n, float step)
{
    std::vector<float> angles;
    for (std::size_t i = 0; i < n; ++i)
        angles.push_back(numbers.Between(0.0f, 6.2831853f));
    std::sort(angles.begin(), angles.end());
    if (numbers.Below(2) == 0)
        std::reverse(angles.begin(), angles.end());
    const float radius = numbers.Between(0.2f, 3.0f);
    Polygon poly;
    for (const float a : angles) {
        CVector3 p = centre + u * (radius * std::cos(a)) + v * (radius * std::sin(a));
        if (step > 0.0f)
            p = {std::round(p.x / step) * step, std::round(p.y / step) * step,
                 std::round(p.z / step) * step};
        poly.push_back(p);
    }
    return poly;
}

bool SameBits(const Polygon& a, const Polygon& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint32_t>(a[i].x) != std::bit_cast<std::uint32_t>(b[i].x) ||
            std::bit_cast<std::uint32_t>(a[i].y) != std::bit_cast<std::uint32_t>(b[i].y) ||
            std::bit_cast<std::uint32_t>(a[i].z) != std::bit_cast<std::uint32_t>(b[i].z))
            return false;
    return true;
}

std::string Describe(const Polygon& poly)
{
    std::string text;
    for (const CVector3& p : poly) {
        // Appended piece by piece: a literal before a temporary string is an insert at its start.
        text += '(';
        text += std::to_string(p.x);
        text += ' ';
        text += std::to_string(p.y);
        text += ' ';
        text += std::to_string(p.z);
        text += ')';
    }
    return text;
}

}  // namespace

// Chains of portals as a walk meets them, one behind the other down a line of sight from an eye,
// each clipped by what the one before left: the clip gives what the plain clip gives, to the
// bit, through one view made for several portals as through the one-call form.
TEST(ClipPortal, AgreesBitForBitWithThePlainClip)
{
    CNumbers numbers;
    int visible = 0;
    int hidden = 0;
    for (int chain = 0; chain < 3000; ++chain) {
        // Half the chains on a coarse grid, as the corners of built levels lie, where cuts pass
        // through corners and planes touch edges.
        const float step = chain % 2 == 0 ? 0.25f : 0.0f;
        const CVector3 eye{numbers.Between(-4, 4, step), numbers.Between(-4, 4, step),
                           numbers.Between(-4, 4, step)};
        const CVector3 ahead{numbers.Between(-1, 1), numbers.Between(-1, 1), 1.0f};
        // The planes of the portals: square to the line of sight, or tilted by chance.
        const bool tilted = chain % 3 != 0;
        Polygon clip;
        for (int depth = 1; depth <= 6; ++depth) {
            const float distance = static_cast<float>(depth) * numbers.Between(0.8f, 1.6f);
            const CVector3 centre =
                eye + ahead * distance +
                CVector3{numbers.Between(-1.5f, 1.5f), numbers.Between(-1.5f, 1.5f), 0.0f};
            const CVector3 u =
                tilted ? CVector3{1.0f, numbers.Between(-0.5f, 0.5f), numbers.Between(-1, 1)}
                       : CVector3{1.0f, 0.0f, 0.0f};
            const CVector3 v =
                tilted ? CVector3{numbers.Between(-0.5f, 0.5f), 1.0f, numbers.Between(-1, 1)}
                       : CVector3{0.0f, 1.0f, 0.0f};
            // Several portals through one view, as from one sector: the walk goes on through
            // the first that shows anything.
            CClipView view;
            MakeClipView(clip, eye, view);
            Polygon next;
            const std::size_t portals = 1 + numbers.Below(3);
            for (std::size_t k = 0; k < portals; ++k) {
                const Polygon portal =
                    ConvexPolygon(numbers, centre, u, v, 3 + numbers.Below(4), step);
                Polygon want;
                const bool wantSeen = ReferenceClipPortal(clip, portal, eye, want);
                Polygon got{{9, 9, 9}};
                const bool gotSeen = ClipPortal(view, portal, got);
                Polygon once{{9, 9, 9}};
                const bool onceSeen = ClipPortal(clip, portal, eye, once);
                ASSERT_EQ(gotSeen, wantSeen)
                    << "chain " << chain << " depth " << depth << "\n clip " << Describe(clip)
                    << "\n portal " << Describe(portal);
                ASSERT_EQ(onceSeen, wantSeen) << "chain " << chain << " depth " << depth;
                ASSERT_TRUE(SameBits(got, want))
                    << "chain " << chain << " depth " << depth << "\n got " << Describe(got)
                    << "\n want " << Describe(want);
                ASSERT_TRUE(SameBits(once, want)) << "chain " << chain << " depth " << depth;
                (wantSeen ? visible : hidden) += 1;
                if (wantSeen && next.empty())
                    next = want;
            }
            if (next.empty())
                break;
            clip = next;
        }
    }
    // Both answers were asked for often.
    EXPECT_GT(visible, 2000);
    EXPECT_GT(hidden, 2000);
}

// Polygons of many corners, and saw-edged ones (not convex: a damaged level may hold one) whose
// teeth the view cuts off, each giving two corners for one so that the part outgrows the portal:
// clip polygons and portals of every size, through a view made once and through the one-call
// form, give what the plain clip gives, to the bit.
TEST(ClipPortal, AgreesBitForBitWithThePlainClipOnLargeAndSawEdgedPolygons)
{
    CNumbers numbers;
    // A saw-edged polygon in the plane z = depth: a base from -w to w at y = -1.5, its teeth
    // reaching to y = 3 from x = w down, teeth of them.
    const auto saw = [](int teeth, float w, float depth) {
        Polygon poly{{-w, -1.5f, depth}, {w, -1.5f, depth}, {w, 1, depth}};
        const float width = 2.0f * w / static_cast<float>(teeth);
        for (int tooth = 0; tooth < teeth; ++tooth) {
            const float x = w - width * static_cast<float>(tooth);
            poly.push_back({x - width / 2.0f, 3, depth});
            poly.push_back({x - width, 1, depth});
        }
        return poly;
    };
    std::vector<Polygon> clips{{}};
    std::vector<Polygon> portals;
    for (const std::size_t corners : {3u, 4u, 5u, 8u, 9u, 12u, 16u, 40u}) {
        clips.push_back(ConvexPolygon(numbers, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, corners, 0.0f));
        portals.push_back(
            ConvexPolygon(numbers, {0.5f, 0, 2}, {1, 0, 0}, {0, 1, 0}, corners, 0.0f));
        portals.push_back(ConvexPolygon(numbers, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, corners, 0.25f));
    }
    for (const int teeth : {1, 2, 3, 6, 20, 40}) {
        clips.push_back(saw(teeth, 1.0f, 1.0f));
        portals.push_back(saw(teeth, 1.8f, 2.0f));
    }
    std::size_t visible = 0;
    for (std::size_t c = 0; c < clips.size(); ++c) {
        CClipView view;
        MakeClipView(clips[c], kEye, view);
        for (std::size_t p = 0; p < portals.size(); ++p) {
            Polygon want;
            const bool wantSeen = ReferenceClipPortal(clips[c], portals[p], kEye, want);
            Polygon got{{9, 9, 9}};
            const bool gotSeen = ClipPortal(view, portals[p], got);
            Polygon once{{9, 9, 9}};
            const bool onceSeen = ClipPortal(clips[c], portals[p], kEye, once);
            ASSERT_EQ(gotSeen, wantSeen) << "clip " << c << " portal " << p;
            ASSERT_EQ(onceSeen, wantSeen) << "clip " << c << " portal " << p;
            ASSERT_TRUE(SameBits(got, want)) << "clip " << c << " portal " << p << "\n got "
                                             << Describe(got) << "\n want " << Describe(want);
            ASSERT_TRUE(SameBits(once, want)) << "clip " << c << " portal " << p;
            visible += wantSeen ? 1 : 0;
        }
    }
    // Most are seen, some with more corners than the room kept for small parts.
    EXPECT_GT(visible, clips.size() * portals.size() / 2);
}
