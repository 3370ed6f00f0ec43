// The emulator's own icon (data/icons/velmox.svg, compiled in) on all its windows, set as
// soon as the application object exists.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>

namespace {

void SetVelmoxIcon() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velmox.svg")));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(SetVelmoxIcon)
