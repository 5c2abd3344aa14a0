#pragma once

#include "app/ventana_transparente.h"
#include "persistence/json_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A board on its own temporary folder, with helpers to seed and read its files.
struct BoardFixture {
    QTemporaryDir dir;
    AppPaths paths{dir.path(), dir.path()};
    std::unique_ptr<VentanaTransparente> board;

    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    void seedBoard(const QByteArray& json) const { writeFile(paths.boardFile(), json); }
    VentanaTransparente& open()
    {
        board = std::make_unique<VentanaTransparente>(paths);
        return *board;
    }
    Record boardDocument() const { return jsonfile::readFile(paths.boardFile()); }
    QByteArray boardBytes() const
    {
        QFile f(paths.boardFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};
