#pragma once
// Runs the event loop until a condition holds or the time is up; gives the condition.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qSleep(5);
  }
  return true;
}
