// What the installer test asks Windows about the installed program, from inside the Wine
// prefix, without relying on the program's own marks:
//   installer_probe window       "shown" or "hidden" for each main window of vantorel.exe
//   installer_probe close        closes each shown one, as its close button does
//   installer_probe dialog [cancel]  the texts of a shown message box (of the installer), in
//                                UTF-8; or answers it with its Cancel button
//   installer_probe suspend      suspends every vantorel.exe, which then answers nothing
//   installer_probe credential write|read   the generic credential entry app.vantorel.client/token
#include <windows.h>
// After windows.h, whose types they use.
#include <psapi.h>
#include <wincred.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

constexpr const wchar_t *CredentialTarget = L"app.vantorel.client/token";
constexpr const char *CredentialSecret = "probe-secret";

bool isVantorelProcess(HANDLE handle)
{
    wchar_t path[MAX_PATH * 4];
    DWORD size = DWORD(std::size(path));
    const bool named = QueryFullProcessImageNameW(handle, 0, path, &size);
    const wchar_t *name = named ? std::wcsrchr(path, L'\\') : nullptr;
    return name && _wcsicmp(name + 1, L"vantorel.exe") == 0;
}

bool isVantorel(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!handle)
        return false;
    const bool is = isVantorelProcess(handle);
    CloseHandle(handle);
    return is;
}

// Suspends every vantorel.exe as a hung program is: its threads run no more until ended.
int suspendAll()
{
    using Suspend = LONG(WINAPI *)(HANDLE);
    const auto suspend = reinterpret_cast<Suspend>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSuspendProcess")));
    DWORD ids[16384];
    DWORD bytes = 0;
    if (!suspend || !EnumProcesses(ids, sizeof(ids), &bytes))
        return 1;
    int suspended = 0;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_SUSPEND_RESUME,
                                    FALSE, ids[i]);
        if (!handle)
            continue;
        if (isVantorelProcess(handle) && suspend(handle) >= 0)
            ++suspended;
        CloseHandle(handle);
    }
    return suspended > 0 ? 0 : 1;
}

struct Search {
    bool close = false;
    int found = 0;
};

BOOL CALLBACK visit(HWND window, LPARAM parameter)
{
    auto &search = *reinterpret_cast<Search *>(parameter);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, int(std::size(title)));
    // The main window's title; Qt may add the application's name after it.
    if (std::wcsncmp(title, L"Vantorel", 8) != 0 || !isVantorel(window))
        return TRUE;
    const bool shown = IsWindowVisible(window);
    ++search.found;
    if (search.close) {
        if (shown)
            PostMessageW(window, WM_CLOSE, 0, 0);
    } else {
        std::printf("%s\n", shown ? "shown" : "hidden");
    }
    return TRUE;
}

std::string utf8(const wchar_t *text)
{
    char buffer[8192];
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, int(sizeof(buffer)), nullptr, nullptr);
    return size > 0 ? std::string(buffer) : std::string();
}

BOOL CALLBACK printText(HWND control, LPARAM)
{
    wchar_t text[4096] = {};
    GetWindowTextW(control, text, int(std::size(text)));
    if (*text)
        std::printf("%s\n", utf8(text).c_str());
    return TRUE;
}

struct Dialogs {
    bool cancel = false;
    int found = 0;
};

BOOL CALLBACK visitDialog(HWND window, LPARAM parameter)
{
    auto &dialogs = *reinterpret_cast<Dialogs *>(parameter);
    wchar_t name[64] = {};
    GetClassNameW(window, name, int(std::size(name)));
    // The class of the system's dialogs, a message box among them.
    if (std::wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    ++dialogs.found;
    if (dialogs.cancel)
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    else
        EnumChildWindows(window, printText, 0);
    return TRUE;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "window") == 0 || std::strcmp(argv[1], "close") == 0)) {
        Search search;
        search.close = std::strcmp(argv[1], "close") == 0;
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
        return search.found > 0 ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "dialog") == 0) {
        Dialogs dialogs;
        dialogs.cancel = argc == 3 && std::strcmp(argv[2], "cancel") == 0;
        EnumWindows(visitDialog, reinterpret_cast<LPARAM>(&dialogs));
        return dialogs.found > 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "suspend") == 0)
        return suspendAll();
    if (argc == 3 && std::strcmp(argv[1], "credential") == 0) {
        if (std::strcmp(argv[2], "write") == 0) {
            CREDENTIALW credential = {};
            credential.Type = CRED_TYPE_GENERIC;
            credential.TargetName = const_cast<wchar_t *>(CredentialTarget);
            credential.CredentialBlobSize = DWORD(std::strlen(CredentialSecret));
            credential.CredentialBlob
                = reinterpret_cast<BYTE *>(const_cast<char *>(CredentialSecret));
            credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
            return CredWriteW(&credential, 0) ? 0 : 1;
        }
        PCREDENTIALW credential = nullptr;
        if (!CredReadW(CredentialTarget, CRED_TYPE_GENERIC, 0, &credential))
            return 1;
        const bool same = credential->CredentialBlobSize == std::strlen(CredentialSecret)
            && std::memcmp(credential->CredentialBlob, CredentialSecret,
                           credential->CredentialBlobSize)
                == 0;
        CredFree(credential);
        return same ? 0 : 1;
    }
    std::fprintf(
        stderr,
        "usage: installer_probe window|close|dialog [cancel]|suspend|credential write|read\n");
    return 2;
}
