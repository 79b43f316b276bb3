// Preloaded into a test process: changes a file in the middle of a copy, at a moment no test
// could hit from outside. When the source of a copy_file_range or sendfile call is a file named
// $QUILLMERE_MIDCOPY_TRIGGER, the call copies at most 64 KiB, then the action runs once for each
// value of $QUILLMERE_MIDCOPY_ROUND, and the copy goes on as the caller continues it:
//   truncate  PATH to 1000 bytes           append  1 MiB to PATH
//   rename    FROM over PATH               link    a symbolic link to FROM over PATH, owned by
//                                                  $QUILLMERE_MIDCOPY_OWNER when set (as root)
//   corrupt   flips the first byte already written to the copy (PATH unused): the source stays
//             as it was, so only reading the copy back can tell
// Without these variables every call goes straight through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static pthread_mutex_t roundMutex = PTHREAD_MUTEX_INITIALIZER;
static char firedRound[128];

static int isTrigger(int fd)
{
    const char *trigger = getenv("QUILLMERE_MIDCOPY_TRIGGER");
    const char *round = getenv("QUILLMERE_MIDCOPY_ROUND");
    if (!trigger || !round || !*trigger)
        return 0;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    const char *name = strrchr(path, '/');
    if (!name || strcmp(name + 1, trigger) != 0)
        return 0;
    pthread_mutex_lock(&roundMutex);
    const int fresh = strcmp(firedRound, round) != 0;
    if (fresh)
        snprintf(firedRound, sizeof firedRound, "%s", round);
    pthread_mutex_unlock(&roundMutex);
    return fresh;
}

static void act(int out)
{
    const char *action = getenv("QUILLMERE_MIDCOPY_ACTION");
    const char *path = getenv("QUILLMERE_MIDCOPY_PATH");
    const char *from = getenv("QUILLMERE_MIDCOPY_FROM");
    const char *owner = getenv("QUILLMERE_MIDCOPY_OWNER");
    if (!action || !path)
        return;
    if (strcmp(action, "corrupt") == 0) {
        unsigned char first = 0;
        if (pread(out, &first, 1, 0) != 1)
            first = 0; // a copy opened for writing only: any other byte will do
        first ^= 0xFF;
        if (pwrite(out, &first, 1, 0) != 1)
            perror("midcopy corrupt");
    } else if (strcmp(action, "truncate") == 0) {
        if (truncate(path, 1000) != 0)
            perror("midcopy truncate");
    } else if (strcmp(action, "append") == 0) {
        const int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        static char block[1 << 20];
        memset(block, 'x', sizeof block);
        if (fd < 0 || write(fd, block, sizeof block) != (ssize_t)sizeof block)
            perror("midcopy append");
        if (fd >= 0)
            close(fd);
    } else if (strcmp(action, "rename") == 0 && from) {
        if (rename(from, path) != 0)
            perror("midcopy rename");
    } else if (strcmp(action, "link") == 0 && from) {
        char temporary[4200];
        snprintf(temporary, sizeof temporary, "%s.midcopy-link", path);
        if (symlink(from, temporary) != 0 ||
            (owner && lchown(temporary, (uid_t)atoi(owner), (gid_t)atoi(owner)) != 0) || rename(temporary, path) != 0)
            perror("midcopy link");
    }
}

enum { FirstPart = 64 * 1024 };

ssize_t copy_file_range(int in, off_t *inOffset, int out, off_t *outOffset, size_t length, unsigned int flags)
{
    typedef ssize_t (*Real)(int, off_t *, int, off_t *, size_t, unsigned int);
    static Real real;
    if (!real)
        real = (Real)dlsym(RTLD_NEXT, "copy_file_range");
    if (!isTrigger(in))
        return real(in, inOffset, out, outOffset, length, flags);
    const ssize_t moved = real(in, inOffset, out, outOffset, length < FirstPart ? length : FirstPart, flags);
    act(out);
    return moved;
}

ssize_t sendfile(int out, int in, off_t *offset, size_t count)
{
    typedef ssize_t (*Real)(int, int, off_t *, size_t);
    static Real real;
    if (!real)
        real = (Real)dlsym(RTLD_NEXT, "sendfile");
    if (!isTrigger(in))
        return real(out, in, offset, count);
    const ssize_t moved = real(out, in, offset, count < FirstPart ? count : FirstPart);
    act(out);
    return moved;
}
