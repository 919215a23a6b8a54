// How a window test waits: for the condition it needs, never for a fixed time.
// The window events are handled until the condition holds; a wait that lasts past
// a generous limit fails, saying what it waited for. The limit grows with the load
// of the machine, where windows, the window manager and other programs take turns.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace qv::test {

// What a wait allows when the test names no limit of its own.
inline constexpr int kWaitLimitMs = 30000;

// `ms` on this machine now: times the number of runnable programs per core when
// there are more of them than cores, up to four times, so that a wait that fails
// still ends well within the test's own time limit.
inline int ScaledWaitLimit(int ms) {
  double load = 0;
  const double cores = static_cast<double>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  const double factor = ::getloadavg(&load, 1) == 1 ? std::clamp(load / cores, 1.0, 4.0) : 1.0;
  return static_cast<int>(ms * factor);
}

// Handles the window events until `done()` holds: success at once when it holds,
// otherwise a failure "waited N s for <what>" once the (scaled) limit has passed.
// Use it as ASSERT_TRUE(WaitFor(...)) or EXPECT_TRUE(WaitFor(...)).
inline ::testing::AssertionResult WaitFor(const std::function<bool()>& done, const std::string& what,
                                          int ms = kWaitLimitMs) {
  const int limit = ScaledWaitLimit(ms);
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (done()) return ::testing::AssertionSuccess();
    if (clock.elapsed() > limit)
      return ::testing::AssertionFailure() << "waited " << limit / 1000.0 << " s for " << what;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

// Waits until the events posted so far have been handled (posted events are
// handled in order), with whatever they open, such as a message box a refusal
// posted on a focus change shows: the way to see that nothing more comes.
inline ::testing::AssertionResult WaitForPostedEvents(const std::string& what) {
  auto handled = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [handled] { *handled = true; }, Qt::QueuedConnection);
  return WaitFor([handled] { return *handled; }, what);
}

}  // namespace qv::test
