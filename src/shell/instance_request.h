#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a second start of the program asks of the one that already has the same board open: add notes, or (with
// no notes) bring the board to the front, with the desktop's activation token when this start was given one.
// Sent as one line of JSON over a local socket; the answer is one line, "ok" or "error: <why>". A request with an
// id is told meanwhile how far the board got with its notes ("adding <done> <total>" lines), and a request whose
// id the board has taken already adds nothing again.
class InstanceRequest {
public:
    // Longest request accepted: a note of a few hundred kilobytes is plenty; anything longer is refused unread.
    static constexpr qsizetype kMaxSize = 1024 * 1024;

    QStringList newNotes;
    // The token the desktop gave this start to bring a window of it to the front (XDG activation). Wayland lets no
    // window come forward on its own: the running board needs this start's token to do so. Empty when none.
    QString activationToken;
    // Names the request, so that the same request sent again (a start that gave up waiting and runs again) adds
    // nothing twice. Sent by every start of this version; empty from older ones, which get no progress lines.
    QString requestId;

    // The request as one line, ending in a newline.
    QByteArray encode() const;
    // The request in `line` (with or without its newline); nothing when it is not a well-formed request.
    static std::optional<InstanceRequest> decode(const QByteArray& line);

    // The local socket of the program that has the board of `boardDir` open: in `runtimeDir`, named after the
    // board folder (so several boards each have their own), short enough for a socket address.
    static QString socketPath(const QString& runtimeDir, const QString& boardDir);

    // The activation token of this process's start: XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID (launchers
    // that follow the startup-notification rules give the same token there); empty when neither is set.
    static QString launchActivationToken();
    // Whether a board on the window system `platformName` ("wayland", "xcb", ...) can come to the front for
    // this request: Wayland allows it only with an activation token.
    bool canBringToFront(const QString& platformName) const;
    // What a second start says once the running board took this request.
    QString deliveredText(const QString& board, const QString& platformName) const;

    // A new random request id.
    static QString newRequestId();

    static QByteArray okReply();
    static QByteArray errorReply(const QString& why);
    // How far the board got with a request's notes; each such line tells the sender the board is still at it.
    static QByteArray progressReply(qsizetype added, qsizetype total);
    static bool isProgressReply(const QByteArray& line);
};
