// The feature-list text that the game program prints and the launcher reads: read, written and
// read again, every feature comes back, as it was wherever the text can carry it.
#include <string_view>

#include "shared/feature_list.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Whether the text keeps the feature as the reader gave it. It cannot for a session feature
// (never written), negative flags (read back from digits only), an empty last choice label
// (nothing is made after a final bar) or a carriage return ending the line's last field (the
// reader drops it as a CR-LF line end).
bool Carried(const recomp::FeatureInfo& f) {
  const std::string& last = f.choices.empty() ? f.help : f.choices.back();
  return f.flags >= 0 && !(f.flags & recomp::kFeatureSession) &&
         (f.choices.empty() || !f.choices.back().empty()) && (last.empty() || last.back() != '\r');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<recomp::FeatureInfo> first = recomp::ParseFeatureList(text);
  std::string written = recomp::FeatureListText(first);
  std::vector<recomp::FeatureInfo> second = recomp::ParseFeatureList(written);

  size_t at = 0;
  for (const recomp::FeatureInfo& f : first) {
    if (f.flags & recomp::kFeatureSession) continue;
    FUZZ_CHECK(at < second.size());
    if (Carried(f)) FUZZ_CHECK(second[at] == f);
    at++;
  }
  FUZZ_CHECK(at == second.size());
  return 0;
}
