/*
 * Converts whole strings between UTF-8 and CP932 through iconv. Both directions share one loop:
 * Utf8ToSjis stops at the first sequence it cannot convert, while SjisToUtf8 puts a replacement
 * character there and goes on.
 */
#include "sjis.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// Converts all of `in`; on a sequence with no form in the target, returns
// false (strict) or emits `replacement` and skips one byte (lenient).
bool Convert(const char* to, const char* from, const std::string& in, std::string& out,
             const std::string* replacement, size_t skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return false;
    out.clear();
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    bool ok = true;
    while (left > 0) {
        char* dst = buf.data();
        size_t room = buf.size();
        size_t r = iconv(cd, &src, &left, &dst, &room);
        // Whatever iconv wrote is kept even when it reports an error, so after a strict failure
        // out holds the text converted before the bad sequence.
        out.append(buf.data(), size_t(dst - buf.data()));
        if (r != (size_t)-1) continue;
        if (errno == E2BIG) continue;
        if (!replacement) { ok = false; break; }
        out += *replacement;
        size_t n = left < skip ? left : skip;
        src += n;
        left -= n;
        // Returns the converter to its initial state before it resumes at the byte after the
        // skipped one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

bool Utf8ToSjis(const std::string& utf8, std::string& sjis) {
    return Convert("CP932", "UTF-8", utf8, sjis, nullptr, 1);
}

std::string SjisToUtf8(const std::string& sjis) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string out;
    Convert("UTF-8", "CP932", sjis, out, &kReplacement, 1);
    return out;
}
