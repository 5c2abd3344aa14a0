#include "widgets/contacts/contact_row.h"

#include "widgets/contacts/contact.h"
#include "widgets/contacts/contact_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* wrappedLine(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Names and notes are shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}
} // namespace

ContactRow::ContactRow(const Record& contact, QWidget* parent)
    : QWidget(parent) {
    setMinimumHeight(kMinHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(wrappedLine(contact::displayName(contact), contactstyles::rowName(), this), 1);
    top->addStretch();
    if (contact::isFavorite(contact)) {
        auto* star = new QLabel(QStringLiteral("⭐"), this);
        star->setStyleSheet(contactstyles::rowStar());
        top->addWidget(star);
    }
    layout->addLayout(top);

    const QString companyLine = contact::companyLine(contact);
    if (!companyLine.isEmpty())
        layout->addWidget(wrappedLine(companyLine, contactstyles::rowLine(QStringLiteral("#7f8c8d"), 12), this));
    const QString email = contact::text(contact, "email");
    if (!email.isEmpty())
        layout->addWidget(
            wrappedLine(QStringLiteral("📧 ") + email, contactstyles::rowLine(QStringLiteral("#3498db"), 11), this));
    const QString phone = contact::text(contact, "phone");
    if (!phone.isEmpty())
        layout->addWidget(
            wrappedLine(QStringLiteral("📞 ") + phone, contactstyles::rowLine(QStringLiteral("#27ae60"), 11), this));

    const QStringList tags = contact::tags(contact);
    if (!tags.isEmpty()) {
        auto* pills = new QHBoxLayout;
        pills->setSpacing(3);
        pills->setContentsMargins(0, 3, 0, 0);
        for (const QString& tag : tags.mid(0, kMaxTags)) {
            auto* pill = new QLabel(tag, this);
            pill->setObjectName(QStringLiteral("tagPill"));
            pill->setTextFormat(Qt::PlainText);
            pill->setStyleSheet(contactstyles::tagPill());
            pills->addWidget(pill);
        }
        pills->addStretch();
        layout->addLayout(pills);
    }
}
