#include "ide/editor/EditorCommands.h"

#include <QAction>
#include <QMenu>

#include "ide/editor/FormEditChild.h"
#include "ide/editor/Templates.h"

void FillTemplatesMenu(QMenu* menu, const TTemplates& templates,
                       const std::function<TfrmEditChild*()>& activeEditor) {
  for (QAction* a : menu->actions())
    if (a->property("kvnTemplateItem").toBool()) {
      menu->removeAction(a);
      a->deleteLater();
    }
  if (templates.Count() == 0) {
    QAction* none = menu->addAction(QStringLiteral("(No templates available)"));
    none->setProperty("kvnTemplateItem", true);
    none->setEnabled(false);
    return;
  }
  const bool enabled = activeEditor && activeEditor() != nullptr;
  for (const TTemplate& t : templates.Items()) {
    QAction* a = menu->addAction(TemplateMenuCaption(t));
    a->setProperty("kvnTemplateItem", true);
    a->setEnabled(enabled);
    QObject::connect(a, &QAction::triggered, menu, [a, activeEditor] {
      TfrmEditChild* editor = activeEditor ? activeEditor() : nullptr;
      if (editor) editor->InsertTemplateByName(TemplateNameFromCaption(a->text()));
    });
  }
}
