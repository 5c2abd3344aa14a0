#include "platform/dock_icon_helper.h"

#include <QCloseEvent>

DockIconHelper::DockIconHelper(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Velmora"));
    setFixedSize(1, 1);
    move(-10000, -10000);
}

void DockIconHelper::closeEvent(QCloseEvent* event)
{
    deleteLater();
    event->accept();
}
