// One serialisation for save states, run-ahead snapshots and spare machines. Every part's
// Serialize runs the same steps in both directions; when loading, a short read or a wrong tag
// clears ok and the pass goes on.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace velcor {

// A four-character section tag, first character in the most significant byte.
constexpr uint32_t MakeTag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
         (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

struct Archive {
  std::vector<uint8_t>* bytes = nullptr;
  uint64_t position = 0;
  bool saving = true;
  bool ok = true;

  // A pass that appends to bytes.
  static Archive Saving(std::vector<uint8_t>& bytes) { return {&bytes, 0, true, true}; }
  // A pass that reads bytes from offset at on.
  static Archive Loading(std::vector<uint8_t>& bytes, uint64_t at) {
    return {&bytes, at, false, true};
  }

  uint64_t Remaining() const { return bytes->size() > position ? bytes->size() - position : 0; }

  // Appends or reads n bytes at p; a short read clears ok and leaves p alone.
  void Bytes(void* p, uint64_t n) {
    if (saving) {
      const auto* b = static_cast<const uint8_t*>(p);
      bytes->insert(bytes->end(), b, b + n);
      return;
    }
    if (Remaining() < n) {
      ok = false;
      return;
    }
    if (n) std::memcpy(p, bytes->data() + position, n);
    position += n;
  }

  template <typename T>
  void Raw(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&value, sizeof(T));
  }

  void Tag(uint32_t tag) {
    if (saving) {
      Raw(tag);
      return;
    }
    uint32_t read = 0;
    if (Remaining() < 4) {
      ok = false;
      return;
    }
    Raw(read);
    if (read != tag) ok = false;
  }

  template <typename T>
  void Vector(std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    uint64_t count = v.size();
    Raw(count);
    if (saving) {
      if (count) Bytes(v.data(), count * sizeof(T));
      return;
    }
    if (!ok) return;
    if (count > Remaining() / sizeof(T)) {
      ok = false;
      return;
    }
    v.assign(count, T{});
    if (count) Bytes(v.data(), count * sizeof(T));
  }
};

}  // namespace velcor
