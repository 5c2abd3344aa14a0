#include "widgets/utility/swatch_grid.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

void addSwatchGrid(QMenu* menu, const QStringList& colors, int columns, const std::function<void(int)>& chosen)
{
    auto* action = new QWidgetAction(menu);
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(3);
    for (int i = 0; i < colors.size(); ++i) {
        auto* swatch = new QPushButton(grid);
        swatch->setObjectName(QStringLiteral("colorButton%1").arg(i));
        swatch->setFixedSize(24, 24);
        swatch->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #555; "
                                             "border-radius: 3px; } QPushButton:hover { border: 2px solid #000; }")
                                  .arg(colors.at(i)));
        QObject::connect(swatch, &QPushButton::clicked, menu, [menu, chosen, i] {
            chosen(i);
            QWidget* top = menu;
            while (auto* parentMenu = qobject_cast<QMenu*>(top->parentWidget()))
                top = parentMenu;
            top->close();
            menu->close();
        });
        layout->addWidget(swatch, i / columns, i % columns);
    }
    action->setDefaultWidget(grid);
    menu->addAction(action);
}
