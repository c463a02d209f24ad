/*
 * Builds a throwaway installation for one uninstaller run under the temp folder, named by name: an
 * install folder with files, dot-entries and a copy of uninstall.exe, shortcuts, menu folders,
 * registry keys, and sentinels the uninstaller must leave alone. The sentinels sit beside the
 * product: an "-old" folder sharing the install folder's prefix, "X"-suffixed names, and a
 * data-folder file. The constructor lays everything and keeps the outcome in laid_, ending with
 * the uninstall.dat record from Record and WriteRecord. StartHelpers and StartUninstaller keep
 * their processes in PROCESS_INFORMATION members, and the destructor ends them before deleting any
 * files or keys.
 */
#include "FakeInstallation.h"

#include <fstream>

#include "ProgramDriver.h"
#include "ScopedHandle.h"

namespace {

const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::wstring ShellFolder(int id) {
    wchar_t path[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the folder when it is missing; if the call fails, path stays empty.
    SHGetFolderPathW(nullptr, id | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::wstring UninstallExe() { return ProgramDriver::ProgramUnderTest(L"uninstall.exe", UNINSTALL_EXE_RELATIVE); }

bool Touch(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Without the shell, whose deletions run one at a time in the whole prefix.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found = {};
    // For a file, "path\*" finds nothing, so the handle is invalid and the loop is skipped.
    const HiveUI::CScopedFindHandle find(FindFirstFileW((path + L"\\*").c_str(), &found));
    if (find.IsValid()) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
        } while (FindNextFileW(find.Get(), &found));
    }
    // RemoveDirectoryW fails on a file, so DeleteFileW then removes path as a file.
    if (!RemoveDirectoryW(path.c_str())) DeleteFileW(path.c_str());
}

bool CreateKey(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const wchar_t value[] = L"sentinel";
    // sizeof covers the terminating null, as REG_SZ data needs: 9 wide characters, 18 bytes.
    RegSetValueExW(key, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
    RegCloseKey(key);
    return true;
}

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool Start(const std::wstring& exe, const std::wstring& args, const wchar_t* folder, PROCESS_INFORMATION& info) {
    // The exe is quoted because install paths contain spaces. CreateProcessW may write into the
    // command line, hence the mutable &line[0].
    std::wstring line = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder, &si, &info)) return false;
    // Only the process handle is kept; Runs and End need nothing else.
    CloseHandle(info.hThread);
    info.hThread = nullptr;
    return true;
}

bool Runs(const PROCESS_INFORMATION& info) {
    // A zero timeout only polls. A null handle counts as not running.
    return info.hProcess != nullptr && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

void End(PROCESS_INFORMATION& info) {
    if (info.hProcess == nullptr) return;
    if (Runs(info)) {
        // Exit code 99 marks a forced end. The wait is capped at 30 s, so teardown cannot hang.
        TerminateProcess(info.hProcess, 99);
        WaitForSingleObject(info.hProcess, 30000);
    }
    CloseHandle(info.hProcess);
    info.hProcess = nullptr;
}

}  // namespace

std::string Narrow(const std::wstring& text, UINT codePage) {
    // Room for 3 bytes per UTF-16 unit, the UTF-8 maximum. For example, L"ab" gets 7 bytes and is
    // trimmed to 2. A failed conversion returns 0 and yields an empty string.
    std::string out(text.size() * 3 + 1, '\0');
    const int n = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &out[0],
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? n : 0);
    return out;
}

FakeInstallation::FakeInstallation(const std::wstring& name) : name_(name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    base_ = std::wstring(temp) + name;
    installFolder = base_ + L"\\Pet Shop tally hive";
    dotEntries[0] = installFolder + L"\\.keep";
    dotEntries[1] = installFolder + L"\\.dotdir\\inside.txt";
    desktop_ = ShellFolder(CSIDL_DESKTOPDIRECTORY);
    programs_ = ShellFolder(CSIDL_COMMON_PROGRAMS);
    dataFolderSentinel_ = ShellFolder(CSIDL_LOCAL_APPDATA) + L"\\tallyhive\\" + name + L".txt";
    // laid_ is true only if every counted step below succeeded.
    laid_ = Lay();
}

FakeInstallation::~FakeInstallation() {
    // The processes end first, so the exe copies they run from are no longer in use when the trees
    // are removed.
    End(uninstaller_);
    End(clientHelper_);
    End(otherHelper_);
    RemoveTree(base_);
    for (const std::wstring& path : ProductPaths()) RemoveTree(path);
    for (const std::wstring& path : SentinelPaths()) RemoveTree(path);
    // Only the link inside the X menu folder is a sentinel path, so the folder itself is removed
    // here.
    RemoveTree(programs_ + L"\\" + name_ + L"X");
    for (const std::wstring& key : {name_, name_ + L"X"}) {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kUninstallKey + key).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, (L"Software\\" + key).c_str());
    }
}

bool FakeInstallation::Lay() {
    // Each later step is written as "call && ok", so it still runs after an earlier failure, while
    // ok keeps the failure.
    bool ok = CreateDirectoryW(base_.c_str(), nullptr) && CreateDirectoryW(installFolder.c_str(), nullptr);
    for (const wchar_t* folder : {L"\\data", L"\\data\\img", L"\\.dotdir"}) {
        ok = CreateDirectoryW((installFolder + folder).c_str(), nullptr) && ok;
    }
    for (const wchar_t* file : {L"\\config.xml", L"\\data\\img\\logo.png", L"\\.keep", L"\\.dotdir\\inside.txt"}) {
        ok = Touch(installFolder + file) && ok;
    }
    ok = CopyFileW(UninstallExe().c_str(), (installFolder + L"\\uninstall.exe").c_str(), FALSE) && ok;
    ok = CreateDirectoryW((base_ + L"\\Pet Shop tally hive-old").c_str(), nullptr) && ok;
    ok = CreateDirectoryW((programs_ + L"\\" + name_).c_str(), nullptr) && ok;
    ok = CreateDirectoryW((programs_ + L"\\" + name_ + L"X").c_str(), nullptr) && ok;
    // This fails when another installation has already made the shared tallyhive folder, so its
    // result is not counted.
    CreateDirectoryW((dataFolderSentinel_.substr(0, dataFolderSentinel_.find_last_of(L'\\'))).c_str(), nullptr);
    for (const std::wstring& path : ProductPaths()) {
        // The install and menu folders were created above. Every other path becomes an empty file
        // unless it already exists.
        if (path != installFolder && path != programs_ + L"\\" + name_) ok = (Exists(path) || Touch(path)) && ok;
    }
    for (const std::wstring& path : SentinelPaths()) ok = (Exists(path) || Touch(path)) && ok;
    for (const std::wstring& key : {name_, name_ + L"X"}) {
        ok = CreateKey(HKEY_LOCAL_MACHINE, kUninstallKey + key) && ok;
        ok = CreateKey(HKEY_CURRENT_USER, L"Software\\" + key) && ok;
    }
    // The record comes last, once the folder and uninstall.exe are in place.
    return ok && WriteRecord(Record());
}

std::vector<std::string> FakeInstallation::Record() const {
    // The order matters: tests replace or drop lines by index (0 reg name, 1 path, 2 uninstall
    // name).
    return {"install_reg_name=" + Narrow(name_, CP_ACP), "install_path=" + Narrow(installFolder, CP_ACP),
            "uninstall_name=" + Narrow(name_, CP_ACP) + " Uninstall", "install_exe_name=tallyhive.exe"};
}

bool FakeInstallation::WriteRecord(const std::vector<std::string>& lines) const {
    // trunc replaces any earlier record, so a test can overwrite the good one before starting the
    // uninstaller.
    std::ofstream out((installFolder + L"\\uninstall.dat").c_str(), std::ios::binary | std::ios::trunc);
    out << "[uninstall]\r\n";
    for (const std::string& line : lines) out << line << "\r\n";
    return out.good();
}

std::vector<std::wstring> FakeInstallation::ProductPaths() const {
    const std::wstring menuFolder = programs_ + L"\\" + name_;
    return {installFolder,
            desktop_ + L"\\" + name_ + L".lnk",
            menuFolder,
            menuFolder + L"\\" + name_ + L".lnk",
            menuFolder + L"\\readme.txt",
            programs_ + L"\\" + name_ + L" Uninstall.lnk"};
}

std::vector<std::wstring> FakeInstallation::SentinelPaths() const {
    return {base_ + L"\\Pet Shop tally hive-old\\keep.txt", desktop_ + L"\\" + name_ + L" Other.lnk",
            programs_ + L"\\" + name_ + L"X\\" + name_ + L".lnk", dataFolderSentinel_};
}

bool FakeInstallation::ProductKeysExist(bool& hklm, bool& hkcu) const {
    hklm = KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey + name_);
    hkcu = KeyExists(HKEY_CURRENT_USER, L"Software\\" + name_);
    return hklm || hkcu;
}

bool FakeInstallation::SentinelKeysExist() const {
    // Both X keys must remain. ProductKeysExist instead reports each key and is true if either
    // remains.
    return KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey + name_ + L"X") &&
           KeyExists(HKEY_CURRENT_USER, L"Software\\" + name_ + L"X");
}

bool FakeInstallation::StartHelpers(const std::wstring& helperExe, const std::wstring& helperArgs) {
    // The case differs from install_exe_name "tallyhive.exe" in the record.
    const std::wstring client = installFolder + L"\\TallyHive.EXE";
    // The client's name in a folder beside the install folder, whose path begins with the
    // install folder's own: not the installed client, so it must keep running.
    const std::wstring other = base_ + L"\\Pet Shop tally hive-old\\tallyhive.exe";
    if (!CopyFileW(helperExe.c_str(), client.c_str(), FALSE) || !CopyFileW(helperExe.c_str(), other.c_str(), FALSE)) {
        return false;
    }
    // The second helper starts only if the first did.
    return Start(client, helperArgs, nullptr, clientHelper_) && Start(other, helperArgs, nullptr, otherHelper_);
}

bool FakeInstallation::ClientHelperRuns() const { return Runs(clientHelper_); }
bool FakeInstallation::OtherHelperRuns() const { return Runs(otherHelper_); }

bool FakeInstallation::StartUninstaller() {
    // Ends any earlier run, so one test can start the uninstaller several times.
    End(uninstaller_);
    // The working folder is the install folder itself.
    return Start(installFolder + L"\\uninstall.exe", L"", installFolder.c_str(), uninstaller_);
}

DWORD FakeInstallation::WaitUninstaller(DWORD timeoutMs) const {
    // Reports STILL_ACTIVE both when nothing was started and when the wait times out.
    if (uninstaller_.hProcess == nullptr || WaitForSingleObject(uninstaller_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        return STILL_ACTIVE;
    }
    DWORD code = 0;
    GetExitCodeProcess(uninstaller_.hProcess, &code);
    return code;
}
