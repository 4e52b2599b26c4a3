#include "core/change_extension.h"

#include "kit.h"

void ChangeExtension(char* dest, const char* path, const char* ext) {
    const char* s = path;
    char* d = dest;
    char* mark = dest;  // the last '.' or separator copied, else the start
    while (int n = SjisCharLength(s)) {
        // The second byte of a two-byte character is never a '.' or a separator.
        if (n == 1 && (*s == '.' || *s == '\\' || *s == '/')) mark = d;
        while (n-- > 0) *d++ = *s++;
    }
    *d = '\0';
    if (!*ext) return;
    if (*mark != '.') mark = d;
    *mark++ = '.';
    for (int i = 0; i < 3 && ext[i]; ++i) *mark++ = ext[i];
    *mark = '\0';
}
