// Runs a fuzz target over every file of its seed corpus (and over a few fixed inputs), the
// way libFuzzer would, for builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> inputs = {{}, {0}, {0xFF, 0xFE, 0x0D, 0x0A}};
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::vector<std::filesystem::path> paths;
    if (std::filesystem::is_directory(p)) {
      for (auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) paths.push_back(e.path());
    } else if (std::filesystem::exists(p)) {
      paths.push_back(p);
    }
    for (auto& f : paths) {
      std::ifstream in(f, std::ios::binary);
      inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      ++files;
    }
  }
  for (auto& in : inputs) LLVMFuzzerTestOneInput(in.data(), in.size());
  std::printf("replayed %zu inputs (%d corpus files)\n", inputs.size(), files);
  return 0;
}
