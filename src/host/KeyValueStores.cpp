#include "KeyValueStores.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

QJsonObject readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Anything but a JSON object counts as an empty store; the next save replaces it.
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A save writes a temporary file beside the store ("settings.json.AbcXyz": six random letters,
// QSaveFile's naming) and renames it over the store. A save cut off by a crash, a kill or a
// power loss leaves that file behind for good. One older than a minute belongs to no save
// still running (a save takes milliseconds), even in another instance of the program.
void removeAbandonedSaves(const QString &path)
{
    const QFileInfo store(path);
    const QRegularExpression temporary(u"^"_s + QRegularExpression::escape(store.fileName())
                                       + u"\\.[A-Za-z]{6}$"_s);
    const QDateTime abandoned = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList entries = store.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (temporary.match(entry.fileName()).hasMatch()
            && entry.lastModified().toUTC() < abandoned)
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace

KeyValueStores::KeyValueStores(QString folder)
    : m_folder(std::move(folder))
{
}

StoreHandle KeyValueStores::open(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\')
        || fileName == "."_L1 || fileName == ".."_L1)
        throw HostError(u"Ungültiger Dateiname für den Speicher."_s);

    const QString path = QDir::cleanPath(m_folder + u'/' + fileName);
    if (const auto found = m_handleByPath.constFind(path); found != m_handleByPath.cend())
        return StoreHandle{*found};

    removeAbandonedSaves(path);
    m_stores.push_back(Store{path, readObject(path)});
    const int id = int(m_stores.size());
    m_handleByPath.insert(path, id);
    return StoreHandle{id};
}

const KeyValueStores::Store &KeyValueStores::at(StoreHandle store) const
{
    if (store.id < 1 || store.id > int(m_stores.size()))
        throw HostError(u"Kein geöffneter Speicher."_s);
    return m_stores[size_t(store.id - 1)];
}

KeyValueStores::Store &KeyValueStores::at(StoreHandle store)
{
    return const_cast<Store &>(std::as_const(*this).at(store));
}

StoreEntry KeyValueStores::get(StoreHandle store, const QString &key) const
{
    const QJsonObject &values = at(store).values;
    const auto found = values.constFind(key);
    if (found == values.constEnd())
        return {};
    return StoreEntry{*found, true};
}

void KeyValueStores::set(StoreHandle store, const QString &key, const QJsonValue &value)
{
    at(store).values.insert(key, value);
}

bool KeyValueStores::remove(StoreHandle store, const QString &key)
{
    QJsonObject &values = at(store).values;
    const auto found = values.find(key);
    if (found == values.end())
        return false;
    values.erase(found);
    return true;
}

void KeyValueStores::save(StoreHandle store) const
{
    const Store &target = at(store);

    std::error_code failure;
    std::filesystem::create_directories(QFileInfo(target.path).absolutePath().toStdU16String(),
                                        failure);
    if (failure)
        throw HostError(QString::fromStdString(failure.message()));

    QSaveFile file(target.path);
    if (!file.open(QIODevice::WriteOnly))
        throw HostError(file.errorString());
    const QByteArray bytes = QJsonDocument(target.values).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw HostError(file.errorString());
}
