#include "UpdateHandshake.h"

#include <QWinEventNotifier>

#include <qt_windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace {

// A handle that closes itself.
struct Handle {
    HANDLE value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle)
        : value(handle)
    {
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (value)
            CloseHandle(value);
    }
};

std::wstring userSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const Handle tokenHandle(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    wchar_t *text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text))
        return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

// Full access for the system, the administrators (an installer runs as one) and the player;
// nobody else.
class Security
{
public:
    Security()
    {
        const std::wstring sid = userSid();
        if (sid.empty())
            return;
        const std::wstring sddl = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;" + sid + L")";
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                  &m_descriptor, nullptr))
            m_descriptor = nullptr;
        m_attributes.lpSecurityDescriptor = m_descriptor;
    }
    Security(const Security &) = delete;
    Security &operator=(const Security &) = delete;
    ~Security()
    {
        if (m_descriptor)
            LocalFree(m_descriptor);
    }

    // None: the objects would take the process's default access, which is the player's.
    SECURITY_ATTRIBUTES *attributes() { return m_descriptor ? &m_attributes : nullptr; }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

// Whether an object that already existed under the name was made by the player, an
// administrator or the system, the only ones that may signal this program.
bool madeByTrusted(HANDLE object)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool trusted = IsWellKnownSid(owner, WinLocalSystemSid)
        || IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
    if (!trusted) {
        wchar_t *text = nullptr;
        if (ConvertSidToStringSidW(owner, &text)) {
            trusted = userSid() == text;
            LocalFree(text);
        }
    }
    LocalFree(descriptor);
    return trusted;
}

// Opens the object that make() makes, or takes the existing one when it is trusted.
template<typename Make> HANDLE openOwn(Make make)
{
    HANDLE object = make();
    if (object && GetLastError() == ERROR_ALREADY_EXISTS && !madeByTrusted(object)) {
        CloseHandle(object);
        return nullptr;
    }
    return object;
}

constexpr const wchar_t *Namespaces[] = {L"Local\\", L"Global\\"};

} // namespace

struct UpdateHandshake::Handles {
    std::vector<std::unique_ptr<Handle>> quitEvents;
    std::vector<QWinEventNotifier *> notifiers;
    std::unique_ptr<Handle> shown;
};

void UpdateHandshake::markRunning()
{
    static bool marked = false;
    if (marked)
        return;
    marked = true;
    Security security;
    for (const wchar_t *space : Namespaces) {
        const std::wstring name = std::wstring(space) + RunningName;
        // Deliberately never closed: the mark lasts exactly as long as the process.
        CreateMutexW(security.attributes(), FALSE, name.c_str());
    }
}

UpdateHandshake::UpdateHandshake(QObject *parent)
    : QObject(parent)
    , m_handles(std::make_unique<Handles>())
{
    markRunning();
    // Made now, so that a request that comes while the window is being built is kept: the
    // event stays set until the installer has seen the program end.
    Security security;
    for (const wchar_t *space : Namespaces) {
        const std::wstring name = std::wstring(space) + QuitName;
        HANDLE event = openOwn(
            [&] { return CreateEventW(security.attributes(), TRUE, FALSE, name.c_str()); });
        if (event)
            m_handles->quitEvents.push_back(std::make_unique<Handle>(event));
    }
}

UpdateHandshake::~UpdateHandshake()
{
    qDeleteAll(m_handles->notifiers);
}

void UpdateHandshake::follow(QWindow *window)
{
    m_window = window;
    if (window) {
        connect(window, &QWindow::visibleChanged, this, &UpdateHandshake::followVisibility);
        followVisibility();
    }
    for (const auto &event : m_handles->quitEvents) {
        auto *notifier = new QWinEventNotifier(event->value);
        // The event stays set: one request, one end.
        connect(notifier, &QWinEventNotifier::activated, this, [this] {
            for (QWinEventNotifier *each : m_handles->notifiers)
                each->setEnabled(false);
            Q_EMIT quitRequested();
        });
        m_handles->notifiers.push_back(notifier);
    }
}

void UpdateHandshake::followVisibility()
{
    const bool shown = m_window && m_window->isVisible();
    if (shown && !m_handles->shown) {
        Security security;
        const std::wstring name = std::wstring(Namespaces[0]) + ShownName;
        HANDLE mark
            = openOwn([&] { return CreateMutexW(security.attributes(), FALSE, name.c_str()); });
        m_handles->shown = std::make_unique<Handle>(mark);
    } else if (!shown) {
        m_handles->shown.reset();
    }
}
