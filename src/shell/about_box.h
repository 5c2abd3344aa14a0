#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// "About Velmora": a rich-text box with the product name, tagline, version and the application icon, run
// modally; if it cannot be built or shown, a plain box says the same in one line.
class AboutBox {
public:
    static const QString kTitle;

    // Shows the box over `parent` with the icon at `iconPath` (none when missing or unreadable).
    static void show(QWidget* parent, const QString& iconPath);
    // Fills a message box with the texts, icon and style of the about box.
    static void build(QMessageBox& box, const QString& iconPath);
};
