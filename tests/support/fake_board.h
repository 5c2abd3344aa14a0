#pragma once

#include "persistence/app_paths.h"
#include "widgets/frame/board_interface.h"

#include <QStringList>
#include <QWidget>

// A plain widget standing in for the board: it counts saves and records messages, so a widget kind can be
// tested on its own.
class FakeBoard : public QWidget, public BoardInterface {
    Q_OBJECT
public:
    explicit FakeBoard(const QString& folder);
    ~FakeBoard() override;

    QWidget* boardWidget() override { return this; }
    const AppPaths& paths() const override { return paths_; }
    void guardar_notas() override { ++saves; }
    void update_note_stacking() override;
    void refrescar_transparencia() override { update(); }
    void show_message(const QString& message) override { messages << message; }
    void show_notification(const QString& message, int) override { notifications << message; }
    BoardItem* crear_widget_desde_datos(const Record& record) override;
    BoardItem* agregar_nota() override;
    void agregar_widget(const QString& type) override { addedTypes << type; }

    // Adds an item to `notas` as the loader does.
    template <typename T>
    T* adopt(T* item)
    {
        notas.append(item);
        return item;
    }

    int saves = 0;
    QStringList messages;
    QStringList notifications;
    QStringList addedTypes;

private:
    AppPaths paths_;
};
