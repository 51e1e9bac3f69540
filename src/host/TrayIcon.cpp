/*
 * Joins a tray icon and its menu and turns their clicks into two signals, so whoever owns the
 * object decides what opening and quitting mean.
 */
#include "TrayIcon.h"

using namespace Qt::StringLiterals;

TrayIcon::TrayIcon(const QIcon &image, QObject *parent)
    : QObject(parent)
    , m_icon(image)
{
    m_icon.setObjectName(u"main"_s);
    m_icon.setToolTip(u"Vantorel"_s);

    QAction *open = m_menu.addAction(u"Öffnen"_s);
    open->setObjectName(u"open"_s);
    connect(open, &QAction::triggered, this, &TrayIcon::openRequested);
    QAction *quit = m_menu.addAction(u"Beenden"_s);
    quit->setObjectName(u"quit"_s);
    connect(quit, &QAction::triggered, this, &TrayIcon::quitRequested);
    // The icon does not take ownership of the menu. `m_menu` is declared before `m_icon`, so it is
    // destroyed after it.
    m_icon.setContextMenu(&m_menu);

    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is the plain left click; the right click only opens the menu.
                if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT openRequested();
            });
}
