#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQmlIntegration>

// Has a screen reader speak every new text of a message line once. A screen reader speaks a
// notification when it becomes showing, and Qt 6.4 has no live regions: a line that appears
// with its text is announced by Qt itself, but one that changes its text while it shows says
// nothing. For that change the line is announced as shown anew, which leaves its look and its
// place in the layout alone. A line that is cleared says nothing. A line made with its text is
// announced once it is complete: the accessibility factory passes on no show of an item that
// QML is still building, whose role and name are not yet its own.
//
// Declared inside the line, with the line's text:
//     BodyText { id: line; Accessible.role: Accessible.Notification
//                MessageAnnouncer { line: line; text: line.text } }
class MessageAnnouncer : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem *line READ line WRITE setLine NOTIFY lineChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit MessageAnnouncer(QObject *parent = nullptr);

    QQuickItem *line() const { return m_line; }
    void setLine(QQuickItem *line);
    const QString &text() const { return m_text; }
    void setText(const QString &text);

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void lineChanged();
    void textChanged();

private:
    void announce();

    QPointer<QQuickItem> m_line;
    QString m_text;
    bool m_pending = false;
};
