// Fault shim, loaded with LD_PRELOAD into the real worker: counts the file-system calls a run
// makes below chosen folders and makes a chosen one fail, come up short, or kill the process.
//
// Environment:
//   QUILLMERE_FAULT_ROOTS   colon-separated absolute folders. Only calls on paths below them, or
//                           on descriptors opened below them, are counted (Qt's start-up I/O,
//                           the settings and the report stay out of the way).
//   QUILLMERE_FAULT_COUNTS  a file that gets "count <kind> <site> <n>" lines at exit and a
//                           "hit <kind> <site> <n> <action>" line whenever a fault fires.
//   QUILLMERE_FAULT         comma-separated faults "<kind>[@<site>]:<n>[+]:<action>": the n-th
//                           counted call of that kind (from that call site) fails; with "+" that
//                           call and every later one do. Kind "any" counts every call.
//                           Actions: an errno name (EIO, ENOSPC, ...), "short" (a read, write or
//                           copy moves half of what it was asked to, at least one byte), "kill"
//                           (SIGKILL before the call).
// A call site is "<module>+0x<offset>" of the caller's return address, so it names one place in
// the program whatever thread or moment reaches it.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// Interposes C library file functions: each wrapper decides whether its path or descriptor lies
// below a configured root, lets decide() count the call and pick a fault, then fails, shortens or
// forwards it. The constructor reads the environment and switches counting on last; until then
// wrappers only forward. Opening a counted path marks the descriptor, so later calls on it, or on
// paths relative to it, count too. Call sites and fault counters are shared between threads under
// one mutex, while a per-thread flag keeps the shim's own work uncounted. Totals are written at
// normal exit, hits as they happen.
enum Kind {
    KindOpen,
    KindRead,
    KindCopyRange,
    KindSendfile,
    KindWrite,
    KindSync,
    KindFchmod,
    KindFchown,
    KindFutimens,
    KindLink,
    KindRename,
    KindMkdir,
    KindUnlink,
    KindStat,
    KindStatvfs,
    KindCount
};

// Indexed by enum Kind, so the order must match it. A kind added without a name leaves a null
// pointer that parseFault would pass to strcmp.
static const char *const kindNames[KindCount] = {"open",    "read",   "copyrange", "sendfile", "write",
                                                 "sync",    "fchmod", "fchown",    "futimens", "link",
                                                 "rename",  "mkdir",  "unlink",    "stat",     "statvfs"};

// These share one int with errno values. Errno values are positive, so zero and negatives are
// free, and FAULT_POINT can test for "action > 0".
enum { ActionNone = 0, ActionShort = -1, ActionKill = -2 };

struct Fault {
    int kind; // -1: any
    // Compared in full with Site.name; empty matches calls from everywhere.
    char site[96];
    // Counted from 1; parseFault drops entries with zero or less.
    long n;
    int persistent;
    int action;
    long seen; // calls counted for this fault so far
};

// One entry for each pair of kind and return address, so a place that issues two kinds of call has
// two entries.
struct Site {
    int kind;
    void *address;
    char name[96];
    long count;
};

#define MaxRoots 8
#define MaxFaults 8
// Once the table is full, calls from new places get no count line, but faults without a site still
// apply to them.
#define MaxSites 1024
#define MaxFd 65536

static char roots[MaxRoots][4096];
static size_t rootLengths[MaxRoots];
static int rootCount;
static struct Fault faults[MaxFaults];
static int faultCount;
static struct Site sites[MaxSites];
static int siteCount;
static char countsPath[4096];
// Set once at the end of initialise; while 0, no call is counted and no fault fires.
static int active;
// Guards the site table and the seen counters of the faults.
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
// Set while this thread is inside decide(). The mutex is not recursive, so a wrapped call made
// from in there would deadlock if it were counted as well.
static __thread int busy;

// A descriptor opened below a root, with what it was opened on: a descriptor number reused by a
// socket or pipe the shim never saw open (closedir closes inside the C library) is not counted.
static struct {
    unsigned char tracked;
    dev_t device;
    ino_t inode;
} fds[MaxFd];

// RTLD_NEXT finds the definition after this library, which is the real function; a plain call by
// name would land in the wrapper again. The pointer is cached in a static, so the lookup is done
// once per using function.
#define REAL(name) static __typeof__(name) *real_##name; if (!real_##name) real_##name = (__typeof__(name) *)dlsym(RTLD_NEXT, #name)

static int errnoOf(const char *name)
{
    static const struct {
        const char *name;
        int value;
    } table[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"ENOENT", ENOENT},
                 {"EXDEV", EXDEV},   {"EINTR", EINTR},   {"EPERM", EPERM},   {"EEXIST", EEXIST},
                 {"EDQUOT", EDQUOT}, {"EROFS", EROFS},   {"EMFILE", EMFILE}, {"ENOMEM", ENOMEM},
                 {"ENOSYS", ENOSYS}, {"EINVAL", EINVAL}, {"EOPNOTSUPP", EOPNOTSUPP}};
    for (size_t i = 0; i < sizeof table / sizeof table[0]; ++i)
        if (strcmp(table[i].name, name) == 0)
            return table[i].value;
    // Names outside the table are read as numbers, so "5" gives 5. Text that is no number gives 0,
    // which equals ActionNone.
    return atoi(name);
}

// Cuts the text in place. "write@app+0x1f0:3+:ENOSPC" becomes kind write, site "app+0x1f0", n 3,
// persistent, action ENOSPC. Entries lacking either colon, and those beyond MaxFaults, are
// ignored.
static void parseFault(char *text)
{
    if (faultCount == MaxFaults)
        return;
    struct Fault *fault = &faults[faultCount];
    memset(fault, 0, sizeof *fault);
    char *n = strchr(text, ':');
    char *action = n ? strchr(n + 1, ':') : NULL;
    if (!n || !action)
        return;
    *n++ = 0;
    *action++ = 0;
    char *at = strchr(text, '@');
    if (at) {
        *at++ = 0;
        snprintf(fault->site, sizeof fault->site, "%s", at);
    }
    // -2 means no known kind; it must differ from -1, which stands for "any".
    fault->kind = -2;
    if (strcmp(text, "any") == 0)
        fault->kind = -1;
    for (int kind = 0; kind < KindCount; ++kind)
        if (strcmp(text, kindNames[kind]) == 0)
            fault->kind = kind;
    // strtol moves n past the digits, so for "3+" it then points at the plus sign.
    fault->n = strtol(n, &n, 10);
    fault->persistent = *n == '+';
    fault->action = strcmp(action, "short") == 0 ? ActionShort
                    : strcmp(action, "kill") == 0 ? ActionKill
                                                  : errnoOf(action);
    // The slot is claimed only here; a rejected entry leaves faultCount alone and the next one
    // overwrites it.
    if (fault->kind != -2 && fault->n > 0)
        ++faultCount;
}

// Uses the real functions, so the log never counts itself. Opening and closing for each line means
// a hit line has already been handed to the kernel when a kill follows.
static void writeLine(const char *line)
{
    if (!countsPath[0])
        return;
    REAL(open);
    REAL(write);
    REAL(close);
    const int fd = real_open(countsPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    real_write(fd, line, strlen(line));
    real_close(fd);
}

// Registered with atexit, so a run ended by SIGKILL leaves its hit line but no count lines.
static void writeCounts(void)
{
    if (!active)
        return;
    pthread_mutex_lock(&lock);
    for (int i = 0; i < siteCount; ++i) {
        char line[256];
        snprintf(line, sizeof line, "count %s %s %ld\n", kindNames[sites[i].kind], sites[i].name, sites[i].count);
        writeLine(line);
    }
    pthread_mutex_unlock(&lock);
}

__attribute__((constructor)) static void initialise(void)
{
    const char *rootList = getenv("QUILLMERE_FAULT_ROOTS");
    if (!rootList || !*rootList)
        return;
    char buffer[MaxRoots * 4096];
    // strtok_r writes into its input, and the environment's own string must stay intact.
    snprintf(buffer, sizeof buffer, "%s", rootList);
    for (char *save = NULL, *root = strtok_r(buffer, ":", &save); root && rootCount < MaxRoots;
         root = strtok_r(NULL, ":", &save)) {
        // Resolves symbolic links where the folder exists, else keeps the text as given.
        // underRoots compares text only, so paths must be spelled the way the root ends up here.
        if (!realpath(root, roots[rootCount]))
            snprintf(roots[rootCount], sizeof roots[rootCount], "%s", root);
        rootLengths[rootCount] = strlen(roots[rootCount]);
        ++rootCount;
    }
    const char *counts = getenv("QUILLMERE_FAULT_COUNTS");
    if (counts)
        snprintf(countsPath, sizeof countsPath, "%s", counts);
    const char *faultList = getenv("QUILLMERE_FAULT");
    if (faultList) {
        char list[4096];
        snprintf(list, sizeof list, "%s", faultList);
        for (char *save = NULL, *item = strtok_r(list, ",", &save); item; item = strtok_r(NULL, ",", &save))
            parseFault(item);
    }
    // Comes after roots and faults are in place, so no call is judged against a half-read
    // configuration.
    active = 1;
    atexit(writeCounts);
}

static int underRoots(const char *path)
{
    if (!path || path[0] != '/')
        return 0;
    for (int i = 0; i < rootCount; ++i) {
        const size_t length = rootLengths[i];
        // The character after the prefix must end the path or be a slash: with root /tmp/a, both
        // /tmp/a and /tmp/a/x match but /tmp/ab does not.
        if (strncmp(path, roots[i], length) == 0 && (path[length] == 0 || path[length] == '/'))
            return 1;
    }
    return 0;
}

// Trusts the mark only while the descriptor still refers to the same device and inode; otherwise
// it drops the mark. The real fstat keeps this check out of the counts.
static int fdTracked(int fd)
{
    if (fd < 0 || fd >= MaxFd || !__atomic_load_n(&fds[fd].tracked, __ATOMIC_RELAXED))
        return 0;
    REAL(fstat);
    struct stat status;
    if (real_fstat(fd, &status) != 0 || status.st_dev != fds[fd].device || status.st_ino != fds[fd].inode) {
        __atomic_store_n(&fds[fd].tracked, 0, __ATOMIC_RELAXED);
        return 0;
    }
    return 1;
}

// Called after each forwarded open. A failed open passes -1 and returns at once, which leaves
// errno as the open set it.
static void track(int fd, int counted)
{
    if (fd < 0 || fd >= MaxFd)
        return;
    if (!counted) {
        // An uncounted open may have received a number that still carries an old mark, so the mark
        // is cleared.
        __atomic_store_n(&fds[fd].tracked, 0, __ATOMIC_RELAXED);
        return;
    }
    REAL(fstat);
    struct stat status;
    if (real_fstat(fd, &status) != 0)
        return;
    fds[fd].device = status.st_dev;
    fds[fd].inode = status.st_ino;
    __atomic_store_n(&fds[fd].tracked, 1, __ATOMIC_RELAXED);
}

// A path relative to a descriptor counts when the descriptor does, an absolute one when it lies
// below a root.
static int pathCounted(int dirfd, const char *path)
{
    if (!active || busy)
        return 0;
    if (path && path[0] == '/')
        return underRoots(path);
    // Relative paths against the working folder are never counted, since that folder is not
    // compared with the roots.
    return dirfd != AT_FDCWD && fdTracked(dirfd);
}

static int fdCounted(int fd)
{
    return active && !busy && fdTracked(fd);
}

// fstatat and statx look at the descriptor itself when given AT_EMPTY_PATH and "".
static int statCounted(int dirfd, const char *path, int flags)
{
    return (flags & AT_EMPTY_PATH) && path && !*path ? fdCounted(dirfd) : pathCounted(dirfd, path);
}

// The caller must hold the lock. Entries are never moved or removed, so the returned pointer stays
// valid; NULL means the table is full.
static struct Site *siteOf(int kind, void *address)
{
    for (int i = 0; i < siteCount; ++i)
        if (sites[i].kind == kind && sites[i].address == address)
            return &sites[i];
    if (siteCount == MaxSites)
        return NULL;
    struct Site *site = &sites[siteCount++];
    site->kind = kind;
    site->address = address;
    site->count = 0;
    Dl_info info;
    if (dladdr(address, &info) && info.dli_fname) {
        const char *module = strrchr(info.dli_fname, '/');
        module = module ? module + 1 : info.dli_fname;
        // Subtracting the load address makes the name independent of where the module was mapped:
        // base 0x7f0000000000 and address 0x7f0000001a2b give offset 0x1a2b.
        snprintf(site->name, sizeof site->name, "%s+0x%lx", module,
                 (unsigned long)((uintptr_t)address - (uintptr_t)info.dli_fbase));
    } else {
        snprintf(site->name, sizeof site->name, "unknown+%p", address);
    }
    return site;
}

// Counts one call and says what to do with it: ActionNone, ActionShort or an errno value
// (ActionKill never returns).
static int decide(int kind, void *address)
{
    busy = 1;
    pthread_mutex_lock(&lock);
    struct Site *site = siteOf(kind, address);
    if (site)
        ++site->count;
    int action = ActionNone;
    // Stops at the first fault that fires, so later ones do not see that call. With
    // "write:2:EIO,any:2:ENOSPC" and three writes, the second fails with EIO and the third with
    // ENOSPC, as "any" has then seen only two.
    for (int i = 0; i < faultCount && action == ActionNone; ++i) {
        struct Fault *fault = &faults[i];
        if ((fault->kind != -1 && fault->kind != kind) || (fault->site[0] && (!site || strcmp(fault->site, site->name))))
            continue;
        const long seen = ++fault->seen;
        // With n = 3 only the third matching call fires; with the plus sign the third, fourth and
        // all later ones do.
        if (seen == fault->n || (fault->persistent && seen > fault->n))
            action = fault->action;
    }
    if (action != ActionNone) {
        char line[256];
        // The action is logged as a number: the errno value, -1 for short or -2 for kill.
        snprintf(line, sizeof line, "hit %s %s %ld %d\n", kindNames[kind], site ? site->name : "?",
                 site ? site->count : 0L, action);
        writeLine(line);
    }
    pthread_mutex_unlock(&lock);
    busy = 0;
    // Raised after the hit line is written and before the real call, so the interrupted operation
    // has not touched the disk.
    if (action == ActionKill)
        raise(SIGKILL);
    return action;
}

// Return address 0 belongs to the function in which this expands. It must therefore expand in the
// wrapper itself, which is why FAULT_POINT is a macro; inside a helper it would name the shim.
#define CALLER __builtin_extract_return_addr(__builtin_return_address(0))

// Fails the call when told to: returns from the calling function with -1 and errno set.
#define FAULT_POINT(counted, kind, failValue)                                                      \
    int action = (counted) ? decide(kind, CALLER) : ActionNone;                                    \
    if (action > 0) {                                                                              \
        errno = action;                                                                            \
        return failValue;                                                                          \
    }

// 10 becomes 5 and 7 becomes 3, while 1 and 0 stay, so a short read is not mistaken for end of
// file. Wrappers that do not call this forward a "short" call unchanged.
static size_t shortened(int action, size_t count)
{
    return action == ActionShort && count > 1 ? count / 2 : count;
}

static mode_t modeArgument(int flags, va_list arguments)
{
    // The mode argument is passed only with O_CREAT or O_TMPFILE, and reading it otherwise is
    // undefined. O_TMPFILE contains the O_DIRECTORY bit, so the whole mask is compared; a plain
    // directory open would pass a simple bit test.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int open(const char *path, int flags, ...)
{
    REAL(open);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    const int counted = pathCounted(AT_FDCWD, path);
    FAULT_POINT(counted, KindOpen, -1);
    const int fd = real_open(path, flags, mode);
    track(fd, counted);
    return fd;
}

// A separate symbol that programs built for 64-bit file offsets may call instead of open, so it
// needs its own wrapper; the same holds for the other 64 variants.
int open64(const char *path, int flags, ...)
{
    REAL(open64);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    const int counted = pathCounted(AT_FDCWD, path);
    FAULT_POINT(counted, KindOpen, -1);
    const int fd = real_open64(path, flags, mode);
    track(fd, counted);
    return fd;
}

int openat(int dirfd, const char *path, int flags, ...)
{
    REAL(openat);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    const int counted = pathCounted(dirfd, path);
    FAULT_POINT(counted, KindOpen, -1);
    const int fd = real_openat(dirfd, path, flags, mode);
    // Marks spread down the tree this way: a folder opened below a root makes files opened
    // relative to it count as well.
    track(fd, counted);
    return fd;
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    REAL(openat64);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    const int counted = pathCounted(dirfd, path);
    FAULT_POINT(counted, KindOpen, -1);
    const int fd = real_openat64(dirfd, path, flags, mode);
    track(fd, counted);
    return fd;
}

int close(int fd)
{
    REAL(close);
    // Cleared before the real close, because afterwards another thread may be given the same
    // number and mark it as its own.
    if (fd >= 0 && fd < MaxFd)
        __atomic_store_n(&fds[fd].tracked, 0, __ATOMIC_RELAXED);
    return real_close(fd);
}

int closedir(DIR *folder)
{
    REAL(closedir);
    // The descriptor must be fetched first; the stream is invalid once closed.
    const int fd = dirfd(folder);
    if (fd >= 0 && fd < MaxFd)
        __atomic_store_n(&fds[fd].tracked, 0, __ATOMIC_RELAXED);
    return real_closedir(folder);
}

ssize_t read(int fd, void *buffer, size_t count)
{
    REAL(read);
    FAULT_POINT(fdCounted(fd), KindRead, -1);
    return real_read(fd, buffer, shortened(action, count));
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    REAL(write);
    FAULT_POINT(fdCounted(fd), KindWrite, -1);
    // A short write really stores the first half and returns that length, so the caller's handling
    // of partial writes is exercised.
    return real_write(fd, buffer, shortened(action, count));
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t count, unsigned int flags)
{
    REAL(copy_file_range);
    // One tracked end is enough, and a copy between two tracked descriptors still counts once.
    FAULT_POINT(fdCounted(in) || fdCounted(out), KindCopyRange, -1);
    return real_copy_file_range(in, inOffset, out, outOffset, shortened(action, count), flags);
}

ssize_t sendfile(int out, int in, off_t *offset, size_t count)
{
    REAL(sendfile);
    FAULT_POINT(fdCounted(in) || fdCounted(out), KindSendfile, -1);
    return real_sendfile(out, in, offset, shortened(action, count));
}

int fsync(int fd)
{
    REAL(fsync);
    FAULT_POINT(fdCounted(fd), KindSync, -1);
    return real_fsync(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    // Shares its kind with fsync, so the n of a "sync" fault runs over both.
    FAULT_POINT(fdCounted(fd), KindSync, -1);
    return real_fdatasync(fd);
}

int fchmod(int fd, mode_t mode)
{
    REAL(fchmod);
    FAULT_POINT(fdCounted(fd), KindFchmod, -1);
    return real_fchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group)
{
    REAL(fchown);
    FAULT_POINT(fdCounted(fd), KindFchown, -1);
    return real_fchown(fd, owner, group);
}

int futimens(int fd, const struct timespec times[2])
{
    REAL(futimens);
    FAULT_POINT(fdCounted(fd), KindFutimens, -1);
    return real_futimens(fd, times);
}

int linkat(int oldDirfd, const char *oldPath, int newDirfd, const char *newPath, int flags)
{
    REAL(linkat);
    // Only the new name decides: linking something from outside into a root counts, linking out of
    // a root does not.
    FAULT_POINT(pathCounted(newDirfd, newPath), KindLink, -1);
    return real_linkat(oldDirfd, oldPath, newDirfd, newPath, flags);
}

int link(const char *oldPath, const char *newPath)
{
    REAL(link);
    FAULT_POINT(pathCounted(AT_FDCWD, newPath), KindLink, -1);
    return real_link(oldPath, newPath);
}

int renameat2(int oldDirfd, const char *oldPath, int newDirfd, const char *newPath, unsigned int flags)
{
    REAL(renameat2);
    // Either end below a root counts, so moves into and out of a root are both seen, each as one
    // call.
    FAULT_POINT(pathCounted(oldDirfd, oldPath) || pathCounted(newDirfd, newPath), KindRename, -1);
    return real_renameat2(oldDirfd, oldPath, newDirfd, newPath, flags);
}

int renameat(int oldDirfd, const char *oldPath, int newDirfd, const char *newPath)
{
    REAL(renameat);
    FAULT_POINT(pathCounted(oldDirfd, oldPath) || pathCounted(newDirfd, newPath), KindRename, -1);
    return real_renameat(oldDirfd, oldPath, newDirfd, newPath);
}

int rename(const char *oldPath, const char *newPath)
{
    REAL(rename);
    FAULT_POINT(pathCounted(AT_FDCWD, oldPath) || pathCounted(AT_FDCWD, newPath), KindRename, -1);
    return real_rename(oldPath, newPath);
}

int mkdirat(int dirfd, const char *path, mode_t mode)
{
    REAL(mkdirat);
    FAULT_POINT(pathCounted(dirfd, path), KindMkdir, -1);
    return real_mkdirat(dirfd, path, mode);
}

int mkdir(const char *path, mode_t mode)
{
    REAL(mkdir);
    FAULT_POINT(pathCounted(AT_FDCWD, path), KindMkdir, -1);
    return real_mkdir(path, mode);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    REAL(unlinkat);
    // Removing a folder with AT_REMOVEDIR comes through here too and counts as "unlink".
    FAULT_POINT(pathCounted(dirfd, path), KindUnlink, -1);
    return real_unlinkat(dirfd, path, flags);
}

int unlink(const char *path)
{
    REAL(unlink);
    FAULT_POINT(pathCounted(AT_FDCWD, path), KindUnlink, -1);
    return real_unlink(path);
}

int fstatat(int dirfd, const char *path, struct stat *status, int flags)
{
    REAL(fstatat);
    const int counted = statCounted(dirfd, path, flags);
    FAULT_POINT(counted, KindStat, -1);
    return real_fstatat(dirfd, path, status, flags);
}

int fstatat64(int dirfd, const char *path, struct stat64 *status, int flags)
{
    REAL(fstatat64);
    const int counted = statCounted(dirfd, path, flags);
    FAULT_POINT(counted, KindStat, -1);
    return real_fstatat64(dirfd, path, status, flags);
}

int fstat(int fd, struct stat *status)
{
    REAL(fstat);
    // Counts only the program's own calls; the shim's descriptor checks go through real_fstat.
    FAULT_POINT(fdCounted(fd), KindStat, -1);
    return real_fstat(fd, status);
}

int fstat64(int fd, struct stat64 *status)
{
    REAL(fstat64);
    FAULT_POINT(fdCounted(fd), KindStat, -1);
    return real_fstat64(fd, status);
}

int stat(const char *path, struct stat *status)
{
    REAL(stat);
    FAULT_POINT(pathCounted(AT_FDCWD, path), KindStat, -1);
    return real_stat(path, status);
}

int stat64(const char *path, struct stat64 *status)
{
    REAL(stat64);
    FAULT_POINT(pathCounted(AT_FDCWD, path), KindStat, -1);
    return real_stat64(path, status);
}

int lstat(const char *path, struct stat *status)
{
    REAL(lstat);
    FAULT_POINT(pathCounted(AT_FDCWD, path), KindStat, -1);
    return real_lstat(path, status);
}

int lstat64(const char *path, struct stat64 *status)
{
    REAL(lstat64);
    FAULT_POINT(pathCounted(AT_FDCWD, path), KindStat, -1);
    return real_lstat64(path, status);
}

int statx(int dirfd, const char *path, int flags, unsigned int mask, struct statx *status)
{
    REAL(statx);
    const int counted = statCounted(dirfd, path, flags);
    // All stat variants share one kind, so a fault's n does not depend on which of them the
    // program uses, unless a site is given.
    FAULT_POINT(counted, KindStat, -1);
    return real_statx(dirfd, path, flags, mask, status);
}

int statvfs(const char *path, struct statvfs *status)
{
    REAL(statvfs);
    FAULT_POINT(pathCounted(AT_FDCWD, path), KindStatvfs, -1);
    return real_statvfs(path, status);
}

int fstatvfs(int fd, struct statvfs *status)
{
    REAL(fstatvfs);
    FAULT_POINT(fdCounted(fd), KindStatvfs, -1);
    return real_fstatvfs(fd, status);
}
