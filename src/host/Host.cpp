#include "Host.h"

#include "BuildSettings.h"
#include "Detached.h"
#include "HiddenWindowRelease.h"
#include "MainWindowKeeper.h"
#include "SettledHeapTrim.h"
#include "StartupTrace.h"
#include "WindowShortcuts.h"
#ifdef Q_OS_WIN
#include "UpdateHandshake.h"
#endif

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QQmlExtensionPlugin>
#include <QSGRendererInterface>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

Q_IMPORT_QML_PLUGIN(Vantorel_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Vantorel_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vantorel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vantorel_MainPlugin)
Q_IMPORT_QML_PLUGIN(Vantorel_CharacterPlugin)
Q_IMPORT_QML_PLUGIN(Vantorel_HostPlugin)

namespace {

QIcon applicationIcon()
{
    QIcon icon;
    for (const QString &size : {u"32x32"_s, u"128x128"_s, u"256x256"_s}) {
        // Read as PNG, said outright: left to guess, the reader loads every image plugin of
        // the system to ask each whether it knows the file.
        QImageReader reader(u":/icons/"_s + size + u".png"_s, "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// The interface is flat pixel art: rectangles, text and images, no shader effects, layers or
// particles. Qt Quick's software renderer draws that as well as a GPU does, and spares the
// graphics context, the driver's memory, the shader compiles and the GL or Direct3D libraries.
// Whoever sets Qt's own QT_QUICK_BACKEND (or its older name QMLSCENE_DEVICE) gets the
// renderer named there; Qt gives an asked-for graphics API precedence over both, so it is
// asked for only when neither is set.
void chooseRenderer()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        && qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace

void Host::configureApplication()
{
    // The organisation stays empty so that the data folder is exactly the application id.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(u"app.vantorel.client"_s);
    QCoreApplication::setApplicationVersion(QString::fromUtf16(BuildSettings::AppVersion));
    QGuiApplication::setApplicationDisplayName(u"Vantorel"_s);
    QGuiApplication::setDesktopFileName(u"app.vantorel.client"_s);
}

Host::Host(std::unique_ptr<HostBridge> services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_root(*m_services)
{
}

Host::StartMode Host::startModeFrom(const QStringList &arguments)
{
    return arguments.mid(1).contains(QLatin1String(TrayOption)) ? StartMode::InTray
                                                                : StartMode::Shown;
}

Host::~Host()
{
    // The engine, a member, destroys the window only after the members declared after it,
    // the window pointer among them, are gone; and a window being destroyed still reports
    // that it hides. Nobody may be listening by then.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
}

QString Host::start(StartMode mode)
{
#ifdef Q_OS_WIN
    m_handshake = std::make_unique<UpdateHandshake>();
#endif
    const bool inTray = mode == StartMode::InTray && TrayIcon::isAvailable();
    QStringList problems;
    connect(&m_engine, &QQmlEngine::warnings, this, [&problems](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            problems.append(warning.toString());
    });

    QGuiApplication::setWindowIcon(applicationIcon());
    m_engine.setNetworkAccessManagerFactory(&m_networkFactory);
    m_engine.addUrlInterceptor(&m_interceptor);
    m_engine.addImportPath(u"qrc:/"_s);
    QVariantMap properties{{u"appRoot"_s, QVariant::fromValue(&m_root)}};
    if (inTray)
        properties.insert(u"visible"_s, false);
    m_engine.setInitialProperties(properties);
    // The settings and the credential storage are asked first, so that the storage answers
    // while the window is being built instead of after it: the keychain job starts from the
    // event loop, hence the one pass through it. The window shows whichever screen the
    // interface has reached by then.
    detach(m_root.start());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    StartupTrace::mark("engine ready, settings asked");
    // Before the window exists: the scene graph takes its renderer when the first one is made.
    chooseRenderer();
    m_engine.load(QUrl(u"qrc:/Vantorel/Host/Main.qml"_s));
    StartupTrace::mark("QML loaded, window made");
    disconnect(&m_engine, &QQmlEngine::warnings, this, nullptr);

    const QList<QObject *> roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    // A window that starts hidden is made all the same, so that it fails here as a shown one
    // would, and shows at once when asked.
    if (m_window && inTray)
        m_window->create();
    // Without a native window (the platform refused to make one, as Windows does without a
    // desktop) the program would go on running unseen.
    if (!m_window || !m_window->handle()) {
        problems.prepend(u"Das Hauptfenster konnte nicht erstellt werden."_s);
        return problems.join(u'\n');
    }

    // Timed reloads pause while nobody can see the window.
    const auto followVisibility = [this] {
        m_root.setWindowVisible(m_window && m_window->isVisible()
                                && m_window->visibility() != QWindow::Minimized);
    };
    connect(m_window, &QWindow::visibilityChanged, this, followVisibility);
    followVisibility();

    new SettledHeapTrim(m_window, this);

    auto *shortcuts = new WindowShortcuts(m_window, m_root.commands(), this);
    connect(shortcuts, &WindowShortcuts::quitRequested, this, &Host::quit);

    if (TrayIcon::isAvailable()) {
        m_tray = std::make_unique<TrayIcon>(QGuiApplication::windowIcon());
        connect(m_tray.get(), &TrayIcon::openRequested, this,
                [this] { MainWindowKeeper::showMainWindow(m_window); });
        connect(m_tray.get(), &TrayIcon::quitRequested, this, &Host::quit);
        new MainWindowKeeper(m_window, this);
        new HiddenWindowRelease(m_window, m_engine, this);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_tray->show();
    }
    // Without a notification area nothing could bring a hidden window back, so closing the
    // window ends the program as usual.

#ifdef Q_OS_WIN
    m_handshake->follow(m_window);
    connect(m_handshake.get(), &UpdateHandshake::quitRequested, this, &Host::quit);
#endif

    StartupTrace::mark("notification-area icon");
    traceFirstFrames();
    return {};
}

void Host::traceFirstFrames()
{
    if (!lcStartup().isDebugEnabled())
        return;
    struct Frames {
        std::atomic_int coming{-1};
        std::atomic_uint marked{0};
    };
    auto frames = std::make_shared<Frames>();
    // The screen is read just before a frame takes over the scene, because the swap may be
    // reported from the render thread after the screen has moved on.
    connect(
        m_window, &QQuickWindow::afterAnimating, this,
        [this, frames] { frames->coming = int(m_root.screen()); }, Qt::DirectConnection);
    connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [frames] {
            static constexpr const char *Marks[]
                = {"first frame: loading view", "first frame: setup screen",
                   "first frame: class picker", "first frame: main screen"};
            const int screen = frames->coming;
            if (screen < 0 || screen > 3
                || (frames->marked.fetch_or(1u << screen) & (1u << screen)))
                return;
            StartupTrace::mark(Marks[screen]);
        },
        Qt::DirectConnection);
}

void Host::quit()
{
    QCoreApplication::exit(0);
}

void Host::end()
{
    if (m_window)
        m_window->hide();
    QCoro::waitFor(m_root.endRun(EndLimit));
}
