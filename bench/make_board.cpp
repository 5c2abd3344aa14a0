// Writes a board file for the start-up benchmark: make_board <file> <count> [notes]
// (`count` widgets of every kind in turn, or `count` notes with "notes").
#include "mixed_board.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_board <file> <count> [notes]\n");
        return 2;
    }
    const bool notesOnly = argc > 3 && std::strcmp(argv[3], "notes") == 0;
    return benchboard::write(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), notesOnly) ? 0 : 1;
}
