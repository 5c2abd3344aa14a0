#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Reads a server-sent event stream (the "text/event-stream" format) from bytes that arrive in pieces of any
// size. Lines end in CR LF, LF or CR; a line that starts with ":" is a comment; "data" lines of one event are
// joined with line feeds; an empty line ends the event. Fields other than "event" and "data" are ignored.
class SseParser {
public:
    struct Event {
        QString type; // the "event" field; empty for the default "message"
        QByteArray data;

        bool operator==(const Event& other) const { return type == other.type && data == other.data; }
    };

    // Reads more bytes; the events they complete are kept for takeEvents().
    void feed(QByteArrayView bytes);
    // The stream has ended: an event still open (its data lines not yet followed by an empty line) is ended
    // too, since some servers close the connection right after their last data line.
    void finish();
    // The events completed so far, oldest first; they are handed over once.
    QList<Event> takeEvents();

    // Bytes of the line being read; a line only grows until its end arrives.
    qsizetype pendingLineSize() const { return line_.size(); }

private:
    void takeLine();
    void dispatch();

    QByteArray line_;
    bool afterCarriageReturn_ = false;
    bool atStart_ = true;
    QString type_;
    QByteArray data_;
    bool hasData_ = false;
    QList<Event> events_;
};
