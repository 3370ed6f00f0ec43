// Korvane: Z80 assembly IDE for MSX.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstring>

// Answers a --version argument anywhere on the command line by printing and exiting before any
// QApplication exists; otherwise it shows an empty titled main window and runs the Qt event loop.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("Korvane - v1.5\n");
      return 0;
    }
  }
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("Korvane");
  w.show();
  return app.exec();
}
