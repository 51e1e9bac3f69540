// settings.json survives a crash at any moment. A child process saves the settings 1000 times
// in a row and is killed with SIGKILL at random moments meanwhile; after every kill the file is
// complete, valid JSON, and holds either the version before the save that was cut off or the
// one that save wrote.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int Saves = 1000;

QString addressOf(int version)
{
    return u"http://version-%1.example"_s.arg(version);
}

// The seed comes from VANTOREL_TEST_SEED when set, so that a failing run can be repeated.
quint32 seed()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("VANTOREL_TEST_SEED").toUInt(&ok);
    return ok ? given : QRandomGenerator::system()->generate();
}

} // namespace

class TestSettingsCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKillLeavesTheOldOrTheNewVersion()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
        // The roaming folder cannot be moved for one process; the program's own folder there
        // is emptied instead, so only in a throwaway user profile.
        if (qEnvironmentVariableIsEmpty("VANTOREL_TEST_THROWAWAY_PROFILE"))
            QSKIP("needs a throwaway user profile (VANTOREL_TEST_THROWAWAY_PROFILE=1)");
        const QString folder = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"))
            + u"/app.vantorel.client"_s;
        QVERIFY(QDir(folder).removeRecursively());
#else
        QTemporaryDir home;
        QVERIFY(home.isValid());
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"XDG_DATA_HOME"_s, home.path() + u"/data"_s);
        const QString folder = home.path() + u"/data/app.vantorel.client"_s;
#endif
        const QString path = folder + u"/settings.json"_s;

        const quint32 runSeed = seed();
        qInfo("seed %u (VANTOREL_TEST_SEED repeats it)", runSeed);
        QRandomGenerator random(runSeed);

        int saved = 0; // the version in the file; 0 while there is none
        int kills = 0;
        int unreported = 0; // kills after a save had finished but before it was reported
        double microsecondsPerSave = 1000;
        while (saved < Saves) {
            QProcess child;
            child.setProcessEnvironment(environment);
            child.start(QStringLiteral(SETTINGS_PROBE),
                        {u"save-many"_s, QString::number(saved + 1), QString::number(Saves)});
            QVERIFY(child.waitForStarted());
            // Once the child is saving, let it go on for up to about 8 saves; the moment of the
            // kill then falls anywhere inside a save: writing, flushing or renaming.
            QVERIFY2(child.waitForReadyRead(60000), child.readAllStandardError().constData());
            QElapsedTimer running;
            running.start();
            const auto pause = qint64(random.bounded(8 * microsecondsPerSave));
            QThread::usleep(static_cast<unsigned long>(pause));
            child.kill();
            QVERIFY(child.waitForFinished(60000));
            const qint64 ranMicroseconds = running.nsecsElapsed() / 1000;

            const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
            const int reported = lines.last().toInt();
            QVERIFY(reported > saved);
            if (child.exitStatus() == QProcess::CrashExit) {
                ++kills;
                if (lines.size() > 1)
                    microsecondsPerSave
                        = std::max(1.0, double(ranMicroseconds) / double(lines.size() - 1));
            }

            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(content, &error);
            QVERIFY2(error.error == QJsonParseError::NoError, content.constData());
            const QJsonObject values = document.object();
            QCOMPARE(values.keys(), QStringList{u"serverUrl"_s});
            const QString address = values.value(u"serverUrl"_s).toString();
            if (address == addressOf(reported + 1)) {
                ++unreported;
                saved = reported + 1;
            } else {
                QCOMPARE(address, addressOf(reported));
                saved = reported;
            }
        }

        qInfo("%d saves, %d kills, %d of them between a finished save and its report", Saves, kills,
              unreported);
        QVERIFY(kills > 0);

        // What cut-off saves left beside the file is gone after the next start, once it is
        // old enough to belong to no save still running.
        const QFileInfoList before = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        qInfo("%lld temporary files left by cut-off saves",
              static_cast<long long>(before.size() - 1));
        for (const QFileInfo &left : before) {
            QFile file(left.absoluteFilePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                     QFileDevice::FileModificationTime));
        }
        QProcess restart;
        restart.setProcessEnvironment(environment);
        restart.start(QStringLiteral(SETTINGS_PROBE),
                      {u"save-many"_s, QString::number(Saves + 1), QString::number(Saves + 1)});
        QVERIFY(restart.waitForFinished(60000));
        QCOMPARE(restart.exitCode(), 0);
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(files == QStringList{u"settings.json"_s}, qPrintable(files.join(u", "_s)));
    }
};

QTEST_GUILESS_MAIN(TestSettingsCrash)
#include "tst_settingscrash.moc"
