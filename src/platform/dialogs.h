#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QMenu;
class QAction;
class QPoint;
class QWidget;

// Every modal question, input, file dialog, message box, custom dialog and pop-up menu goes through here,
// so tests can answer them without a real modal loop. The Qt implementation is used unless a test installs
// its own with setCurrent().
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;

    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label,
                                           const QString& text) = 0;
    virtual std::optional<QString> getMultiLineText(QWidget* parent, const QString& title, const QString& label,
                                                    const QString& text) = 0;
    virtual std::optional<int> getInt(QWidget* parent, const QString& title, const QString& label, int value, int min,
                                      int max, int step) = 0;
    virtual std::optional<QString> getItem(QWidget* parent, const QString& title, const QString& label,
                                           const QStringList& items, int current) = 0;

    // Runs a dialog modally and returns its result code (QDialog::Accepted or Rejected).
    virtual int exec(QDialog& dialog) = 0;
    // Pops a menu up modally at a global position; returns the chosen action or nullptr.
    virtual QAction* execMenu(QMenu& menu, const QPoint& globalPos) = 0;

    static Dialogs& current();
    // Installs an implementation (not owned); nullptr restores the Qt one.
    static void setCurrent(Dialogs* dialogs);
};

// The real dialogs of Qt.
class QtDialogs : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void critical(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& text) override;
    std::optional<QString> getMultiLineText(QWidget* parent, const QString& title, const QString& label,
                                            const QString& text) override;
    std::optional<int> getInt(QWidget* parent, const QString& title, const QString& label, int value, int min, int max,
                              int step) override;
    std::optional<QString> getItem(QWidget* parent, const QString& title, const QString& label,
                                   const QStringList& items, int current) override;
    int exec(QDialog& dialog) override;
    QAction* execMenu(QMenu& menu, const QPoint& globalPos) override;
};
