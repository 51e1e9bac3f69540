#pragma once

#include "GameState.h"

#include <QString>

// The optional state file named by --state. Saving writes a new file beside the old one
// and renames it over, so a crash never leaves half a world behind. Only the owner may
// read it: it holds token hashes.
class StateFile
{
public:
    explicit StateFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;
    // None with `error` set when the file cannot be read or is no state file.
    std::optional<GameState> load(const Content &content, QString *error) const;
    bool save(const GameState &state, QString *error) const;

private:
    QString m_path;
};
