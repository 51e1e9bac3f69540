#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

// The notification-area icon with its menu "Öffnen" / "Beenden". The menu opens on a right
// click only; a left click asks for the window.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(const QIcon &image, QObject *parent = nullptr);

    // Some Linux desktops have no notification area at all.
    static bool isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void show() { m_icon.show(); }
    QSystemTrayIcon &icon() { return m_icon; }
    QMenu &menu() { return m_menu; }

Q_SIGNALS:
    void openRequested();
    void quitRequested();

private:
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};
