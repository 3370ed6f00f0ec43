#pragma once
// What the graphics window tests share: picture and palette files made byte by byte, mouse
// and wheel input sent to a control, and an answer for a modal window of a given kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "ide/msxgfx/MSXGraphics.h"
#include "ide/msxgfx/MSXGraphicsCommands.h"
#include "tests/ide/core/FileDialogAnswerer.h"
#include "tests/ide/core/MessageBoxAnswerer.h"
#include "tests/support/TestSupport.h"

// Runs `answer` once on the first modal window of type T, then leaves it to its own steps.
template <class T>
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(std::function<void(T&)> answer) : FAnswer(std::move(answer)) {
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* modal = qobject_cast<QWidget*>(QApplication::activeModalWidget());
      T* window = dynamic_cast<T*>(modal);
      if (!window || Answered) return;
      Answered = true;
      FAnswer(*window);
    });
    FTimer.start(20);
  }
  bool Answered = false;

 private:
  QTimer FTimer;
  std::function<void(T&)> FAnswer;
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
  QApplication::sendEvent(w, &e);
}
inline void MoveMouse(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons, modifiers);
}
inline void PressMouse(QWidget* w, QPoint pos, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseButtonPress, pos, button, button, modifiers);
  SendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}
// One notch of the wheel: towards the user (down) or away from the user.
inline void TurnWheel(QWidget* w, bool towardUser, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPoint pos(5, 5);
  QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, towardUser ? -120 : 120),
                Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

class GraphicsFixture : public ::testing::Test {
 public:
  // Eight palettes; palette k (0-7) has every entry (k, 7 - k, k / 2).
  static korvane::TMSXPalette FlatPalette(int k) {
    korvane::TMSXPalette p;
    p.fill({uint8_t(k), uint8_t(7 - k), uint8_t(k / 2)});
    return p;
  }

 protected:
  QString Path(const QString& name) const { return FDir.filePath(name); }
  QString Write(const QString& name, const QByteArray& bytes) {
    testsupport::writeFile(Path(name), bytes);
    return Path(name);
  }
  // A screen 5 BSAVE page whose pixel (x, y) has colour pixel(x, y).
  QString WriteScreen5(const QString& name, const std::function<int(int x, int y)>& pixel) {
    QByteArray bytes("\xFE\x00\x00\x9F\x76\x00\x00", 7);
    for (int y = 0; y < 212; ++y)
      for (int k = 0; k < 128; ++k) bytes.append(char((pixel(2 * k, y) << 4) | pixel(2 * k + 1, y)));
    return Write(name, bytes);
  }
  QString WriteScreen7(const QString& name) {
    QByteArray bytes(7 + korvane::kScreen7PageBytes, char(0x12));
    return Write(name, bytes);
  }
  // The eight palettes FlatPalette(0) to FlatPalette(7).
  QString WritePaletteSet(const QString& name) {
    QByteArray bytes;
    for (int k = 0; k < 8; ++k)
      for (int j = 0; j < 16; ++j) {
        bytes.append(char((k << 4) | (k / 2)));
        bytes.append(char(7 - k));
      }
    return Write(name, bytes);
  }
  static QString Clipboard() { return QApplication::clipboard()->text(); }

  QTemporaryDir FDir;
  std::shared_ptr<korvane::TMSXGraphicsState> FState = std::make_shared<korvane::TMSXGraphicsState>();
};
