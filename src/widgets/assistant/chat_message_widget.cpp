#include "widgets/assistant/chat_message_widget.h"

#include "widgets/assistant/markdown_reply.h"
#include "widgets/assistant/message_format.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>

ChatMessageWidget::ChatMessageWidget(const QString& message, bool is_user, QWidget* parent)
    : QWidget(parent)
    , message_(message)
    , is_user_(is_user)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);

    auto* bubble = new QFrame(this);
    bubble->setStyleSheet(QStringLiteral("QFrame { border: none; border-radius: 12px; padding: 8px 12px; "
                                         "margin: 2px; background-color: %1; }")
                              .arg(is_user ? QStringLiteral("#e3f2fd") : QStringLiteral("#f5f5f5")));
    auto* inside = new QHBoxLayout(bubble);

    auto* avatar = new QLabel(is_user ? QStringLiteral("👤") : QStringLiteral("🤖"), bubble);
    avatar->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; %1: 8px; }")
                              .arg(is_user ? QStringLiteral("margin-left") : QStringLiteral("margin-right")));

    text_label = new QLabel(bubble);
    text_label->setObjectName(QStringLiteral("messageText"));
    text_label->setWordWrap(true);
    text_label->setTextFormat(Qt::RichText);
    text_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    text_label->setOpenExternalLinks(false);
    text_label->setStyleSheet(QStringLiteral("QLabel { font-size: 11px; color: #333333; background: transparent; "
                                             "margin: 0px; padding: 0px; }"));
    connect(text_label, &QLabel::linkActivated, this, &ChatMessageWidget::openLink);
    render();

    if (is_user) {
        inside->addWidget(text_label, 1);
        inside->addWidget(avatar);
        row->addStretch();
        row->addWidget(bubble);
    } else {
        inside->addWidget(avatar);
        inside->addWidget(text_label, 1);
        row->addWidget(bubble);
        row->addStretch();
    }
}

void ChatMessageWidget::setMessage(const QString& message)
{
    if (message == message_)
        return;
    message_ = message;
    render();
}

void ChatMessageWidget::render()
{
    if (is_user_) {
        text_label->setText(messageformat::toDisplayHtml(message_));
        return;
    }
    // The reply's text takes the label's own font (its style sheet's size).
    text_label->ensurePolished();
    text_label->setText(markdownreply::toHtml(message_, text_label->font()));
}

void ChatMessageWidget::openLink(const QString& link)
{
    const QUrl url(link);
    if (messageformat::isOpenableLink(url))
        QDesktopServices::openUrl(url);
}
