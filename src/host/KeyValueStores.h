#pragma once

#include "HostBridge.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <vector>

// The host's persistent key–value stores: one JSON object per file in the application's data
// folder. A store stays open, with its handle, until the process ends; changes live in
// memory until a save. Failures are thrown as HostError.
class KeyValueStores
{
public:
    // `folder`: where store files live (the application's data folder).
    explicit KeyValueStores(QString folder);

    // A plain file name; anything that could leave the folder is refused. Opening also
    // removes what saves cut off by a crash left beside the file.
    StoreHandle open(const QString &fileName);
    StoreEntry get(StoreHandle store, const QString &key) const;
    void set(StoreHandle store, const QString &key, const QJsonValue &value);
    bool remove(StoreHandle store, const QString &key);
    // Replaces the file atomically: a new file is written and renamed over the old one.
    void save(StoreHandle store) const;

private:
    struct Store {
        QString path;
        QJsonObject values;
    };

    const Store &at(StoreHandle store) const;
    Store &at(StoreHandle store);

    QString m_folder;
    QHash<QString, int> m_handleByPath;
    std::vector<Store> m_stores; // handle id = index + 1
};
