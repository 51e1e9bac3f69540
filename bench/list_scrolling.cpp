// Scrolling the main screen's long lists with the mouse wheel: the real host and window on an
// X display, against a scripted server with 1000 rewards in the chronicle, 500 items in the
// inventory and 5000 bookings in the guild's ledger. For each list the page is brought to the
// list's start; then xdotool turns the wheel over the window, down and back up again, through
// the X server as a mouse does, and every frame swapped until the page comes to rest is timed.
//
// A frame's time is the work that went into it: what the GUI thread did since the previous
// frame's synchronisation (input, animation ticks, polishing, which builds the rows that come
// into sight, and the synchronisation itself), plus the rendering and the swap after it, on
// whichever thread renders. Time the program spends waiting for an event does not count, so
// the figure does not depend on how often the platform asks for frames.
//
// Last comes the reference: a bare Qt Quick GridView in a window of the same size, with the
// inventory's cell size and count, each cell a bordered rectangle with as many lines of text
// as the inventory's first card shows, and as many characters (spaces aside), scrolled the
// same way. Its figures say what the machine and the renderer cost for a page of such cards,
// so that each list can be read against them.
//
// Prints the renderer, then one line per list and one for the reference:
//   LIST ENTRIES FRAMES MEDIAN_MS P95_MS MAX_MS PIXELS_SCROLLED
// and last the reference's cells: "cells WIDTH HEIGHT LINES_OF_TEXT CHARACTERS ITEMS SHOWN", the
// last two the items that the inventory's first card built and how many of them show.
// Lists named as arguments ("inventory", "reference", …) are scrolled alone.
// Run it with the renderer chosen through QT_QUICK_BACKEND and the scale through
// QT_SCALE_FACTOR; scripts/bench does both.
#include "BenchData.h"
#include "CharacterTabModel.h"
#include "FakeHostBridge.h"
#include "FrameTiming.h"
#include "GuildTabModel.h"
#include "Host.h"
#include "MainScreenModel.h"
#include "MainTabs.h"
#include "ScriptedHttpServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTextDocumentFragment>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using FrameTiming::spinFor;
using FrameTiming::spinUntil;

using BenchData::Catalogue;
using BenchData::Kinds;
using BenchData::Player;

constexpr int Rewards = 1000;
constexpr int Items = 500;
constexpr int Bookings = 5000;
// Wheel notches each way, and the pause between two: a brisk, steady turn of the wheel.
constexpr int Notches = 25;
constexpr int NotchDelayMs = 40;

// The application that keeps the frame clock: it adds up the time the GUI thread spends
// handling events, which is all the work it does.
class FrameClock : public QApplication
{
public:
    using QApplication::QApplication;

    // Times the frames of `window` from now on, on the one clock of all windows.
    void watch(QQuickWindow *window)
    {
        if (!m_clock.isValid())
            m_clock.start();
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window, [this] { synchronised(); },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this] { swapped(); },
            Qt::DirectConnection);
    }

    void startRecording()
    {
        const QMutexLocker lock(&m_mutex);
        m_frames.clear();
        m_busy = 0;
        m_recording = true;
    }

    QList<double> stopRecording()
    {
        const QMutexLocker lock(&m_mutex);
        m_recording = false;
        return m_frames;
    }

    qint64 lastSwapMs() const { return m_lastSwap.load() / 1000000; }
    qint64 nowMs() const { return m_clock.elapsed(); }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread() || m_depth > 0) {
            ++m_depth;
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        m_depth = 1;
        m_openSince = m_clock.nsecsElapsed();
        const bool handled = QApplication::notify(receiver, event);
        m_busy += m_clock.nsecsElapsed() - m_openSince.exchange(-1);
        m_depth = 0;
        return handled;
    }

private:
    // The GUI thread's share of the coming frame ends here: with a render thread it is
    // blocked until this point, without one this is where it begins to render.
    void synchronised()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 open = m_openSince.load();
        m_guiPart = m_busy.exchange(0) + (open >= 0 ? now - open : 0);
        if (open >= 0)
            m_openSince = now;
        m_syncedAt = now;
    }

    void swapped()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_lastSwap = now;
        // Rendered on the GUI thread: that time is in this frame, not in the next one's share.
        if (QThread::currentThread() == thread() && m_openSince.load() >= 0)
            m_openSince = now;
        if (m_syncedAt < 0)
            return;
        const double ms = double(m_guiPart + now - m_syncedAt) / 1e6;
        m_syncedAt = -1;
        const QMutexLocker lock(&m_mutex);
        if (m_recording)
            m_frames.append(ms);
    }

    QElapsedTimer m_clock;
    int m_depth = 0;
    std::atomic<qint64> m_openSince{-1};
    std::atomic<qint64> m_busy{0};
    std::atomic<qint64> m_lastSwap{0};
    // Written and read only by the thread that synchronises and swaps.
    qint64 m_guiPart = 0;
    qint64 m_syncedAt = -1;
    QMutex m_mutex;
    QList<double> m_frames;
    bool m_recording = false;
};

double percentile(QList<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto index = qsizetype(std::ceil(share * double(values.size()))) - 1;
    return values[std::clamp<qsizetype>(index, 0, values.size() - 1)];
}

QQuickItem *page(QQuickWindow *window)
{
    return window->findChild<QQuickItem *>(u"mainPage"_s);
}

// Turns the wheel `Notches` times over the middle of the window (button 5 down, 4 up) and
// waits until the page has come to rest. False when xdotool failed.
bool turnWheel(FrameClock &app, QQuickWindow *window, int button)
{
    const QSize size = window->size();
    QProcess xdotool;
    xdotool.start(u"xdotool"_s,
                  {u"mousemove"_s, u"--window"_s, QString::number(window->winId()),
                   QString::number(size.width() / 2), QString::number(size.height() / 2),
                   u"click"_s, u"--repeat"_s, QString::number(Notches), u"--delay"_s,
                   QString::number(NotchDelayMs), QString::number(button)});
    if (!spinUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 20000, 50)
        || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        std::fprintf(stderr, "list_scrolling: xdotool failed: %s\n",
                     xdotool.readAllStandardError().constData());
        return false;
    }
    // At rest once no frame came for a while.
    spinUntil([&] { return app.nowMs() - app.lastSwapMs() > 400; }, 10000, 50);
    return true;
}

struct Figures {
    qsizetype frames = 0;
    double median = 0;
    double p95 = 0;
    double max = 0;
    double pixels = 0;
};

// Scrolls `scroller` down and up from where it is.
std::optional<Figures> scrollFromHere(FrameClock &app, QQuickWindow *window, QQuickItem *scroller)
{
    const qreal from = scroller->property("contentY").toReal();
    app.startRecording();
    const bool down = turnWheel(app, window, 5);
    const qreal turned = scroller->property("contentY").toReal();
    const bool up = down && turnWheel(app, window, 4);
    const QList<double> frames = app.stopRecording();
    if (!up || frames.isEmpty())
        return std::nullopt;
    const qreal back = scroller->property("contentY").toReal();
    return Figures{frames.size(), FrameTiming::medianOf(frames), percentile(frames, 0.95),
                   *std::max_element(frames.begin(), frames.end()),
                   std::abs(turned - from) + std::abs(turned - back)};
}

// Brings the start of the list `name` to the top of the page, then scrolls down and up.
std::optional<Figures> scroll(FrameClock &app, QQuickWindow *window, const QString &name)
{
    QQuickItem *scroller = page(window);
    auto *list = window->findChild<QQuickItem *>(name);
    auto *content = scroller ? scroller->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!list || !content)
        return std::nullopt;
    const qreal top = list->mapToItem(content, QPointF(0, 0)).y();
    const qreal last
        = std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height());
    scroller->setProperty("contentY", std::clamp(top, 0.0, last));
    spinFor(500);
    return scrollFromHere(app, window, scroller);
}

// What the reference copies from the inventory: its cells and the lines of text on a card.
struct CardShape {
    qreal cellWidth = 0;
    qreal cellHeight = 0;
    qreal spacing = 0;
    int lines = 0;
    int characters = 0; // of all its texts together, spaces left out
    int items = 0; // the card and all the items under it, built
    int shown = 0; // of them those that show (visible up to the card)
};

// How many items the card built, and how many of them show: the card and everything below it
// in the tree of items (a repeater's items are not its children as objects).
std::pair<int, int> censusOf(QQuickItem *card, bool visible = true)
{
    visible = visible && card->isVisible();
    std::pair<int, int> counts{1, visible ? 1 : 0};
    for (QQuickItem *child : card->childItems()) {
        const auto [items, shown] = censusOf(child, visible);
        counts.first += items;
        counts.second += shown;
    }
    return counts;
}

// The rows of text on the first card in sight and their characters: visible texts that are
// not empty, counted by the line they stand on (a row of buttons or costs is one line however
// many texts it holds).
std::pair<int, int> textOf(QQuickItem *card)
{
    QList<int> rows;
    int characters = 0;
    // Down the tree of items: a repeater's texts (a row of costs) are not its children as
    // objects.
    QList<QQuickItem *> texts;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        texts.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(card);
    for (QQuickItem *item : texts) {
        if (!item->inherits("QQuickText") || !item->isVisible()
            || item->property("text").toString().isEmpty())
            continue;
        bool shown = true;
        for (QQuickItem *up = item; up && up != card; up = up->parentItem())
            shown = shown && up->isVisible();
        if (!shown)
            continue;
        // What shows: a text of several runs holds markup.
        QString text = item->property("text").toString();
        const int format = item->property("textFormat").toInt();
        if (format == Qt::RichText || format == 4) // QQuickText::StyledText
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        // Spaces left out: a row of word-sized texts and one text of the same words differ
        // only in them.
        characters
            += int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); }));
        const int lineCount = std::max(1, item->property("lineCount").toInt());
        const int top = qRound(item->mapToItem(card, QPointF(0, 0)).y());
        for (int line = 0; line < lineCount; ++line) {
            const int y = top + line * qRound(item->height() / lineCount);
            if (std::none_of(rows.begin(), rows.end(), [y](int r) { return std::abs(r - y) < 6; }))
                rows.append(y);
        }
    }
    return {int(rows.size()), characters};
}

std::optional<CardShape> inventoryShape(QQuickWindow *window)
{
    auto *grid = window->findChild<QQuickItem *>(u"inventory"_s);
    if (!grid)
        return std::nullopt;
    auto *view = grid->findChild<QQuickItem *>();
    while (view && !view->inherits("QQuickGridView"))
        view = view->findChild<QQuickItem *>();
    auto *contentItem = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!contentItem)
        return std::nullopt;
    QQuickItem *first = nullptr;
    for (QQuickItem *card : contentItem->childItems()) {
        if (card->isVisible()
            && (!first || card->y() < first->y()
                || (card->y() == first->y() && card->x() < first->x())))
            first = card;
    }
    if (!first)
        return std::nullopt;
    const auto [lines, characters] = textOf(first);
    const auto [items, shown] = censusOf(first);
    return CardShape{grid->property("cellWidth").toReal(),
                     grid->property("cellHeight").toReal(),
                     grid->property("spacing").toReal(),
                     lines,
                     characters,
                     items,
                     shown};
}

// The bare grid of the reference, in a window of `size`.
const char *const ReferenceGrid = R"(
import QtQuick

Window {
    id: window

    property real cardWidth
    property real cardHeight
    property real gap
    property int lines
    property int characters
    property int cards
    // Words for the lines: each line as long as the card's lines are on average.
    readonly property string words: "Angriff Leben Tempo Magie Verteidigung Eisen Wildnis "
                                    + "Arkan Fokus Schutz Chaos Taktik Aufwerten Zerlegen "
    readonly property int lineLength: Math.max(1, Math.round(characters / Math.max(1, lines)))

    color: "#15121d"

    GridView {
        objectName: "referenceGrid"
        anchors.fill: parent
        anchors.margins: 20
        cellWidth: window.cardWidth + window.gap
        cellHeight: window.cardHeight + window.gap
        model: window.cards
        boundsBehavior: Flickable.StopAtBounds

        delegate: Rectangle {
            required property int index

            width: window.cardWidth
            height: window.cardHeight
            color: "#1d1927"
            border.width: 2
            border.color: "#4a4360"

            Column {
                x: 14
                y: 12
                spacing: 6

                Repeater {
                    model: window.lines

                    Text {
                        required property int index

                        width: window.cardWidth - 28
                        elide: Text.ElideRight
                        text: window.words.repeat(4).substr(3 * index, window.lineLength)
                        color: index === 0 ? "#e0c060" : "#d8d2e6"
                        font.pixelSize: index === 0 ? 15 : 12
                        font.bold: index === 0
                    }
                }
            }
        }
    }
}
)";

// Scrolls the reference grid, shaped like the inventory, in a window beside the program's.
std::optional<Figures> scrollReference(FrameClock &app, QQuickWindow *window,
                                       const CardShape &shape, int cards)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(ReferenceGrid, QUrl(u"reference.qml"_s));
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{u"cardWidth"_s, shape.cellWidth},
                                               {u"cardHeight"_s, shape.cellHeight},
                                               {u"gap"_s, shape.spacing},
                                               {u"lines"_s, shape.lines},
                                               {u"characters"_s, shape.characters},
                                               {u"cards"_s, cards},
                                               {u"width"_s, window->width()},
                                               {u"height"_s, window->height()}}));
    auto *reference = qobject_cast<QQuickWindow *>(made.get());
    if (!reference) {
        std::fprintf(stderr, "list_scrolling: %s\n", qPrintable(component.errorString()));
        return std::nullopt;
    }
    window->hide();
    reference->setPosition(window->position());
    reference->show();
    app.watch(reference);
    auto *grid = reference->findChild<QQuickItem *>(u"referenceGrid"_s);
    if (!grid || !spinUntil([&] { return reference->isExposed(); }, 10000))
        return std::nullopt;
    spinFor(500);
    return scrollFromHere(app, reference, grid);
}

int countOf(QQuickWindow *window, const QString &name)
{
    const auto *list = window->findChild<QQuickItem *>(name);
    return list ? list->property("count").toInt() : -1;
}

const char *rendererName(QQuickWindow *window)
{
    switch (window->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "opengl";
    case QSGRendererInterface::Vulkan:
        return "vulkan";
    default:
        return "other";
    }
}

} // namespace

int main(int argc, char *argv[])
{
    FrameClock app(argc, argv);
    Host::configureApplication();

    ScriptedHttpServer server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("GET", u"/v1/me/grants"_s,
                  ScriptedAnswer::json(200, BenchData::grantsJson(1, Rewards)));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    server.script("GET", u"/v1/me/character"_s,
                  ScriptedAnswer::json(200, BenchData::sheetJson(Items, Items + 1)));
    server.script("GET", u"/v1/content/equipment"_s,
                  ScriptedAnswer::json(200, BenchData::Equipment));
    server.script("GET", u"/v1/me/forge"_s, ScriptedAnswer::json(200, BenchData::recipesJson()));
    server.script("GET", u"/v1/me/guild"_s,
                  ScriptedAnswer::json(200, BenchData::guildJson(1, Bookings)));
    auto bridge = std::make_unique<FakeHostBridge>();
    bridge->files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
    bridge->credential = u"bench-token"_s;
    Host host(std::move(bridge));
    if (!host.start().isEmpty())
        return 1;
    QQuickWindow *window = host.mainWindow();
    app.watch(window);

    MainScreenModel *screen = nullptr;
    if (!spinUntil(
            [&] {
                return host.appRoot().screen() == AppRoot::Screen::Main
                    && (screen = window->findChild<MainScreenModel *>())
                    && countOf(window, u"chronicle"_s) == Rewards;
            },
            20000)) {
        std::fprintf(stderr, "list_scrolling: the main screen did not show the rewards\n");
        return 1;
    }
    std::printf("renderer %s\n", rendererName(window));

    const QStringList only = QCoreApplication::arguments().mid(1);
    std::optional<CardShape> shape;
    struct List {
        const char16_t *tab, *name;
        int entries;
    };
    for (const List &list :
         {List{u"overview", u"chronicle", Rewards}, List{u"character", u"inventory", Items},
          List{u"guild", u"ledger", Bookings}}) {
        const QString name = QString::fromUtf16(list.name);
        // Named lists only, when some are named (for profiling one of them); the inventory
        // is always shown, since the reference copies it.
        if (!only.isEmpty() && !only.contains(name) && list.entries != Items)
            continue;
        screen->selectTab(QString::fromUtf16(list.tab));
        if (!spinUntil([&] { return countOf(window, name) == list.entries; }, 20000)) {
            std::fprintf(stderr, "list_scrolling: the list %s did not fill\n", qPrintable(name));
            return 1;
        }
        if (!only.isEmpty() && !only.contains(name)) {
            shape = inventoryShape(window);
            continue;
        }
        const auto figures = scroll(app, window, name);
        if (!figures) {
            std::fprintf(stderr, "list_scrolling: scrolling the list %s showed no frames\n",
                         qPrintable(name));
            return 1;
        }
        std::printf("%s %d %lld %.2f %.2f %.2f %.0f\n", qPrintable(name), list.entries,
                    (long long)figures->frames, figures->median, figures->p95, figures->max,
                    figures->pixels);
        std::fflush(stdout);
        if (list.entries == Items)
            shape = inventoryShape(window);
    }

    if (!only.isEmpty() && !only.contains(u"reference"_s))
        return 0;
    const auto reference = shape ? scrollReference(app, window, *shape, Items) : std::nullopt;
    if (!reference) {
        std::fprintf(stderr, "list_scrolling: the reference grid showed no frames\n");
        return 1;
    }
    std::printf("reference %d %lld %.2f %.2f %.2f %.0f\n", Items, (long long)reference->frames,
                reference->median, reference->p95, reference->max, reference->pixels);
    std::printf("cells %.0f %.0f %d %d %d %d\n", shape->cellWidth, shape->cellHeight, shape->lines,
                shape->characters, shape->items, shape->shown);
    return 0;
}
