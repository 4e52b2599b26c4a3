#pragma once
// Shift-JIS (CP932) to and from UTF-8 with iconv's contract, from tables made
// by cp932gen out of the build system's own converter: the page's C library
// has no CP932, and the page must name files exactly as the other hosts do.
#include <cstddef>

namespace cp932 {

enum class Direction { ToSjis, ToUtf8 };

// As iconv (3): converts from `*in` while input and room last, moving both;
// returns 0, or (size_t)-1 with errno E2BIG (no room for the next
// character), EILSEQ (a sequence with no form in the target) or EINVAL (the
// input ends inside a sequence), the input left at that sequence.
size_t Convert(Direction d, char** in, size_t* inLeft, char** out, size_t* outLeft);

}  // namespace cp932
