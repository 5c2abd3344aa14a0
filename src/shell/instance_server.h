#pragma once

#include "shell/instance_request_log.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <optional>

class InstanceRequest;
class QLocalServer;
class QLocalSocket;

// Listens, while a board is open, for the requests of later starts of the program on the same board (new notes,
// bring the board to the front). Only the user who runs the board is heard: the socket lies in the user's private
// runtime folder, is itself readable by the owner only, and each caller's user id is checked.
//
// The notes of a request are added a batch at a time, each batch a stretch of work between turns of the event loop
// (see kBatchMs), so that the board keeps answering (the user, its timers, other starts) while thousands go in; the
// requests' notes go in one request after another, in the order the requests came. The caller is answered once its
// last note is on the board, and told how far the board got meanwhile (see InstanceRequest).
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Listens at `path`. A socket file left there by a program that ended without removing it is replaced: the
    // caller holds the board's lock, so no other program serves this board. False with a reason on failure.
    bool listen(const QString& path, QString* error = nullptr);
    QString path() const;

    // The user's runtime folder (XDG_RUNTIME_DIR) when it exists, belongs to the user and is closed to others;
    // empty otherwise (said on standard output), and then later starts cannot reach the board.
    static QString privateRuntimeDir();
    // The user id of the process at the other end of a connected local socket.
    static std::optional<unsigned> peerUid(qintptr socketDescriptor);

    // A request with `requestId` was taken otherwise (this start's own command line): sent again, it adds nothing.
    void rememberTaken(const QString& requestId);

    // How long a caller may take to send its request before it is dropped.
    static constexpr int kRequestTimeoutMs = 5000;
    // The stretch of adding notes between two turns of the event loop: twice as long as the rest of the loop took
    // since the last one (painting the notes just added, above all), so that adding keeps two thirds of the time,
    // within these bounds; one note at least.
    static constexpr int kBatchMs = 15;
    static constexpr int kLongestBatchMs = 500;
    // How often a caller that sent many notes is told how far the board got.
    static constexpr int kProgressMs = 1000;
    void setProgressInterval(int ms) { progress_.setInterval(ms); }
    // How long a request's notes may go in without the board saving what went in so far.
    static constexpr int kSaveEveryMs = 10000;

Q_SIGNALS:
    // A later start asked for a note with `text`.
    void newNoteRequested(const QString& text);
    // A later start without notes: the board should come to the front, with that start's activation token (empty
    // when it had none; see InstanceRequest::activationToken).
    void raiseRequested(const QString& activationToken);
    // The notes of a request begin to go in; notesAdded() follows once its last one went in, and meanwhile every
    // kSaveEveryMs of a long request (then notesStarted() again). The board holds its saves in between: a request's
    // notes are saved at once, not one by one.
    void notesStarted();
    void notesAdded();

private:
    // The notes of one request, and the callers waiting for their answer (the request's sender, and any repeat of
    // it that came while they were being added).
    struct Job {
        QString requestId;
        QStringList notes;
        qsizetype added = 0;
        QList<QPointer<QLocalSocket>> waiting;
    };

    void accept();
    void serve(QLocalSocket* socket);
    void take(QLocalSocket* socket, const InstanceRequest& request);
    // Adds the next batch of notes of the first request waiting.
    void addBatch();
    static void answer(QLocalSocket* socket, const QByteArray& reply);

    QLocalServer* server_ = nullptr;
    InstanceRequestLog log_;
    std::deque<Job> jobs_;
    QTimer nextBatch_;
    QElapsedTimer sinceBatch_;
    QElapsedTimer sinceSave_;
    QTimer progress_;
    bool progressDue_ = false;
};
