#pragma once

#include <QHash>
#include <QString>

#include <deque>

// The requests with an id that the open board has taken, so that a request sent again (by a start that gave up
// waiting and runs again) adds nothing twice: while its notes are being added the repeat waits for the same
// answer, and once they are all on the board it is answered at once. The latest kRemembered ids are kept, for as
// long as the board stays open.
class InstanceRequestLog {
public:
    enum class State {
        // Never taken (or forgotten): its notes are to be added.
        New,
        // Its notes are being added now.
        Adding,
        // All of its notes are on the board.
        Done,
    };

    static constexpr int kRemembered = 1000;

    // An empty id is always New: a request without an id cannot be told from another.
    State state(const QString& id) const;
    void started(const QString& id);
    void finished(const QString& id);

private:
    void set(const QString& id, State state);

    QHash<QString, State> states_;
    // Oldest first, for forgetting.
    std::deque<QString> order_;
};
