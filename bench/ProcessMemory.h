// Resident and peak resident memory of this process, in bytes.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>

inline std::uint64_t ResidentBytes()
{
    // The counters start zeroed, so a query that fails without filling them yields 0.
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}
inline std::uint64_t PeakResidentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}
#else
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

inline std::uint64_t ResidentBytes()
{
    // Stays 0 when the file cannot be opened, so the caller gets 0 bytes rather than an error.
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // Both numbers are counts of pages; the first, the total program size, is read only to
        // reach the second.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
inline std::uint64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB: 2048 becomes 2,097,152 bytes.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}
#endif

inline double MiB(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }
