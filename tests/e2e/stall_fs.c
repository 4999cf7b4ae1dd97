/* A file system that stops answering on demand, as a network home folder
 * whose server is down: it serves the files of a backing folder, but every
 * request for a path under STALL_PREFIX waits while the file GATE exists.
 * That includes the flush that every close of a file sends, which the
 * kernel waits for even in a process that is being killed: a gate shut
 * after a file was opened stalls only its closing. Each request that finds
 * the gate shut adds a line "REQUEST PATH" (getattr /zelvo_scr.cnf, say) to
 * the file REPORT as it starts to wait, so that a test can wait until the
 * program it watches is stuck where it should be.
 *
 *   zelvo-stall-fs BACKING GATE STALL_PREFIX REPORT MOUNTPOINT [fuse options]
 *
 * Runs in the foreground; `fusermount3 -u MOUNTPOINT` ends it. */
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char* backing;
static const char* gate;
static const char* stall_prefix;
static const char* report;

/* One line, in one write, as the file is shared by every waiting request. */
static void report_waiting(const char* request, const char* path) {
    char line[PATH_MAX + 32];
    const int n = snprintf(line, sizeof line, "%s %s\n", request, path);
    const int fd = open(report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (n > 0 && write(fd, line, (size_t)n) < 0) perror(report);
    close(fd);
}

static void wait_at_gate(const char* request, const char* path) {
    const size_t n = strlen(stall_prefix);
    if (strncmp(path, stall_prefix, n) != 0 || (path[n] != '\0' && path[n] != '/')) return;
    if (access(gate, F_OK) != 0) return;
    report_waiting(request, path);
    const struct timespec step = {0, 20 * 1000 * 1000};
    while (access(gate, F_OK) == 0) nanosleep(&step, NULL);
}

static void real_path(char* out, const char* path) { snprintf(out, PATH_MAX, "%s%s", backing, path); }

static int fs_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    wait_at_gate("getattr", path);
    char real[PATH_MAX];
    real_path(real, path);
    return lstat(real, st) == 0 ? 0 : -errno;
}

static int fs_readlink(const char* path, char* buf, size_t size) {
    wait_at_gate("readlink", path);
    char real[PATH_MAX];
    real_path(real, path);
    const ssize_t n = readlink(real, buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = '\0';
    return 0;
}

static int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)offset, (void)fi, (void)flags;
    wait_at_gate("readdir", path);
    char real[PATH_MAX];
    real_path(real, path);
    DIR* dir = opendir(real);
    if (!dir) return -errno;
    for (struct dirent* entry; (entry = readdir(dir));) fill(buf, entry->d_name, NULL, 0, 0);
    closedir(dir);
    return 0;
}

static int fs_open(const char* path, struct fuse_file_info* fi) {
    wait_at_gate("open", path);
    char real[PATH_MAX];
    real_path(real, path);
    const int fd = open(real, fi->flags & ~(O_CREAT | O_EXCL | O_TRUNC));
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int fs_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
    wait_at_gate("create", path);
    char real[PATH_MAX];
    real_path(real, path);
    const int fd = open(real, fi->flags | O_CREAT, mode);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int fs_read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    wait_at_gate("read", path);
    const ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fs_write(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    wait_at_gate("write", path);
    const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fs_flush(const char* path, struct fuse_file_info* fi) {
    (void)fi;
    wait_at_gate("flush", path);
    return 0;
}

static int fs_release(const char* path, struct fuse_file_info* fi) {
    wait_at_gate("release", path);
    close((int)fi->fh);
    return 0;
}

static const struct fuse_operations operations = {
    .getattr = fs_getattr,
    .readlink = fs_readlink,
    .open = fs_open,
    .create = fs_create,
    .read = fs_read,
    .write = fs_write,
    .flush = fs_flush,
    .release = fs_release,
    .readdir = fs_readdir,
};

int main(int argc, char* argv[]) {
    if (argc < 6) {
        fprintf(stderr, "usage: %s BACKING GATE STALL_PREFIX REPORT MOUNTPOINT [fuse options]\n", argv[0]);
        return 2;
    }
    backing = realpath(argv[1], NULL);
    gate = argv[2];
    stall_prefix = argv[3];
    report = argv[4];
    if (!backing) {
        perror(argv[1]);
        return 2;
    }
    /* fuse_main sees: program, mount point, the options. */
    argv[4] = argv[0];
    return fuse_main(argc - 4, argv + 4, &operations, NULL);
}
