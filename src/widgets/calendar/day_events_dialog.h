#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

// The day's box: the events of one day, to add, edit (in place, or by a double-click on one) and remove.
// Nothing changes on the calendar until "Save"; "Cancel" drops every change, removals included.
class DayEventsDialog : public QDialog {
    Q_OBJECT
public:
    DayEventsDialog(QDate date, const QStringList& events, QWidget* parent = nullptr);

    QStringList events() const;
    // The editing steps behind the buttons; false when they change nothing.
    bool addEvent(const QString& text);
    bool editEvent(int row, const QString& text);
    bool removeEvent(int row);

    QListWidget* list() const { return list_; }
    QLineEdit* newEventEdit() const { return new_event; }
    QPushButton* addButton() const { return add_btn; }
    QPushButton* removeButton() const { return remove_btn; }
    QPushButton* saveButton() const { return save_btn; }

private:
    void updateButtons();

    QListWidget* list_ = nullptr;
    QLineEdit* new_event = nullptr;
    QPushButton* add_btn = nullptr;
    QPushButton* edit_btn = nullptr;
    QPushButton* remove_btn = nullptr;
    QPushButton* save_btn = nullptr;
};
