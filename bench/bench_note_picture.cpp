// Reading pictures dropped on a note: a photograph, a picture only readable scaled, and a 20000 x 20000 file.
#include "../tests/widgets/note/picture_fixtures.h"

#include "widgets/note/picture_loader.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QTemporaryDir* g_dir = nullptr;

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void readPicture(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        const PictureLoader::Result result = PictureLoader::read(path, QSize(400, 300));
        const QString uri = result.image.isNull() ? QString() : PictureLoader::pngDataUri(result.image);
        benchmark::DoNotOptimize(uri);
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}

void BM_Photograph4000x3000(benchmark::State& state)
{
    readPicture(state, g_dir->filePath(QStringLiteral("photo.jpg")));
}

void BM_Jpeg6000x6000ScaledWhileReading(benchmark::State& state)
{
    readPicture(state, g_dir->filePath(QStringLiteral("large.jpg")));
}

void BM_Png20000x20000Refused(benchmark::State& state)
{
    readPicture(state, g_dir->filePath(QStringLiteral("huge.png")));
}

BENCHMARK(BM_Png20000x20000Refused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photograph4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg6000x6000ScaledWhileReading)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    g_dir = &dir;
    // The fixtures are written by a child process, so the peak memory reported is the reading's alone.
    const pid_t child = fork();
    if (child == 0) {
        QGuiApplication writer(argc, argv);
        fixtures::writePicture(dir.filePath(QStringLiteral("photo.jpg")), QSize(4000, 3000), "JPEG");
        QImage(6000, 6000, QImage::Format_Grayscale8).save(dir.filePath(QStringLiteral("large.jpg")), "JPEG", 30);
        fixtures::writeMonoPng(dir.filePath(QStringLiteral("huge.png")), QSize(20000, 20000));
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    QGuiApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
