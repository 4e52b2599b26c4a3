// ChangeExtension: each input is a path, a NUL, then an extension. The
// result fits in the path's length plus 4 bytes (an exact heap block, so a
// byte beyond it is a sanitizer report), keeps every byte of the path before
// the place it changes, never takes the second byte of a two-byte character
// for a '.' or a separator, and ends with '.' and at most three bytes of
// the extension.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/change_extension.h"
#include "fuzz/fuzz_check.h"
#include "kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string path = input.substr(0, nul);
    const std::string ext = nul == std::string::npos ? std::string("BAK") : std::string(input.c_str() + nul + 1);
    std::unique_ptr<char[]> dest(new char[path.size() + 5]);
    ChangeExtension(dest.get(), path.c_str(), ext.c_str());
    const std::string out = dest.get();

    // Where the extension goes: after the last '.' or separator that
    // starts a character, else at the end.
    size_t mark = std::string::npos;
    for (size_t i = 0; i < path.size();) {
        int n = SjisCharLength(path.c_str() + i);
        if (n == 1 && (path[i] == '.' || path[i] == '\\' || path[i] == '/')) mark = i;
        i += size_t(n);
    }
    if (ext.empty()) {
        if (out != path) fuzz::Broken("an empty extension changed the path", 0);
        return 0;
    }
    const size_t at = mark != std::string::npos && path[mark] == '.' ? mark : path.size();
    const std::string expected = path.substr(0, at) + "." + ext.substr(0, 3);
    if (out != expected) fuzz::Broken("the extension went to the wrong place", int(at));
    return 0;
}
