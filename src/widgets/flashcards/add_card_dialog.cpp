#include "widgets/flashcards/add_card_dialog.h"

#include "widgets/flashcards/flashcards_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
QTextEdit* cardEditor(const QString& placeholder, QWidget* parent)
{
    auto* editor = new QTextEdit(parent);
    editor->setAcceptRichText(false);
    editor->setPlaceholderText(placeholder);
    editor->setMaximumHeight(80);
    editor->setStyleSheet(flashstyles::cardEditor());
    return editor;
}
} // namespace

AddCardDialog::AddCardDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add New Card"));
    setFixedSize(350, 250);
    setModal(true);
    setStyleSheet(flashstyles::cardDialog());

    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Question:"), this));
    question_ = cardEditor(QStringLiteral("Enter question..."), this);
    column->addWidget(question_);
    column->addWidget(new QLabel(QStringLiteral("Answer:"), this));
    answer_ = cardEditor(QStringLiteral("Enter answer..."), this);
    column->addWidget(answer_);

    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add Card"), this);
    confirm_ = add;
    add->setStyleSheet(flashstyles::dialogButton(QStringLiteral("#10b981"), QStringLiteral("#059669")));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setStyleSheet(flashstyles::dialogButton(QStringLiteral("#64748b"), QStringLiteral("#475569")));
    row->addWidget(add);
    row->addWidget(cancel);
    column->addLayout(row);

    connect(add, &QPushButton::clicked, this,
            [this] { Q_EMIT addRequested(question_->toPlainText(), answer_->toPlainText()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AddCardDialog::setConfirmText(const QString& text)
{
    confirm_->setText(text);
}
