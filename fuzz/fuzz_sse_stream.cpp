// Feeds arbitrary bytes, cut into pieces of varying size, to the server-sent event reader and to the reader of
// streamed chat answers. Whatever the pieces, the same bytes must give the same events and the same answer.
#include "widgets/assistant/chat_service.h"
#include "widgets/assistant/chat_stream.h"
#include "widgets/assistant/sse_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest is cut.
    const qsizetype step = 1 + data[0] % 13;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

    SseParser whole;
    whole.feed(bytes);
    whole.finish();
    const QList<SseParser::Event> expected = whole.takeEvents();

    SseParser pieces;
    QList<SseParser::Event> got;
    ChatStreamReader reader;
    QString streamed;
    for (qsizetype i = 0; i < bytes.size(); i += step) {
        const QByteArrayView piece = bytes.sliced(i, std::min(step, bytes.size() - i));
        pieces.feed(piece);
        got += pieces.takeEvents();
        streamed += reader.feed(piece);
    }
    pieces.finish();
    got += pieces.takeEvents();
    streamed += reader.finish();
    if (got != expected || streamed != reader.text())
        __builtin_trap();

    ChatStreamReader at_once;
    at_once.feed(bytes);
    at_once.finish();
    if (at_once.text() != reader.text() || at_once.failure() != reader.failure() ||
        at_once.completeAnswer() != reader.completeAnswer())
        __builtin_trap();

    chatservice::Exchange exchange;
    exchange.status = 200;
    chatservice::interpretStream(exchange, reader);
    return 0;
}
