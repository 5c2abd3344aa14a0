#pragma once

#include <QWidget>

class QLabel;

// One chat bubble row: the user's on the right with 👤 after the text, the assistant's on the left with 🤖
// before it. Built once, never changed.
class ChatMessageWidget : public QWidget {
    Q_OBJECT
public:
    ChatMessageWidget(const QString& message, bool is_user = true, QWidget* parent = nullptr);

    QString message() const { return message_; }
    bool isUser() const { return is_user_; }
    QLabel* textLabel() const { return text_label; }

private:
    void openLink(const QString& link);

    const QString message_;
    const bool is_user_;
    QLabel* text_label = nullptr;
};
