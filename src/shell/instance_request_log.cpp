#include "shell/instance_request_log.h"

InstanceRequestLog::State InstanceRequestLog::state(const QString& id) const
{
    return id.isEmpty() ? State::New : states_.value(id, State::New);
}

void InstanceRequestLog::started(const QString& id)
{
    set(id, State::Adding);
}

void InstanceRequestLog::finished(const QString& id)
{
    set(id, State::Done);
}

void InstanceRequestLog::set(const QString& id, State state)
{
    if (id.isEmpty())
        return;
    const auto known = states_.find(id);
    if (known != states_.end()) {
        *known = state;
        return;
    }
    states_.insert(id, state);
    order_.push_back(id);
    // A request still being added is never forgotten: its repeat must wait for it.
    while (static_cast<int>(order_.size()) > kRemembered) {
        const QString oldest = order_.front();
        if (states_.value(oldest) == State::Adding)
            break;
        order_.pop_front();
        states_.remove(oldest);
    }
}
