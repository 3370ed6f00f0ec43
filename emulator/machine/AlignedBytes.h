#pragma once
// A byte block aligned to 16 KB in host memory, for every block the page map points into (ROMs,
// RAM, cartridge banks, the empty and scratch pages): each emulated 8 KB page then lies inside one
// aligned host block, so no page ever straddles two allocations or a host page boundary.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace velmox {

class TAlignedBytes {
 public:
  static constexpr size_t kAlign = 0x4000;

  TAlignedBytes() = default;
  explicit TAlignedBytes(size_t size, uint8_t fill = 0) { Assign(size, fill); }

  void Assign(size_t size, uint8_t fill = 0) {
    FData.reset();
    FSize = 0;
    if (size == 0) return;
    const size_t rounded = (size + kAlign - 1) / kAlign * kAlign;
    void* p = std::aligned_alloc(kAlign, rounded);
    if (!p) throw std::bad_alloc();
    std::memset(p, fill, rounded);
    FData.reset(static_cast<uint8_t*>(p));
    FSize = size;
  }
  void Clear() { Assign(0); }

  uint8_t* data() { return FData.get(); }
  const uint8_t* data() const { return FData.get(); }
  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  uint8_t& operator[](size_t i) { return FData.get()[i]; }
  const uint8_t& operator[](size_t i) const { return FData.get()[i]; }

 private:
  struct TFree {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, TFree> FData;
  size_t FSize = 0;
};

}  // namespace velmox
