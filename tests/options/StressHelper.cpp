// Child process for the atomicity tests. The registry file comes from QUORVEL_REGISTRY.
//   save-loop PRESETS START   save generations START, START+1, ... printing each once committed
//   save-limited PRESETS BYTES  save once under a file-size limit; exit 3 with the reason on failure
#include "tests/options/StressSchema.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

using namespace quorvel::test;

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const int presets = std::atoi(argv[2]);
    auto schema = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, kStressKey);
    if (std::strcmp(argv[1], "save-loop") == 0) {
        for (int gen = std::atoi(argv[3]);; ++gen) {
            fillSchema(*schema, gen, presets);
            const SaveResult st = schema->Save();
            if (!st.ok()) {
                std::fprintf(stderr, "%s\n", st.message.toLocal8Bit().constData());
                return 3;
            }
            std::printf("%d\n", gen);
            std::fflush(stdout);
        }
    }
    if (std::strcmp(argv[1], "save-limited") == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing us
        const rlim_t limit = rlim_t(std::atoll(argv[3]));
        const rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            return 2;
        fillSchema(*schema, 1, presets);
        const SaveResult st = schema->Save();
        if (st.ok())
            return 0;
        std::printf("%s\n", st.message.toLocal8Bit().constData());
        return 3;
    }
    return 2;
}
