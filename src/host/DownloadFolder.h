#pragma once

#include <QByteArray>
#include <QString>

// Saves files into one folder (the user's download folder) as new files, all or nothing: the
// content goes into a hidden temporary file beside its target, reaches the disk, and only
// then gets its name, in a step that never replaces anything already there. Failures are
// thrown as HostError.
class DownloadFolder
{
public:
    // The highest " (n)" tried before the save gives up.
    static constexpr int MaxCopyNumber = 1000;

    // `folder` is made when the first file is saved.
    explicit DownloadFolder(QString folder);

    // `fileName` must be a bare name. On a clash the number goes before the extension, which
    // starts at the last dot ("daten.json" → "daten (1).json"; ".profile" → ".profile (1)").
    // Returns the name written.
    QString save(const QString &fileName, const QByteArray &content) const;

private:
    QString m_folder;
};
