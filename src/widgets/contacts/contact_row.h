#pragma once

#include "persistence/record.h"

#include <QWidget>

// One row of the contact list: the name (with a star for a favourite), the company line, e-mail, phone and the
// first three tags as pills.
class ContactRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxTags = 3;
    static constexpr int kMinHeight = 100;

    explicit ContactRow(const Record& contact, QWidget* parent = nullptr);
};
