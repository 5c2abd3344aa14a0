#include "widgets/contacts/contact_styles.h"

namespace contactstyles {

QString background(const QString& color)
{
    return QStringLiteral("#fondoContacts { background-color: %1; border-radius: 8px; "
                          "border: 1px solid rgba(0, 0, 0, 0.2); }")
        .arg(color);
}

QString titleField()
{
    return QStringLiteral("QLineEdit { background: transparent; border: none; font-weight: bold; font-size: 14px; "
                          "color: #333; padding: 5px; }"
                          "QLineEdit:focus { background: rgba(255, 255, 255, 0.3); border-radius: 4px; }");
}

QString menuButton()
{
    return QStringLiteral("QPushButton { background: transparent; border: none; font-size: 18px; color: #333; "
                          "padding: 0px; }"
                          "QPushButton:hover { color: #666; background: rgba(0, 0, 0, 0.1); border-radius: 4px; }");
}

QString searchField()
{
    return QStringLiteral("QLineEdit { background: rgba(255, 255, 255, 0.7); border: 1px solid rgba(0, 0, 0, 0.1); "
                          "border-radius: 6px; padding: 6px; font-size: 12px; }"
                          "QLineEdit:focus { border: 1px solid #3498db; background: rgba(255, 255, 255, 0.9); }");
}

QString filterButton()
{
    return QStringLiteral("QPushButton { background: rgba(255, 255, 255, 0.5); border: 1px solid rgba(0, 0, 0, 0.1); "
                          "border-radius: 4px; font-size: 10px; }"
                          "QPushButton:checked { background: #3498db; color: white; }"
                          "QPushButton:hover { background: rgba(52, 152, 219, 0.3); }");
}

QString list()
{
    // The rows are painted by ContactRowDelegate; the item rules give their selected and hovered backgrounds.
    return QStringLiteral("QListView { background: rgba(255, 255, 255, 0.5); border: 1px solid rgba(0, 0, 0, 0.1); "
                          "border-radius: 6px; font-size: 12px; outline: none; }"
                          "QListView::item { background: transparent; padding: 0px; border: none; }"
                          "QListView::item:selected { background: rgba(52, 152, 219, 0.15); border-radius: 4px; }"
                          "QListView::item:hover { background: rgba(52, 152, 219, 0.08); }");
}

QString actionButton(const QString& color, const QString& hover)
{
    return QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; font-size: 11px; "
                          "border: none; border-radius: 4px; }"
                          "QPushButton:hover { background: %2; }")
        .arg(color, hover);
}

QString dialogPanel()
{
    return QStringLiteral("#contactFormPanel { background: #f8f9fa; border-radius: 8px; border: 1px solid #e9ecef; }");
}

QString dialogLabel(bool required)
{
    return QStringLiteral("QLabel { font-weight: 600; color: %1; font-size: 13px; margin: 0px; padding: 0px; "
                          "border: none; background: transparent; }")
        .arg(required ? QStringLiteral("#e74c3c") : QStringLiteral("#495057"));
}

QString dialogInput()
{
    return QStringLiteral("QLineEdit { background: white; border: 1px solid #dee2e6; "
                          "border-radius: 6px; padding: 10px 12px; font-size: 14px; color: #2c3e50; "
                          "margin-top: 2px; }"
                          "QLineEdit:focus { border: 1px solid #3498db; background: #ffffff; }"
                          "QLineEdit:hover { border: 1px solid #adb5bd; }");
}

QString dialogFavorite()
{
    return QStringLiteral("QCheckBox { font-weight: 600; color: #495057; font-size: 13px; spacing: 6px; "
                          "margin: 8px 0px; }"
                          "QCheckBox::indicator { width: 16px; height: 16px; border-radius: 3px; "
                          "border: 1px solid #adb5bd; background: white; }"
                          "QCheckBox::indicator:checked { background: #3498db; border: 1px solid #3498db; }"
                          "QCheckBox::indicator:hover { border: 1px solid #3498db; }");
}

QString dialogTagsTitle()
{
    return QStringLiteral("QLabel { font-weight: 600; color: #495057; font-size: 13px; margin-bottom: 6px; "
                          "border: none; background: transparent; }");
}

QString dialogTagsHint()
{
    return QStringLiteral("QLabel { font-weight: 500; color: #6c757d; font-size: 12px; margin: 4px 0px; "
                          "border: none; background: transparent; }");
}

QString dialogTag(bool checked)
{
    if (checked) {
        return QStringLiteral("QPushButton { background: #3498db; border: 1px solid #3498db; color: white; "
                              "font-weight: 600; border-radius: 15px; font-size: 11px; }"
                              "QPushButton:hover { background: #2980b9; border: 1px solid #2980b9; }"
                              "QPushButton:pressed { background: #21618c; }");
    }
    return QStringLiteral("QPushButton { background: rgba(52, 152, 219, 0.08); "
                          "border: 1px solid rgba(52, 152, 219, 0.2); color: #3498db; font-weight: 500; "
                          "border-radius: 15px; font-size: 11px; }"
                          "QPushButton:hover { background: rgba(52, 152, 219, 0.15); border: 1px solid #3498db; }"
                          "QPushButton:pressed { background: #3498db; color: white; }");
}

QString dialogSelection()
{
    return QStringLiteral("QLabel { font-weight: 500; color: #3498db; font-size: 12px; margin-top: 6px; "
                          "padding: 6px; background: rgba(52, 152, 219, 0.1); border-radius: 4px; border: none; }");
}

namespace {
QString dialogButton(const QString& normal, const QString& hover, const QString& pressed, const QString& extra)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                          "font-size: 13px; font-weight: 600; padding: 10px 20px; min-height: 18px; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:pressed { background: %3; }")
               .arg(normal, hover, pressed) +
           extra;
}
} // namespace

QString dialogCancel()
{
    return dialogButton(QStringLiteral("#6c757d"), QStringLiteral("#5a6268"), QStringLiteral("#545b62"), QString());
}

QString dialogSave()
{
    return dialogButton(QStringLiteral("#3498db"), QStringLiteral("#2980b9"), QStringLiteral("#21618c"),
                        QStringLiteral("QPushButton:disabled { background: #bdc3c7; color: #7f8c8d; }"));
}

} // namespace contactstyles
