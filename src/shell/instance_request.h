#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a second start of the program asks of the one that already has the same board open: add notes, or (with
// no notes) bring the board to the front. Sent as one line of JSON over a local socket; the answer is one line,
// "ok" or "error: <why>".
class InstanceRequest {
public:
    // Longest request accepted: a note of a few hundred kilobytes is plenty; anything longer is refused unread.
    static constexpr qsizetype kMaxSize = 1024 * 1024;

    QStringList newNotes;

    // The request as one line, ending in a newline.
    QByteArray encode() const;
    // The request in `line` (with or without its newline); nothing when it is not a well-formed request.
    static std::optional<InstanceRequest> decode(const QByteArray& line);

    // The local socket of the program that has the board of `boardDir` open: in `runtimeDir`, named after the
    // board folder (so several boards each have their own), short enough for a socket address.
    static QString socketPath(const QString& runtimeDir, const QString& boardDir);

    static QByteArray okReply();
    static QByteArray errorReply(const QString& why);
};
