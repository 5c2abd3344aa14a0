#pragma once

#include <QWidget>

class QLabel;

// One chat bubble row: the user's on the right with 👤 after the text, the assistant's on the left with 🤖
// before it. The user's text is shown as written; the assistant's is read as Markdown without HTML. Only the bubble of
// an answer that is still streaming in has its text replaced.
class ChatMessageWidget : public QWidget {
    Q_OBJECT
public:
    ChatMessageWidget(const QString& message, bool is_user = true, QWidget* parent = nullptr);

    QString message() const { return message_; }
    bool isUser() const { return is_user_; }
    QLabel* textLabel() const { return text_label; }
    // Replaces the text, as a streamed answer grows.
    void setMessage(const QString& message);

private:
    void openLink(const QString& link);
    void render();

    QString message_;
    const bool is_user_;
    QLabel* text_label = nullptr;
};
