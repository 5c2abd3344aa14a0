// The reference for start-up: a bare Qt window that ends the process at its first paint. It covers the screen's
// available area as the board does (without a window manager a maximise request alone is ignored, and a window
// of the default size would make a lighter reference than a maximised one). With "--board-kind" it also takes
// the board's window kind: frameless, on top, per-pixel translucent; the difference between the two references
// is what the window system charges for that kind of window, before any of the board's own work. With "--text" it
// draws one line of text in the board's font: what any window that shows text pays first (the font set-up).
#include "first_paint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstring>

namespace {
class FirstPaint : public QWidget {
public:
    bool withText = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (seen_)
            return;
        seen_ = true;
        if (withText) {
            QPainter painter(this);
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Velmora"));
        }
        reportWhenPaintPassIsDone();
    }

private:
    bool seen_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    const bool boardKind = argc > 1 && std::strcmp(argv[1], "--board-kind") == 0;
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    if (withText)
        QApplication::setFont(QFont(QStringLiteral("Helvetica"), 12));
    QApplication app(argc, argv);
    FirstPaint window;
    window.withText = withText;
    if (boardKind) {
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
    }
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
