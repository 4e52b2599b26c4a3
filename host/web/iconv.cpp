// The C library's iconv for the page: CP932 (the name the kit asks for) to
// and from UTF-8, nothing else.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "cp932.h"

namespace {

bool IsUtf8(const char* name) { return std::strcmp(name, "UTF-8") == 0 || std::strcmp(name, "UTF8") == 0; }
bool IsCp932(const char* name) { return std::strcmp(name, "CP932") == 0; }

// The two descriptors: any non-null pointers that are never -1.
char gToSjis, gToUtf8;

}  // namespace

extern "C" iconv_t iconv_open(const char* to, const char* from) {
    if (IsCp932(to) && IsUtf8(from)) return &gToSjis;
    if (IsUtf8(to) && IsCp932(from)) return &gToUtf8;
    errno = EINVAL;
    return iconv_t(-1);
}

extern "C" size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
    if (cd != &gToSjis && cd != &gToUtf8) {
        errno = EBADF;
        return size_t(-1);
    }
    auto d = cd == &gToSjis ? cp932::Direction::ToSjis : cp932::Direction::ToUtf8;
    return cp932::Convert(d, in, inLeft, out, outLeft);
}

extern "C" int iconv_close(iconv_t) { return 0; }
