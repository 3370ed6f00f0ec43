// korvane-plugin-check LIBRARY: loads a plug-in library and calls its registration, in a
// process of its own, and tells the result by its exit code (see PluginCheck.h). On success
// it prints the contract version the library reports.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "ide/plugins/PluginCheck.h"
#include "ide/plugins/korvane_plugin.h"

using namespace korvane;

// Ends without running the library's clean-up: the check is about its registration.
[[noreturn]] static void Done(int code) {
  std::fflush(stdout);
  std::_Exit(code);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvane-plugin-check LIBRARY\n");
    return pcrUsage;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    Done(pcrNotLoaded);
  }
  auto reg = reinterpret_cast<KvnRegisterPluginFunction>(dlsym(library, "RegisterPlugin"));
  if (!reg) Done(pcrNoRegister);
  const KvnPlugin* plugin = nullptr;
  try {
    plugin = reg();
  } catch (...) {
    Done(pcrThrew);
  }
  if (!plugin) Done(pcrNothing);
  std::printf("%u\n", plugin->abiVersion);
  if (plugin->abiVersion != KVN_PLUGIN_ABI_VERSION || plugin->structSize < sizeof(KvnPlugin))
    Done(pcrOtherVersion);
  Done(pcrRegistered);
}
