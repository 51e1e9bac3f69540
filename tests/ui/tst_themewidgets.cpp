// The theme's controls and the shared widgets, loaded from the compiled-in QML modules and
// driven offscreen with real mouse and keyboard events.

#include "QuickItems.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtQuickTest/quicktest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

// Checks the look, the behaviour and the accessibility of QML controls, each test on QML shown in
// a window of its own. Free functions return fixture text; a test hands it to a Scene, finds the
// items in it by objectName, sends them keys, clicks, property writes or accessibility actions,
// and reads the result back from properties and accessibility interfaces. A slot ending in _data
// fills the table from which the slot of the same name fetches its values. Helper objects switch
// assistive technology on for the whole process and off when they are destroyed, so where a test
// declares them decides what they cover. The imports below link the static plugins in, since
// nothing else here refers to them.
Q_IMPORT_QML_PLUGIN(Vantorel_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Vantorel_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vantorel_SamplesPlugin)

namespace {

// One window showing an item made from QML text (or a file), with the static modules
// importable from the resources as the program does it.
class Scene
{
public:
    // The path has to be set before a component is compiled, because that is when its imports are
    // looked up.
    Scene() { m_engine.addImportPath(u"qrc:/"_s); }

    // Builds the item; the QML is wrapped so the imports need not be repeated.
    bool load(const QByteArray &body, QSize size = {640, 480})
    {
        const QByteArray qml
            = "import QtQuick\nimport Vantorel.Core\nimport Vantorel.Theme\n" + body;
        QQmlComponent component(&m_engine);
        // The component is compiled from the text, so the URL serves as the base for relative
        // addresses and as the name in error messages.
        component.setData(qml, QUrl(u"qrc:/fixture/Fixture.qml"_s));
        return show(component, size);
    }

    // Shows a QML file as it stands. Nothing is put in front of it here, so the file needs its own
    // imports. It fails in the same way as load: false, with the component's errors logged.
    bool loadFile(const QUrl &url, QSize size)
    {
        QQmlComponent component(&m_engine, url);
        return show(component, size);
    }

    // Null until a load has succeeded. The scene keeps ownership, so the pointer is good until the
    // scene ends or loads something else.
    QQuickItem *root() const { return m_root.get(); }
    QQuickWindow *window() { return &m_window; }

    // Finds an item by objectName at whatever depth of the QObject tree, or gives null. findChild
    // does not look at the object it is called on, so the root is compared first; a fixture with a
    // single control can thus name its root. A load must have succeeded before. Where several
    // items share a name, as the buttons of focusList do, go through their row instead.
    QQuickItem *item(const QString &name) const
    {
        return m_root->objectName() == name ? m_root.get() : m_root->findChild<QQuickItem *>(name);
    }

    // Lets the layouts arrange (they do so once per frame).
    bool settle() { return QQuickTest::qWaitForPolish(&m_window); }

private:
    // Creates the root item, puts it into the window and returns once the window is exposed and
    // the layouts have run, so a test can measure and click straight after a load. False means a
    // QML error, a root that is no QQuickItem, or a window that did not get that far in time.
    bool show(QQmlComponent &component, QSize size)
    {
        // create() hands ownership to the caller, which the unique_ptr takes over; an earlier root
        // is deleted here.
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_root) {
            qWarning() << component.errors();
            return false;
        }
        // This makes the root a visual child of the window. It does not pass ownership on, so the
        // window does not delete what m_root holds.
        m_root->setParentItem(m_window.contentItem());
        m_window.resize(size);
        m_window.show();
        return QTest::qWaitForWindowExposed(&m_window) && settle();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // item goes before the window that shows it, and both go before the engine that runs its
    // bindings.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

// Reads a colour property by name. A property that is missing or holds no colour gives an invalid
// QColor, which equals none of the expected ones, so a wrong name fails the comparison. It takes a
// QObject because grouped properties such as a border are objects but not items.
QColor colorOf(const QObject *object, const char *property = "color")
{
    return object->property(property).value<QColor>();
}

// Qt creates the interface on the first query, then keeps and owns it, so callers must not delete
// it. It is null for an object without one, which is why several tests check it first.
QAccessibleInterface *accessibleOf(QQuickItem *item)
{
    return QAccessible::queryAccessibleInterface(item);
}

// Tells Qt that assistive technology is listening, as the platform would, while it exists.
// Controls then set up their accessibility (and may change what QML gave them).
class ListeningTechnology
{
public:
    // The switch belongs to the process, not to a scene. Declare this before the Scene, so that
    // the controls are created while it is on and are gone before it goes off.
    ListeningTechnology() { platform()->setActive(true); }
    ~ListeningTechnology() { platform()->setActive(false); }

private:
    // The platform's accessibility object can be reached through Qt's private application class,
    // hence the private headers among the includes.
    static QPlatformAccessibility *platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
};

// Records the objects whose disabled state is announced as changed, while it exists.
class StateChangeLog
{
public:
    // Qt passes events on only while assistive technology is listening, which the platform
    // tells it.
    StateChangeLog()
    {
        // The handler goes in before the switch is turned on, so no event passes between the two.
        // The previous one is kept, to be put back at the end.
        m_previous = QAccessible::installUpdateHandler(&StateChangeLog::record);
        platform()->setActive(true);
    }
    ~StateChangeLog()
    {
        // Undone in the reverse order. The destructor turns the switch off whatever it was before,
        // so an object of this kind must not live inside the span of another that still needs it
        // on.
        platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        // The list outlives this object, so it is emptied here; otherwise the next data row would
        // start with the counts of this one.
        changed().clear();
    }
    // The objects in order of announcement, one entry for each, so an object announced twice is
    // counted twice. The list is static because the handler is a plain function without an object
    // to write to. The pointers are meant for comparison: the objects may be gone by the time they
    // are read.
    static QList<QObject *> &changed()
    {
        static QList<QObject *> objects;
        return objects;
    }

private:
    // Called by Qt for each accessibility event while installed; the filter keeps a focus change
    // or a new name from counting.
    static void record(QAccessibleEvent *event)
    {
        // changedStates() marks what changed, not the new value, so going disabled and going
        // enabled are both recorded. The type is tested first because the cast holds for state
        // events alone.
        if (event->type() == QAccessible::StateChanged
            && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().disabled)
            changed().append(event->object());
    }

    static QPlatformAccessibility *platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    QAccessible::UpdateHandler m_previous = nullptr;
};

// Records the objects that are announced as shown, while it exists.
class ShowLog
{
public:
    // Has the same order of steps as StateChangeLog, and the same limit: there is one update
    // handler for the process, so the two logs cannot record at the same time.
    ShowLog()
    {
        m_previous = QAccessible::installUpdateHandler(&ShowLog::record);
        platform()->setActive(true);
    }
    ~ShowLog()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        shown().clear();
    }
    // An object appears once for each time it was announced, so the count of one item tells how
    // often a screen reader would have spoken it. Static for the sake of the plain handler
    // function, and emptied by the destructor.
    static QList<QObject *> &shown()
    {
        static QList<QObject *> objects;
        return objects;
    }

private:
    // Takes any object, also items that merely came into view with the scene; the tests therefore
    // count one particular item instead of the length of the list.
    static void record(QAccessibleEvent *event)
    {
        if (event->type() == QAccessible::ObjectShow)
            shown().append(event->object());
    }

    static QPlatformAccessibility *platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    QAccessible::UpdateHandler m_previous = nullptr;
};

// A key held down: the repeats that follow its first press.
void sendRepeatedPress(QWindow *window, Qt::Key key)
{
    // The last argument marks the event as an auto-repeat, which QTest::keyClick does not do. It
    // is sent straight to the window and no release follows, as while a key is still down.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(window, &repeat);
}

// QML fixtures live out here: moc drops a test class whose body holds a raw string with '#'.

QByteArray buttonInPanel()
{
    return R"(
Panel {
    objectName: "panel"
    GameButton { objectName: "button"; text: "Weiter" }
})";
}

// Two buttons of the QML type `type`, the second disabled.
QByteArray twoButtons(const QByteArray &type)
{
    // The type is set in twice, so one fixture serves push buttons and tab buttons. The buttons
    // stand 180 px apart in x, so that a click in the centre of one does not reach the other.
    return "Item {\n    " + type + R"( { objectName: "button"; x: 20; y: 20; text: "Speichern" }
    )" + type
        + R"( { objectName: "disabled"; x: 200; y: 20; text: "Gesperrt"; enabled: false }
})";
}

// A message line between two boxes of 10 px. A Column leaves out invisible items, so the second
// box stands at y = 10 while the line is hidden and is pushed down by its height when it shows.
QByteArray messageLineBetweenBoxes(const QByteArray &type)
{
    return R"(
Column {
    Rectangle { width: 10; height: 10 }
    )" + type
        + R"( { objectName: "line"; width: 300 }
    Rectangle { objectName: "after"; width: 10; height: 10 }
})";
}

// A two-click button that counts its confirmations in `confirms`. Tests that must not see the
// arming run out pass 60000 as the interval; the one that waits for it passes 200.
QByteArray confirmButton(const QByteArray &variant, int interval)
{
    return R"(
Item {
    ConfirmButton {
        objectName: "confirm"
        property int confirms: 0
        x: 20; y: 20
        label: "Entfernen"
        variant: ")"
        + variant + R"("
        armInterval: )"
        + QByteArray::number(interval) + R"(
        onConfirm: confirms += 1
    }
})";
}

// The control under test with a button below it as the next stop for Tab. `properties` is set in
// as QML and may be empty; its entries are separated by semicolons, being on one line.
QByteArray controlBeforeButton(const QByteArray &type, const QByteArray &properties)
{
    return R"(
Column {
    x: 20; y: 20; width: 300; spacing: 20
    )" + type
        + R"( { objectName: "control"; width: 300; )" + properties + R"( }
    GameButton { objectName: "next"; text: "Weiter" }
})";
}

// Makes the theme's answers for one id readable from C++: the item's own colour comes from
// `essence`, while `border` and `name` hold what the two rarity functions return. An id is
// therefore looked up in the essence and the rarity tables alike.
QByteArray colourProbe(const QByteArray &id)
{
    return R"(
EssenceText {
    essence: ")"
        + id + R"("
    text: "12"
    property color border: Theme.rarityBorder(")"
        + id + R"(")
    property color name: Theme.rarityText(")"
        + id + R"(")
})";
}

// A number field as the root item, so tests reach it through root(). The text is set in between
// quotes unescaped, so it must not hold a quote or a backslash.
QByteArray numberField(qreal from, qreal to, qreal step, const QString &text)
{
    // QByteArray::number would write an infinite value as "inf", which is no name in QML, so it is
    // spelled as the JavaScript constant.
    const auto number = [](qreal value) {
        return qIsInf(value) ? QByteArray(value > 0 ? "Infinity" : "-Infinity")
                             : QByteArray::number(value);
    };
    return "NumberField { objectName: \"field\"; width: 200; from: " + number(from) + "; to: "
        + number(to) + "; stepSize: " + number(step) + "; text: \"" + text.toUtf8() + "\" }";
}

// A select list bound to a model that holds the chosen essence (`chosen`, empty: none) and
// counts how often it was told of a choice.
QByteArray essenceSelect(const QString &chosen)
{
    // The delimiter is needed: an entry such as "Eisen (4)" holds a closing bracket followed by a
    // quote, which would end a plain raw string. An empty or unknown `chosen` makes findIndex
    // return -1, so nothing is chosen. Entries 1 and 2 are disabled, so the nearest choosable
    // entry below "Eisen" is number 3.
    return R"qml(
Item {
    id: form
    width: 240; height: 60
    property string chosen: ")qml"
        + chosen.toUtf8() + R"qml("
    property int picks: 0
    readonly property var options: [
        { text: "Eisen (4)", value: "eisen" },
        { text: "Arkan (0)", value: "arkan", enabled: false },
        { text: "Chaos (0)", value: "chaos", enabled: false },
        { text: "Wild (3)", value: "wild" }
    ]
    SelectField {
        objectName: "select"
        width: 240
        textRole: "text"
        valueRole: "value"
        placeholderText: "Essenz wählen …"
        model: form.options
        chosenIndex: form.options.findIndex(option => option.value === form.chosen)
        onPicked: index => {
            form.chosen = form.options[index].value
            form.picks += 1
        }
    }
})qml";
}

// A list of four rows with two buttons each ("first", "second"), made by a Repeater or the
// theme's PagedGrid, whose keyboard focus stays in it; `busy` disables every button.
QByteArray focusList(const QByteArray &maker)
{
    // Both makers use the same model, delegate and heading. The grid takes the heading as a
    // property, the Repeater through the attached ListFocus. The ids used here are declared in the
    // text below, into which this part is set.
    const QByteArray rows = maker == "PagedGrid"
        ? R"(PagedGrid { width: 400; page: page; model: entries; heading: heading
                         minColumnWidth: 400; minCellHeight: 40; delegate: row })"
        : R"(Repeater { model: entries; ListFocus.heading: heading; delegate: row })";
    // The buttons are called "first" and "second" in each row, so a name is unique only within its
    // row, which is called "row_a" to "row_d". removeRow takes a name instead of an index, because
    // indices shift with each removal. The button after the list gives Tab somewhere to go once
    // the list is empty.
    return R"qml(
Flickable {
    id: page
    width: 400; height: 400
    contentHeight: list.height
    property bool busy: false
    function removeRow(name) {
        for (let i = 0; i < entries.count; ++i) {
            if (entries.get(i).name === name) {
                entries.remove(i)
                return
            }
        }
    }
    ListModel {
        id: entries
        ListElement { name: "a" }
        ListElement { name: "b" }
        ListElement { name: "c" }
        ListElement { name: "d" }
    }
    Component {
        id: row
        Row {
            required property string name
            objectName: "row_" + name
            GameButton { objectName: "first"; text: "Eins"; enabled: !page.busy }
            GameButton { objectName: "second"; text: "Zwei " + parent.name; enabled: !page.busy }
        }
    }
    Column {
        id: list
        width: 400
        SectionTitle { id: heading; objectName: "heading"; text: "Liste" }
        )qml"
        + rows + R"qml(
        GameButton { objectName: "after"; text: "Danach" }
    }
})qml";
}

// Two fields and a button in a row whose width the test varies. The fields have no width of their
// own here, so what is measured comes from FormRow.
QByteArray formRow(int width)
{
    return R"(
FormRow {
    width: )"
        + QByteArray::number(width) + R"(
    TextInputField { objectName: "first" }
    TextInputField { objectName: "second" }
    GameButton { objectName: "submit"; text: "Einladen" }
})";
}

// Five cells of rising height, 20, 25, 30, 35 and 40, so that a row whose cells were not stretched
// to its highest one shows up at once.
QByteArray grid(int width, int minColumn, int spacing)
{
    return R"(
ResponsiveGrid {
    width: )"
        + QByteArray::number(width) + R"(
    minColumnWidth: )"
        + QByteArray::number(minColumn) + R"(
    columnSpacing: )"
        + QByteArray::number(spacing) + R"(
    rowSpacing: 8
    Repeater {
        model: 5
        Rectangle { implicitHeight: 20 + 5 * index }
    }
})";
}

// A form whose fields hand their changes to a model, written the way screens write it.
QByteArray boundForm()
{
    // Each field is bound to the form and writes its change back to it, which makes a loop.
    // `writes` counts how often one of the three properties took a new value; a QML change handler
    // does not run when the same value is assigned again, so a count above 1 after one change
    // means that an in-between value got through.
    return R"(
Column {
    id: form
    property string name: "Kira"
    property string amount: "4"
    property bool consent: false
    property int writes: 0
    width: 300
    onNameChanged: writes += 1
    onAmountChanged: writes += 1
    onConsentChanged: writes += 1
    TextInputField {
        objectName: "name"
        text: form.name
        onTextUpdated: form.name = text
    }
    NumberField {
        objectName: "amount"
        from: 2
        stepSize: 2
        text: form.amount
        onTextUpdated: form.amount = text
    }
    CheckField {
        objectName: "consent"
        text: "Einverstanden"
        checked: form.consent
        onCheckedUpdated: form.consent = checked
    }
})";
}

// The button does not set `enabled` itself: it is disabled through its parent, which tells whether
// the effective state is announced or merely the control's own setting.
QByteArray disabledRow()
{
    return R"(
Row {
    enabled: false
    GameButton { objectName: "control"; text: "Verbinden" }
})";
}

QByteArray disabledFields()
{
    return R"(
Column {
    TextInputField { objectName: "field"; text: "Kira"; enabled: false }
    CheckField { objectName: "box"; text: "Einverstanden"; enabled: false }
})";
}

// A control that counts its clicks and toggles, for the actions of assistive technology.
QByteArray countingControl(const QByteArray &type, const QByteArray &properties)
{
    // The type must have the signals clicked and toggled, or the handlers fail to compile. The
    // counters live on the root, and the closing brace follows on a new line after the extra
    // properties.
    return type + R"( {
    objectName: "control"
    property int clicks: 0
    property int toggles: 0
    onClicked: clicks += 1
    onToggled: toggles += 1
    )" + properties
        + "\n}";
}

QByteArray progressBar()
{
    // The import comes first so that load can put its own in front. The bar is the bare template,
    // not a control of the theme; the rectangle below has the role and a name but nothing that
    // holds a value.
    return R"(import QtQuick.Templates as T
Column {
    T.ProgressBar { objectName: "bar"; width: 100; height: 12; from: 0; to: 100; value: 37 }
    Rectangle {
        objectName: "unmeasured"; width: 100; height: 8
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Angriff 7"
    }
})";
}

// Two fields; the first blinks for a short span after its last input.
QByteArray twoFields()
{
    // The short span lets the test wait for the blinking to stop; the second field gives the focus
    // somewhere else to go.
    return R"(
Column {
    TextInputField { objectName: "field"; cursorBlinkSpan: 1500 }
    TextInputField { objectName: "other" }
})";
}

// The item that draws the text cursor of `field`.
QQuickItem *textCursorOf(QQuickItem *field)
{
    // Looks at the direct children, so the cursor of another field is not picked up by mistake.
    // Null when the field has none, which the test checks before using it.
    const QList<QQuickItem *> children = field->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == u"textCursor")
            return child;
    }
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, calling the slot with the suffix _data first where
// there is one. Nothing is kept in this object between tests: each builds its own Scene, so a
// single test can be run by its name.
class TestThemeWidgets : public QObject
{
    Q_OBJECT

    // How fieldsHandEveryChangeToTheModel changes a field: by keyboard or through its
    // accessibility interface.
    enum Change { Type, StepUp, SetText, Toggle, Press };

private Q_SLOTS:
    // Push buttons and tab buttons alike.
    void buttonSinksWhileHeldUnlessDisabled_data()
    {
        // A row is one run of the test with the same name. The column names must match the QFETCH
        // calls there, in name and in type, or the fetch fails at run time.
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("push button") << QByteArray("GameButton");
        QTest::newRow("tab button") << QByteArray("NavButton");
    }

    void buttonSinksWhileHeldUnlessDisabled()
    {
        QFETCH(QByteArray, type);
        Scene scene;
        QVERIFY(scene.load(twoButtons(type)));
        QQuickItem *button = scene.item(u"button"_s);
        // These objectNames are set inside the theme's controls. The shadow is looked up inside
        // the face, so it must stay a descendant of it for this test to work.
        auto *face = button->findChild<QQuickItem *>(u"buttonFace"_s);
        auto *shadow = face->findChild<QQuickItem *>(u"hardShadow"_s);
        auto *label = button->property("contentItem").value<QQuickItem *>();
        QVERIFY(face && shadow && label);
        // Positions are mapped into the button, so what is measured is movement within it, not
        // where the button stands in the window.
        const auto faceOffset = [&] { return face->mapToItem(button, QPointF(0, 0)); };
        const QPointF labelAtRest = label->mapToItem(button, QPointF(0, 0));
        QCOMPARE(faceOffset(), QPointF(0, 0));
        QCOMPARE(shadow->property("offset").toInt(), 3);
        QCOMPARE(button->opacity(), 1.0);

        // The button is held down between the press and the release. The face moves by 2 px while
        // the shadow's offset falls from 3 to 1, so the two add up to 3 in both states. The label
        // must move along with the face.
        QTest::mousePress(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(button));
        QCOMPARE(faceOffset(), QPointF(2, 2));
        QCOMPARE(shadow->property("offset").toInt(), 1);
        QCOMPARE(label->mapToItem(button, QPointF(0, 0)), labelAtRest + QPointF(2, 2));
        QTest::mouseRelease(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(button));
        QCOMPARE(faceOffset(), QPointF(0, 0));
        QCOMPARE(shadow->property("offset").toInt(), 3);
        QCOMPARE(label->mapToItem(button, QPointF(0, 0)), labelAtRest);

        // Half transparent, whether through its opacity or through its colours.
        QQuickItem *disabled = scene.item(u"disabled"_s);
        auto *disabledFace = disabled->findChild<QQuickItem *>(u"buttonFace"_s);
        auto *disabledLabel = disabled->property("contentItem").value<QQuickItem *>();
        // Colours hold their alpha in 8 bits.
        QVERIFY(qAbs(disabled->opacity() * colorOf(disabledLabel).alphaF() - 0.5) < 0.01);
        // The product covers both ways of fading: 0.5 opacity with a solid colour, or full opacity
        // with an alpha of 128/255 = 0.502. Fading both ways at once would give 0.25 and fail.
        QVERIFY(qAbs(disabled->opacity() * colorOf(disabledFace).alphaF() - 0.5) < 0.01);
        // A disabled control takes no press, so the pressed state is forced to show that the face
        // does not sink even then.
        disabled->setProperty("down", true);
        QCOMPARE(disabledFace->mapToItem(disabled, QPointF(0, 0)), QPointF(0, 0));
    }

    // What fades through its colours (for speed in the software renderer) looks as it did
    // under an opacity: the left one faded, the right one at full strength under the opacity.
    void fadingThroughColoursLooksLikeOpacity_data()
    {
        QTest::addColumn<QByteArray>("faded");
        QTest::addColumn<QByteArray>("full");
        QTest::addColumn<double>("opacity");
        // Each variant has colours of its own, so each is compared by itself. `button` holds what
        // both sides share, and the sides differ in nothing but the way they fade.
        for (const char *variant : {"primary", "secondary", "danger"}) {
            const QByteArray button
                = QByteArray("variant: \"") + variant + "\"; text: \"Aufwerten\"; width: 200";
            QTest::addRow("disabled %s button", variant)
                << "GameButton { enabled: false; " + button + " }"
                << "GameButton { " + button + " }" << 0.5;
            QTest::addRow("faded %s button", variant) << "GameButton { fade: 0.6; " + button + " }"
                                                      << "GameButton { " + button + " }" << 0.6;
            // The two ways of fading multiply: 0.6 for the fade times 0.5 for being disabled gives
            // the 0.3 on the right-hand side.
            QTest::addRow("faded and disabled %s button", variant)
                << "GameButton { fade: 0.6; enabled: false; " + button + " }"
                << "GameButton { " + button + " }" << 0.3;
        }
        // Named colours, as the essence and rarity tables hold them.
        QTest::newRow("faded essence text")
            << QByteArray("EssenceText { essence: \"arkan\"; text: \"8 Arkan\"; "
                          "color: Theme.faded(Theme.essenceColor(essence), 0.7) }")
            << QByteArray("EssenceText { essence: \"arkan\"; text: \"8 Arkan\" }") << 0.7;
        QTest::newRow("faded chip") << QByteArray("Chip { fade: 0.7; text: \"über Tagesdeckel\" }")
                                    << QByteArray("Chip { text: \"über Tagesdeckel\" }") << 0.7;
    }

    void fadingThroughColoursLooksLikeOpacity()
    {
        QFETCH(QByteArray, faded);
        QFETCH(QByteArray, full);
        QFETCH(double, opacity);
        Scene scene;
        // The two items stand 320 px apart on the same panel colour, so a pixel on the left has
        // its counterpart exactly 320 px further right. The background matters, since a faded
        // colour is blended with it.
        QVERIFY(scene.load(R"(
Rectangle {
    width: 640; height: 120; color: Theme.panel
    Item { x: 20; y: 20; )" + faded
                               + R"( }
    Item { x: 340; y: 20; opacity: )"
                               + QByteArray::number(opacity) + "; " + full + R"( }
})",
                           {640, 120}));
        const QImage shown = scene.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
        // The grabbed image is in device pixels. At a scale of 2 it is 1280 wide, and the compared
        // width of 300 becomes 600, the shift of 320 becomes 640.
        const qreal scale = shown.width() / 640.0;
        const int width = qRound(300 * scale);
        int worst = 0;
        // Goes over the full height and keeps the largest difference of a single colour channel.
        // An average would hide a thin line drawn in a wrong colour among the many equal pixels.
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb left = shown.pixel(x, y);
                const QRgb right = shown.pixel(x + qRound(320 * scale), y);
                worst = std::max({worst, std::abs(qRed(left) - qRed(right)),
                                  std::abs(qGreen(left) - qGreen(right)),
                                  std::abs(qBlue(left) - qBlue(right))});
            }
        }
        // Rounding may differ by a step or two; anything drawn differently differs by far more.
        QVERIFY2(worst <= 3, qPrintable(u"largest difference %1"_s.arg(worst)));
    }

    // The tip appears after its delay while the pointer rests on its control or the control
    // has the keyboard focus, and goes when neither holds.
    void hoverTipShowsOnHoverAndFocus()
    {
        Scene scene;
        QVERIFY(scene.load(R"(
Item {
    GameButton {
        objectName: "button"; x: 20; y: 20; text: "Aufwerten"
        HoverTip { text: "Aufwerten auf +1" }
    }
    GameButton { objectName: "other"; x: 20; y: 120; text: "Zerlegen" }
})"));
        QQuickItem *button = scene.item(u"button"_s);
        QQuickItem *other = scene.item(u"other"_s);
        // Returns the text of the open tip, or an empty string when none is open. The tip is found
        // by its C++ class name, since the fixture gives it no name, and `opened` is true only
        // once it is fully shown.
        const auto shownTip = [&]() -> QString {
            for (QObject *tip : scene.root()->findChildren<QObject *>()) {
                if (tip->inherits("QQuickToolTip") && tip->property("opened").toBool())
                    return tip->property("text").toString();
            }
            return {};
        };
        QVERIFY(shownTip().isEmpty());

        // First the keyboard alone. The waiting checks are needed because the tip comes after a
        // delay.
        button->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(shownTip(), u"Aufwerten auf +1"_s);
        other->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(shownTip().isEmpty());

        // Now the pointer alone: the keyboard focus rests on the other button at this point, so
        // the tip can come from hovering only.
        QTest::mouseMove(scene.window(), QuickItems::centreOf(button));
        QTRY_COMPARE(shownTip(), u"Aufwerten auf +1"_s);
        QTest::mouseMove(scene.window(), QuickItems::centreOf(other));
        QTRY_VERIFY(shownTip().isEmpty());
    }

    // Both kinds of line share the same behaviour and differ in their colour, so the colour is the
    // one expected value in the table.
    void messageLineIsAbsentWhileEmpty_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QColor>("color");
        QTest::newRow("error") << QByteArray("ErrorLine") << QColor(u"#ff8a8a"_s);
        QTest::newRow("note") << QByteArray("NoteLine") << QColor(u"#7fd88a"_s);
    }

    void messageLineIsAbsentWhileEmpty()
    {
        QFETCH(QByteArray, type);
        QFETCH(QColor, color);
        Scene scene;
        QVERIFY(scene.load(messageLineBetweenBoxes(type)));
        QQuickItem *line = scene.item(u"line"_s);
        QQuickItem *after = scene.item(u"after"_s);

        // The height must be 0 as well as the line hidden, since a container that goes by height
        // would otherwise keep a gap.
        QVERIFY(!line->isVisible());
        QCOMPARE(line->height(), 0.0);
        QCOMPARE(after->y(), 10.0);

        // The Column moves its items when the scene is polished, so positions are read after
        // settle(). The box below must then stand at 10 plus the height of the line.
        line->setProperty("text", u"Der Server ist nicht erreichbar."_s);
        QVERIFY(scene.settle());
        QVERIFY(line->isVisible());
        QVERIFY(line->height() > 0);
        QCOMPARE(after->y(), 10 + line->height());
        QCOMPARE(colorOf(line), color);

        line->setProperty("text", QString());
        QVERIFY(scene.settle());
        QVERIFY(!line->isVisible());
        QCOMPARE(line->height(), 0.0);
        QCOMPARE(after->y(), 10.0);
    }

    // A screen reader speaks a notification as it shows. Each new text of a message line
    // shows it, also one that replaces another while the line shows; several in one go show
    // it once, with the last; clearing the line, or a text while it is hidden, shows nothing.
    void messageLineAnnouncesEachNewText_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("error") << QByteArray("ErrorLine");
        QTest::newRow("note") << QByteArray("NoteLine");
    }

    void messageLineAnnouncesEachNewText()
    {
        QFETCH(QByteArray, type);
        // Declared before the scene, so events are recorded from the creation of the line on, and
        // the log is still there when the scene is destroyed.
        ShowLog log;
        Scene scene;
        QVERIFY(scene.load(messageLineBetweenBoxes(type)));
        QQuickItem *line = scene.item(u"line"_s);
        // Handles pending events first, because announcements that are put off would otherwise be
        // missed. The count runs on over the whole test, so each check states the total so far: 0,
        // 1, 2, 2, 3, 4, 4.
        const auto shown = [&] {
            QCoreApplication::processEvents();
            return log.shown().count(line);
        };
        const auto name = [&] { return accessibleOf(line)->text(QAccessible::Name); };
        QCOMPARE(shown(), 0);

        line->setProperty("text", u"Server nicht erreichbar."_s);
        QCOMPARE(shown(), 1);
        line->setProperty("text", u"Kein Riot-Key."_s);
        QCOMPARE(shown(), 2);
        QCOMPARE(name(), u"Kein Riot-Key."_s);

        line->setProperty("text", QString());
        // Clearing leaves the total at 2. The same text as before is then announced again, because
        // the line was empty in between and a reader has to hear that the message came back.
        QCOMPARE(shown(), 2);
        line->setProperty("text", u"Kein Riot-Key."_s);
        QCOMPARE(shown(), 3);

        // No events are handled between these two changes, so they count as one go: the total
        // rises from 3 to 4, and the name is that of the second text.
        line->setProperty("text", u"Gespeichert."_s);
        line->setProperty("text", u"Gelöscht."_s);
        QCOMPARE(shown(), 4);
        QCOMPARE(name(), u"Gelöscht."_s);

        // Hiding the root hides the line through its parent, although the line itself still has a
        // text. The total must stay at 4.
        scene.root()->setVisible(false);
        line->setProperty("text", u"Verborgen."_s);
        QCOMPARE(shown(), 4);
    }

    // Enter and Return press the focused button as Space does, once however long they are
    // held; a check box takes Space only, and a disabled button takes nothing.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("clicks");
        // The same counters on both controls make the results comparable; the check box shows that
        // the keys are not taken by whatever can be clicked.
        const QByteArray button = countingControl("GameButton", R"(text: "Verbinden")");
        const QByteArray box = countingControl("CheckField", R"(text: "Einverstanden")");
        QTest::newRow("Return") << button << int(Qt::Key_Return) << false << 1;
        QTest::newRow("Enter") << button << int(Qt::Key_Enter) << false << 1;
        QTest::newRow("disabled") << button << int(Qt::Key_Return) << true << 0;
        QTest::newRow("check box") << box << int(Qt::Key_Return) << false << 0;
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, key);
        QFETCH(bool, disabled);
        QFETCH(int, clicks);
        Scene scene;
        QVERIFY(scene.load(qml));
        // Items in a window that is not active have no active focus, and key events would miss the
        // control, so the test waits for the window first.
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        QQuickItem *control = scene.item(u"control"_s);
        control->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(control->hasActiveFocus());
        // Disabled only after it has had the focus, since a disabled item cannot take it. This is
        // the case of a button that is switched off while the user is on it.
        control->setEnabled(!disabled);

        // One full click and then a repeat. An enabled button must end with 1: a 2 would mean that
        // holding the key clicks again, a 0 that the key is not taken.
        QTest::keyClick(scene.window(), Qt::Key(key));
        sendRepeatedPress(scene.window(), Qt::Key(key));
        QCOMPARE(control->property("clicks").toInt(), clicks);
        // Neither key may tick the check box. For the button this holds anyway, as nothing here
        // makes it checkable.
        QVERIFY(!control->property("checked").toBool());
    }

    // The first Enter arms a two-click button, the second confirms; a held key does not.
    void confirmButtonArmsAndConfirmsByEnter()
    {
        Scene scene;
        // With this interval the arming cannot run out between the two key presses, even on a slow
        // machine.
        QVERIFY(scene.load(confirmButton("danger", 60000)));
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        QQuickItem *button = scene.item(u"confirm"_s);
        button->forceActiveFocus(Qt::TabFocusReason);

        QTest::keyClick(scene.window(), Qt::Key_Return);
        QVERIFY(button->property("armed").toBool());
        // A repeat after arming must neither confirm nor disarm. Otherwise holding Return a moment
        // too long would carry out what the second press is there to guard.
        sendRepeatedPress(scene.window(), Qt::Key_Return);
        QVERIFY(button->property("armed").toBool());
        QCOMPARE(button->property("confirms").toInt(), 0);

        QTest::keyClick(scene.window(), Qt::Key_Enter);
        QCOMPARE(button->property("confirms").toInt(), 1);
        QVERIFY(!button->property("armed").toBool());
    }

    // Qt Quick marks every focus scope around the focused control as focused; a screen reader
    // would announce that nameless panel. Only the control is focused, and the panel is not
    // even when the focus falls back onto it.
    void onlyTheFocusedControlIsFocused()
    {
        ListeningTechnology listening;
        Scene scene;
        QVERIFY(scene.load(buttonInPanel()));
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        QQuickItem *panel = scene.item(u"panel"_s);
        QQuickItem *button = scene.item(u"button"_s);
        // The panel has active focus as well, because it is a scope around the focused button. The
        // checks below keep this fact of Qt Quick apart from what assistive technology is told.
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(panel->hasActiveFocus());
        QVERIFY(accessibleOf(panel) && accessibleOf(button));
        QVERIFY(accessibleOf(button)->state().focused);
        QVERIFY(!accessibleOf(panel)->state().focused);

        // Disabling the button takes the focus from it, and the window's focus item becomes the
        // scope itself. This is the case in which the panel is really the focused item and must
        // still not say so.
        button->setEnabled(false);
        QVERIFY(!button->hasActiveFocus());
        QCOMPARE(scene.window()->activeFocusItem(), panel);
        QVERIFY(!accessibleOf(panel)->state().focused);
    }

    void accessibleRolesAndNames_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("error line") << QByteArray(R"(ErrorLine { text: "Fehlgeschlagen." })")
                                    << int(QAccessible::Notification) << u"Fehlgeschlagen."_s;
        QTest::newRow("note line") << QByteArray(R"(NoteLine { text: "Gespeichert." })")
                                   << int(QAccessible::Notification) << u"Gespeichert."_s;
        QTest::newRow("section title") << QByteArray(R"(SectionTitle { text: "Gilde" })")
                                       << int(QAccessible::Heading) << u"Gilde"_s;
        QTest::newRow("button") << QByteArray(R"(GameButton { text: "Speichern" })")
                                << int(QAccessible::Button) << u"Speichern"_s;
        // The button arms itself as soon as it is created, so its name must be the question it
        // shows then and no longer its label.
        QTest::newRow("confirm button, armed") << QByteArray(
            R"(ConfirmButton { label: "Entfernen"; Component.onCompleted: clicked() })")
                                               << int(QAccessible::Button) << u"Wirklich?"_s;
        QTest::newRow("text field")
            << QByteArray(R"(TextInputField { placeholderText: "Anzeigename" })")
            << int(QAccessible::EditableText) << u"Anzeigename"_s;
        QTest::newRow("check box") << QByteArray(R"(CheckField { text: "Einverstanden" })")
                                   << int(QAccessible::CheckBox) << u"Einverstanden"_s;
        QTest::newRow("select") << QByteArray(
            R"(SelectField { placeholderText: "Sorte wählen"; model: ["Eisen"] })")
                                << int(QAccessible::ComboBox) << u"Sorte wählen"_s;
        // `Accessible.name` is set by the fixture here and for the list row. The rows before show
        // a name taken from the text or the placeholder; these show that a given one is kept.
        QTest::newRow("number field")
            << QByteArray(R"(NumberField { from: 2; to: 10; Accessible.name: "Menge" })")
            << int(QAccessible::SpinBox) << u"Menge"_s;
        QTest::newRow("tab") << QByteArray(R"(NavButton { text: "Gilde" })")
                             << int(QAccessible::PageTab) << u"Gilde"_s;
        QTest::newRow("link") << QByteArray(R"(LinkButton { text: "Impressum" })")
                              << int(QAccessible::Link) << u"Impressum"_s;
        QTest::newRow("list row") << QByteArray(R"(ListRow { Accessible.name: "Bram" })")
                                  << int(QAccessible::ListItem) << u"Bram"_s;
    }

    // With assistive technology listening, as over AT-SPI: Qt's controls then set roles of
    // their own.
    void accessibleRolesAndNames()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, role);
        QFETCH(QString, name);
        ListeningTechnology listening;
        Scene scene;
        QVERIFY(scene.load(qml));
        // The fixtures have a single control as their root, so no objectName is needed to find it.
        QAccessibleInterface *accessible = accessibleOf(scene.root());
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // Qt 6.4 announces a disabled Qt Quick item as enabled and focusable; the theme corrects
    // that, for the control itself or a row around it, and announces each change.
    void disabledControlsAreAnnouncedDisabled_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::newRow("button") << QByteArray(
            R"(GameButton { objectName: "control"; text: "Verbinden"; enabled: false })");
        QTest::newRow("text field")
            << QByteArray(R"(TextInputField { objectName: "control"; enabled: false })");
        QTest::newRow("number field")
            << QByteArray(R"(NumberField { objectName: "control"; enabled: false })");
        QTest::newRow("check box") << QByteArray(
            R"(CheckField { objectName: "control"; text: "Einverstanden"; enabled: false })");
        QTest::newRow("button in a disabled row") << disabledRow();
    }

    void disabledControlsAreAnnouncedDisabled()
    {
        QFETCH(QByteArray, qml);
        Scene scene;
        QVERIFY(scene.load(qml));
        QQuickItem *control = scene.item(u"control"_s);
        QAccessibleInterface *accessible = accessibleOf(control);
        QVERIFY(accessible);
        // Checked without a log, so this is the state as it was built, before a change could have
        // corrected it.
        QVERIFY(accessible->state().disabled);
        QVERIFY(!accessible->state().focusable);

        // The log starts after the scene is shown, so what happened while loading is not counted.
        // Enabling the root covers both kinds of fixture: the root is the control itself, or the
        // row that disables it.
        StateChangeLog log;
        scene.root()->setEnabled(true);
        QVERIFY(!accessible->state().disabled);
        QVERIFY(accessible->state().focusable);
        // Waits, since the announcement need not come within the call that changes the state.
        // Exactly 1 is expected: a control announcing twice would be read out twice.
        QTRY_COMPARE(log.changed().count(control), 1);

        scene.root()->setEnabled(false);
        QVERIFY(accessible->state().disabled);
        QVERIFY(!accessible->state().focusable);
        // The log counts changes in both directions, so disabling brings the total to 2.
        QTRY_COMPARE(log.changed().count(control), 2);
    }

    // Assistive technology cannot type into or tick what the user cannot.
    void disabledFieldsIgnoreAssistiveTechnology()
    {
        Scene scene;
        QVERIFY(scene.load(disabledFields()));
        QQuickItem *field = scene.item(u"field"_s);
        QQuickItem *box = scene.item(u"box"_s);
        // These calls reach the controls without the focus or an input event, so the checks Qt
        // Quick makes on mouse and keys do not apply and the controls have to refuse by
        // themselves.
        accessibleOf(field)->setText(QAccessible::Value, u"Bram"_s);
        accessibleOf(box)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(field->property("text").toString(), u"Kira"_s);
        QVERIFY(!box->property("checked").toBool());
    }

    // An assistive tool's "Press" (voice control, switch access) is a click: a button or tab
    // emits clicked, a check box ticks as well; the default action is the one a click does.
    // A disabled control refuses it.
    void pressIsAClick_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("defaultAction");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("toggles");
        // Action names are taken from Qt and compared as such, never written out here.
        const QString press = QAccessibleActionInterface::pressAction();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QByteArray button = countingControl("GameButton", R"(text: "Speichern")");
        const QByteArray tab = countingControl("NavButton", R"(text: "Gilde")");
        const QByteArray link = countingControl("LinkButton", R"(text: "Impressum")");
        const QByteArray box = countingControl("CheckField", R"(text: "Einverstanden")");
        QTest::newRow("button") << button << press << press << 1 << 0;
        QTest::newRow("tab") << tab << press << press << 1 << 0;
        QTest::newRow("link") << link << press << press << 1 << 0;
        QTest::newRow("check box, press") << box << press << toggle << 1 << 1;
        QTest::newRow("check box, toggle") << box << toggle << toggle << 1 << 1;
        // An action that the control does not offer must do nothing, instead of falling back to a
        // click.
        QTest::newRow("button, toggle is no click") << button << toggle << press << 0 << 0;
        QTest::newRow("disabled button")
            << countingControl("GameButton", R"(text: "Speichern"; enabled: false)") << press
            << press << 0 << 0;
        QTest::newRow("disabled tab")
            << countingControl("NavButton", R"(text: "Gilde"; enabled: false)") << press << press
            << 0 << 0;
        QTest::newRow("disabled check box")
            << countingControl("CheckField", R"(text: "Einverstanden"; enabled: false)") << toggle
            << toggle << 0 << 0;
    }

    void pressIsAClick()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, action);
        QFETCH(QString, defaultAction);
        QFETCH(int, clicks);
        QFETCH(int, toggles);
        Scene scene;
        QVERIFY(scene.load(qml));
        QQuickItem *control = scene.item(u"control"_s);
        QAccessibleActionInterface *actions = accessibleOf(control)->actionInterface();
        QVERIFY(actions);
        // The first name in the list is the default action. value(0) gives an empty string for an
        // empty list, so a control without actions fails the comparison and does not crash.
        QCOMPARE(actions->actionNames().value(0), defaultAction);

        actions->doAction(action);
        QCOMPARE(control->property("clicks").toInt(), clicks);
        QCOMPARE(control->property("toggles").toInt(), toggles);
        // A box that started unticked is ticked after one toggle; the other controls stay
        // unchecked, with 0 toggles.
        QCOMPARE(control->property("checked").toBool(), toggles > 0);
    }

    // Two presses confirm, as two clicks do.
    void confirmButtonConfirmsOnTwoPresses()
    {
        Scene scene;
        // The long interval keeps the button armed from the first action to the second, so the
        // result does not depend on timing.
        QVERIFY(scene.load(confirmButton("danger", 60000)));
        QQuickItem *button = scene.item(u"confirm"_s);
        QAccessibleActionInterface *actions = accessibleOf(button)->actionInterface();
        actions->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(button->property("armed").toBool());
        QCOMPARE(accessibleOf(button)->text(QAccessible::Name), u"Wirklich?"_s);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(button->property("confirms").toInt(), 1);
        QVERIFY(!button->property("armed").toBool());
    }

    // A select list opens on "Press" or "ShowMenu" as on a click, and its entries are chosen
    // by pressing them, except those that cannot be chosen.
    void selectListOpensAndChoosesByPress()
    {
        Scene scene;
        QVERIFY(scene.load(essenceSelect(u"eisen"_s)));
        QQuickItem *select = scene.item(u"select"_s);
        auto *popup = select->property("popup").value<QObject *>();
        // `visible` is already true while the list is opening and still true while it closes;
        // `opened` means fully open. The test waits for `opened` before it acts on the list, and
        // for not visible before it calls the list closed.
        const auto open = [&] { return popup->property("visible").toBool(); };
        QAccessibleActionInterface *actions = accessibleOf(select)->actionInterface();
        const QString press = QAccessibleActionInterface::pressAction();
        const QString showMenu = QAccessibleActionInterface::showMenuAction();
        QCOMPARE(actions->actionNames().mid(0, 2), (QStringList{press, showMenu}));

        // "Press" switches between open and closed, as a click does, while "ShowMenu" leaves an
        // open list open. Closing without a choice keeps index 0.
        actions->doAction(press);
        QTRY_VERIFY(popup->property("opened").toBool());
        actions->doAction(showMenu);
        QVERIFY(open());
        actions->doAction(press);
        QTRY_VERIFY(!open());
        QCOMPARE(select->property("currentIndex").toInt(), 0);

        actions->doAction(showMenu);
        QTRY_VERIFY(popup->property("opened").toBool());
        auto *list = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(scene.settle());
        // itemAtIndex gives null for an entry whose delegate has not been created, hence the
        // settle() before. The lambda returns nothing because QVERIFY leaves it with a bare
        // return.
        const auto pressEntry = [&](int index) {
            QQuickItem *delegate = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate),
                                      Q_ARG(int, index));
            QVERIFY(delegate);
            accessibleOf(delegate)->actionInterface()->doAction(press);
        };
        // Entry 1 is disabled: the choice stays and the list stays open, so the user can go on to
        // another. Entry 3 is then taken, reported once, and closes the list.
        pressEntry(1);
        QCOMPARE(select->property("currentIndex").toInt(), 0);
        QVERIFY(open());
        pressEntry(3);
        QCOMPARE(scene.root()->property("chosen").toString(), u"wild"_s);
        QCOMPARE(select->property("currentIndex").toInt(), 3);
        QCOMPARE(scene.root()->property("picks").toInt(), 1);
        QTRY_VERIFY(!open());

        // Both ways to open are tried again on the disabled control, through the interface fetched
        // while it was enabled.
        select->setEnabled(false);
        actions->doAction(press);
        actions->doAction(showMenu);
        QVERIFY(!open());
    }

    // The number field is a spin button: its value and range come from `value`, `from` and
    // `to`, its text stays readable, and it steps and takes a value as the keyboard does.
    // With assistive technology listening, as over AT-SPI.
    void numberFieldIsASpinButton()
    {
        ListeningTechnology listening;
        Scene scene;
        QVERIFY(scene.load(numberField(2, 12, 2, u"6"_s)));
        QQuickItem *field = scene.root();
        QAccessibleInterface *accessible = accessibleOf(field);
        QCOMPARE(accessible->role(), QAccessible::SpinBox);
        QVERIFY(accessible->state().editable);
        QAccessibleValueInterface *value = accessible->valueInterface();
        QVERIFY(value);
        // QCOMPARE on variants also compares the type, so the values have to come as doubles and
        // not as text.
        QCOMPARE(value->currentValue(), QVariant(6.0));
        QCOMPARE(value->minimumValue(), QVariant(2.0));
        QCOMPARE(value->maximumValue(), QVariant(12.0));
        QCOMPARE(value->minimumStepSize(), QVariant(2.0));
        QCOMPARE(accessible->text(QAccessible::Value), u"6"_s);
        QVERIFY(accessible->textInterface());
        // The field is a spin button and a text at once: the text "6" is one character long.
        QCOMPARE(accessible->textInterface()->characterCount(), 1);

        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        // One step is 2, so 6 becomes 8; two steps down from there give 4.
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(field->property("text").toString(), u"8"_s);
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(field->property("text").toString(), u"4"_s);

        // A value set from outside is typed in, kept within the range.
        value->setCurrentValue(9);
        QCOMPARE(field->property("text").toString(), u"9"_s);
        // Setting a value is not held to the steps: 9 stays 9 above, although the steps run 2, 4,
        // 6. It is held to the range, so 40 becomes 12.
        value->setCurrentValue(40);
        QCOMPARE(field->property("text").toString(), u"12"_s);

        // An upper bound below the lower one leaves the lower bound as the only value.
        field->setProperty("to", 0);
        // With `from` 2 and `to` 0 the maximum is reported as 2, so a listener is never told of a
        // range that runs backwards, and 9 becomes 2.
        QCOMPARE(value->maximumValue(), QVariant(2.0));
        value->setCurrentValue(9);
        QCOMPARE(field->property("text").toString(), u"2"_s);
        field->setProperty("to", 12);

        // No number, no value; no bound, none either.
        field->setProperty("text", QString());
        // An invalid variant says that there is no value, which a 0 would not: 0 could be taken
        // for a number in the field.
        QVERIFY(!value->currentValue().isValid());
        field->setProperty("to", qInf());
        QVERIFY(!value->maximumValue().isValid());

        // Three ways to change a disabled field, a step, a value and a text; each must leave the 6
        // in place.
        field->setProperty("text", u"6"_s);
        field->setEnabled(false);
        actions->doAction(QAccessibleActionInterface::increaseAction());
        value->setCurrentValue(10);
        accessible->setText(QAccessible::Value, u"10"_s);
        QCOMPARE(field->property("text").toString(), u"6"_s);
    }

    // A progress bar reports its value within its range, and assistive technology cannot move
    // it. A bar that only has a name reports no value rather than a made-up one.
    void progressBarReportsItsValue()
    {
        ListeningTechnology listening;
        Scene scene;
        QVERIFY(scene.load(progressBar()));
        QQuickItem *bar = scene.item(u"bar"_s);
        QAccessibleInterface *accessible = accessibleOf(bar);
        QCOMPARE(accessible->role(), QAccessible::ProgressBar);
        QAccessibleValueInterface *value = accessible->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue(), QVariant(37.0));
        QCOMPARE(value->minimumValue(), QVariant(0.0));
        QCOMPARE(value->maximumValue(), QVariant(100.0));
        // The call must be accepted and do nothing: the bar shows a state, and 37 stays. The
        // change by the program further down does come through, so the reported value is not just
        // a copy from the start.
        value->setCurrentValue(80);
        QCOMPARE(bar->property("value").toDouble(), 37.0);
        // Over AT-SPI a value offers Increase and Decrease; on a progress bar they change
        // nothing either.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(bar->property("value").toDouble(), 37.0);
        bar->setProperty("value", 52);
        QCOMPARE(value->currentValue(), QVariant(52.0));

        // No value interface at all is expected here, so a reader does not speak a percentage that
        // nobody measured.
        QAccessibleInterface *unmeasured = accessibleOf(scene.item(u"unmeasured"_s));
        QCOMPARE(unmeasured->role(), QAccessible::ProgressBar);
        QVERIFY(!unmeasured->valueInterface());
    }

    // Whatever changes a field, the model bound to it holds what it shows; and the field
    // still follows the model afterwards.
    void fieldsHandEveryChangeToTheModel_data()
    {
        // The field's objectName is the name of the model property bound to it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("change");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QVariant>("fromModel");
        QTest::newRow("typed into the middle")
            << u"name"_s << int(Type) << QVariant(u"Kixra"_s) << QVariant(u"Bram"_s);
        QTest::newRow("text set by assistive technology")
            << u"name"_s << int(SetText) << QVariant(u"Ayla"_s) << QVariant(u"Bram"_s);
        QTest::newRow("number set by assistive technology")
            << u"amount"_s << int(SetText) << QVariant(u"12"_s) << QVariant(u"8"_s);
        QTest::newRow("number stepped")
            << u"amount"_s << int(StepUp) << QVariant(u"6"_s) << QVariant(u"8"_s);
        QTest::newRow("box toggled by assistive technology")
            << u"consent"_s << int(Toggle) << QVariant(true) << QVariant(false);
        QTest::newRow("box pressed by assistive technology")
            << u"consent"_s << int(Press) << QVariant(true) << QVariant(false);
    }

    void fieldsHandEveryChangeToTheModel()
    {
        QFETCH(QString, field);
        QFETCH(int, change);
        QFETCH(QVariant, expected);
        QFETCH(QVariant, fromModel);
        Scene scene;
        QVERIFY(scene.load(boundForm()));
        QObject *form = scene.root();
        QQuickItem *item = scene.item(field);
        // The objectName doubles as the name of the form's property, so one string finds the field
        // and the value it is bound to.
        const QByteArray property = field.toLatin1();
        // The type of the expected value decides which property shows it: a bool is a tick,
        // everything else here is text.
        const char *shown = expected.typeId() == QMetaType::Bool ? "checked" : "text";
        QAccessibleInterface *accessible = accessibleOf(item);
        QVERIFY(accessible);

        switch (change) {
        case Type:
            item->forceActiveFocus();
            // Between the "i" and the "r" of "Kira", so typing x gives "Kixra". At the end of the
            // text a cursor that jumps to the end would not be noticed.
            item->setProperty("cursorPosition", 2);
            QTest::keyClick(scene.window(), 'x');
            // Writing back re-runs the binding; the cursor stays after the typed letter.
            QCOMPARE(item->property("cursorPosition").toInt(), 3);
            break;
        case SetText:
            accessible->setText(QAccessible::Value, expected.toString());
            break;
        case Toggle:
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            break;
        case Press:
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        case StepUp:
            // The amount is 4 with a step of 2, so Up gives 6. A step that cleared the field
            // before writing the new number would show up below as a second write.
            item->forceActiveFocus();
            QTest::keyClick(scene.window(), Qt::Key_Up);
            break;
        }
        QCOMPARE(item->property(shown), expected);
        QCOMPARE(form->property(property), expected);
        // One change, one write: no echo, and no halfway text of a step.
        QCOMPARE(form->property("writes").toInt(), 1);

        // Changing a property from outside can break its binding in QML. Setting the form last
        // shows that the field still follows after the user's change.
        form->setProperty(property, fromModel);
        QCOMPARE(item->property(shown), fromModel);
    }

    // Both variants have the same face and differ in their edge, so the edge is what tells them
    // apart before the first click.
    void confirmButtonConfirmsOnSecondClick_data()
    {
        QTest::addColumn<QByteArray>("variant");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("edge");
        QTest::newRow("secondary")
            << QByteArray("secondary") << QColor(u"#1f1a2e"_s) << QColor(u"#3a3152"_s);
        QTest::newRow("danger") << QByteArray("danger") << QColor(u"#1f1a2e"_s)
                                << QColor(u"#ff8a8a"_s);
    }

    // Follows one button through its cycle by mouse: at rest, armed by the first click, and at
    // rest again after the second. The colours are read from the face the button draws, not from
    // the theme, so the test also covers that they are put to use.
    void confirmButtonConfirmsOnSecondClick()
    {
        QFETCH(QByteArray, variant);
        QFETCH(QColor, face);
        QFETCH(QColor, edge);
        Scene scene;
        QVERIFY(scene.load(confirmButton(variant, 60000)));
        QQuickItem *button = scene.item(u"confirm"_s);
        auto *faceItem = button->findChild<QQuickItem *>(u"buttonFace"_s);
        QCOMPARE(button->property("text").toString(), u"Entfernen"_s);
        QCOMPARE(colorOf(faceItem), face);
        QCOMPARE(colorOf(faceItem->property("border").value<QObject *>()), edge);

        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(button));
        QCOMPARE(button->property("confirms").toInt(), 0);
        QCOMPARE(button->property("text").toString(), u"Wirklich?"_s);
        // Armed: bad colour with dark text, whatever the variant.
        QCOMPARE(colorOf(faceItem), QColor(u"#ff8a8a"_s));
        QCOMPARE(colorOf(button->property("contentItem").value<QQuickItem *>()),
                 QColor(u"#1a1424"_s));

        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(button));
        QCOMPARE(button->property("confirms").toInt(), 1);
        QCOMPARE(button->property("text").toString(), u"Entfernen"_s);
        QCOMPARE(colorOf(faceItem), face);
    }

    void confirmButtonStaysArmedWhileDisabled()
    {
        Scene scene;
        // A short interval, because this test waits for the arming to run out by itself.
        QVERIFY(scene.load(confirmButton("danger", 200)));
        QQuickItem *button = scene.item(u"confirm"_s);

        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(button));
        QVERIFY(button->property("armed").toBool());
        // This is a property of the button itself, not `enabled` from Qt Quick. Setting it must
        // not drop the arming, or the text would change under the user while an action is running.
        button->setProperty("disabled", true);
        QVERIFY(button->property("armed").toBool());
        QCOMPARE(button->property("text").toString(), u"Wirklich?"_s);

        // A disabled button takes no click; its arming still runs out.
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(button));
        QCOMPARE(button->property("confirms").toInt(), 0);
        QTRY_VERIFY(!button->property("armed").toBool());
        QCOMPARE(button->property("text").toString(), u"Entfernen"_s);
    }

    // The controls that can have the keyboard focus, each with the least it needs to show
    // something to click on.
    void focusOutlineOnlyForKeyboardFocus_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("properties");
        QTest::newRow("button") << QByteArray("GameButton") << QByteArray(R"(text: "Speichern")");
        QTest::newRow("text field") << QByteArray("TextInputField") << QByteArray();
        QTest::newRow("number field") << QByteArray("NumberField") << QByteArray();
        QTest::newRow("check box")
            << QByteArray("CheckField") << QByteArray(R"(text: "Einverstanden")");
        QTest::newRow("select") << QByteArray("SelectField")
                                << QByteArray(R"(model: ["Offen", "Auf Anfrage"])");
    }

    // Brings the focus to the same control by mouse and then by keyboard, and expects the outline
    // the second time only. The button after it takes the focus in between, so that coming back is
    // a real change of focus.
    void focusOutlineOnlyForKeyboardFocus()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, properties);
        Scene scene;
        QVERIFY(scene.load(controlBeforeButton(type, properties)));
        QQuickItem *item = scene.item(u"control"_s);
        QQuickItem *next = scene.item(u"next"_s);
        auto *outline = item->findChild<QQuickItem *>(u"focusOutline"_s);
        auto *nextOutline = next->findChild<QQuickItem *>(u"focusOutline"_s);
        QVERIFY(outline && nextOutline);
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));

        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(item));
        // A select list opens on the click; close it to leave the focus on the control.
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(item->hasActiveFocus());
        QVERIFY(!outline->isVisible());

        // Tab moves on and Shift+Tab returns; at each stop one outline shows and the other is
        // hidden, so two are never lit together.
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        QVERIFY(next->hasActiveFocus());
        QVERIFY(nextOutline->isVisible());
        QVERIFY(!outline->isVisible());

        QTest::keyClick(scene.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(item->hasActiveFocus());
        QVERIFY(outline->isVisible());
        QVERIFY(!nextOutline->isVisible());

        // The ring lies 2 px outside the edge of what it marks (a check box's box) and is 2 px
        // wide.
        const QQuickItem *marked = outline->parentItem();
        // Mapped into the item it surrounds, the ring starts at -4: 2 px of gap and 2 px of line.
        // Both sides together make 8, so a box 20 px wide has a ring of 28.
        const QRectF ring = outline->mapRectToItem(marked, outline->boundingRect());
        QCOMPARE(ring, QRectF(-4, -4, marked->width() + 8, marked->height() + 8));
        QCOMPARE(outline->property("border").value<QObject *>()->property("width").toInt(), 2);
    }

    void essenceAndRarityColours_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QColor>("essence");
        QTest::addColumn<QColor>("rarityBorder");
        QTest::addColumn<QColor>("rarityName");
        // The plain colours that an id without an entry falls back to. An essence id has no rarity
        // colours and a rarity id no essence colour, so each known row shows the fallback as well.
        const QColor text(u"#ece8f6"_s);
        const QColor border(u"#3a3152"_s);
        QTest::newRow("arkan") << QByteArray("arkan") << QColor(u"#b98cff"_s) << border << text;
        QTest::newRow("taktik") << QByteArray("taktik") << QColor(u"#e3d35a"_s) << border << text;
        QTest::newRow("epic") << QByteArray("epic") << text << QColor(u"#b98cff"_s)
                              << QColor(u"#b98cff"_s);
        QTest::newRow("legendary")
            << QByteArray("legendary") << text << QColor(u"#e3b45a"_s) << QColor(u"#e3b45a"_s);
        QTest::newRow("unknown") << QByteArray("mythic") << text << border << text;
        // Ids come from the server; an id that names an object member finds no colour.
        QTest::newRow("prototype member") << QByteArray("constructor") << text << border << text;
        QTest::newRow("empty") << QByteArray("") << text << border << text;
    }

    // Reads the three colours of one id from a single probe. The weight is checked with each id,
    // so a fallback colour does not come with a lighter font.
    void essenceAndRarityColours()
    {
        QFETCH(QByteArray, id);
        QFETCH(QColor, essence);
        QFETCH(QColor, rarityBorder);
        QFETCH(QColor, rarityName);
        Scene scene;
        QVERIFY(scene.load(colourProbe(id)));
        QCOMPARE(colorOf(scene.root()), essence);
        QCOMPARE(scene.root()->property("font").value<QFont>().weight(), QFont::DemiBold);
        QCOMPARE(colorOf(scene.root(), "border"), rarityBorder);
        QCOMPARE(colorOf(scene.root(), "name"), rarityName);
    }

    // The open list: an entry that cannot be chosen can be highlighted but not taken, by
    // keyboard or mouse; the next entry can.
    void selectFieldNeverChoosesADisabledEntry()
    {
        Scene scene;
        QVERIFY(scene.load(essenceSelect(u"eisen"_s)));
        QQuickItem *select = scene.item(u"select"_s);
        auto *popup = select->property("popup").value<QObject *>();
        const auto chosen = [&] { return scene.root()->property("chosen").toString(); };
        select->forceActiveFocus(Qt::TabFocusReason);

        QTest::keyClick(scene.window(), Qt::Key_Space);
        QTRY_VERIFY(popup->property("opened").toBool());
        // The highlight does move onto the disabled entry, from 0 to 1. Return there must neither
        // choose it nor close the list, so the user stays where he was.
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QCOMPARE(select->property("highlightedIndex").toInt(), 1);
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(chosen(), u"eisen"_s);
        QVERIFY(popup->property("visible").toBool());

        auto *list = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(scene.settle());
        // Null while the delegate does not exist yet, so the scene is settled first. The entries
        // lie in the list's popup and not below the select field.
        const auto entry = [&](int index) {
            QQuickItem *delegate = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate),
                                      Q_ARG(int, index));
            return delegate;
        };
        // Entry 2 is disabled and entry 3 is not, so the same kind of click is refused and then
        // taken. `picks` ends at 1, which shows that the refused tries were not reported.
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(entry(2)));
        QCOMPARE(chosen(), u"eisen"_s);
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(entry(3)));
        QCOMPARE(chosen(), u"wild"_s);
        QCOMPARE(select->property("displayText").toString(), u"Wild (3)"_s);
        QCOMPARE(scene.root()->property("picks").toInt(), 1);
    }

    // The open list starts with the placeholder, muted, as an entry that cannot be chosen: the
    // arrow keys and type-to-find pass it by ("e" finds "Eisen (4)", not "Essenz wählen …"), a
    // click on it chooses nothing, and assistive technology counts it as the first entry.
    void selectListHeadsWithItsPlaceholder()
    {
        ListeningTechnology listening;
        Scene scene;
        // Nothing is chosen, so the closed list shows its placeholder and opening it highlights no
        // entry yet.
        QVERIFY(scene.load(essenceSelect(QString())));
        QQuickItem *select = scene.item(u"select"_s);
        auto *popup = select->property("popup").value<QObject *>();
        select->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(scene.window(), Qt::Key_Space);
        QTRY_VERIFY(popup->property("opened").toBool());
        QVERIFY(scene.settle());
        auto *list = popup->property("contentItem").value<QQuickItem *>();
        // The placeholder is the list's header and not an entry of the model, so the indices still
        // start with "Eisen" at 0 and the model need not know about it.
        auto *placeholder = list->property("headerItem").value<QQuickItem *>();
        QQuickItem *first = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first),
                                  Q_ARG(int, 0));
        QVERIFY(placeholder && first);
        QCOMPARE(placeholder->property("text").toString(), u"Essenz wählen …"_s);
        QVERIFY(!placeholder->isEnabled());
        QCOMPARE(colorOf(placeholder->property("contentItem").value<QObject *>()),
                 QColor(u"#a49cb8"_s));
        // Same height and no gap, so the header looks like one more line of the list.
        QCOMPARE(placeholder->height(), first->height());
        QCOMPARE(QuickItems::gapBetween(placeholder, first), 0.0);

        const auto highlighted = [&] { return select->property("highlightedIndex").toInt(); };
        // Down goes from nothing to the first real entry, and Up from there stays, since the
        // header is no stop.
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QCOMPARE(highlighted(), 0);
        QTest::keyClick(scene.window(), Qt::Key_Up);
        QCOMPARE(highlighted(), 0);
        // "w" finds "Wild (3)" at 3. "e" goes from there to "Eisen (4)" at 0, although the header
        // starts with the same letter.
        QTest::keyClick(scene.window(), Qt::Key_W);
        QCOMPARE(highlighted(), 3);
        QTest::keyClick(scene.window(), Qt::Key_E);
        QCOMPARE(highlighted(), 0);

        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QuickItems::centreOf(placeholder));
        QVERIFY(popup->property("visible").toBool());
        QCOMPARE(scene.root()->property("picks").toInt(), 0);
        QCOMPARE(select->property("displayText").toString(), u"Essenz wählen …"_s);

        QAccessibleInterface *entry = accessibleOf(placeholder);
        // Assistive technology sees a flat row of children: the placeholder at 0 and the four
        // entries after it make 5.
        QVERIFY(entry && entry->parent());
        QCOMPARE(entry->text(QAccessible::Name), u"Essenz wählen …"_s);
        QVERIFY(entry->state().disabled);
        QCOMPARE(entry->parent()->indexOfChild(entry), 0);
        QCOMPARE(entry->parent()->childCount(), 5);
    }

    // Whatever moves the closed list, it comes to rest on what the model holds, and only an
    // entry that can be chosen reaches the model: "key:…" types a key, "wheel:±n" turns the
    // wheel, "script:i" sets the list's index, "model:…" makes the model hold another essence.
    void selectFieldShowsWhatTheModelHolds_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown");
        // What the closed list shows when the model holds nothing; used as the expected text in
        // those rows.
        const QString none = u"Essenz wählen …"_s;
        QTest::newRow("letter of no choosable entry")
            << u"eisen"_s << u"key:c"_s << u"eisen"_s << u"Eisen (4)"_s;
        QTest::newRow("letter, nothing chosen") << QString() << u"key:c"_s << QString() << none;
        QTest::newRow("letter") << u"eisen"_s << u"key:w"_s << u"wild"_s << u"Wild (3)"_s;
        QTest::newRow("capital letter") << QString() << u"key:W"_s << u"wild"_s << u"Wild (3)"_s;
        // "Eisen" is the only choosable entry with this letter, so the search comes back round to
        // it and nothing changes.
        QTest::newRow("letter again goes on")
            << u"eisen"_s << u"key:e"_s << u"eisen"_s << u"Eisen (4)"_s;
        QTest::newRow("home, nothing chosen")
            << QString() << u"key:Home"_s << u"eisen"_s << u"Eisen (4)"_s;
        QTest::newRow("end") << u"eisen"_s << u"key:End"_s << u"wild"_s << u"Wild (3)"_s;
        // The two disabled entries in between are skipped, in one key press, from 0 to 3 and back
        // in the next row.
        QTest::newRow("down passes over")
            << u"eisen"_s << u"key:Down"_s << u"wild"_s << u"Wild (3)"_s;
        QTest::newRow("up passes over") << u"wild"_s << u"key:Up"_s << u"eisen"_s << u"Eisen (4)"_s;
        QTest::newRow("up at the top") << u"eisen"_s << u"key:Up"_s << u"eisen"_s << u"Eisen (4)"_s;
        // The wheel leaves the choice alone in both directions, so scrolling a page with the
        // pointer over the field does not alter a form.
        QTest::newRow("wheel down") << u"eisen"_s << u"wheel:-1"_s << u"eisen"_s << u"Eisen (4)"_s;
        QTest::newRow("wheel up") << u"wild"_s << u"wheel:2"_s << u"wild"_s << u"Wild (3)"_s;
        QTest::newRow("script, entry not choosable")
            << u"eisen"_s << u"script:2"_s << u"eisen"_s << u"Eisen (4)"_s;
        QTest::newRow("script, nothing chosen") << QString() << u"script:1"_s << QString() << none;
        // The entry could be chosen, but setting the index from outside is no choice by the user:
        // the model is not told, so the list goes back to what the model holds.
        QTest::newRow("script, entry the model did not take")
            << u"eisen"_s << u"script:3"_s << u"eisen"_s << u"Eisen (4)"_s;
        QTest::newRow("model holds nothing") << u"eisen"_s << u"model:"_s << QString() << none;
        QTest::newRow("model holds another")
            << QString() << u"model:wild"_s << u"wild"_s << u"Wild (3)"_s;
    }

    void selectFieldShowsWhatTheModelHolds()
    {
        QFETCH(QString, before);
        QFETCH(QString, action);
        Scene scene;
        QVERIFY(scene.load(essenceSelect(before)));
        QQuickItem *select = scene.item(u"select"_s);
        select->forceActiveFocus(Qt::TabFocusReason);
        // Splits at the first colon: "key:w" gives "key" and "w", and "model:" gives "model" and
        // an empty argument, which makes the model hold nothing.
        const QString what = action.section(u':', 0, 0);
        const QString argument = action.section(u':', 1);
        // Names for the keys that are no letters. An argument not listed here is typed as its
        // first character, so a new named key has to be added here or it would be sent as a
        // letter.
        const QHash<QString, Qt::Key> keys{{u"Home"_s, Qt::Key_Home},
                                           {u"End"_s, Qt::Key_End},
                                           {u"Up"_s, Qt::Key_Up},
                                           {u"Down"_s, Qt::Key_Down}};
        if (what == u"key"_s && keys.contains(argument))
            QTest::keyClick(scene.window(), keys.value(argument));
        else if (what == u"key"_s)
            QTest::keyClick(scene.window(), argument.at(0).toLatin1());
        else if (what == u"wheel"_s)
            QuickItems::wheel(scene.window(), QuickItems::centreOf(select), argument.toInt());
        else if (what == u"script"_s)
            select->setProperty("currentIndex", argument.toInt());
        else
            scene.root()->setProperty("chosen", argument);

        // QTEST compares with the column of that name in the current row, which is why "after" and
        // "shown" are not fetched above.
        QTEST(scene.root()->property("chosen").toString(), "after");
        QTEST(select->property("displayText").toString(), "shown");
        QTEST(QAccessible::queryAccessibleInterface(select)->text(QAccessible::Name), "shown");
        // At most one report for one action. The rows in which nothing may be chosen are covered
        // by "after"; this catches a choice that is reported twice.
        QVERIFY(scene.root()->property("picks").toInt() <= 1);
    }

    // An action that removes the focused row leaves the focus in the list: on the same button
    // of the next row, of the previous one after the last, on the heading when none is left.
    // Disabled buttons (a busy view) take it when they are enabled again. A view that has not
    // laid out the previous removal yet still finds the focused row.
    void listFocusStaysInTheList_data()
    {
        QTest::addColumn<QByteArray>("maker");
        QTest::addColumn<QStringList>("removed"); // names of the rows, in order of removal
        QTest::addColumn<QString>("focused"); // "row.button" before
        QTest::addColumn<QString>("after"); // "row.button", or "heading"
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("settled"); // the view lays out between removals
        // Each case runs once for either maker, since the two build their rows in different ways
        // but must treat the focus alike. With nine cases this makes 18 runs.
        for (const QByteArray &maker : {QByteArray("Repeater"), QByteArray("PagedGrid")}) {
            // Names the run after both, such as "PagedGrid: last row", and fills in the first
            // column. The caller adds the other five in the order declared above.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", maker.constData(), name) << maker;
            };
            row("middle row") << QStringList{u"b"_s} << u"b.second"_s << u"c.second"_s << false
                              << true;
            row("first button") << QStringList{u"b"_s} << u"b.first"_s << u"c.first"_s << false
                                << true;
            row("first row") << QStringList{u"a"_s} << u"a.second"_s << u"b.second"_s << false
                             << true;
            row("last row") << QStringList{u"d"_s} << u"d.second"_s << u"c.second"_s << false
                            << true;
            // The buttons are disabled while the row goes, so no row can take the focus then. It
            // must reach c.second after `busy` is cleared.
            row("while busy") << QStringList{u"b"_s} << u"b.second"_s << u"c.second"_s << true
                              << true;
            row("another row") << QStringList{u"c"_s} << u"b.second"_s << u"b.second"_s << false
                               << true;
            row("every row") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << u"a.first"_s
                             << u"heading"_s << false << true;
            // Without a layout in between, the focus is due on d when c goes, and d goes too. What
            // is left is the row before, so it ends on b.
            row("two rows at once")
                << QStringList{u"c"_s, u"d"_s} << u"c.second"_s << u"b.second"_s << false << false;
            row("every row at once") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << u"a.first"_s
                                     << u"heading"_s << true << false;
        }
    }

    void listFocusStaysInTheList()
    {
        QFETCH(QByteArray, maker);
        QFETCH(QStringList, removed);
        QFETCH(QString, focused);
        QFETCH(QString, after);
        QFETCH(bool, busy);
        QFETCH(bool, settled);
        Scene scene;
        QVERIFY(scene.load(focusList(maker)));
        // Turns "b.second" into the item "second" inside "row_b"; a path without a dot is looked
        // up in the whole scene, as "heading" is. Null when the row is gone, so it is called anew
        // for each use instead of keeping an item that may have been deleted.
        const auto control = [&](const QString &path) {
            if (!path.contains(u'.'))
                return QuickItems::find(scene.root(), path);
            QQuickItem *row = QuickItems::find(scene.root(), u"row_"_s + path.section(u'.', 0, 0));
            return row ? QuickItems::find(row, path.section(u'.', 1)) : nullptr;
        };
        QVERIFY(control(focused));
        // Focused before `busy` is set, because a disabled button would not take the focus.
        control(focused)->forceActiveFocus(Qt::TabFocusReason);
        scene.root()->setProperty("busy", busy);
        for (const QString &name : removed) {
            // The function is written in QML without types, so its argument has to be passed as a
            // QVariant.
            QMetaObject::invokeMethod(scene.root(), "removeRow", Q_ARG(QVariant, name));
            if (settled)
                QVERIFY(scene.settle());
        }
        QVERIFY(scene.settle());
        scene.root()->setProperty("busy", false);
        // Compared with the window's focus item, so it also fails when the focus was lost to the
        // page or to nothing.
        QCOMPARE(scene.window()->activeFocusItem(), control(after));
        // Tab goes on from there, within the page.
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        QVERIFY(scene.window()->activeFocusItem() != control(after));
    }

    // The cursor blinks after input and focus, and then stays lit: a field that keeps the focus
    // with nobody typing stops redrawing the window. Without the focus it shows no cursor.
    void textCursorStopsBlinkingWithoutInput()
    {
        Scene scene;
        QVERIFY(scene.load(twoFields()));
        QQuickItem *field = scene.item(u"field"_s);
        QQuickItem *other = scene.item(u"other"_s);
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        field->forceActiveFocus();
        // The cursor exists once the field has the focus, so it is fetched after that and checked.
        QQuickItem *cursor = textCursorOf(field);
        QVERIFY(cursor);
        const auto blinking
            = [](QQuickItem *item) { return item->property("cursorBlinking").toBool(); };
        QVERIFY(blinking(field));
        QVERIFY(cursor->isVisible());
        // The cursor going dark once proves that it really blinks. Then the blinking must end by
        // itself, with the cursor left visible and not stopped in a dark phase.
        QTRY_VERIFY(!cursor->isVisible());
        QTRY_VERIFY(!blinking(field));
        QVERIFY(cursor->isVisible());

        // Input starts the blinking again, and from the lit phase, so the user sees at once where
        // he is typing.
        QTest::keyClick(scene.window(), 'a');
        QVERIFY(blinking(field));
        QVERIFY(cursor->isVisible());

        // The focus change must take effect at once on both fields: the first stops and hides its
        // cursor, the second starts.
        other->forceActiveFocus();
        QVERIFY(!blinking(field));
        QVERIFY(!cursor->isVisible());
        QVERIFY(blinking(other));

        // Another window takes the focus, as when this one goes to the tray: no cursor, no
        // blinking.
        QWindow elsewhere;
        elsewhere.resize(100, 100);
        elsewhere.show();
        elsewhere.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!blinking(other));
        QVERIFY(!textCursorOf(other)->isVisible());
    }

    // The steps form a grid that starts at the minimum: with `from` 2 and a step of 2 it runs 2,
    // 4, 6. A number off the grid goes to the next grid point in the direction of the key.
    void numberFieldSteps_data()
    {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("to");
        QTest::addColumn<qreal>("step");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        const qreal inf = qInf();
        QTest::newRow("up from empty starts at minimum")
            << 2.0 << 100.0 << 2.0 << QString() << int(Qt::Key_Up) << u"2"_s;
        QTest::newRow("up on the grid")
            << 2.0 << 100.0 << 2.0 << u"4"_s << int(Qt::Key_Up) << u"6"_s;
        QTest::newRow("up off the grid snaps")
            << 2.0 << 100.0 << 2.0 << u"3"_s << int(Qt::Key_Up) << u"4"_s;
        QTest::newRow("down off the grid snaps")
            << 2.0 << 100.0 << 2.0 << u"7"_s << int(Qt::Key_Down) << u"6"_s;
        // The next step would be 10, above the maximum of 9. The field stays at 8 and does not go
        // to 9, which is not on the grid.
        QTest::newRow("up stops at the last step below the maximum")
            << 2.0 << 9.0 << 2.0 << u"8"_s << int(Qt::Key_Up) << u"8"_s;
        QTest::newRow("down stops at the minimum")
            << 1.0 << 50.0 << 1.0 << u"1"_s << int(Qt::Key_Down) << u"1"_s;
        // Up is pressed here, yet the number falls from 10 to 5: a number outside the range is
        // brought back into it first.
        QTest::newRow("above the maximum comes down to it")
            << 1.0 << 5.0 << 1.0 << u"10"_s << int(Qt::Key_Up) << u"5"_s;
        // Added as doubles, 0.2 and 0.1 give 0.30000000000000004, so the sum has to be rounded
        // before it is shown. Without bounds there is no minimum to count the grid from.
        QTest::newRow("decimal step stays exact")
            << -inf << inf << 0.1 << u"0.2"_s << int(Qt::Key_Up) << u"0.3"_s;
        // With a maximum of 0 and a minimum of 2 no number is valid, so the key leaves the text as
        // the user typed it.
        QTest::newRow("no range (maximum below minimum) leaves it")
            << 2.0 << 0.0 << 2.0 << u"10"_s << int(Qt::Key_Up) << u"10"_s;
    }

    void numberFieldSteps()
    {
        QFETCH(qreal, from);
        QFETCH(qreal, to);
        QFETCH(qreal, step);
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, expected);
        Scene scene;
        QVERIFY(scene.load(numberField(from, to, step, text)));
        QQuickItem *field = scene.root();
        field->forceActiveFocus();
        QTest::keyClick(scene.window(), Qt::Key(key));
        QCOMPARE(field->property("text").toString(), expected);
        // `value` must follow the text that a step writes, not just the text that is typed.
        QCOMPARE(field->property("value").toDouble(), expected.toDouble());
    }

    // The number behind the text, for texts that a user passes through while typing. NaN compares
    // unequal to everything, so it has to be tested with qIsNaN.
    void numberFieldValueIsNaNUnlessANumber()
    {
        Scene scene;
        QVERIFY(scene.load(numberField(1, 10, 1, u"12"_s)));
        QQuickItem *field = scene.root();
        // Out of range is still a number: the view decides what is valid.
        QCOMPARE(field->property("value").toDouble(), 12.0);
        for (const QString &text : {u""_s, u"-"_s, u"."_s}) {
            field->setProperty("text", text);
            QVERIFY2(qIsNaN(field->property("value").toDouble()), qPrintable(text));
        }
        // A decimal comma is read like a point, as German users type it.
        field->setProperty("text", u"2,5"_s);
        QCOMPARE(field->property("value").toDouble(), 2.5);
    }

    // At any width: fields at least 200 px (or the whole row when narrower), no line wider
    // than the row, an item wraps only when it would not fit, and a line holding a field
    // fills the row.
    void formRowWrapsFieldsAtTheirMinimum()
    {
        // Steps of 29 px give 26 widths from 150 to 875. They cover the range from a row narrower
        // than one field to one in which everything fits on a single line.
        for (int width = 150; width <= 900; width += 29) {
            Scene scene;
            QVERIFY(scene.load(formRow(width)));
            const QList<QQuickItem *> items{scene.item(u"first"_s), scene.item(u"second"_s),
                                            scene.item(u"submit"_s)};
            const QString at = u"width %1"_s.arg(width);
            // At a width of 150 a field may be 150 wide, the whole row; from 208 on it must have
            // its 200.
            for (int i = 0; i < 2; ++i)
                QVERIFY2(items[i]->width() >= std::min(200, width), qPrintable(at));

            // Rebuilds the lines from the positions: an item at x = 0 starts a new one. This
            // relies on the items being listed in the order in which the row lays them out.
            QList<QList<QQuickItem *>> lines;
            for (QQuickItem *item : items) {
                if (lines.isEmpty() || item->x() == 0)
                    lines.append(QList<QQuickItem *>());
                lines.last().append(item);
            }
            qreal top = 0;
            // `top` holds the lowest edge seen so far. For each line, this checks its end and its
            // gaps, then whether its first item had to wrap, and last whether it fills the row.
            for (qsizetype l = 0; l < lines.size(); ++l) {
                const QList<QQuickItem *> &line = lines[l];
                QVERIFY2(line.last()->x() + line.last()->width() <= width, qPrintable(at));
                for (qsizetype i = 1; i < line.size(); ++i)
                    QCOMPARE(line[i]->x(), line[i - 1]->x() + line[i - 1]->width() + 10);
                if (l > 0) {
                    const QList<QQuickItem *> &previous = lines[l - 1];
                    // The least width the line above needs: 200 for a field, the rounded-up
                    // natural width for the button, and 10 for each item, which counts the gaps
                    // between them and the one before the wrapped item.
                    const qreal previousNatural = [&] {
                        qreal sum = 0;
                        for (QQuickItem *item : previous)
                            sum += item == items[2] ? std::ceil(item->implicitWidth()) : 200;
                        return sum + 10.0 * qreal(previous.size());
                    }();
                    const qreal first
                        = line.first() == items[2] ? std::ceil(line.first()->implicitWidth()) : 200;
                    // Two fields need 200 + 10 + 200 = 410. At a width of 382 that does not fit
                    // and the wrap is right; at 411 it would fit, and a wrap there fails.
                    QVERIFY2(previousNatural + first > width, qPrintable(at));
                    QVERIFY2(line.first()->y() >= top, qPrintable(at));
                }
                // A line that starts with a field must reach the right edge exactly. The button
                // alone on a line keeps its own width.
                if (line.first() != items[2])
                    QCOMPARE(line.last()->x() + line.last()->width(), qreal(width));
                for (QQuickItem *item : line)
                    top = std::max(top, item->y() + item->height());
            }
            // The row must report the lower edge of its last item as its height, or whatever
            // stands below it would overlap or leave a gap.
            QCOMPARE(scene.root()->implicitHeight(), top);
        }
    }

    // n columns need n times the least width plus the gaps in between: two of 260 with a gap of 12
    // need 532, so 531 gives one. At 1040 three need 804 and four would need 1076. There is one
    // column even where it does not fit.
    void responsiveGridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("minColumn");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("columns");
        QTest::newRow("window width, class cards") << 1040 << 260 << 12 << 3;
        QTest::newRow("exactly two") << 532 << 260 << 12 << 2;
        QTest::newRow("one pixel short of two") << 531 << 260 << 12 << 1;
        QTest::newRow("narrower than one column") << 100 << 260 << 12 << 1;
        QTest::newRow("many small") << 400 << 110 << 8 << 3;
    }

    void responsiveGridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, minColumn);
        QFETCH(int, spacing);
        QFETCH(int, columns);
        Scene scene;
        QVERIFY(scene.load(grid(width, minColumn, spacing)));
        QCOMPARE(scene.root()->property("columns").toInt(), columns);
        QList<QQuickItem *> cells = scene.root()->childItems();
        // The Repeater is a child item of the grid as well, beside the cells it makes, and would
        // otherwise be taken for one.
        cells.removeIf([](QQuickItem *item) { return item->inherits("QQuickRepeater"); });
        QCOMPARE(cells.size(), 5);

        qreal rowTop = 0;
        // Goes row by row. With three columns the first row holds cells 0 to 2 and is 20 + 5 * 2 =
        // 30 high, so the second starts at 38 and, ending with cell 4, is 40 high.
        for (int first = 0; first < 5; first += columns) {
            const int last = std::min(first + columns, 5) - 1;
            // Stretched to the highest cell of the row (heights 20, 25, 30, …).
            const qreal rowHeight = 20 + 5 * last;
            for (int i = first; i <= last; ++i) {
                QQuickItem *cell = cells[i];
                QCOMPARE(cell->y(), rowTop);
                QCOMPARE(cell->height(), rowHeight);
                // Three columns in 1040 px are (1040 - 24) / 3 = 338.67 wide. A tolerance of 1 px
                // lets the grid round to whole pixels, while the gaps in between must be exact.
                QVERIFY(qAbs(cell->width() - (width - spacing * (columns - 1)) / qreal(columns))
                        <= 1);
                if (i > first) {
                    QQuickItem *left = cells[i - 1];
                    QCOMPARE(cell->x(), left->x() + left->width() + spacing);
                } else {
                    QCOMPARE(cell->x(), 0.0);
                }
            }
            // Rounding must not leave a strip at the right edge. The last row may be short, as
            // with five cells in three columns, and is then left out.
            if (last - first + 1 == columns) {
                QQuickItem *end = cells[last];
                QCOMPARE(end->x() + end->width(), qreal(width));
            }
            rowTop += rowHeight + 8;
        }
    }

    // Builds a whole page from a file, where controls meet that the other tests show one by one.
    void samplePageLoadsWithoutWarnings()
    {
        // Set before the page is loaded, since binding errors are logged as warnings while it is
        // built. It holds for this test function only.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        Scene scene;
        QVERIFY(scene.loadFile(QUrl(u"qrc:/Vantorel/Samples/ThemeSample.qml"_s), {1040, 740}));
        QCOMPARE(scene.root()->width(), 1040.0);
        // The page is higher than the window, so it is not merely an empty frame that loads
        // without complaint.
        QVERIFY(scene.root()->implicitHeight() > 740);
    }

    // Pixel text is drawn in the bundled pixel font, and that font holds every letter and mark
    // of German text, so none falls back to another font in the middle of a word.
    void pixelFontCoversGermanText()
    {
        Scene scene;
        QVERIFY(scene.load("PixelText { text: \"Äußerst – „gut“ …\" }"));
        // Waits for the item to leave the family "monospace", which it may have until the pixel
        // font is ready; checked too early, the test would look at the wrong font.
        QTRY_VERIFY(scene.root()->property("font").value<QFont>().family() != u"monospace"_s);
        const QFont font = scene.root()->property("font").value<QFont>();
        // A QRawFont is one font file without the fallback to others, so supportsCharacter answers
        // for this font alone. A QFont would draw a missing letter from elsewhere and hide the
        // gap.
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), u"Press Start 2P"_s);
        for (const QChar letter : u"ÄÖÜäöüß–…„“"_s)
            QVERIFY2(raw.supportsCharacter(letter), qPrintable(QString(letter)));
    }
};

// Creates the application object before the test object, which the engine and the window of each
// Scene need.
QTEST_MAIN(TestThemeWidgets)
#include "tst_themewidgets.moc"
