// NormalizeFileName: each input is a base-name limit (its first byte, 0-16)
// and a name (the rest, up to a NUL). The result fits in the name's length
// plus 5 bytes (an exact heap block, so a byte beyond it is a sanitizer
// report); it keeps the directory part, at most the limit's bytes of the
// base name cut between characters, and the extension found among the last
// five bytes after the directory, else ".jub"; normalising it again changes
// nothing (for a base that is Shift-JIS text).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "bank/save_dialog.h"
#include "fuzz/fuzz_check.h"
#include "kit.h"

namespace {

std::string Normalized(const std::string& name, int limit) {
    std::unique_ptr<char[]> dest(new char[name.size() + 5]);
    NormalizeFileName(dest.get(), name.c_str(), limit);
    return dest.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int limit = data[0] % 17;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string name = input.substr(0, input.find('\0'));
    const std::string out = Normalized(name, limit);

    // The directory part: up to the last separator that starts a character.
    size_t base = 0;
    for (size_t i = 0; i < name.size();) {
        int n = SjisCharLength(name.c_str() + i);
        if (n == 1 && (name[i] == '\\' || name[i] == '/')) base = i + 1;
        i += size_t(n);
    }
    size_t end = name.size();
    std::string extension = ".jub";
    for (size_t k = 1; k <= 5 && k <= name.size() && name.size() - k >= base; ++k)
        if (name[name.size() - k] == '.') {
            end = name.size() - k;
            extension = name.substr(end);
            break;
        }
    size_t cut = base;
    while (int n = SjisCharLength(name.c_str() + cut)) {
        if (cut + size_t(n) > end || cut + size_t(n) - base > size_t(limit)) break;
        cut += size_t(n);
    }
    if (out != name.substr(0, cut) + extension) fuzz::Broken("not the directory, the cut base and the extension", int(cut));
    if (out.size() > name.size() + 4) fuzz::Broken("longer than the name and 4 bytes", int(out.size()));
    // A name that ends its base with a lone lead byte (no Shift-JIS text
    // has one, and the editor makes none) pairs it with the extension's '.'.
    const std::string kept = name.substr(0, cut);
    size_t last = 0;
    for (size_t i = 0; i < kept.size(); i += size_t(SjisCharLength(kept.c_str() + i))) last = i;
    const bool loneLead = !kept.empty() && last + 1 == kept.size() && IsSjisLead(uint8_t(kept[last]));
    if (!loneLead && Normalized(out, limit) != out) fuzz::Broken("normalising twice changes the name", limit);
    return 0;
}
