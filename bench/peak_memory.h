// The peak resident memory of this program since it was started, in KiB
// (unlike the resource usage of a process, it does not count what its parent
// held before it began).
#pragma once

#include <cstdio>

inline long peakResidentKb() {
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return kb;
}
