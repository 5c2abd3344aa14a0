#pragma once

#include "platform/secret_store.h"

#include <QMap>
#include <QTemporaryDir>
#include <QtGlobal>

// A secret store in memory; `available` false plays a desktop where no store answers.
class MemorySecretStore : public SecretStore {
public:
    Read read(const QString& name) override
    {
        ++reads;
        if (!available)
            return {};
        return secrets.contains(name) ? Read{Status::Found, secrets.value(name)} : Read{Status::Missing, QString()};
    }
    bool write(const QString& name, const QString& value) override
    {
        if (!available)
            return false;
        secrets.insert(name, value);
        return true;
    }
    bool remove(const QString& name) override
    {
        secrets.remove(name);
        return available;
    }

    bool available = true;
    QMap<QString, QString> secrets;
    int reads = 0;
};

// Points the user's settings folder at an empty temporary one and installs an empty secret store in memory, so
// a key or address kept on the machine never reaches a test. Call before anything reads the settings.
inline MemorySecretStore& sandboxUserSettings()
{
    static QTemporaryDir folder;
    static MemorySecretStore store;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    SecretStore::setCurrent(&store);
    return store;
}
