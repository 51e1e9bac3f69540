// The setup screen inside the real host, offscreen, driven by keyboard and mouse only.
#include "FakeHostBridge.h"
#include "Host.h"
#include "QuickItems.h"
#include "ScriptedHttpServer.h"
#include "SetupScreenModel.h"

#include <QAccessible>
#include <QFont>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Health
    = R"({"lol":true,"tft":true,"linkMode":"open","publicUrl":"https://game.example/"})";
const QByteArray Player = R"({"id":"p1","displayName":"Lumo","classId":null})";
const QByteArray IconHealth
    = R"({"lol":true,"linkMode":"icon","publicUrl":"https://game.example/"})";
// The picture is a 1 × 1 PNG as a data address, which the content policy admits.
const QByteArray Challenge
    = R"({"challengeId":"c","iconId":7,"iconUrl":"data:image/png;base64,)"
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="
      R"("})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter"}]})";
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen"}]})";

// Items of the window's screens are QObject children of the window, not of its content item.
QQuickItem *find(QQuickWindow *window, const char *name)
{
    return window->findChild<QQuickItem *>(QString::fromLatin1(name));
}

void click(QQuickWindow *window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// What a screen reader reads for each heading of the window, hidden ones included.
QStringList headingNames(QQuickItem *item)
{
    QStringList names;
    if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        face && face->role() == QAccessible::Heading)
        names.append(face->text(QAccessible::Name));
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        names += headingNames(child);
    return names;
}

// The pointer's shape once it rests on the middle of the item.
Qt::CursorShape pointerShapeOver(QQuickWindow *window, QQuickItem *item)
{
    QTest::mouseMove(window,
                     item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return window->cursor().shape();
}

QAccessibleInterface *accessibleOf(QQuickWindow *window, const char *name)
{
    return QAccessible::queryAccessibleInterface(find(window, name));
}

} // namespace

class TestSetupScreenUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksByKeyboardFromAddressToClassPicker_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("start size") << QSize(1040, 740);
        QTest::newRow("minimum size") << QSize(420, 560);
    }

    void linksByKeyboardFromAddressToClassPicker()
    {
        QFETCH(QSize, size);
        ScriptedHttpServer server;
        server.script("GET", u"/health"_s, ScriptedAnswer::json(200, Health));
        server.script("POST", u"/v1/players/link"_s, ScriptedAnswer::json(200, R"({"token":"t"})"));
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
        auto bridge = std::make_unique<FakeHostBridge>();
        FakeHostBridge &host = *bridge;
        Host app(std::move(bridge));
        QCOMPARE(app.start(), QString());
        QQuickWindow *window = app.mainWindow();
        window->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(app.appRoot().screen(), AppRoot::Screen::Setup);

        // The address field has the focus: replace the offered address and press Enter.
        QTRY_VERIFY(find(window, "addressField") && find(window, "addressField")->hasActiveFocus());
        QTest::keySequence(window, QKeySequence::SelectAll);
        QuickItems::type(window, server.baseUrl().mid(7)); // without the scheme
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(find(window, "consentBox"));

        // Linking stays disabled until consent is ticked (with Space, after tabbing to it).
        QQuickItem *linkButton = find(window, "linkButton");
        QVERIFY(!linkButton->isEnabled());
        QQuickItem *consent = find(window, "consentBox");
        for (int tab = 0; tab < 10 && !consent->hasActiveFocus(); ++tab)
            QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(consent->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(consent->property("checked").toBool());

        QTest::keyClick(window, Qt::Key_Tab); // on to the Riot ID field
        QVERIFY(find(window, "riotIdField")->hasActiveFocus());
        QuickItems::type(window, u"Lumo#EUW"_s);
        QVERIFY(linkButton->isEnabled());
        // Nothing of the panel may leave the window sideways.
        QQuickItem *panel = find(window, "setupPanel");
        QVERIFY(panel->x() >= 0 && panel->x() + panel->width() <= window->width());
        QTest::keyClick(window, Qt::Key_Return);

        QTRY_COMPARE(app.appRoot().screen(), AppRoot::Screen::Class);
        QCOMPARE(host.credential, std::optional(u"t"_s));
        QCOMPARE(server.requests().at(1).target, u"/v1/players/link"_s);
    }

    // A screen reader fills the form through the accessibility interfaces, which set a field's
    // text or tick a box without any key press; the model follows, and the buttons it governs
    // are announced as available or not.
    void assistiveTechnologyFillsTheForm()
    {
        ScriptedHttpServer server;
        server.script("GET", u"/health"_s, ScriptedAnswer::json(200, Health));
        Host app(std::make_unique<FakeHostBridge>());
        QCOMPARE(app.start(), QString());
        QQuickWindow *window = app.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(find(window, "addressField"));
        auto *setup = window->findChild<SetupScreenModel *>();
        QVERIFY(setup);
        QAccessibleInterface *address = accessibleOf(window, "addressField");
        QAccessibleInterface *check = accessibleOf(window, "checkServerButton");
        QVERIFY(address && check);
        // Headings are read by their text.
        QVERIFY(headingNames(window->contentItem()).contains(u"Vantorel"_s));
        QVERIFY(!headingNames(window->contentItem()).contains(QString()));

        address->setText(QAccessible::Value, QString());
        QCOMPARE(setup->addressText(), QString());
        QVERIFY(check->state().disabled);
        address->setText(QAccessible::Value, server.baseUrl());
        QCOMPARE(setup->addressText(), server.baseUrl());
        QVERIFY(!check->state().disabled);

        click(window, find(window, "checkServerButton"));
        QTRY_VERIFY(find(window, "consentBox"));
        QVERIFY(!headingNames(window->contentItem()).contains(QString()));
        QAccessibleInterface *link = accessibleOf(window, "linkButton");
        QVERIFY(link->state().disabled);
        QVERIFY(!link->state().focusable);
        accessibleOf(window, "consentBox")
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(setup->consent());
        accessibleOf(window, "riotIdField")->setText(QAccessible::Value, u"Lumo#EUW"_s);
        QCOMPARE(setup->riotIdText(), u"Lumo#EUW"_s);
        accessibleOf(window, "displayNameField")->setText(QAccessible::Value, u"Lumo"_s);
        QCOMPARE(setup->displayNameText(), u"Lumo"_s);
        QVERIFY(!link->state().disabled);
        QVERIFY(link->state().focusable);
    }

    // Each step starts with the keyboard on its first control; the consent box stays at the
    // top of its wrapped text; the legal links take the consent block's size; the challenge
    // icon is 96 px with its border; the pointer says which buttons can be pressed.
    void accountAndIconSteps()
    {
        ScriptedHttpServer server;
        server.script("GET", u"/health"_s, ScriptedAnswer::json(200, IconHealth));
        server.script("POST", u"/v1/players/link/start"_s, ScriptedAnswer::json(200, Challenge));
        Host app(std::make_unique<FakeHostBridge>());
        QCOMPARE(app.start(), QString());
        QQuickWindow *window = app.mainWindow();
        window->resize(420, 900); // narrow, and tall enough for the whole step
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(find(window, "addressField") && find(window, "addressField")->hasActiveFocus());
        QTest::keySequence(window, QKeySequence::SelectAll);
        QuickItems::type(window, server.baseUrl());
        QTest::keyClick(window, Qt::Key_Return);

        QTRY_VERIFY(find(window, "consentBox"));
        QTRY_VERIFY(find(window, "privacyLink")->hasActiveFocus());
        for (const char *link : {"privacyLink", "termsLink"})
            QCOMPARE(find(window, link)->property("font").value<QFont>().pixelSize(), 14);
        QQuickItem *consent = find(window, "consentBox");
        QCOMPARE(consent->property("font").value<QFont>().weight(), QFont::Medium);
        auto *box = consent->property("indicator").value<QQuickItem *>();
        auto *text = consent->property("contentItem").value<QQuickItem *>();
        QVERIFY(text->height() >= 2 * box->height()); // wrapped at this width
        QCOMPARE(box->y(), text->y() + 4);

        QQuickItem *linkButton = find(window, "linkButton");
        QVERIFY(!linkButton->isEnabled());
        QCOMPARE(pointerShapeOver(window, linkButton), Qt::ForbiddenCursor);
        QCOMPARE(pointerShapeOver(window, find(window, "backButton")), Qt::PointingHandCursor);
        click(window, consent);
        QCOMPARE(pointerShapeOver(window, consent), Qt::PointingHandCursor);
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(find(window, "riotIdField")->hasActiveFocus());
        QuickItems::type(window, u"Lumo#EUW"_s);
        QCOMPARE(pointerShapeOver(window, linkButton), Qt::PointingHandCursor);
        QTest::keyClick(window, Qt::Key_Return);

        QTRY_VERIFY(find(window, "confirmIconButton"));
        QTRY_VERIFY(find(window, "confirmIconButton")->hasActiveFocus());
        QQuickItem *frame = find(window, "challengeIconFrame");
        QCOMPARE(QSizeF(frame->width(), frame->height()), QSizeF(96, 96));
        QQuickItem *icon = find(window, "challengeIcon");
        QCOMPARE(QSizeF(icon->width(), icon->height()), QSizeF(92, 92));

        // "Zurück", next after "Prüfen": the account step starts on its first control again.
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(find(window, "privacyLink") && find(window, "privacyLink")->hasActiveFocus());
    }

    void legalLinkOpensThePageByMouse()
    {
        ScriptedHttpServer server;
        server.script("GET", u"/health"_s, ScriptedAnswer::json(200, Health));
        auto bridge = std::make_unique<FakeHostBridge>();
        FakeHostBridge &host = *bridge;
        Host app(std::move(bridge));
        QCOMPARE(app.start(), QString());
        QQuickWindow *window = app.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(find(window, "addressField"));
        QTest::keySequence(window, QKeySequence::SelectAll);
        QuickItems::type(window, server.baseUrl());
        click(window, find(window, "checkServerButton"));
        QTRY_VERIFY(find(window, "privacyLink"));
        QTRY_VERIFY(find(window, "privacyLink")->isVisible());

        click(window, find(window, "privacyLink"));
        QTRY_COMPARE(host.openedAddresses,
                     QList<QUrl>{QUrl(u"https://game.example/datenschutz.html"_s)});
        click(window, find(window, "backButton"));
        QTRY_VERIFY(find(window, "addressField"));
    }
};

QTEST_MAIN(TestSetupScreenUi)
#include "tst_setupscreen_ui.moc"
