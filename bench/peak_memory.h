// The peak resident memory of this program since it was started, in KiB
// (unlike the resource usage of a process, it does not count what its parent
// held before it began).
#pragma once

#include <cstdio>
#include <cstring>

inline long statusKb(const char* field) {
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        char name[64];
        long value = 0;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "%63[^:]: %ld", name, &value) == 2 &&
                std::strcmp(name, field) == 0) {
                kb = value;
                break;
            }
        }
        std::fclose(status);
    }
    return kb;
}

inline long peakResidentKb() {
    return statusKb("VmHWM");
}

/// The resident memory now, in KiB.
inline long residentKb() {
    return statusKb("VmRSS");
}
