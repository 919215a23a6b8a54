// The start of every test program of this folder: a virtual X display with openbox
// on it, or the reason the tests skip (g_skip) when either cannot be had. Included
// once by each test file, which is a program of its own.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>

#include <clocale>
#include <cstdlib>
#include <string>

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
      // The window manager is up once it has taken the display's root window;
      // a moment is enough on an idle display.
      QThread::msleep(500);
    }
  }
  qv::g_skip = GTEST_FLAG_GET(list_tests) ? std::string() : x.Skip();
  if (!qv::g_skip.empty() || GTEST_FLAG_GET(list_tests)) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
