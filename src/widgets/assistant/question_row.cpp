/*
 * Builds one row of the question list and passes the user's actions on as signals that carry the
 * row's index. The row changes no list itself; the receiver does. The index is fixed at
 * construction, so once an earlier question is removed, the later rows must be built anew or their
 * signals name the wrong position.
 */
#include "widgets/assistant/question_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QuestionRow::QuestionRow(int index, const QString& question, const QString& notes, QWidget* parent)
    : QWidget(parent)
    , index_(index)
{
    setObjectName(QStringLiteral("questionRow"));
    // The selector names this object, so the style does not spread to the child widgets.
    setStyleSheet(QStringLiteral("#questionRow { background: transparent; border: none; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->setAlignment(Qt::AlignTop);

    auto* line = new QHBoxLayout;
    line->setSpacing(1);
    check_btn = new QPushButton(this);
    check_btn->setCheckable(true);
    check_btn->setFixedSize(16, 16);
    check_btn->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid #cccccc; border-radius: 2px; } "
                       "QPushButton:checked { background: #6c5ce7; border: 1px solid #6c5ce7; } "
                       "QPushButton:checked:hover { background: #5b4bc4; }"));
    question_label = new QLabel(this);
    // Without this the label guesses the format, and a question that looks like markup would be
    // rendered instead of shown as written.
    question_label->setTextFormat(Qt::PlainText);
    // The index counts from 0, so index 2 is shown as "3.". The question is filled in last, so a
    // "%1" inside it stays as it is.
    question_label->setText(QStringLiteral("%1. %2").arg(index + 1).arg(question));
    question_label->setWordWrap(true);
    question_label->setMinimumWidth(300);
    question_label->setStyleSheet(QStringLiteral("QLabel { font-size: 11px; color: #2c3e50; border: none; }"));
    delete_btn = new QPushButton(QStringLiteral("🗑️"), this);
    delete_btn->setFixedSize(20, 20);
    delete_btn->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; font-size: 10px; color: #e74c3c; } "
                       "QPushButton:hover { background: rgba(231, 76, 60, 0.1); border-radius: 3px; }"));
    // The signal leaves from within the button's click, so a receiver that removes this row must
    // defer the deletion, as with deleteLater(), rather than delete it at once.
    connect(delete_btn, &QPushButton::clicked, this, [this] { Q_EMIT deleteRequested(index_); });
    line->addWidget(check_btn);
    // The stretch gives the spare width to the question, which keeps the delete button at the
    // right edge.
    line->addWidget(question_label, 1);
    line->addWidget(delete_btn);
    column->addLayout(line);

    auto* notesLabel = new QLabel(QStringLiteral("Notes:"), this);
    notesLabel->setStyleSheet(QStringLiteral("QLabel { font-size: 10px; color: #7f8c8d; font-weight: bold; "
                                             "margin-top: 5px; border: none; }"));
    column->addWidget(notesLabel);

    notes_edit = new QPlainTextEdit(this);
    notes_edit->setMaximumHeight(60);
    notes_edit->setPlaceholderText(QStringLiteral("Write candidate answers and observations here..."));
    notes_edit->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: #f8f9fa; border: none; border-radius: 0px; padding: 6px; font-size: 10px; "
        "color: #333333; } QPlainTextEdit:focus { background: white; }"));
    // The stored notes go in before textChanged is connected; in the other order, building a row
    // would already be reported as an edit.
    notes_edit->setPlainText(notes);
    connect(notes_edit, &QPlainTextEdit::textChanged, this,
            [this] { Q_EMIT notesEdited(index_, notes_edit->toPlainText()); });
    column->addWidget(notes_edit);
}
