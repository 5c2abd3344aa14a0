#pragma once

#include <QByteArray>
#include <QHash>
#include <QTimeZone>

#include <functional>

// Time zones by IANA identifier, read from the system's zone database once and then kept, so a refresh every
// second does not parse zone files again.
class ZoneDatabase {
public:
    using Lookup = std::function<QTimeZone(const QByteArray&)>;

    // The system's database through QTimeZone.
    ZoneDatabase();
    // A stand-in database (tests).
    explicit ZoneDatabase(Lookup lookup);

    // False when none of the world clock's zones can be read, that is when the database is missing. A missing
    // database is looked for again at the next call, so installing it needs no restart.
    bool available();
    // The zone of an identifier; an invalid zone when the database does not know it.
    QTimeZone zone(const QByteArray& id);

private:
    Lookup lookup_;
    QHash<QByteArray, QTimeZone> zones_;
    bool available_ = false;
};
