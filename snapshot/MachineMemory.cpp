// SPDX-License-Identifier: MIT
#include "MachineMemory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

// Returns the machine's total physical memory in bytes, or 0 when the system cannot report it.
std::uint64_t PhysicalMemoryBytes()
{
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx requires dwLength to be set before the call.
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure; checking before the unsigned casts keeps that from turning
    // into a huge size.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // For example, 4194304 pages of 4096 bytes give 17179869184 bytes.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
}
