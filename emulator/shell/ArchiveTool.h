#pragma once
// The outside archivers (arj, unzip, zip) run as processes: found through PATH, started with an
// argument list, stdin closed, without the environment variables through which they take extra
// options, and given a minute to end.
#include "emulator/disk/DiskArchive.h"

namespace velmox {

class TProcessArchiveTool : public IArchiveTool {
 public:
  static constexpr int kTimeoutMs = 60000;
  TResult Run(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workFolder) override;
};

}  // namespace velmox
