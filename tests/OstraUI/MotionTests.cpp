// Reduced motion: the ring jumps and the toast appears and goes without animation.

#include <QAbstractAnimation>
#include <QAnimationGroup>
#include <QTest>
#include <QVariantAnimation>

#include "Harness.h"
#include "OstraUI/VelmRing.h"
#include "OstraUI/VelmToast.h"
#include "support/ScopedEnv.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Runs a progress ring and a toast through one table of motion settings and checks that each
// either animates or lands at once in its end state. Each row sets the desktop's wish and the
// variable before it builds a fresh Host, so the widgets see both from the start. The tests tell
// the target from what is on screen by reading the widget right after a change, then wait for the
// animation to end.
class Motion : public KitTest {};

struct Source {
  const char* name;
  bool desktop;        // the desktop asks for less motion
  const char* forced;  // OSTRA_REDUCE_MOTION, or null
  // The expected outcome: one source asking is enough, but the variable counts only as "1", so
  // "yes" leaves motion on.
  bool reduced;
};
constexpr Source kSources[] = {{"motion on", false, nullptr, false},
                               {"desktop asks for less", true, nullptr, true},
                               {"forced by the variable", false, "1", true},
                               {"variable other than 1", false, "yes", false}};

TEST_F(Motion, RingAnimatesUnlessMotionIsReduced) {
  for (const Source& s : kSources) {
    SCOPED_TRACE(s.name);
    setSystem(false, false, s.desktop);
    // Declared before the Host, so it is destroyed after the Host and the ring in it.
    testing_support::ScopedEnv reduce("OSTRA_REDUCE_MOTION", s.forced);
    Host host;
    auto* ring = new VelmRing(0.2, 128, 12, nullptr, &host);
    host.show();
    ring->setProgress(0.8);
    // The target is reported at once in both modes; only shownProgress() lags while the ring
    // animates.
    EXPECT_DOUBLE_EQ(ring->progress(), 0.8);
    if (s.reduced) {
      EXPECT_DOUBLE_EQ(ring->shownProgress(), 0.8);
      EXPECT_NE(ring->animation()->state(), QAbstractAnimation::Running);
    } else {
      EXPECT_EQ(ring->animation()->state(), QAbstractAnimation::Running);
      EXPECT_EQ(ring->animation()->duration(), 400);
      EXPECT_EQ(ring->animation()->easingCurve().type(), QEasingCurve::BezierSpline);
      EXPECT_LT(ring->shownProgress(), 0.8);
      // The exact comparison holds only if the animation ends on the target itself, not merely
      // near it.
      EXPECT_TRUE(QTest::qWaitFor([ring] { return ring->shownProgress() == 0.8; }, 5000));
    }
  }
}

TEST_F(Motion, ToastSlidesUnlessMotionIsReduced) {
  for (const Source& s : kSources) {
    SCOPED_TRACE(s.name);
    setSystem(false, false, s.desktop);
    testing_support::ScopedEnv reduce("OSTRA_REDUCE_MOTION", s.forced);
    Host host;
    host.show();
    auto* toast = new VelmToast(&host);
    toast->setMessage(QStringLiteral("Done"));
    EXPECT_TRUE(toast->isVisible());
    if (s.reduced) {
      EXPECT_EQ(toast->animation(), nullptr);
      EXPECT_EQ(toast->graphicsEffect(), nullptr);  // no fade either
      toast->setMessage(std::nullopt);
      EXPECT_FALSE(toast->isVisible());
    } else {
      ASSERT_NE(toast->animation(), nullptr);
      EXPECT_EQ(toast->animation()->state(), QAbstractAnimation::Running);
      toast->setMessage(std::nullopt);
      ASSERT_NE(toast->animation(), nullptr);
      EXPECT_TRUE(toast->isVisible());  // sliding out
      // Out easing out: past half its way at half its time, both the slide and the fade.
      auto* out = qobject_cast<QAnimationGroup*>(toast->animation());
      ASSERT_NE(out, nullptr);
      ASSERT_EQ(out->animationCount(), 2);
      for (int i = 0; i < out->animationCount(); ++i) {
        auto* part = qobject_cast<QVariantAnimation*>(out->animationAt(i));
        ASSERT_NE(part, nullptr);
        // A linear curve would give 0.5 here and fail.
        EXPECT_GT(part->easingCurve().valueForProgress(0.5), 0.6);
        EXPECT_NEAR(part->easingCurve().valueForProgress(0.05), 0.08,
                    0.05);  // yet no jump at the start
      }
      EXPECT_TRUE(QTest::qWaitFor([toast] { return !toast->isVisible(); }, 5000));
    }
    // In place: centred, its capsule 18 above the bottom edge.
    toast->setMessage(QStringLiteral("Again"));
    // With motion reduced this holds at once; otherwise the capsule is still on its way and its
    // position means nothing yet.
    ASSERT_TRUE(QTest::qWaitFor([toast] { return toast->animation() == nullptr; }, 5000));
    const QRect capsule(toast->mapTo(&host, toast->capsule()->pos()), toast->capsule()->size());
    // QRect::bottom() is the last row inside, hence the extra 1: in a host 200 high, a bottom of
    // 181 leaves 18.
    EXPECT_EQ(host.height() - capsule.bottom() - 1, VelmToast::kBottomSpace);
    EXPECT_LE(std::abs(capsule.center().x() - host.width() / 2), 1);
  }
}

}  // namespace
