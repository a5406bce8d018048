#include "tests/wine/host_process/process_resources.h"

#include <tlhelp32.h>

#include <cstdio>

namespace zov::wine_tests {

namespace {

DWORD NextTlsIndex() {
    const DWORD index = TlsAlloc();
    if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    return index;
}

size_t Threads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    const DWORD self = GetCurrentProcessId();
    size_t count = 0;
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == self) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

size_t OpenHandles() {
    size_t count = 0;
    for (ULONG_PTR value = 4; value <= kHighestHandle; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

// Adds the busy blocks of `heap`; false when the walk did not reach its end.
bool WalkHeap(HANDLE heap, ProcessResources* resources) {
    if (!HeapLock(heap)) return false;
    PROCESS_HEAP_ENTRY entry;
    entry.lpData = nullptr;
    while (HeapWalk(heap, &entry)) {
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
            ++resources->heapBlocks;
            resources->heapBytes += entry.cbData;
        }
    }
    const bool complete = GetLastError() == ERROR_NO_MORE_ITEMS;
    HeapUnlock(heap);
    return complete;
}

}  // namespace

ProcessResources TakeProcessResources() {
    ProcessResources resources;
    resources.nextTlsIndex = NextTlsIndex();
    resources.threads = Threads();
    resources.openHandles = OpenHandles();
    // A fixed array: the snapshot itself allocates nothing on a heap.
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    resources.heapsWalked = count > 0 && count <= 256;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!WalkHeap(heaps[i], &resources)) resources.heapsWalked = false;
    }
    return resources;
}

std::string Describe(const ProcessResources& resources) {
    char text[192];
    std::snprintf(text, sizeof text, "next TLS index %lu, %lu threads, %lu handles, %lu heap blocks of %lu bytes%s",
                  static_cast<unsigned long>(resources.nextTlsIndex), static_cast<unsigned long>(resources.threads),
                  static_cast<unsigned long>(resources.openHandles), static_cast<unsigned long>(resources.heapBlocks),
                  static_cast<unsigned long>(resources.heapBytes),
                  resources.heapsWalked ? "" : " (a heap could not be walked)");
    return text;
}

}  // namespace zov::wine_tests
