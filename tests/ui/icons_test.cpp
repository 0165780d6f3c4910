/*
 * Tests check the point lists that the icon-shape functions build around a centre of (100, 50).
 * Each expected figure is an offset from that centre, rounded to a few decimals. expect_offsets
 * first requires the two lists to have the same length, then walks them together, subtracting
 * CENTER from each actual point. expect_near compares x and y separately within a tolerance, and
 * the tests for the arcs and the gear tighten that tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>

#include "ui/icons.h"

namespace velmora::ui {
namespace {

// A centre away from the origin makes any shape that ignores its centre fail, because every offset
// would then be off by (100, 50).
constexpr Vec2 CENTER{100.0f, 50.0f};

void expect_near(Vec2 actual, Vec2 expected, float tolerance = 0.0015f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

// Points as offsets from the centre, rounded as the figures are.
void expect_offsets(std::span<const Vec2> points, std::initializer_list<Vec2> expected, float tolerance = 0.0015f) {
    // ASSERT rather than EXPECT stops the test when the lengths differ, so the loop never indexes
    // past the end of points.
    ASSERT_EQ(points.size(), expected.size());
    std::size_t i = 0;
    for (const Vec2 e : expected) {
        // Failures name the point's index, which is otherwise lost inside the loop.
        SCOPED_TRACE(i);
        expect_near(points[i++] - CENTER, e, tolerance);
    }
}

TEST(Icons, CloseTrashAndPlusAreTheirStrips) {
    const CloseShape close = close_shape(CENTER);
    expect_offsets(close.falling, {{-5, -5}, {5, 5}});
    expect_offsets(close.rising, {{-5, 5}, {5, -5}});

    const TrashShape trash = trash_shape(CENTER);
    expect_offsets(trash.lid, {{-7, -5}, {7, -5}});
    expect_offsets(trash.handle, {{-2.5f, -5}, {-2.5f, -7.5f}, {2.5f, -7.5f}, {2.5f, -5}});
    expect_offsets(trash.body, {{-5.5f, -5}, {-4.5f, 8}, {4.5f, 8}, {5.5f, -5}});
    expect_offsets(trash.left_rib, {{-1.8f, -1.5f}, {-1.8f, 4.5f}});
    expect_offsets(trash.right_rib, {{1.8f, -1.5f}, {1.8f, 4.5f}});

    // The size is the full span, so 12 gives arms reaching ±6 on each axis.
    const PlusShape plus = plus_shape(CENTER, 12.0f);
    expect_offsets(plus.across, {{-6, 0}, {6, 0}});
    expect_offsets(plus.down, {{0, -6}, {0, 6}});
}

TEST(Icons, PencilOutlineAndBandFollowTheDiagonal) {
    const PencilShape pencil = pencil_shape(CENTER);
    // The outline closes on its first point, and it is symmetric about the diagonal through (-6,
    // 6) and (6, -6): mirroring (x, y) to (-y, -x) maps (-5.222, 1.828) onto (-1.828, 5.222), and
    // the band's two ends onto each other.
    expect_offsets(pencil.outline,
                   {{-6, 6}, {-5.222f, 1.828f}, {2.910f, -6.304f}, {6.304f, -2.910f}, {-1.828f, 5.222f}, {-6, 6}});
    expect_offsets(pencil.band, {{0.788f, -4.182f}, {4.182f, -0.788f}});
}

TEST(Icons, ReloadArcHasTwentyFivePointsAndAnArrowHeadAtItsEnd) {
    const ReloadShape reload = reload_shape(CENTER);
    // 25 points give 24 equal steps of 1.6π/24, which is π/15. Point 0 at angle -0.35 is
    // (6.5·cos(-0.35), 6.5·sin(-0.35)), or (6.106, -2.229).
    ASSERT_EQ(reload.arc.size(), 25u);
    expect_near(reload.arc.front() - CENTER, {6.106f, -2.229f});
    expect_near(reload.arc.back() - CENTER, {-0.233f, -6.496f});
    // Every point lies on the circle, at equal steps from -0.35 to -0.35 + 1.6π.
    const float end = -0.35f + 1.6f * std::numbers::pi_v<float>;
    // Pinning the float value of end keeps the loop's angles the same as the ones the shape itself
    // computes.
    EXPECT_FLOAT_EQ(end, 4.6765485f);
    for (std::size_t i = 0; i < reload.arc.size(); ++i) {
        const float angle = -0.35f + (end + 0.35f) * static_cast<float>(i) / 24.0f;
        expect_near(reload.arc[i], {CENTER.x + 6.5f * std::cos(angle), CENTER.y + 6.5f * std::sin(angle)}, 1e-4f);
    }
    const Vec2 e = reload.arc.back();
    // The head's three points are measured from the arc's last point.
    expect_near(reload.head[0] - e, {-0.7891f, -2.4733f}, 2e-4f);
    expect_near(reload.head[1] - e, {1.1992f, -0.0430f}, 2e-4f);
    expect_near(reload.head[2] - e, {-0.6100f, 2.5235f}, 2e-4f);
    // The head's tip lies 1.2 beyond the arc's end along its direction of travel.
    const Vec2 tip = reload.head[1] - e;
    EXPECT_NEAR(std::hypot(tip.x, tip.y), 1.2f, 1e-4f);
}

TEST(Icons, ArcPointsIncludeBothEnds) {
    const auto arc = compute_arc_points({0, 0}, 10.0f, 0.0f, std::numbers::pi_v<float>);
    expect_near(arc.front(), {10, 0}, 1e-5f);
    // Positive y points down on screen, so angle π/2 gives (0, 10).
    expect_near(arc[12], {0, 10}, 1e-5f);  // a quarter turn clockwise on screen is downwards
    expect_near(arc.back(), {-10, 0}, 1e-5f);
}

TEST(Icons, GearHasThirtyThreePointsClosingOnTheFirst) {
    const auto gear = gear_outline(CENTER);
    // Eight teeth of four points each make 32 points, and a copy of the first point closes the
    // outline as the 33rd.
    ASSERT_EQ(gear.size(), 33u);
    EXPECT_EQ(gear.front(), gear.back());
    // Tooth 0 starts at the right of the centre; tooth 2 points downwards.
    expect_near(gear[0] - CENTER, {5.6f * std::cos(-0.36f), 5.6f * std::sin(-0.36f)});
    expect_near(gear[1] - CENTER, {7.6f * std::cos(-0.2f), 7.6f * std::sin(-0.2f)});
    expect_near(gear[2] - CENTER, {7.6f * std::cos(0.2f), 7.6f * std::sin(0.2f)});
    expect_near(gear[3] - CENTER, {5.6f * std::cos(0.36f), 5.6f * std::sin(0.36f)});
    const float down = std::numbers::pi_v<float> / 2.0f;
    // Teeth are spaced π/4 apart, so tooth 2 is centred on π/2, and gear[9] is its second point
    // (2·4 + 1).
    expect_near(gear[9] - CENTER, {7.6f * std::cos(down - 0.2f), 7.6f * std::sin(down - 0.2f)});
    for (std::size_t i = 0; i < 32; ++i) {
        const Vec2 d = gear[i] - CENTER;
        const float radius = std::hypot(d.x, d.y);
        // Within each tooth, points 0 and 3 are roots at radius 5.6 (angles ±0.36), and points 1
        // and 2 are tips at radius 7.6 (angles ±0.2).
        EXPECT_NEAR(radius, i % 4 == 0 || i % 4 == 3 ? 5.6f : 7.6f, 1e-4f) << i;
    }
}

TEST(Icons, EditCheckMark) {
    expect_offsets(check_mark(CENTER), {{-6.3f, 0}, {-1.68f, 4.62f}, {6.3f, -4.2f}});
    EXPECT_FLOAT_EQ(CHECK_MARK_WIDTH, 1.6f);
}

}  // namespace
}  // namespace velmora::ui
