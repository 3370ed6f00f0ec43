#pragma once
// The IDE's core: the one object that owns everything that lives for the whole run. The
// program entry creates it and hands it to the main window, which hands each part what it
// needs; nothing below reaches for it.
#include "ide/base/KVNServices.h"
#include "ide/build/CompileDriver.h"
#include "ide/build/CompilerOutput.h"
#include "ide/editor/CodeTips.h"
#include "ide/editor/EditorHost.h"
#include "ide/editor/SourceScanner.h"
#include "ide/editor/Templates.h"
#include "ide/hexedit/FormHexEdit.h"
#include "ide/media/DSMixer.h"
#include "ide/media/TWLList.h"
#include "ide/plugins/PluginManager.h"
#include "ide/printing/PrintSettings.h"
#include "ide/projects/Project.h"
#include "ide/search/SearchState.h"

namespace korvane {

class TKVNCore : public TKVNServices {
 public:
  TEditInfoTable EditInfos;  // file information of included sources
  TCodeTips CodeTips;
  TTemplates Templates;
  TProject Project;                // the current project
  TCompilerOutput CompilerOutput;  // results of the last compile or build
  THexFindState HexFind;           // the hex editor windows' last find
  TSearchState Search;             // the editor searches' options and texts
  TAudioOutput Audio;              // the one sound device, opened on first use
  TDSMixer Mixer{Audio};           // the player's channel
  TTWLList Playlist{Mixer};        // the one playlist, played with or without its window
  TPrintSettings PageSettings = DefaultPrintSettings();  // printing's margins, header, footer
  TPluginManager Plugins{*this};   // the loaded plug-ins, listening to the notifications

  // The parts handed to editor windows and to compile runs.
  TEditorContext EditorContext(IEditorHost* host = nullptr);
  TBuildContext BuildContext();

  // Brings the core up before any window and takes it down after the last one. Both run
  // their steps once: nested calls only count.
  void Startup();
  void Shutdown();

 private:
  int FUseCount = 0;
};

}  // namespace korvane
