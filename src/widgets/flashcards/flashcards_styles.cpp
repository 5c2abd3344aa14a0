#include "widgets/flashcards/flashcards_styles.h"
#include "widgets/flashcards/flashcards_palette.h"

namespace flashstyles {

QString titleEdit()
{
    return QStringLiteral("QLineEdit { background: transparent; border: none; font-weight: 600; font-size: 12px; "
                          "color: #1e293b; padding: 2px 4px; }"
                          "QLineEdit:focus { background: rgba(255, 255, 255, 0.8); border-radius: 4px; }");
}

QString deckCombo()
{
    return QStringLiteral(
        "QComboBox { background: white; border: 1px solid #e2e8f0; border-radius: 6px; padding: 4px 8px; "
        "font-size: 11px; color: #475569; min-height: 20px; }"
        "QComboBox::drop-down { width: 16px; border: none; }"
        "QComboBox::down-arrow { image: url(:/flashcards/combo_arrow.png); width: 8px; height: 4px; }"
        "QComboBox QAbstractItemView { background: white; border: 1px solid #e2e8f0; border-radius: 6px; "
        "padding: 4px; font-size: 11px; selection-background-color: #3b82f6; }");
}

QString menuButton()
{
    return QStringLiteral("QPushButton { background: transparent; border: 1px solid #e2e8f0; border-radius: 6px; "
                          "font-weight: bold; font-size: 12px; color: #64748b; }"
                          "QPushButton:hover { background: #f1f5f9; border-color: #cbd5e1; }");
}

QString cardArea()
{
    return QStringLiteral("QWidget { background: white; border: 1px solid #e2e8f0; border-radius: 12px; "
                          "margin-top: 4px; margin-bottom: 4px; }");
}

QString cardLabel()
{
    return QStringLiteral("QLabel { font-size: 14px; color: #1e293b; background: transparent; }");
}

QString navButton()
{
    return QStringLiteral("QPushButton { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 8px; "
                          "font-weight: bold; font-size: 14px; color: #64748b; }"
                          "QPushButton:hover:enabled { background: #e2e8f0; border-color: #cbd5e1; }"
                          "QPushButton:disabled { background: #f1f5f9; color: #cbd5e1; }");
}

QString progressLabel()
{
    return QStringLiteral("QLabel { font-size: 11px; color: #64748b; background: #f8fafc; border: none; "
                          "border-radius: 6px; padding: 6px 12px; font-weight: 500; }");
}

QString answerButton()
{
    return QStringLiteral("QPushButton { background: #3b82f6; color: white; border: none; border-radius: 8px; "
                          "font-size: 11px; font-weight: 500; }"
                          "QPushButton:hover:enabled { background: #2563eb; }"
                          "QPushButton:disabled { background: #cbd5e1; color: #94a3b8; }");
}

QString ratingButton(const QString& color)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                          "font-size: 11px; font-weight: 500; }"
                          "QPushButton:hover:enabled { background: %2; }"
                          "QPushButton:disabled { background: #cbd5e1; color: #94a3b8; }")
        .arg(color, flashpalette::darken(color));
}

QString actionButton(const QString& color, const QString& hover)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                          "font-size: 10px; font-weight: 500; padding: 0 8px; }"
                          "QPushButton:hover { background: %2; }")
        .arg(color, hover);
}

QString message()
{
    return QStringLiteral("QLabel { background: rgba(30, 41, 59, 0.95); color: white; padding: 8px 12px; "
                          "border: none; border-radius: 8px; font-size: 11px; font-weight: 500; }");
}

QString menu()
{
    return QStringLiteral("QMenu { background: white; border: 1px solid #e2e8f0; border-radius: 8px; padding: 6px; }"
                          "QMenu::item { padding: 8px 12px; border-radius: 4px; font-size: 11px; color: #475569; }"
                          "QMenu::item:selected { background: #3b82f6; color: white; }");
}

QString colorSquare(const QString& color)
{
    return QStringLiteral("QPushButton { background-color: %1; border: 1px solid #94a3b8; border-radius: 3px; }"
                          "QPushButton:hover { border: 2px solid #3b82f6; }")
        .arg(color);
}

QString loaderHeading()
{
    return QStringLiteral("QLabel { font-weight: bold; font-size: 16px; padding: 10px; color: #1e293b; }");
}

QString loaderSection()
{
    return QStringLiteral("QLabel { font-weight: bold; color: #333; padding: 10px; font-size: 14px; }");
}

QString loaderDeckButton(const QString& background, const QString& hover, const QString& hoverBorder)
{
    return QStringLiteral("QPushButton { text-align: left; padding: 12px; margin: 3px; border: 1px solid #e2e8f0; "
                          "border-radius: 6px; background: %1; }"
                          "QPushButton:hover { background: %2; border-color: %3; }")
        .arg(background, hover, hoverBorder);
}

QString loaderEmpty()
{
    return QStringLiteral("QLabel { color: #64748b; padding: 20px; }");
}

QString loaderSeparator()
{
    return QStringLiteral("QFrame { color: #e2e8f0; margin: 10px 0; }");
}

QString loaderClose()
{
    return QStringLiteral("QPushButton { background: #64748b; color: white; border: none; border-radius: 6px; "
                          "padding: 10px; font-weight: bold; }"
                          "QPushButton:hover { background: #475569; }");
}

QString cardDialog()
{
    return QStringLiteral("QDialog { background: white; border-radius: 12px; }");
}

QString cardEditor()
{
    return QStringLiteral("QTextEdit { border: 1px solid #e2e8f0; border-radius: 8px; padding: 8px; "
                          "font-size: 12px; }");
}

QString dialogButton(const QString& color, const QString& hover)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                          "padding: 8px 16px; font-size: 11px; }"
                          "QPushButton:hover { background: %2; }")
        .arg(color, hover);
}

} // namespace flashstyles
