#include "widgets/contacts/contact_row.h"

#include "widgets/contacts/contact.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The look comes from the list's style sheet, by object name.
QLabel* line(const QString& text, const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    // Contacts may come from an imported file: their text is shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

ContactRow::ContactRow(const Record& contact, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contactRow"));
    setMinimumHeight(kMinHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(line(contact::displayName(contact), "contactName", this), 1);
    top->addStretch();
    if (contact::isFavorite(contact)) {
        QLabel* star = line(QStringLiteral("⭐"), "contactStar", this);
        star->setWordWrap(false);
        top->addWidget(star);
    }
    layout->addLayout(top);

    const QString companyLine = contact::companyLine(contact);
    if (!companyLine.isEmpty())
        layout->addWidget(line(companyLine, "contactCompany", this));
    const QString email = contact::text(contact, "email");
    if (!email.isEmpty())
        layout->addWidget(line(QStringLiteral("📧 ") + email, "contactEmail", this));
    const QString phone = contact::text(contact, "phone");
    if (!phone.isEmpty())
        layout->addWidget(line(QStringLiteral("📞 ") + phone, "contactPhone", this));

    const QStringList tags = contact::tags(contact);
    if (!tags.isEmpty()) {
        auto* pills = new QHBoxLayout;
        pills->setSpacing(3);
        pills->setContentsMargins(0, 3, 0, 0);
        for (const QString& tag : tags.mid(0, kMaxTags)) {
            QLabel* pill = line(tag, "tagPill", this);
            pill->setWordWrap(false);
            pills->addWidget(pill);
        }
        pills->addStretch();
        layout->addLayout(pills);
    }
}
