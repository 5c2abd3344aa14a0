#pragma once

#include <QString>

class InstanceRequest;

// A later start of the program handing its request to the program that has the same board open.
class InstanceClient {
public:
    enum class Result {
        // The running program took the request.
        Delivered,
        // No program answers on the board's socket: this start opens the board itself.
        NoInstance,
        // A program answered but did not take the request, or is not the user's own (see `error`).
        Failed,
    };

    // Sends `request` to the socket at `path` and waits for the answer, at most `timeoutMs` (a board that is still
    // loading answers once its event loop runs) after sending it or after the board last said how far it got with
    // the request's notes.
    static Result send(const QString& path, const InstanceRequest& request, int timeoutMs, QString* error = nullptr);

    static constexpr int kAnswerTimeoutMs = 30000;
};
