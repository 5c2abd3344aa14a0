#pragma once

#include "persistence/app_paths.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

class BoardInterface;

// Saves the board to its file and restores it, and keeps the window state file. The save guard turns away
// every save asked for while one runs and for 100 ms after it, so that a drag (one request per pointer move)
// writes about ten times a second.
class BoardStorage : public QObject {
    Q_OBJECT
public:
    static constexpr int kGuardMs = 100;

    BoardStorage(BoardInterface* board, AppPaths paths, QObject* parent = nullptr);

    // Writes the board file unless a save is guarded against or the board is empty. `force` ignores the guard
    // (closing the board must never drop the last change).
    void guardar_notas(bool force = false);
    // Replaces every widget by those of the board file; true on success.
    bool cargar_notas();
    void guardar_estado_ventana();
    // Reads what the board takes at the very start of its construction (see the board); true unless reading failed.
    bool cargar_estado_ventana();

    bool isGuarded() const { return guarding_; }
    // True while cargar_notas builds the widgets of the file.
    bool isLoading() const { return loading_; }
    // The failed-load copy kept beside the board file, if the last load failed on an existing file.
    QString damagedCopy() const { return damagedCopy_; }

    // Hooks for the template machinery: the stored window rectangle of a template, and what to run 100 ms after
    // a load that names an unmodified template, and the consistency diagnostic after every load.
    std::function<std::optional<QRect>(const QString&)> templateWindow;
    std::function<void(const QString&)> reapplyTemplate;
    std::function<void()> checkTemplateConsistency;

private:
    QString templateText() const;

    BoardInterface* board_;
    AppPaths paths_;
    bool guarding_ = false;
    bool loading_ = false;
    QString damagedCopy_;
};
