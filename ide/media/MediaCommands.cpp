/*
 * Connects the main window's player and About commands; whether the player window is open is
 * decided by the playlist's current view, so showing it either raises that window or creates a new
 * one.
 */
#include "ide/media/MediaCommands.h"

#include <QLabel>

#include "ide/base/ActionTable.h"
#include "ide/base/ChildFrame.h"
#include "ide/media/FormAbout.h"
#include "ide/media/FormTWL.h"
#include "ide/media/MediaHost.h"

namespace korvane {

TfrmTWL* OpenTWLWindow(const TMediaContext& context) {
  // nullptr when the list has no view or the view is not a player window.
  return dynamic_cast<TfrmTWL*>(context.Playlist.View());
}

TfrmTWL* ShowTWLWindow(const TMediaContext& context) {
  if (TfrmTWL* open = OpenTWLWindow(context)) {
    context.Frame.ShowChildWindow(open);
    return open;
  }
  auto* window = new TfrmTWL(context.Playlist, context.Host);
  context.Frame.AddChildWindow(window);
  return window;
}

void ShowAboutBox(const TMediaContext& context) {
  // A stack object: it is freed when exec returns.
  TfrmAbout about(context.ProgramFolder, context.Audio, context.Owner);
  about.lblVersion->setText(QStringLiteral("Version 1.5"));
  about.exec();
}

void RegisterMediaCommands(TMainActions& actions, const TMediaContext& context) {
  // The context is copied into each handler, but its members are references, so the playlist, host
  // and frame must outlive these commands.
  actions.OnTrigger("mnShowTWL", [context] { ShowTWLWindow(context); });
  actions.OnTrigger("acnHelpAbout", [context] { ShowAboutBox(context); });
  actions.AddUpdateRule([&actions] {
    actions.Enable("mnShowTWL", true);
    actions.Enable("acnHelpAbout", true);
  });
}

}  // namespace korvane
