#include "core/change_extension.h"

#include "kit.h"

void ChangeExtension(char* dest, const char* path, const char* ext) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(path);
    char* d = dest;
    char* mark = dest;  // the last '.' or separator copied, else the start
    while (*s) {
        if (IsSjisLead(*s) && s[1]) {  // a lead byte at the very end stands alone
            *d++ = char(*s++);
            *d++ = char(*s++);
            continue;
        }
        if (*s == '.' || *s == '\\' || *s == '/') mark = d;
        *d++ = char(*s++);
    }
    *d = '\0';
    if (!*ext) return;
    if (*mark != '.') mark = d;
    *mark++ = '.';
    for (int i = 0; i < 3 && ext[i]; ++i) *mark++ = ext[i];
    *mark = '\0';
}
