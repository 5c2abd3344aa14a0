// The reference for start-up: a bare Qt window that ends the process at its first paint. It covers the screen's
// available area as the board does (without a window manager a maximise request alone is ignored, and a window
// of the default size would make a lighter reference than a maximised one). With "--board-kind" it also takes
// the board's window kind: frameless, on top, per-pixel translucent; the difference between the two references
// is what the window system charges for that kind of window, before any of the board's own work.
#include "first_paint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

#include <cstring>

namespace {
class FirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (seen_)
            return;
        seen_ = true;
        reportWhenPaintPassIsDone();
    }

private:
    bool seen_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    const bool boardKind = argc > 1 && std::strcmp(argv[1], "--board-kind") == 0;
    QApplication app(argc, argv);
    FirstPaint window;
    if (boardKind) {
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
    }
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
