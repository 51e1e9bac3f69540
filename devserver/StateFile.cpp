/*
 * Moves the whole game state between memory and one JSON file. GameStateCodec does the conversion;
 * the code here opens, parses and replaces the file, and puts the reason for a failure into
 * `error`, which must not be null.
 */
#include "StateFile.h"

#include "GameStateCodec.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

using namespace Qt::StringLiterals;

StateFile::StateFile(QString path)
    : m_path(std::move(path))
{
}

bool StateFile::exists() const
{
    return QFile::exists(m_path);
}

std::optional<GameState> StateFile::load(const Content &content, QString *error) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON with an array at the top is refused here too, as the codec takes an object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = u"not a state file of this server"_s;
        return std::nullopt;
    }
    std::optional<GameState> state = GameStateCodec::fromJson(document.object(), content);
    if (!state)
        *error = u"not a state file of this server"_s;
    return state;
}

bool StateFile::save(const GameState &state, QString *error) const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Set while the new file is still empty, before the first byte of state goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(GameStateCodec::toJson(state)).toJson(QJsonDocument::Indented));
    // A failed write above makes commit() fail as well, and the old file then stays in place.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
