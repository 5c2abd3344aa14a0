#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// One interview question in the list: a check square, "{number}. {question}", a delete button and the notes
// editor for the candidate's answers. The check state is not kept anywhere.
class QuestionRow : public QWidget {
    Q_OBJECT
public:
    QuestionRow(int index, const QString& question, const QString& notes, QWidget* parent = nullptr);

    int index() const { return index_; }
    QPushButton* checkButton() const { return check_btn; }
    QLabel* questionLabel() const { return question_label; }
    QPushButton* deleteButton() const { return delete_btn; }
    QPlainTextEdit* notesEditor() const { return notes_edit; }

Q_SIGNALS:
    void notesEdited(int index, const QString& text);
    void deleteRequested(int index);

private:
    const int index_;
    QPushButton* check_btn = nullptr;
    QLabel* question_label = nullptr;
    QPushButton* delete_btn = nullptr;
    QPlainTextEdit* notes_edit = nullptr;
};
