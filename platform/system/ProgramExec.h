// Running another program in place of this process, for front ends that hand work over.
#pragma once

#include <QString>

namespace quorvel::platform {

// Replaces this process with the program at path, with the argument vector argv (argv[0]
// included, null-terminated) and the same environment. Returns only on failure, with errno.
int replaceProcess(const QString &path, char *const argv[]);

} // namespace quorvel::platform
