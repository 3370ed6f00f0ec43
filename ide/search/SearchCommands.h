#pragma once
// The search's share of the main window's commands: find, replace, Find Next and Find
// Previous, the incremental search, go to line and find in files.
#include <QString>
#include <vector>

class QWidget;

namespace korvane {

class IEditorHost;
class ISearchHost;
class TEditInfoTable;
class TMainActions;
class TProject;
class TSearchState;
struct TKVNServices;
struct TSkippedFile;

// What the search commands work with.
struct TSearchCommandContext {
  TKVNServices& Services;  // find in files' options and history, saved with the settings
  TSearchState& State;     // the editor searches' options and texts, for the whole run
  const TProject& Project;
  const TEditInfoTable& EditInfos;  // for the results window's hints
  IEditorHost& Editors;
  ISearchHost& Host;
  QWidget* Parent;  // the main window: dialogs are centred on it
};

// The information box of a find in files without hits; the files it could not read are
// named below the message.
QString NoMatchesMessage(const QString& phrase, const std::vector<TSkippedFile>& skipped);

// Handlers and enable rules of the search commands.
void RegisterSearchCommands(TMainActions& actions, const TSearchCommandContext& context);

}  // namespace korvane
