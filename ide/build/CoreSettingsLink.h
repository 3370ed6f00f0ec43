#pragma once
// Reaches the core's settings loader when it is part of the program.
class TKVNSettings;

// Runs the core's LoadSettings on settings and returns true; false when the program has no
// settings loader linked in (the caller then reads what it needs itself).
bool LoadCoreSettings(TKVNSettings& settings);
