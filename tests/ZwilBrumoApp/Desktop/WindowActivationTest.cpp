// A second start's hand-over: the X server time read from a startup id, and the window restored,
// raised and active afterwards (here on the offscreen platform; the real display's lane covers
// X11).
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "ZwilBrumoApp/Desktop/WindowActivation.h"

namespace {

TEST(WindowActivationTest, TheStartupTimeIsTheDecimalAfterTheLastTimeMark) {
  const struct {
    const char* token;
    std::optional<uint32_t> time;
  } cases[] = {
      {"zwilbrumo-4242-host_TIME1814252", 1814252u},
      {"a_TIME5_TIME7", 7u},
      {"x_TIME4294967295", 4294967295u},
      {"x_TIME4294967296", std::nullopt},
      {"x_TIME99999999999999999999", std::nullopt},
      {"x_TIME0", std::nullopt},
      {"x_TIME", std::nullopt},
      {"x_TIME12a", std::nullopt},
      {"x_TIME-12", std::nullopt},
      {"x_TIME+12", std::nullopt},
      {"1b7c9a1e-wayland-token", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zwil::startupTime(QString::fromLatin1(c.token)), c.time) << c.token;
}

TEST(WindowActivationTest, AMinimisedWindowComesBackActive) {
  QWidget window;
  window.resize(300, 200);
  window.showMinimized();
  QApplication::processEvents();
  ASSERT_TRUE(window.windowState() & Qt::WindowMinimized);
  zwil::bringForward(&window, QString());
  EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

}  // namespace
