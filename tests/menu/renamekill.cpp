// Preloaded into a process that a crash test kills in the middle of a save. It counts the
// renames whose new name lies directly in the folder JEX_RENAME_FOLDER, appends each one's
// new name to JEX_RENAME_LOG (when set), and kills the process with SIGKILL just before
// the JEX_RENAME_KILL_AT-th of them (1 is the first; unset or 0 kills never).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

int counted = 0;

bool inWatchedFolder(int dirfd, const char* path)
{
    const char* folder = getenv("JEX_RENAME_FOLDER");
    if (!folder || !path)
        return false;
    char full[4096];
    if (path[0] != '/') {
        // Relative to the working folder or to dirfd; both are resolved through /proc.
        char link[64];
        if (dirfd == AT_FDCWD)
            snprintf(link, sizeof link, "/proc/self/cwd");
        else
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, full, sizeof full - 1);
        if (n < 0)
            return false;
        full[n] = '\0';
        strncat(full, "/", sizeof full - strlen(full) - 1);
        strncat(full, path, sizeof full - strlen(full) - 1);
    } else {
        snprintf(full, sizeof full, "%s", path);
    }
    const size_t len = strlen(folder);
    return strncmp(full, folder, len) == 0 && full[len] == '/' && !strchr(full + len + 1, '/');
}

void beforeRename(int dirfd, const char* newPath)
{
    if (!inWatchedFolder(dirfd, newPath))
        return;
    ++counted;
    const char* at = getenv("JEX_RENAME_KILL_AT");
    if (at && atoi(at) == counted)
        kill(getpid(), SIGKILL);
    if (const char* log = getenv("JEX_RENAME_LOG")) {
        const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const char* name = strrchr(newPath, '/');
            name = name ? name + 1 : newPath;
            if (write(fd, name, strlen(name)) < 0 || write(fd, "\n", 1) < 0) {
            }
            close(fd);
        }
    }
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int rename(const char* oldPath, const char* newPath)
{
    beforeRename(AT_FDCWD, newPath);
    return real<int (*)(const char*, const char*)>("rename")(oldPath, newPath);
}

extern "C" int renameat(int oldDirfd, const char* oldPath, int newDirfd, const char* newPath)
{
    beforeRename(newDirfd, newPath);
    return real<int (*)(int, const char*, int, const char*)>("renameat")(oldDirfd, oldPath,
                                                                         newDirfd, newPath);
}

extern "C" int renameat2(int oldDirfd, const char* oldPath, int newDirfd, const char* newPath,
                         unsigned int flags)
{
    beforeRename(newDirfd, newPath);
    return real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
        oldDirfd, oldPath, newDirfd, newPath, flags);
}
