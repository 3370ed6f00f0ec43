#pragma once
// What korvane-plugin-check answers about a library: it loads the library in a process of
// its own and calls its registration, so that a library that crashes or hangs there harms
// only that process. The manager reads the exit code.
namespace korvane {

enum TPluginCheckResult {
  pcrRegistered = 0,    // a plug-in description of this contract version
  pcrUsage = 1,         // no library named
  pcrNotLoaded = 2,     // the library cannot be loaded
  pcrNoRegister = 3,    // no exported RegisterPlugin
  pcrNothing = 4,       // RegisterPlugin returned nothing
  pcrThrew = 5,         // RegisterPlugin threw
  pcrOtherVersion = 6,  // another contract version or a description too small
};

}  // namespace korvane
