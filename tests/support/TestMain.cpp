// Test main shared by every test program: windows are drawn offscreen, SDL uses its dummy
// drivers, and settings go to a private folder so no test touches the user's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (config.path() + "/data").toLocal8Bit().constData(), 1);
  setenv("XDG_CACHE_HOME", (config.path() + "/cache").toLocal8Bit().constData(), 1);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
