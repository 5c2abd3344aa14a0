#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The XDG autostart entry that starts the program with the desktop session: a desktop entry named after the
// application id in the user's autostart folder.
class Autostart {
public:
    // The entry in `configHome`/autostart.
    explicit Autostart(QString configHome);

    // $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config.
    static QString configHomeFromEnvironment();

    QString entryPath() const;
    // There is an entry and the desktop will start it (one marked hidden or disabled does not count).
    bool isEnabled() const;
    // Writes the entry so that it runs `command` (the program, then its arguments). False with a reason.
    bool enable(const QStringList& command, QString* error = nullptr) const;
    // Removes the entry. False with a reason when it stays.
    bool disable(QString* error = nullptr) const;

    // The text of the entry that runs `command`.
    static QByteArray entryText(const QStringList& command);
    // One argument as it is written in an entry's Exec key: quoted where it holds a reserved character, with
    // the escapes of a quoted argument and then those of a string value.
    static QString execArgument(const QString& argument);

private:
    QString configHome_;
};
