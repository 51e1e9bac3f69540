#include "DownloadFolder.h"

#include "HostBridge.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

bool isBareName(const QString &name)
{
    // A colon names a drive or a data stream on Windows; a NUL would end the path early.
    return !name.isEmpty() && name != "."_L1 && name != ".."_L1 && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(u':') && !name.contains(QChar(u'\0'));
}

QString numberedName(const QString &fileName, int number)
{
    if (number == 0)
        return fileName;
    qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0) // no dot, or only the one that hides the file
        dot = fileName.size();
    return fileName.left(dot) + u" ("_s + QString::number(number) + u')' + fileName.mid(dot);
}

// Anything under that name, also a folder or a link to nowhere, keeps the name.
bool isTaken(const QString &path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// Without this a crash soon after the rename could leave the name on an empty file.
void syncToDisk(QFileDevice &file)
{
    if (!file.flush())
        throw HostError(file.errorString());
#ifdef Q_OS_WIN
    const bool synced = _commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    if (!synced)
        throw HostError(qt_error_string(errno));
}

// Writes a complete new file under `name`; false when the name is taken meanwhile.
bool writeNewFile(const QDir &folder, const QString &name, const QByteArray &content)
{
    // Hidden and in the same folder, so the rename stays on one file system and an
    // interrupted save leaves nothing that looks like the download. (On Linux the file has
    // no name at all until the rename.) Every failure below removes it.
    QTemporaryFile file(folder.filePath(u'.' + name + u".XXXXXX"_s));
    if (!file.open())
        throw HostError(file.errorString());
    // A short write reports no error; writing on brings out the system's reason (a full disk).
    for (qsizetype written = 0; written < content.size();) {
        const qint64 step = file.write(content.constData() + written, content.size() - written);
        if (step <= 0)
            throw HostError(file.errorString());
        written += step;
    }
    syncToDisk(file);

    // QTemporaryFile::rename refuses an existing target in the same step as the rename
    // (linkat or renameat2 with RENAME_NOREPLACE on Linux, MoveFile on Windows). QFile::rename
    // would not do: it checks first and, when the rename then fails, copies over the target.
    // The file keeps the temporary file's owner-only permissions; it holds the player's data.
    if (file.rename(folder.filePath(name))) {
        file.setAutoRemove(false);
        return true;
    }
    if (isTaken(folder.filePath(name)))
        return false;
    throw HostError(file.errorString());
}

} // namespace

DownloadFolder::DownloadFolder(QString folder)
    : m_folder(std::move(folder))
{
}

QString DownloadFolder::save(const QString &fileName, const QByteArray &content) const
{
    if (!isBareName(fileName))
        throw HostError(u"Ungültiger Dateiname für den Download."_s);

    std::error_code failure;
    std::filesystem::create_directories(m_folder.toStdU16String(), failure);
    if (failure)
        throw HostError(QString::fromStdString(failure.message()));

    const QDir folder(m_folder);
    for (int number = 0; number <= MaxCopyNumber; ++number) {
        QString name = numberedName(fileName, number);
        // Only spares writing the content again; the rename is what keeps existing files.
        if (isTaken(folder.filePath(name)))
            continue;
        if (writeNewFile(folder, name, content))
            return name;
    }
    throw HostError(u"Im Download-Ordner sind alle Namen von „%1“ bis „%2“ vergeben."_s.arg(
        fileName, numberedName(fileName, MaxCopyNumber)));
}
