// The launcher's own icon (data/icons/launcher.svg, compiled in) on its window, set as soon as
// the application object exists.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>

namespace {

void SetLauncherIcon() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/launcher.svg")));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(SetLauncherIcon)
