/*
 * Checks that saving an export puts exactly the given bytes under a free name in the download
 * folder, and that a refused or failed save leaves what was there unchanged. Most tests drive
 * DownloadFolder directly; the last one goes through DesktopHostBridge and waits for its tasks.
 * Each test sets up a fresh temporary folder, saves, and then looks at the disk itself instead of
 * relying on the returned name alone. The helpers turn file contents, folder listings and thrown
 * errors into plain values that can be compared.
 */
#include "DesktopHostBridge.h"
#include "DownloadFolder.h"
#include "TaskWaiter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const auto ExportName = u"vantorel-daten.json"_s;
// Line ends, a NUL and a byte that is no UTF-8: all must arrive unchanged.
const QByteArray Sample("{\"a\":1}\r\n\0\xff", 11);

// A file that cannot be opened gives a marker text instead of empty bytes, so the "empty" row
// cannot pass when no file was written at all.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every entry, hidden ones too: a left-over temporary file must show.
QStringList entries(const QString &folder)
{
    // Without QDir::System a link whose target is missing would not be listed, and the "link to
    // nowhere" row would count two entries instead of three. Sorting by name lets whole listings
    // be compared.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What sits at `path`, in enough detail to see any change to it.
QString describe(const QString &path)
{
    const QFileInfo entry(path);
    // Links come first because isDir() and exists() follow them: a link to nowhere would otherwise
    // be described as "nothing". The " (exists)" suffix changes the description if a save creates
    // the link's target.
    if (entry.isSymLink())
        return u"link to "_s + entry.symLinkTarget()
            + (QFileInfo::exists(entry.symLinkTarget()) ? u" (exists)"_s : u""_s);
    if (entry.isDir())
        return u"folder "_s + entries(path).join(u',');
    if (entry.exists())
        return u"file "_s + QString::fromLatin1(readBytes(path).toHex());
    return u"nothing"_s;
}

// Turns the outcome of a save into a text: the HostError's message, or an empty string when the
// save went through. An error without a message would look like a success, so the tests that
// expect a failure also demand a reason. Other exceptions pass through.
QString failureOf(const DownloadFolder &folder, const QString &name, const QByteArray &content)
{
    try {
        folder.save(name, content);
    } catch (const HostError &failure) {
        return failure.text();
    }
    return {};
}

#ifdef Q_OS_UNIX
// No file of this process may grow beyond `bytes`, as on a nearly full disk.
class FileSizeLimit
{
public:
    // Lowers the limit for the whole process, not just for one file, so the object should live
    // only as long as the save under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Without this the kernel ends the process instead of failing the write.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_before;
        // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft
        // one again without special rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler. In the other order a write in between
        // could still exceed the low limit and end the process.
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit and the handler a second time, possibly while another object
    // still relies on them.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};
#endif

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
// The folders are made inside the test functions, so rows do not see each other's files.
class TestDownloadFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesExactlyTheBytes_data();
    void writesExactlyTheBytes();
    void clashTakesTheNextNumberAndKeepsWhatIsThere_data();
    void clashTakesTheNextNumberAndKeepsWhatIsThere();
    void numberGoesBeforeTheLastExtension_data();
    void numberGoesBeforeTheLastExtension();
    void refusesNamesWithAFolder_data();
    void refusesNamesWithAFolder();
    void missingFolderIsMade();
    void folderThatCannotBeMadeFails();
    void failedWriteLeavesNothingBehind();
    void givesUpWhenEveryNumberIsTaken();
    void desktopBridgeSavesIntoItsDownloadFolder();
};

void TestDownloadFolder::writesExactlyTheBytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("binary") << Sample;
    QTest::newRow("empty") << QByteArray();
    // 3145735 bytes, deliberately not a round size, so a last incomplete block has to arrive too.
    QTest::newRow("larger than any buffer") << QByteArray(3 * 1024 * 1024 + 7, 'x');
}

void TestDownloadFolder::writesExactlyTheBytes()
{
    QFETCH(QByteArray, content);
    QTemporaryDir base;
    QCOMPARE(DownloadFolder(base.path()).save(ExportName, content), ExportName);
    QCOMPARE(readBytes(base.filePath(ExportName)), content);
    QCOMPARE(entries(base.path()), QStringList{ExportName}); // no temporary file left
}

void TestDownloadFolder::clashTakesTheNextNumberAndKeepsWhatIsThere_data()
{
    QTest::addColumn<QString>("occupant");
    QTest::newRow("file") << u"file"_s;
    QTest::newRow("folder") << u"folder"_s;
#ifdef Q_OS_UNIX
    // Writing through it would create the file it points to.
    QTest::newRow("link to nowhere") << u"link"_s;
#endif
}

void TestDownloadFolder::clashTakesTheNextNumberAndKeepsWhatIsThere()
{
    QFETCH(QString, occupant);
    QTemporaryDir base;
    const QString taken = base.filePath(ExportName);
    if (occupant == "file"_L1)
        writeBytes(taken, "earlier export");
    else if (occupant == "folder"_L1)
        QVERIFY(QDir().mkdir(taken));
    else
        QVERIFY(QFile::link(base.filePath(u"elsewhere.json"_s), taken));
    // Taken before the first save, so the comparison at the end covers the occupant's kind,
    // contents and link target alike.
    const QString before = describe(taken);

    const DownloadFolder folder(base.path());
    // The occupant holds the plain name, so the first save gets (1). That file then counts as
    // taken itself, and the second save moves on to (2).
    QCOMPARE(folder.save(ExportName, "first"), u"vantorel-daten (1).json"_s);
    QCOMPARE(folder.save(ExportName, "second"), u"vantorel-daten (2).json"_s);

    QCOMPARE(describe(taken), before);
    QCOMPARE(readBytes(base.filePath(u"vantorel-daten (1).json"_s)), QByteArray("first"));
    QCOMPARE(readBytes(base.filePath(u"vantorel-daten (2).json"_s)), QByteArray("second"));
    // The occupant and the two new files. A temporary file, or an "elsewhere.json" created through
    // the link, would make it four.
    QCOMPARE(entries(base.path()).size(), 3);
}

void TestDownloadFolder::numberGoesBeforeTheLastExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firstClash");
    QTest::newRow("one extension") << ExportName << u"vantorel-daten (1).json"_s;
    QTest::newRow("two dots") << u"daten.tar.gz"_s << u"daten.tar (1).gz"_s;
    QTest::newRow("no dot") << u"README"_s << u"README (1)"_s;
    // A dot at the very start does not begin an extension, so the number goes to the end. In
    // ".daten.json" the second dot does, which gives ".daten (1).json".
    QTest::newRow("only a leading dot") << u".profile"_s << u".profile (1)"_s;
    QTest::newRow("leading dot and extension") << u".daten.json"_s << u".daten (1).json"_s;
    QTest::newRow("trailing dot") << u"daten."_s << u"daten (1)."_s;
    QTest::newRow("umlaut and space") << u"Übersicht März.json"_s << u"Übersicht März (1).json"_s;
}

void TestDownloadFolder::numberGoesBeforeTheLastExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, firstClash);
    QTemporaryDir base;
    writeBytes(base.filePath(name), "earlier");
    QCOMPARE(DownloadFolder(base.path()).save(name, Sample), firstClash);
    QCOMPARE(readBytes(base.filePath(firstClash)), Sample);
}

void TestDownloadFolder::refusesNamesWithAFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << u"."_s;
    QTest::newRow("dot dot") << u".."_s;
    QTest::newRow("parent") << u"../vantorel-daten.json"_s;
    QTest::newRow("absolute") << u"/tmp/vantorel-daten.json"_s;
    QTest::newRow("sub-folder") << u"sub/vantorel-daten.json"_s;
    QTest::newRow("backslash") << u"..\\vantorel-daten.json"_s;
    QTest::newRow("drive") << u"C:vantorel-daten.json"_s;
    // The _s literal carries its full length, so the name really contains the NUL and the ".txt"
    // after it instead of ending at the NUL.
    QTest::newRow("NUL") << u"vantorel-daten.json\0.txt"_s;
}

void TestDownloadFolder::refusesNamesWithAFolder()
{
    QFETCH(QString, name);
    QTemporaryDir base;
    // This folder does not exist yet, so the empty listing below also shows that the name is
    // checked before anything is created.
    const DownloadFolder folder(base.filePath(u"Downloads"_s));
    QVERIFY(!failureOf(folder, name, Sample).isEmpty());
    QCOMPARE(entries(base.path()), QStringList()); // not even the folder is made
}

void TestDownloadFolder::missingFolderIsMade()
{
    QTemporaryDir base;
    // None of the three levels exists, so the save has to make the parents as well.
    const QString downloads = base.filePath(u"home/user/Downloads"_s);
    QCOMPARE(DownloadFolder(downloads).save(ExportName, Sample), ExportName);
    QCOMPARE(readBytes(downloads + u'/' + ExportName), Sample);
}

void TestDownloadFolder::folderThatCannotBeMadeFails()
{
    // A plain file where a folder should be stops even root.
    QTemporaryDir base;
    const QString blocker = base.filePath(u"blocker"_s);
    writeBytes(blocker, "not a folder");

    QVERIFY(!failureOf(DownloadFolder(blocker + u"/Downloads"_s), ExportName, Sample).isEmpty());
    QCOMPARE(entries(base.path()), QStringList{u"blocker"_s});
    QCOMPARE(readBytes(blocker), QByteArray("not a folder"));
}

void TestDownloadFolder::failedWriteLeavesNothingBehind()
{
#ifdef Q_OS_UNIX
    QTemporaryDir base;
    writeBytes(base.filePath(ExportName), "earlier export");

    QString failure;
    {
        // The inner block lifts the limit before the checks run, so their own output and file
        // access are not subject to it.
        const FileSizeLimit diskAlmostFull(4096);
        // 65536 bytes against a limit of 4096: the write can begin but not finish. The plain name
        // is taken, so the save is aimed at "vantorel-daten (1).json".
        failure = failureOf(DownloadFolder(base.path()), ExportName, QByteArray(65536, 'x'));
    }
    QVERIFY2(!failure.isEmpty(), "the save must fail with the system's reason");
    // A QFile that has had no error returns the generic text. Getting it here would mean the
    // reason was read from the wrong object or after it had been reset.
    QVERIFY2(failure != QFile().errorString(), qPrintable(failure)); // not "Unknown error"
    // Neither a partial file under the next name nor a temporary file, and the earlier
    // export is as it was.
    QCOMPARE(entries(base.path()), QStringList{ExportName});
    QCOMPARE(readBytes(base.filePath(ExportName)), QByteArray("earlier export"));
#else
    QSKIP("needs a per-process file size limit");
#endif
}

void TestDownloadFolder::givesUpWhenEveryNumberIsTaken()
{
    QTemporaryDir base;
    writeBytes(base.filePath(u"daten"_s), "taken");
    // Together with the plain "daten" this takes MaxCopyNumber + 1 names, the last number
    // included, so no candidate is left.
    for (int number = 1; number <= DownloadFolder::MaxCopyNumber; ++number)
        writeBytes(base.filePath(u"daten (%1)"_s.arg(number)), "taken");
    const QStringList before = entries(base.path());

    QVERIFY(!failureOf(DownloadFolder(base.path()), u"daten"_s, Sample).isEmpty());
    QCOMPARE(entries(base.path()), before);
    for (const QString &name : before)
        QCOMPARE(readBytes(base.filePath(name)), QByteArray("taken"));
}

void TestDownloadFolder::desktopBridgeSavesIntoItsDownloadFolder()
{
    QTemporaryDir base;
    const QString downloads = base.filePath(u"Downloads"_s);
    DesktopHostBridge bridge(base.filePath(u"data"_s), downloads, u"app.vantorel.client.test"_s);

    // The download folder has not been created beforehand; the bridge is given only its path.
    QCOMPARE(TaskWaiter::wait(bridge.saveDownload(ExportName, Sample)), ExportName);
    QCOMPARE(TaskWaiter::wait(bridge.saveDownload(ExportName, "again")),
             u"vantorel-daten (1).json"_s);
    QCOMPARE(readBytes(downloads + u'/' + ExportName), Sample);
    QCOMPARE(readBytes(downloads + u"/vantorel-daten (1).json"_s), QByteArray("again"));
    // The error may come from the call or from waiting for the task, as both are inside the
    // checked expression. Resolved against the download folder, the name would land directly in
    // the base folder, which is where the next check looks.
    QVERIFY_THROWS_EXCEPTION(HostError,
                             TaskWaiter::wait(bridge.saveDownload(u"../escaped.json"_s, Sample)));
    QVERIFY(!QFile::exists(base.filePath(u"escaped.json"_s)));
}

// Saving files needs no window system, so a plain core application is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestDownloadFolder)
#include "tst_downloadfolder.moc"
