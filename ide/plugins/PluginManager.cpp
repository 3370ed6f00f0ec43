/*
 * Loads plug-in libraries through a C contract and gives them a host function table. LoadPlugin
 * runs the separate check program first, then loads the library here, calls RegisterPlugin, checks
 * version and duplicate names, and wraps the result in a TPlugin that initializes with the host
 * table. TPlugin forwards calls to the library, swallowing exceptions, until Unload has run
 * Finalize and released it. The manager also forwards service notifications to every plug-in.
 */
#include "ide/plugins/PluginManager.h"

#include <QFileInfo>
#include <QProcess>
#include <cstring>

#include "ide/base/KVNServices.h"
#include "ide/plugins/PluginCheck.h"

namespace korvane {

namespace {

// A registration that takes this long is taken as hanging.
constexpr int kCheckTimeoutMs = 10000;

QString FromC(const char* text) {
  // A null pointer gives a null QString, so absent plug-in texts read as empty.
  return text ? QString::fromUtf8(text) : QString();
}

// Copies text into a plug-in's buffer as the queries promise.
size_t CopyOut(const QString& text, char* buffer, size_t size) {
  const QByteArray bytes = text.toUtf8();
  if (buffer && size > 0) {
    const size_t n = std::min(size - 1, size_t(bytes.size()));
    std::memcpy(buffer, bytes.constData(), n);
    buffer[n] = '\0';
  }
  // The full UTF-8 length is returned whatever was copied, so a null or zero-sized buffer asks for
  // the length: "abcdef" into a buffer of 4 writes "abc" and a terminator and returns 6.
  return size_t(bytes.size());
}

QString Quoted(const QString& path) {
  return u'"' + path + u'"';
}

}  // namespace

// --- one plug-in ---

TPlugin::TPlugin(std::unique_ptr<QLibrary> library, const KvnPlugin& abi, QString path)
    : FLibrary(std::move(library)), FAbi(abi), FPath(std::move(path)) {
  FName = FromC(abi.name);
  FAuthor = FromC(abi.author);
  FCopyright = FromC(abi.copyright);
  FDescription = FromC(abi.description);
  FFileName = QFileInfo(FPath).fileName();
  // A command list the plug-in claims but does not have would be read past its end.
  const uint32_t count = abi.commands ? std::min<uint32_t>(abi.commandCount, 1000) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const KvnPluginCommand command = abi.commands[i];
    // Each command is copied by value into its closure, which calls Execute only when it is set
    // and drops any exception; the closures call into the library, which is why Unload clears them
    // before releasing it.
    FCommands.push_back({FromC(command.caption), FromC(command.hint), [command] {
                           if (!command.Execute) return;
                           try {
                             command.Execute(command.commandData);
                           } catch (...) {
                           }
                         }});
  }
}

TPlugin::~TPlugin() {
  Unload();
}

bool TPlugin::Initialize(const KvnHostApi* host) {
  // A plug-in without Initialize counts as initialized; a thrown exception counts as failure and
  // any non-zero answer as success.
  if (!FAbi.Initialize) return true;
  try {
    return FAbi.Initialize(FAbi.data, host, FFileName.toUtf8().constData()) != 0;
  } catch (...) {
    return false;
  }
}

void TPlugin::Configure() {
  if (!FAbi.Configure || FFinalized) return;
  try {
    FAbi.Configure(FAbi.data);
  } catch (...) {
  }
}

void TPlugin::Notify(int code, const QString& text) {
  if (!FAbi.Notify || FFinalized) return;
  try {
    FAbi.Notify(FAbi.data, code, text.toUtf8().constData());
  } catch (...) {
  }
}

void TPlugin::Unload() {
  // FFinalized makes Unload run once, so the destructor's call after an explicit Unload does
  // nothing, and Configure and Notify become no-ops from here on.
  if (FFinalized) return;
  FFinalized = true;
  if (FAbi.Finalize) {
    try {
      FAbi.Finalize(FAbi.data);
    } catch (...) {
    }
  }
  FCommands.clear();
  if (FLibrary) FLibrary->unload();
}

// --- the manager ---

TPluginManager::TPluginManager(TKVNServices& services) : FServices(services) {
  // The host pointer is this manager; each callback casts it back, and those needing FHost fall
  // back to 0, an empty text or nothing while no host is set.
  FApi.abiVersion = KVN_PLUGIN_ABI_VERSION;
  FApi.structSize = sizeof(KvnHostApi);
  FApi.host = this;
  FApi.EventLog = [](void* host, char* buffer, size_t size) {
    return CopyOut(static_cast<TPluginManager*>(host)->FServices.EventLog.Lines().join("\r\n"), buffer, size);
  };
  FApi.MillisecondsSinceStart = [](void* host) -> int64_t {
    IPluginHost* h = static_cast<TPluginManager*>(host)->FHost;
    return h ? h->MillisecondsSinceStart() : 0;
  };
  FApi.ProgramFolder = [](void* host, char* buffer, size_t size) {
    return CopyOut(static_cast<TPluginManager*>(host)->FServices.ProgramFolder, buffer, size);
  };
  FApi.ActiveFileName = [](void* host, char* buffer, size_t size) {
    IPluginHost* h = static_cast<TPluginManager*>(host)->FHost;
    return CopyOut(h ? h->ActiveFileName() : QString(), buffer, size);
  };
  FApi.ProjectFileName = [](void* host, char* buffer, size_t size) {
    IPluginHost* h = static_cast<TPluginManager*>(host)->FHost;
    return CopyOut(h ? h->ProjectFileName() : QString(), buffer, size);
  };
  FApi.InsertText = [](void* host, const char* text) {
    IPluginHost* h = static_cast<TPluginManager*>(host)->FHost;
    // Returns 1 only with a host, a non-null text and a successful insert into the active editor.
    return h && text && h->InsertTextInActiveEditor(QString::fromUtf8(text)) ? 1 : 0;
  };
  FApi.ShowMessage = [](void* host, const char* caption, const char* text) {
    if (IPluginHost* h = static_cast<TPluginManager*>(host)->FHost)
      h->ShowPluginMessage(FromC(caption), FromC(text));
  };
  FNotifyId = FServices.Notifier.AddNotifyHandler(
      [this](int code, const QVariantList& args) { Forward(code, args.value(0).toString()); });
}

TPluginManager::~TPluginManager() {
  FServices.Notifier.RemoveNotifyHandler(FNotifyId);
  UnloadAll();
}

void TPluginManager::Forward(int code, const QString& text) {
  // A plug-in's answer to a notification may log, which notifies again: that line is not
  // handed round a second time.
  if (FForwarding) return;
  FForwarding = true;
  for (const auto& p : FPlugins) p->Notify(code, text);
  FForwarding = false;
}

void TPluginManager::CheckInOwnProcess(const QString& path) const {
  if (CheckProgram.isEmpty()) return;
  QProcess check;
  check.setProgram(CheckProgram);
  check.setArguments({path});
  check.setProcessChannelMode(QProcess::SeparateChannels);
  check.start();
  if (!check.waitForStarted()) return;  // no check to be had: the load goes on unguarded
  // A check still running after 10 seconds is killed and waited for before the error is thrown.
  if (!check.waitForFinished(kCheckTimeoutMs)) {
    check.kill();
    check.waitForFinished();
    throw EPluginLoadError(Quoted(path) + QStringLiteral(" did not finish its registration"));
  }
  if (check.exitStatus() == QProcess::CrashExit)
    throw EPluginLoadError(Quoted(path) + QStringLiteral(" crashed in its registration"));
  switch (check.exitCode()) {
    case pcrNotLoaded:
      throw EPluginLoadError(QStringLiteral("Error loading Plug-in ") + Quoted(path));
    case pcrNoRegister:
      throw EPluginLoadError(Quoted(path) + QStringLiteral(" is not a valid Plug-in"));
    case pcrThrew:
      throw EPluginLoadError(Quoted(path) + QStringLiteral(" failed in its registration"));
    // Registered, nothing returned, other version, usage and unknown codes go on to the in-process
    // load, which returns or reports them itself.
    default:
      break;  // the load below tells the rest
  }
}

bool TPluginManager::LoadPlugin(const QString& path) {
  CheckInOwnProcess(path);
  auto library = std::make_unique<QLibrary>(path);
  library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!library->load()) throw EPluginLoadError(QStringLiteral("Error loading Plug-in ") + Quoted(path));
  auto reg = reinterpret_cast<KvnRegisterPluginFunction>(library->resolve("RegisterPlugin"));
  if (!reg) {
    library->unload();
    throw EPluginLoadError(Quoted(path) + QStringLiteral(" is not a valid Plug-in"));
  }
  const KvnPlugin* abi = nullptr;
  try {
    abi = reg();
  } catch (...) {
    library->unload();
    throw EPluginLoadError(Quoted(path) + QStringLiteral(" failed in its registration"));
  }
  // A registration that returns nothing releases the library and refuses it without an error, so
  // the caller logs nothing.
  if (!abi) {
    library->unload();
    return false;
  }
  if (abi->abiVersion != KVN_PLUGIN_ABI_VERSION || abi->structSize < sizeof(KvnPlugin)) {
    // The version is read before unloading because abi is a pointer the library handed back.
    const uint32_t version = abi->abiVersion;
    library->unload();
    throw EPluginLoadError(Quoted(path) + QStringLiteral(" is a Plug-in for contract version ") +
                           QString::number(version) + QStringLiteral(", Korvane speaks version ") +
                           QString::number(KVN_PLUGIN_ABI_VERSION));
  }
  const QString name = FromC(abi->name);
  for (const auto& p : FPlugins) {
    if (p->Name() == name) {
      library->unload();
      return false;
    }
  }
  auto plugin = std::make_unique<TPlugin>(std::move(library), *abi, path);
  // On failed initialization Unload runs Finalize and releases the library before the throw;
  // destroying the plug-in afterwards finds it already finalized.
  if (!plugin->Initialize(&FApi)) {
    plugin->Unload();
    throw EPluginLoadError(Quoted(path) + QStringLiteral(" failed initialization."));
  }
  FPlugins.push_back(std::move(plugin));
  // Commands are announced only after push_back, so the hook's caller finds the new plug-in last
  // in the list.
  if (OnNewCommand)
    for (const TPluginCommand& c : FPlugins.back()->Commands()) OnNewCommand(c);
  return true;
}

void TPluginManager::InitializeAll() {
  // Initialize is called again on every loaded plug-in and its answer is ignored.
  for (const auto& p : FPlugins) p->Initialize(&FApi);
}

void TPluginManager::UnloadAll() {
  // Unloads from the last loaded plug-in back to the first.
  while (!FPlugins.empty()) {
    FPlugins.back()->Unload();
    FPlugins.pop_back();
  }
}

}  // namespace korvane
