// What a process holds that a module loaded into it can leave behind: TLS
// indexes, threads, kernel handles and heap blocks. A snapshot before and after
// loading and unloading a module many times shows whether each load costs
// something that the unload does not give back.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace zov::wine_tests {

struct ProcessResources {
    // The index TlsAlloc hands out next: indexes are handed out lowest
    // first, so one that a module keeps moves this up for good.
    DWORD nextTlsIndex = 0;
    // Threads of this process (a Toolhelp snapshot); at least this one.
    size_t threads = 0;
    // Handles GetHandleInformation accepts, from 4 up to kHighestHandle
    // (GetProcessHandleCount answers 0 under Wine).
    size_t openHandles = 0;
    // Busy blocks of every process heap (HeapWalk) and their bytes.
    size_t heapBlocks = 0;
    size_t heapBytes = 0;
    // False when a heap could not be walked: the heap figures are then
    // incomplete.
    bool heapsWalked = false;
};

constexpr ULONG_PTR kHighestHandle = 0x10000;

ProcessResources TakeProcessResources();

// "next TLS index 5, 1 threads, 40 handles, 812 heap blocks of 123456 bytes"
std::string Describe(const ProcessResources& resources);

}  // namespace zov::wine_tests
