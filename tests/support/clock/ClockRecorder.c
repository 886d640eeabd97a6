/* Stands in for the kernel's clock setting: records "seconds.nanoseconds" of each request
   to $QUORVEL_CLOCK_RECORD and reports success. Without that variable every request is
   refused, so that nothing can reach the real clock through this library. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static int record(long long seconds, long nanoseconds, const char *how)
{
    const char *path = getenv("QUORVEL_CLOCK_RECORD");
    if (!path || !*path) {
        errno = EPERM;
        return -1;
    }
    char line[96];
    const int n = snprintf(line, sizeof line, "%s %lld.%09ld\n", how, seconds, nanoseconds);
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const ssize_t written = write(fd, line, (size_t)n);
    close(fd);
    if (written != n) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int clock_settime(clockid_t clock, const struct timespec *ts)
{
    if (clock != CLOCK_REALTIME || !ts || ts->tv_nsec < 0 || ts->tv_nsec >= 1000000000L) {
        errno = EINVAL;
        return -1;
    }
    return record((long long)ts->tv_sec, ts->tv_nsec, "clock_settime");
}

int settimeofday(const struct timeval *tv, const struct timezone *tz)
{
    (void)tz;
    if (!tv)
        return 0;
    return record((long long)tv->tv_sec, (long)tv->tv_usec * 1000L, "settimeofday");
}
