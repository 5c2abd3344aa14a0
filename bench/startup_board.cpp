// Start-up of the program, ending the process once the board's first paint pass is done. It runs the program's
// own start-up (menus, lock, board), so it keeps its files in its own folder as the program does: bench/startup.sh
// copies it into a folder holding a board file with three notes.
#include "first_paint.h"
#include "shell/startup.h"

#include <QEvent>
#include <QWidget>

namespace {
class QuitOnFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The board paints first and its widgets over it in the same pass.
            reportWhenPaintPassIsDone();
        }
        return false;
    }

private:
    bool seen_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    velmora_main(argc, argv, [](QWidget& board) { board.installEventFilter(new QuitOnFirstPaint(&board)); });
    return 0;
}
