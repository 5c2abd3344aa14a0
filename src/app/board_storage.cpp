#include "app/board_storage.h"

#include "app/widget_catalogue.h"
#include "persistence/board_file.h"
#include "persistence/json_file.h"
#include "persistence/window_state.h"
#include "platform/console.h"
#include "widgets/frame/board_interface.h"
#include "widgets/frame/board_item.h"
#include "widgets/note/note_widget.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

namespace {
QString what(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
} // namespace

BoardStorage::BoardStorage(BoardInterface* board, AppPaths paths, QObject* parent)
    : QObject(parent)
    , board_(board)
    , paths_(std::move(paths))
{
    clock_ = [timer = std::make_shared<QElapsedTimer>()] {
        if (!timer->isValid())
            timer->start();
        return timer->elapsed();
    };
    trailing_.setSingleShot(true);
    connect(&trailing_, &QTimer::timeout, this, [this] { writeBoard(); });
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { guardar_notas(); });
}

QString BoardStorage::templateText() const
{
    return board_->current_template.isEmpty() ? QStringLiteral("None") : board_->current_template;
}

bool BoardStorage::isGuarded() const
{
    return lastSave_ && clock_() - *lastSave_ < kGuardMs;
}

void BoardStorage::guardar_notas(bool force)
{
    if (force) {
        trailing_.stop();
        writeBoard();
        return;
    }
    if (loading_) {
        heldDuringLoad_ = true;
        return;
    }
    if (isGuarded()) {
        if (!trailing_.isActive()) {
            logLine(QStringLiteral("🚫 guardar_notas() avoided (already in the process of saving)"));
            trailing_.start(static_cast<int>(std::max<qint64>(0, kGuardMs - (clock_() - *lastSave_))));
        }
        return;
    }
    trailing_.stop();
    writeBoard();
}

bool BoardStorage::writeBoard()
{
    lastSave_ = clock_();
    retry_.stop();
    try {
        const auto& notas = board_->notas;
        logLine(QStringLiteral("💾 Saving %1 widgets...").arg(notas.size()));
        if (notas.isEmpty()) {
            logLine(QStringLiteral("⚠️  There are no notes to save"));
            return true;
        }
        // Records are collected before anything touches the disk: a failing widget leaves the file as it was.
        Record records = Record::array();
        bool userWidget = false;
        for (BoardItem* item : notas) {
            records.push_back(item->to_dict());
            userWidget = userWidget || item->_user_created;
        }
        boardfile::BoardFields fields;
        fields.cuadro = board_->cuadro;
        fields.opacidad = board_->opacidad;
        fields.color_hue = board_->color_hue;
        fields.current_template = board_->current_template;
        if (!fields.current_template.isEmpty()) {
            const std::optional<QRect> window = templateWindow ? templateWindow(fields.current_template) : std::nullopt;
            fields.template_modified = userWidget || (window && *window != board_->cuadro);
        }
        const Record document = boardfile::buildDocument(std::move(records), fields);

        const QString path = paths_.boardFile();
        if (QFileInfo::exists(path)) {
            QString error;
            if (!boardfile::takeBackup(path, paths_.boardBackupFile(), &error))
                logLine(QStringLiteral("⚠️  Backup could not be created: %1").arg(error));
        }
        QString error;
        if (!jsonfile::writeDocument(path, document, 4, &error))
            throw SaveError(rec::fromQString(error));
        logLine(QStringLiteral("💾 Saved Notes: %1 notes, template: %2").arg(notas.size()).arg(templateText()));
        setSaveError(QString());
        return true;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Error saving notes: %1\n").arg(what(e)));
        setSaveError(what(e));
        // Nothing else may ask again (the user may just have freed the disk): try again on our own.
        retry_.start();
        return false;
    }
}

void BoardStorage::setSaveError(const QString& error)
{
    if (error == saveError_)
        return;
    saveError_ = error;
    Q_EMIT saveStatusChanged(error);
}

bool BoardStorage::cargar_notas()
{
    // Widgets built from the file may ask for saves (a constructor that tidies its state); a save now would write
    // a board that holds only the widgets built so far. They are held and done once, after the last one.
    loading_ = true;
    heldDuringLoad_ = false;
    const bool loaded = loadBoardFile();
    loading_ = false;
    if (std::exchange(heldDuringLoad_, false))
        guardar_notas();
    return loaded;
}

bool BoardStorage::loadBoardFile()
{
    const QString path = paths_.boardFile();
    if (!QFileInfo::exists(path)) {
        logLine(QStringLiteral("📭 No existe archivo de notas, carga omitida"));
        return false;
    }
    try {
        const Record doc = jsonfile::readFile(path);
        if (!doc.is_object())
            throw RecordError("the board file is not a JSON object");
        if (rec::has(doc, "cuadro"))
            board_->cuadro = boardfile::rectFromRecord(doc["cuadro"]);
        board_->opacidad = rec::optionalInt(doc, "opacidad").value_or(200);
        board_->color_hue = rec::optionalInt(doc, "color_hue").value_or(0);

        if (rec::has(doc, "current_template") && !doc["current_template"].is_null()) {
            board_->current_template = rec::requireString(doc, "current_template");
            const bool modified = rec::optionalBool(doc, "template_modified").value_or(false);
            if (!modified && reapplyTemplate) {
                const QString key = board_->current_template;
                QTimer::singleShot(100, this, [this, key] { reapplyTemplate(key); });
            }
        }

        Record records = Record::array();
        if (rec::has(doc, "notas")) {
            if (!doc["notas"].is_array())
                throw RecordError("'notas' is not an array");
            records = doc["notas"];
        }

        const QList<BoardItem*> old = board_->notas;
        board_->notas.clear();
        for (BoardItem* item : old) {
            item->hide();
            item->setParent(nullptr);
            item->deleteLater();
        }

        for (const Record& record : records) {
            const QString type = catalogue::typeOf(record);
            BoardItem* item = nullptr;
            try {
                item = board_->crear_widget_desde_datos(record);
            } catch (const std::exception& e) {
                logLine(QStringLiteral("❌ Error loading widget %1: %2").arg(type, what(e)));
                try {
                    item = new NoteWidget(board_, record);
                    logLine(QStringLiteral("🔄 Widget loaded as NoteWidget (fallback)"));
                } catch (const std::exception& again) {
                    logLine(QStringLiteral("💥 Error even in fallback: %1").arg(what(again)));
                    continue;
                }
            }
            item->_created_by_template = false;
            item->_user_created = true;
            board_->notas.append(item);
        }
        logLine(QStringLiteral("📂 %1 loaded widgets, template: %2").arg(board_->notas.size()).arg(templateText()));
        if (checkTemplateConsistency)
            checkTemplateConsistency();
        return true;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Error loading notes: %1").arg(what(e)));
        damagedCopy_ = boardfile::keepDamagedFile(path);
        if (!damagedCopy_.isEmpty())
            logLine(QStringLiteral("⚠️  The board file could not be loaded; it was kept as %1")
                        .arg(QDir::toNativeSeparators(damagedCopy_)));
        return false;
    }
}

void BoardStorage::guardar_estado_ventana()
{
    if (!board_->current_template.isEmpty()) {
        logLine(QStringLiteral("📋 Active template '%1' - skipping geometry saving").arg(board_->current_template));
        return;
    }
    windowstate::WindowState state;
    state.geometry = board_->cuadro;
    state.opacidad = board_->opacidad;
    state.color_hue = board_->color_hue;
    state.transparent_mode = board_->transparent_mode;
    QString error;
    if (!jsonfile::writeDocument(paths_.windowStateFile(), windowstate::toDocument(state), 4, &error)) {
        logLine(QStringLiteral("❌ Error saving window state: %1").arg(error));
        return;
    }
    const QRect& r = board_->cuadro;
    logLine(QStringLiteral("💾 Window state saved: QRect(%1, %2, %3, %4)")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height()));
}

bool BoardStorage::cargar_estado_ventana()
{
    try {
        if (QFileInfo::exists(paths_.boardFile())) {
            const Record doc = jsonfile::readFile(paths_.boardFile());
            if (!doc.is_object())
                throw RecordError("the board file is not a JSON object");
            if (rec::has(doc, "cuadro"))
                board_->cuadro = boardfile::rectFromRecord(doc["cuadro"]);
            if (rec::has(doc, "current_template") && !doc["current_template"].is_null())
                board_->current_template = rec::requireString(doc, "current_template");
            if (const auto opacidad = rec::optionalInt(doc, "opacidad"))
                board_->opacidad = *opacidad;
            if (const auto hue = rec::optionalInt(doc, "color_hue"))
                board_->color_hue = *hue;
            return true;
        }
        if (QFileInfo::exists(paths_.windowStateFile())) {
            const windowstate::ReadState state =
                windowstate::fromDocument(jsonfile::readFile(paths_.windowStateFile()));
            board_->transparent_mode = state.transparent_mode;
            if (state.geometry)
                board_->cuadro = *state.geometry;
            if (state.opacidad)
                board_->opacidad = *state.opacidad;
            if (state.color_hue)
                board_->color_hue = *state.color_hue;
        }
        return true;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Error loading configuration: %1").arg(what(e)));
        return false;
    }
}
