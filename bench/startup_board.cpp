// Start-up of the board as the program does it, ending the process at the board's first paint. Run in a folder
// holding a board file with three notes (bench/startup.sh prepares one).
#include "app/ventana_transparente.h"
#include "platform/console.h"
#include "platform/dock_icon_helper.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {
class QuitOnFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The board paints first and its widgets over it in the same pass; the pass and its flush are done
            // when the event loop next runs a timer. Print the wall-clock time then, for the script to subtract
            // the process's start from.
            QTimer::singleShot(0, qApp, [] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("first-paint %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication::setFont(QFont(QStringLiteral("Helvetica"), 12));
    QApplication app(argc, argv);
    // Closing deletes the helper, so it lives on the heap as in the program.
    auto* dock = new DockIconHelper;
    dock->show();
    VentanaTransparente board(AppPaths(QDir::currentPath(), QDir::currentPath()));
    QuitOnFirstPaint quitter;
    board.installEventFilter(&quitter);
    board.show();
    board.center_window();
    return QApplication::exec();
}
