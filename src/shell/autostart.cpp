/*
 * Turns start at login on and off by writing or removing a desktop entry in the autostart folder
 * under the given configuration directory. Nothing is cached: the path is rebuilt and the file
 * read on each query, so the file itself holds the state. Enabling turns the command into one Exec
 * line, each argument quoted first and then escaped as a string value.
 */
#include "shell/autostart.h"

#include "persistence/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

// The escapes of a value of type string: a backslash, newline, tab and carriage return.
QString escapeString(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}
} // namespace

Autostart::Autostart(QString configHome)
    : configHome_(std::move(configHome))
{
}

QString Autostart::configHomeFromEnvironment()
{
    // An empty or relative value is ignored in favour of .config in the home directory.
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return QDir::cleanPath(fromEnvironment);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString Autostart::entryPath() const
{
    return configHome_ + QStringLiteral("/autostart/") + QStringLiteral(VELMORA_APP_ID) + QStringLiteral(".desktop");
}

bool Autostart::isEnabled() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A file that cannot be opened counts as disabled; an opened one counts as enabled unless a
    // line, once trimmed, matches either marker exactly.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
}

bool Autostart::enable(const QStringList& command, QString* error) const
{
    return atomicfile::write(entryPath(), entryText(command), error);
}

bool Autostart::disable(QString* error) const
{
    QFile file(entryPath());
    // A file already absent is a success, so disabling twice returns true both times.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString Autostart::execArgument(const QString& argument)
{
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || kReserved.contains(c);
    QString arg;
    for (const QChar c : argument) {
        if (quote &&
            (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            arg += QLatin1Char('\\');
        // A lone percent sign would start a field code.
        if (c == QLatin1Char('%'))
            arg += QLatin1Char('%');
        arg += c;
    }
    // Two layers, in this order: $5 is first quoted as "\$5", then its backslash is doubled,
    // giving "\\$5". An empty argument becomes "" and so is not lost when the arguments are
    // joined.
    return escapeString(quote ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
}

QByteArray Autostart::entryText(const QStringList& command)
{
    QStringList exec;
    for (const QString& argument : command)
        exec << execArgument(argument);
    // Both values go in with one arg() call, so a %2 inside the command is not taken for the
    // icon's place.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Velmora\n"
                                        "Comment=Sticky notes and small tools around a see-through work area\n"
                                        "Exec=%1\n"
                                        "Icon=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(exec.join(QLatin1Char(' ')), QStringLiteral(VELMORA_APP_ID));
    return text.toUtf8();
}
