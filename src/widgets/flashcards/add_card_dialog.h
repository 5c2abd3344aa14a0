#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

// "Add New Card": a question and an answer. "Add Card" reports both texts and leaves closing to the receiver,
// which keeps the dialog open while a field is empty.
class AddCardDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddCardDialog(QWidget* parent);

    QTextEdit* questionEdit() const { return question_; }
    QTextEdit* answerEdit() const { return answer_; }
    // The confirming button's text ("Add Card"; "Save Card" when the dialog edits a card).
    void setConfirmText(const QString& text);

Q_SIGNALS:
    void addRequested(const QString& question, const QString& answer);

private:
    QTextEdit* question_;
    QTextEdit* answer_;
    QPushButton* confirm_;
};
