/*
 * Registers the print command. Its trigger opens the print preview for the active child, but only
 * when that child implements IPrintable and reports that it can print. An update rule enables the
 * action on the same test. The context is copied into both lambdas, but its reference members and
 * the captured actions must outlive them.
 */
#include "ide/printing/PrintCommands.h"

#include <QWidget>

#include "ide/base/ActionTable.h"
#include "ide/base/Printable.h"
#include "ide/printing/FormPreview.h"

namespace korvane {

namespace {

// Returns null when there is no active child or it does not implement IPrintable.
IPrintable* ActivePrintable(const TPrintCommandContext& context) {
  return dynamic_cast<IPrintable*>(context.ActiveChild());
}

}  // namespace

void RegisterPrintCommands(TMainActions& actions, const TPrintCommandContext& context) {
  actions.OnTrigger("acnPrint", [context] {
    IPrintable* printable = ActivePrintable(context);
    if (!printable || !printable->CanPrint()) return;
    ShowPrintPreview({context.Services, context.PageSettings, context.ProjectFile()},
                     printable->PrintDocument(), context.Owner);
  });
  actions.AddUpdateRule([&actions, context] {
    IPrintable* printable = ActivePrintable(context);
    actions.Enable("acnPrint", printable && printable->CanPrint());
  });
}

}  // namespace korvane
