// Writes a board file for the start-up benchmark: make_board <file> <count> [notes]
// (`count` widgets of every kind in turn, or `count` notes with "notes"); for the large-board benchmark,
// make_board <file> <count> large-notes <KB> [one-paragraph] (`count` notes of about KB kilobytes of text each).
#include "mixed_board.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_board <file> <count> [notes | large-notes <KB> [one-paragraph]]\n");
        return 2;
    }
    if (argc > 4 && std::strcmp(argv[3], "large-notes") == 0) {
        const bool oneParagraph = argc > 5 && std::strcmp(argv[5], "one-paragraph") == 0;
        return benchboard::writeLargeNotes(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]),
                                           std::atoi(argv[4]) * 1000, oneParagraph)
                   ? 0
                   : 1;
    }
    const bool notesOnly = argc > 3 && std::strcmp(argv[3], "notes") == 0;
    return benchboard::write(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), notesOnly) ? 0 : 1;
}
