// The start of every test program of this folder: a virtual X display with openbox
// on it, or the reason the tests skip (g_skip) when either cannot be had. Included
// once by each test file, which is a program of its own. The tests run once openbox
// has taken the display and focuses the windows mapped on it; should it not, the
// program fails saying so.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../../desktop/tests/wait_for.h"
#include "../x_display.h"

namespace qv {
inline std::string g_skip;  // why the tests cannot run here

}  // namespace qv

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qv::test::XDisplay x;
  // Listing the tests needs no display.
  if (!GTEST_FLAG_GET(list_tests)) {
    const char* const openboxArgs[] = {"--sm-disable", nullptr};
    if (x.Start() && x.StartWindowManager("/usr/bin/openbox", openboxArgs)) {
      const ::testing::AssertionResult runs = qv::test::WaitFor(
          [&x] { return x.WindowManagerOwnsRoot(); },
          "openbox to take the display (_NET_SUPPORTING_WM_CHECK on the root window)");
      // The whole program fails, with no test run (a failure here would skip them).
      if (!runs) {
        std::fprintf(stderr, "%s\n", runs.message());
        return 1;
      }
    }
  }
  qv::g_skip = GTEST_FLAG_GET(list_tests) ? std::string() : x.Skip();
  if (!qv::g_skip.empty() || GTEST_FLAG_GET(list_tests)) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (qv::g_skip.empty() && !GTEST_FLAG_GET(list_tests)) {
    // openbox names itself on the root window before it has finished starting,
    // and a window mapped in that gap is taken in without the focus. The tests
    // start once the manager gives a newly mapped window the focus, as it will
    // give theirs: each try maps a fresh window of its own.
    const ::testing::AssertionResult ready = qv::test::WaitFor(
        [] {
          QWidget probe;
          probe.show();
          return static_cast<bool>(qv::test::WaitFor(
              [&probe] { return QApplication::activeWindow() == &probe; }, "a probe window", 2000));
        },
        "openbox to give a newly mapped window the focus");
    if (!ready) {
      std::fprintf(stderr, "%s\n", ready.message());
      return 1;
    }
  }
  return RUN_ALL_TESTS();
}
