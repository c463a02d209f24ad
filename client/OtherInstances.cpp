/*
 * Ends running copies of the client by taking a Toolhelp snapshot of all processes and matching
 * each executable file name, lowercased, against this process's own. KillOtherInstances ends every
 * match except this process; KillOwnSubProcesses first follows parent links down from this process
 * and ends only the matches among its descendants. Each ended process is waited for up to
 * kEndWaitMs.
 */
#include "OtherInstances.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "ScopedHandle.h"

namespace {

// name is stored lowercased, so the comparisons against OwnExecutableName ignore case.
struct ProcessEntry {
    DWORD pid;
    DWORD parent;
    std::wstring name;
};

std::wstring Lower(const wchar_t* text) {
    std::wstring out;
    for (; *text != L'\0'; ++text) out += static_cast<wchar_t>(std::towlower(*text));
    return out;
}

std::wstring OwnExecutableName() {
    wchar_t module[MAX_PATH + 1] = {};
    // The buffer is one element larger than the size passed and zero-filled, so the path stays
    // terminated even when it is cut short.
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const wchar_t* slash = wcsrchr(module, L'\\');
    return Lower(slash != nullptr ? slash + 1 : module);
}

std::vector<ProcessEntry> SnapshotProcesses() {
    std::vector<ProcessEntry> entries;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // A failed snapshot gives an empty list, so the callers end nothing.
    if (snapshot == INVALID_HANDLE_VALUE) return entries;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        entries.push_back({entry.th32ProcessID, entry.th32ParentProcessID, Lower(entry.szExeFile)});
    }
    CloseHandle(snapshot);
    return entries;
}

// How long an ended process is waited for: ending one is asynchronous.
const DWORD kEndWaitMs = 5000;

// Processes that cannot be opened are skipped without a message. One ended has let its
// files go when this returns, so that what it left can be cleared.
void Terminate(DWORD pid) {
    const HiveUI::CScopedKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process.IsValid()) return;
    if (TerminateProcess(process.Get(), 0)) WaitForSingleObject(process.Get(), kEndWaitMs);
}

std::set<DWORD> Descendants(const std::vector<ProcessEntry>& entries, DWORD root) {
    std::set<DWORD> found;
    std::vector<DWORD> pending{root};
    while (!pending.empty()) {
        const DWORD parent = pending.back();
        pending.pop_back();
        for (const auto& e : entries) {
            // The found set visits each pid only once, and the root is excluded, so reused PIDs
            // whose parent links form a loop cannot loop here. With self 10, child 20 (parent 10)
            // and grandchild 30 (parent 20), the result is {20, 30}.
            if (e.parent == parent && e.pid != root && found.insert(e.pid).second) pending.push_back(e.pid);
        }
    }
    return found;
}

}  // namespace

void KillOtherInstances() {
    const std::wstring own = OwnExecutableName();
    const DWORD self = GetCurrentProcessId();
    for (const auto& e : SnapshotProcesses()) {
        if (e.name == own && e.pid != self) Terminate(e.pid);
    }
}

void KillOwnSubProcesses() {
    const std::wstring own = OwnExecutableName();
    const std::vector<ProcessEntry> entries = SnapshotProcesses();
    const std::set<DWORD> descendants = Descendants(entries, GetCurrentProcessId());
    for (const auto& e : entries) {
        if (e.name == own && descendants.count(e.pid) != 0) Terminate(e.pid);
    }
}
