#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Points the user's settings folder at an empty temporary one, so a key or address stored on the machine
// never reaches a test. Call before anything reads the settings.
inline void sandboxUserSettings()
{
    static QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
}
