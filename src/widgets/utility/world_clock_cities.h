#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The cities a world clock can show: display name and IANA time-zone identifier, in the order of the
// selection box.
namespace worldcities {

struct City {
    QString name;
    QByteArray zone;
};

const QVector<City>& table();
// Every display name, in table order.
QStringList names();
// The zone of a display name; empty for a name outside the table.
QByteArray zoneOf(const QString& name);
bool contains(const QString& name);
// The cities of a new world clock.
QStringList defaultSelection();

} // namespace worldcities
