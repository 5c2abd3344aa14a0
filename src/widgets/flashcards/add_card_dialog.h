#pragma once

#include <QDialog>

class QTextEdit;

// "Add New Card": a question and an answer. "Add Card" reports both texts and leaves closing to the receiver,
// which keeps the dialog open while a field is empty.
class AddCardDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddCardDialog(QWidget* parent);

    QTextEdit* questionEdit() const { return question_; }
    QTextEdit* answerEdit() const { return answer_; }

Q_SIGNALS:
    void addRequested(const QString& question, const QString& answer);

private:
    QTextEdit* question_;
    QTextEdit* answer_;
};
