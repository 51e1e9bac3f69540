#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

// Keeps the main window alive when the user closes it: the close is refused and the window
// hidden, so its interface keeps its state. Only used when a notification-area icon can bring
// the window back.
class MainWindowKeeper : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowKeeper(QWindow *window, QObject *parent = nullptr);

    // Restores, shows and focuses the window. Each step is tried on its own.
    static void showMainWindow(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_window;
};
