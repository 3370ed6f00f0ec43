// Kept apart from every header that declares LoadSettings: the weak declaration below must not
// meet the core's own declaration, whatever its return type.
#include "ide/build/CoreSettingsLink.h"

void LoadSettings(TKVNSettings& settings) __attribute__((weak));

bool LoadCoreSettings(TKVNSettings& settings) {
  if (!LoadSettings) return false;
  LoadSettings(settings);
  return true;
}
