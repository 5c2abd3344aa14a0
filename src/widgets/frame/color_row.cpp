/*
 * Packs a strip of styled push buttons into a single widget action, so that a menu can show its
 * colours side by side. A click reports the button's index first and then closes the menus from
 * here, because a click on an embedded button does not trigger the action.
 */
#include "widgets/frame/color_row.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

void addColorRow(QMenu* menu, const QStringList& colors, const QStringList& tooltips, const QString& hoverStyle,
                 const std::function<void(int)>& chosen)
{
    auto* action = new QWidgetAction(menu);
    auto* row = new QWidget(menu);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(5, 5, 5, 5);
    for (int i = 0; i < colors.size(); ++i) {
        auto* button = new QPushButton(row);
        button->setObjectName(QStringLiteral("colorButton%1").arg(i));
        button->setFixedSize(24, 24);
        QString style = QStringLiteral("QPushButton { background-color: %1; border: 1px solid #555; "
                                       "border-radius: 4px; }")
                            .arg(colors.at(i));
        if (!hoverStyle.isEmpty())
            style += QStringLiteral(" QPushButton:hover { %1 }").arg(hoverStyle);
        button->setStyleSheet(style);
        // The tooltip list may be shorter than the colours; buttons past its end get none.
        if (i < tooltips.size())
            button->setToolTip(tooltips.at(i));
        // The callback and the index are captured by value, since a click comes after this
        // function has returned.
        QObject::connect(button, &QPushButton::clicked, menu, [menu, chosen, i] {
            chosen(i);
            // Close the whole menu chain, not only the submenu holding the row.
            QWidget* top = menu;
            while (auto* parentMenu = qobject_cast<QMenu*>(top->parentWidget()))
                top = parentMenu;
            top->close();
            menu->close();
        });
        layout->addWidget(button);
    }
    action->setDefaultWidget(row);
    menu->addAction(action);
}
