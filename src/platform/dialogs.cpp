#include "platform/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace {
Dialogs* g_override = nullptr;
}

Dialogs& Dialogs::current()
{
    static QtDialogs qtDialogs;
    return g_override ? *g_override : qtDialogs;
}

void Dialogs::setCurrent(Dialogs* dialogs)
{
    g_override = dialogs;
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

void QtDialogs::critical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

bool QtDialogs::question(QWidget* parent, const QString& title, const QString& text)
{
    // Every question of the program asks before something is removed or reset, so No is the default answer.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

QString QtDialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

std::optional<QString> QtDialogs::getText(QWidget* parent, const QString& title, const QString& label,
                                          const QString& text)
{
    bool ok = false;
    const QString value = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    return ok ? std::optional<QString>(value) : std::nullopt;
}

std::optional<QString> QtDialogs::getMultiLineText(QWidget* parent, const QString& title, const QString& label,
                                                   const QString& text)
{
    bool ok = false;
    const QString value = QInputDialog::getMultiLineText(parent, title, label, text, &ok);
    return ok ? std::optional<QString>(value) : std::nullopt;
}

std::optional<int> QtDialogs::getInt(QWidget* parent, const QString& title, const QString& label, int value, int min,
                                     int max, int step)
{
    bool ok = false;
    const int result = QInputDialog::getInt(parent, title, label, value, min, max, step, &ok);
    return ok ? std::optional<int>(result) : std::nullopt;
}

std::optional<QString> QtDialogs::getItem(QWidget* parent, const QString& title, const QString& label,
                                          const QStringList& items, int current)
{
    bool ok = false;
    const QString value = QInputDialog::getItem(parent, title, label, items, current, false, &ok);
    return ok ? std::optional<QString>(value) : std::nullopt;
}

int QtDialogs::exec(QDialog& dialog)
{
    return dialog.exec();
}

QAction* QtDialogs::execMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos);
}
