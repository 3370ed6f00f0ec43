/*
 * Makes the two graphics menu actions open a new image viewer or sprite editor window, and keeps
 * both actions always enabled.
 */
#include "ide/msxgfx/MSXGraphicsCommands.h"

#include "ide/base/ActionTable.h"
#include "ide/msxgfx/FormImageViewer.h"
#include "ide/msxgfx/FormSpriteEditor.h"

namespace korvane {

void RegisterMSXGraphicsCommands(TMainActions& actions, const TMSXGraphicsContext& context) {
  // A single state object is shared by every window that either action creates, so the
  // palette-set-loaded flags outlive each window.
  auto state = std::make_shared<TMSXGraphicsState>();
  actions.OnTrigger("mntmIMGView",
                    [context, state] { context.Host.ShowToolWindow(new TfrmImageViewer(state)); });
  actions.OnTrigger("mntmSpriteEdit", [context, state] {
    context.Host.ShowToolWindow(new TfrmSpriteEdit(context.Settings, state));
  });
  actions.AddUpdateRule([&actions] {
    actions.Enable("mntmIMGView", true);
    actions.Enable("mntmSpriteEdit", true);
  });
}

}  // namespace korvane
