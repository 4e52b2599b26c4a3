#include "libc_extras.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

// The page has one thread, so nothing comes between the look and the rename.
extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned int flags) {
    if (flags & ~unsigned(RENAME_NOREPLACE)) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if ((flags & RENAME_NOREPLACE) && fstatat(newDir, newPath, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(oldDir, oldPath, newDir, newPath);
}
