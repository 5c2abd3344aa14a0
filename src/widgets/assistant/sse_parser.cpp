#include "widgets/assistant/sse_parser.h"

void SseParser::feed(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    if (afterCarriageReturn_ && size > 0) {
        afterCarriageReturn_ = false;
        // The LF of a CR LF pair that was split between two pieces.
        if (bytes[0] == '\n')
            i = 1;
    }
    while (i < size) {
        qsizetype end = i;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        line_.append(bytes.sliced(i, end - i));
        if (end == size)
            break;
        takeLine();
        if (bytes[end] == '\r') {
            if (end + 1 == size)
                afterCarriageReturn_ = true;
            else if (bytes[end + 1] == '\n')
                ++end;
        }
        i = end + 1;
    }
}

void SseParser::finish()
{
    if (!line_.isEmpty())
        takeLine();
    if (hasData_)
        dispatch();
    afterCarriageReturn_ = false;
}

QList<SseParser::Event> SseParser::takeEvents()
{
    QList<Event> taken;
    taken.swap(events_);
    return taken;
}

void SseParser::takeLine()
{
    QByteArray line;
    line.swap(line_);
    if (atStart_) {
        atStart_ = false;
        // A byte order mark before the first line is not part of it.
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
    }
    if (line.isEmpty()) {
        dispatch();
        return;
    }
    if (line.startsWith(':'))
        return;
    const qsizetype colon = line.indexOf(':');
    QByteArray field = colon < 0 ? line : line.left(colon);
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);
    if (field == "data") {
        if (hasData_)
            data_.append('\n');
        data_.append(value);
        hasData_ = true;
    } else if (field == "event") {
        type_ = QString::fromUtf8(value);
    }
}

void SseParser::dispatch()
{
    // An event without data lines is no event; its type does not carry over to the next one.
    if (hasData_)
        events_.append(Event{type_, data_});
    type_.clear();
    data_.clear();
    hasData_ = false;
}
