// The reference for start-up: a bare Qt window that ends the process at its first paint.
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>

#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {
class FirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        {
            // Wall-clock time of the first paint, for the script to subtract the process's start from.
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-paint %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint window;
    window.showMaximized();
    return QApplication::exec();
}
