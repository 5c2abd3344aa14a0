#include "app/board_storage.h"

#include "app/board_deferral.h"
#include "catalogue/widget_catalogue.h"
#include "persistence/atomic_file.h"
#include "persistence/board_file.h"
#include "persistence/board_merge.h"
#include "persistence/board_values.h"
#include "persistence/conflict_files.h"
#include "persistence/file_watch.h"
#include "persistence/json_file.h"
#include "persistence/window_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "templates/template_manager.h"
#include "widgets/frame/board_interface.h"
#include "widgets/frame/board_item.h"
#include "widgets/note/note_widget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

namespace {
std::size_t fingerprintOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

// The fingerprint of a record's content as a save writes it (the widget's own keys, without its identity).
std::size_t contentFingerprint(const Record& record)
{
    std::string text;
    jsonfile::append(text, syncstamp::withoutIdentity(record), boardfile::kIndent, boardfile::kRecordLevel);
    return fingerprintOf(text);
}

QByteArray readBytes(const QString& path, bool* ok)
{
    // Only a regular file: a named pipe in its place would block the board for good.
    QByteArray bytes;
    *ok = atomicfile::read(path, &bytes);
    return bytes;
}

// Another computer's version of the board, to merge: a character that is not text reads as U+FFFD, but a version
// that can only be read in part is refused, since every widget missing from it would count as deleted there.
Record versionFrom(const QByteArray& bytes)
{
    jsonrecovery::Report report;
    Record document = boardfile::parseDocument(bytes, &report);
    if (report.partial)
        throw jsonfile::JsonFileError(
            rec::fromQString(QStringLiteral("it can only be read in part (%1)").arg(report.error)));
    if (!document.is_object() || (rec::has(document, "notas") && !document["notas"].is_array()))
        throw jsonfile::JsonFileError("not a board");
    return document;
}

// The board's document in text, parsed back: exactly what a save writes.
Record documentOf(const std::string& text)
{
    return jsonfile::parse(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
}
} // namespace

BoardStorage::BoardStorage(BoardInterface* board, AppPaths paths, QObject* parent)
    : QObject(parent)
    , board_(board)
    , paths_(std::move(paths))
    , machine_(paths_.machineDir())
{
    trailing_.setSingleShot(true);
    connect(&trailing_, &QTimer::timeout, this, [this] { writeBoard(); });
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { guardar_notas(); });
}

QString BoardStorage::templateText() const
{
    return board_->current_template().isEmpty() ? QStringLiteral("None") : board_->current_template();
}

bool BoardStorage::isGuarded() const
{
    return lastSave_ && Clock::monotonicMSecs() - *lastSave_ < kGuardMs;
}

void BoardStorage::guardar_notas(bool force)
{
    if (force) {
        trailing_.stop();
        writeBoard();
        return;
    }
    if (isLoading()) {
        heldDuringLoad_ = true;
        return;
    }
    if (isGuarded()) {
        if (!trailing_.isActive()) {
            logLine(QStringLiteral("🚫 guardar_notas() avoided (already in the process of saving)"));
            trailing_.start(static_cast<int>(std::max<qint64>(0, kGuardMs - (Clock::monotonicMSecs() - *lastSave_))));
        }
        return;
    }
    trailing_.stop();
    writeBoard();
}

bool BoardStorage::writeBoard()
{
    lastSave_ = Clock::monotonicMSecs();
    retry_.stop();
    const auto& notas = board_->notas();
    logLine(QStringLiteral("💾 Saving %1 widgets...").arg(notas.size()));
    if (notas.isEmpty()) {
        logLine(QStringLiteral("⚠️  There are no notes to save"));
        return true;
    }
    // The buffer is kept between saves (a drag saves ten times a second).
    thread_local std::string text;
    text.clear();
    try {
        // A version that arrived from elsewhere since this program last read or wrote the file is merged first:
        // a save never writes over a change it has not seen. (Conflict copies wait for the folder's watch.)
        checkDisk();
        // The whole text is made before anything touches the disk: a widget that cannot write its record leaves
        // the file as it was.
        // Room for the board as it was last written, and some, made at once: grown step by step (each step
        // doubling it), a large board's text would be held twice for a moment and keep room for twice its size.
        const auto expected = static_cast<std::size_t>(std::max<qint64>(0, QFileInfo(paths_.boardFile()).size()));
        if (text.capacity() < expected + expected / 16) {
            std::string().swap(text);
            text.reserve(expected + expected / 16);
        }
        buildText(text);
    } catch (const std::exception& e) {
        return saveFailed(errorText(e));
    }

    const QString path = paths_.boardFile();
    const QString fingerprint = MachineState::fingerprint(text);
    const sharedfile::Identity onDisk = sharedfile::identityOf(path);
    if (disk_.known && onDisk.exists && disk_.fingerprint == fingerprint && onDisk == disk_.identity) {
        // The file holds these bytes already: writing them again would only wake the sync engines.
        setSaveError(QString());
        return true;
    }
    // A file that could not be read is kept beside it already; copying it over the backup would replace the
    // last good board by a broken one.
    if (QFileInfo::exists(path) && !boardFileDamaged_) {
        QString error;
        if (!boardfile::takeBackup(path, paths_.boardBackupFile(), &error))
            logLine(QStringLiteral("⚠️  Backup could not be created: %1").arg(error));
    }
    const QByteArray bytes = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    const sharedfile::Outcome outcome = sharedfile::replace(path, bytes, disk_.known ? disk_.identity : onDisk);
    if (!outcome.written) {
        const QString reason = boardfile::keepUnsaved(path, bytes, &unsavedCopy_, outcome.error);
        // The board went to the unsaved copy when the reason says where it went instead.
        savedAside_ = reason != outcome.error;
        return saveFailed(reason);
    }
    boardfile::dropUnsaved(&unsavedCopy_);
    savedAside_ = false;
    boardFileDamaged_ = false;
    rememberDisk(outcome.identity, fingerprint);
    logLine(QStringLiteral("💾 Saved Notes: %1 notes, template: %2").arg(notas.size()).arg(templateText()));
    setSaveError(QString());
    if (outcome.displaced && !outcome.displaced->isEmpty()) {
        // Another program put a version into place the moment before this save: it is still in hand, and
        // merged now (the board is then saved again).
        const QByteArray displaced = *outcome.displaced;
        logLine(QStringLiteral("🔀 The board file was replaced from elsewhere during the save; merging it"));
        QTimer::singleShot(0, this, [this, displaced] { mergeFromDisk(displaced, disk_.identity); });
    }
    Q_EMIT saved();
    return true;
}

bool BoardStorage::saveFailed(const QString& reason)
{
    logLine(QStringLiteral("❌ Error saving notes: %1\n").arg(reason));
    setSaveError(reason);
    // Nothing else may ask again (the user may just have freed the disk): try again on our own.
    retry_.start();
    return false;
}

syncstamp::Stamp BoardStorage::saveStamp()
{
    if (!saveStamp_)
        saveStamp_ = newStamp();
    return *saveStamp_;
}

syncstamp::Stamp BoardStorage::newStamp()
{
    const qint64 known = versions_.counter(machine_.machineId()).value_or(0);
    return syncstamp::Stamp{machine_.machineId(), machine_.nextCounter(Clock::currentMSecsSinceEpoch(), known)};
}

void BoardStorage::buildText(std::string& out)
{
    saveStamp_.reset();
    for (BoardItem* item : board_->notas()) {
        if (item->recordId().isEmpty())
            item->setRecordId(syncstamp::newId());
    }
    const std::vector<RecordSource> sources = recordSources();
    std::string ids;
    for (const RecordSource& source : sources) {
        ids += rec::fromQString(source.kept ? syncstamp::idOf(*source.kept) : source.item->recordId());
        ids += '\n';
    }
    std::string scratch;
    const auto appendRecord = [&](std::size_t i, std::string& text) {
        const RecordSource& source = sources[i];
        if (source.kept) {
            jsonfile::append(text, *source.kept, boardfile::kIndent, boardfile::kRecordLevel);
            return;
        }
        BoardItem* item = const_cast<BoardItem*>(source.item);
        scratch.clear();
        item->appendRecordText(scratch);
        const std::size_t content = fingerprintOf(scratch);
        const auto known = known_.find(item->recordId());
        if (known == known_.end() || known->content != content) {
            // Changed since it was last written or read here: this save's stamp is its latest change.
            item->setStamp(saveStamp());
            known_.insert(item->recordId(), Known{content, item->stamp()});
        } else {
            item->setStamp(known->stamp);
        }
        item->appendIdentityText(scratch);
        text += scratch;
    };
    const auto fieldsAfterRecords = [&] {
        boardfile::BoardFields fields = currentFields();
        fields.sync = Record();
        const std::size_t values =
            fingerprintOf(jsonfile::dump(boardfile::buildDocument(Record::array(), fields), 0).toStdString());
        if (values != boardContent_) {
            boardStamp_ = saveStamp();
            boardContent_ = values;
        }
        const std::size_t order = fingerprintOf(ids);
        if (order != order_) {
            // A widget removed or restacked is a change of this computer's too.
            saveStamp();
            order_ = order;
        }
        if (saveStamp_)
            versions_.include(*saveStamp_);
        Record sync = Record::object();
        syncstamp::setSync(sync, versions_, boardStamp_);
        fields.sync = sync["sync"];
        return fields;
    };
    boardfile::appendDocument(out, sources.size(), appendRecord, fieldsAfterRecords);
}

void BoardStorage::rememberDisk(const sharedfile::Identity& identity, const QString& fingerprint)
{
    disk_.known = true;
    disk_.identity = identity;
    disk_.fingerprint = fingerprint;
    machine_.setLastShared(fingerprint);
}

void BoardStorage::flushMachineState()
{
    QString error;
    if (!machine_.flush(&error))
        logLine(QStringLiteral("⚠️  What this computer keeps of the board could not be written: %1").arg(error));
}

void BoardStorage::learn(const Record& document)
{
    learnRecords(document);
    learnBoard(document);
}

void BoardStorage::learnRecords(const Record& document)
{
    known_.clear();
    if (rec::has(document, "notas") && document["notas"].is_array()) {
        for (const Record& record : document["notas"]) {
            const QString id = syncstamp::idOf(record);
            if (!id.isEmpty())
                known_.insert(id, Known{contentFingerprint(record), syncstamp::stampOf(record)});
        }
    }
}

void BoardStorage::learnBoard(const Record& document)
{
    versions_ = syncstamp::versionsOf(document);
    boardStamp_ = syncstamp::boardStampOf(document);
    // What the board holds now counts as unchanged: the next save stamps only what changes after this.
    boardfile::BoardFields fields = currentFields();
    fields.sync = Record();
    boardContent_ = fingerprintOf(jsonfile::dump(boardfile::buildDocument(Record::array(), fields), 0).toStdString());
    std::string ids;
    for (const RecordSource& source : recordSources()) {
        ids += rec::fromQString(source.kept ? syncstamp::idOf(*source.kept) : source.item->recordId());
        ids += '\n';
    }
    order_ = fingerprintOf(ids);
}

void BoardStorage::checkForChanges()
{
    if (isLoading() || merging_)
        return;
    mergeConflictCopies();
    checkDisk();
}

void BoardStorage::checkDisk()
{
    if (isLoading() || merging_)
        return;
    const QString path = paths_.boardFile();
    const sharedfile::Identity now = sharedfile::identityOf(path);
    if (disk_.known && now == disk_.identity)
        return;
    if (!now.exists) {
        // Removed by hand or by an engine: the next save writes the board again; nothing of it is lost.
        if (disk_.known)
            disk_.identity = now;
        return;
    }
    bool ok = false;
    const QByteArray bytes = readBytes(path, &ok);
    if (!ok)
        return;
    const QString fingerprint = MachineState::fingerprint(std::string_view(bytes.constData(), bytes.size()));
    if (disk_.known && fingerprint == disk_.fingerprint) {
        // These bytes, with a new time: an engine that put its own time on this program's file just after
        // replacing it takes the file for its own version. A new time makes it look again.
        if (disk_.identity.exists && now.inode == disk_.identity.inode && now.mtimeNs != disk_.identity.mtimeNs)
            sharedfile::touch(path);
        rememberDisk(sharedfile::identityOf(path), fingerprint);
        return;
    }
    mergeFromDisk(bytes, now);
}

void BoardStorage::mergeFromDisk(const QByteArray& bytes, const sharedfile::Identity& identity)
{
    const QString path = paths_.boardFile();
    const QString fingerprint = MachineState::fingerprint(std::string_view(bytes.constData(), bytes.size()));
    Record theirs;
    try {
        theirs = versionFrom(bytes);
    } catch (const std::exception& e) {
        // Nothing to merge; kept beside the board so that the next save loses nothing of it.
        const QString copy = boardfile::keepDamagedFile(path);
        logLine(QStringLiteral("⚠️  The board file was replaced by one that cannot be read (%1); it was kept as %2")
                    .arg(errorText(e), QDir::toNativeSeparators(copy)));
        rememberDisk(identity, fingerprint);
        guardar_notas();
        return;
    }
    Q_EMIT foreignVersionArriving();
    rememberDisk(identity, fingerprint);
    mergeInto(theirs, QStringLiteral("the board file"));
    // Once: the merged board, unless it is what the file holds already. Both computers end on the same bytes.
    guardar_notas();
}

void BoardStorage::mergeConflictCopies()
{
    const QFileInfo board(paths_.boardFile());
    const QString folder = board.absolutePath();
    const QString backups = folder + QStringLiteral("/backups");
    for (const QString& copy : conflictfiles::find(folder, board.fileName())) {
        bool read = false;
        const QByteArray bytes = readBytes(copy, &read);
        if (!read)
            continue;
        try {
            const Record other = versionFrom(bytes);
            logLine(QStringLiteral("🔀 Found the conflict copy %1").arg(QFileInfo(copy).fileName()));
            mergeInto(other, QFileInfo(copy).fileName());
        } catch (const std::exception& e) {
            // Nothing to merge from it; put away all the same, kept with the board's other copies.
            logLine(QStringLiteral("⚠️  The conflict copy %1 cannot be read: %2")
                        .arg(QFileInfo(copy).fileName(), errorText(e)));
        }
        conflictfiles::putAway(copy, backups);
        guardar_notas();
    }
    // The backup's copies hold nothing the board lacks: an earlier board of one computer or the other.
    for (const QString& copy : conflictfiles::find(folder, QFileInfo(paths_.boardBackupFile()).fileName()))
        conflictfiles::putAway(copy, backups, board.fileName());
    // Two computers may keep a copy under the same name in the same second: the engine's conflict copy of it is
    // a copy of its own.
    const QDir kept(backups);
    for (const QString& name : kept.entryList(QDir::Files)) {
        if (!conflictfiles::originalOf(name).isEmpty())
            conflictfiles::putAway(kept.filePath(name), backups);
    }
}

bool BoardStorage::mergeDocument(const Record& other, const QString& origin)
{
    const bool changed = mergeInto(other, origin);
    guardar_notas();
    return changed;
}

bool BoardStorage::mergeInto(const Record& other, const QString& origin)
{
    merging_ = true;
    const HoldSaves hold(this);
    std::string text;
    buildText(text);
    const Record ours = documentOf(text);
    const boardmerge::Result result = boardmerge::merge(ours, other);
    const recordmerge::Report& report = result.forA;
    const bool changed = !report.isEmpty() || result.boardChangedForA;
    if (changed)
        applyDocument(result.document);
    learn(result.document);
    merging_ = false;
    logLine(QStringLiteral("🔀 Merged %1: %2 added, %3 changed, %4 removed, %5 conflicting")
                .arg(origin)
                .arg(report.added)
                .arg(report.changed)
                .arg(report.removed)
                .arg(report.conflictCopies));
    if (changed)
        Q_EMIT mergedFromElsewhere(report.added, report.changed, report.removed, report.conflictCopies, ours);
    return changed;
}

boardfile::BoardFields BoardStorage::takeFields(const Record& document)
{
    const boardfile::BoardFields fields = boardfile::readFields(document, board_->cuadro());
    board_->model().setCuadro(fields.cuadro);
    board_->model().setOpacidad(fields.opacidad);
    board_->model().setColorHue(fields.color_hue);
    board_->model().setCurrentTemplate(fields.current_template);
    return fields;
}

void BoardStorage::applyDocument(const Record& document)
{
    const HoldSaves hold(this);
    takeFields(document);

    QHash<QString, BoardItem*> current;
    for (BoardItem* item : board_->notas()) {
        if (!item->recordId().isEmpty())
            current.insert(item->recordId(), item);
    }
    QList<BoardItem*> order;
    std::vector<KeptRecord> kept;
    const Record empty = Record::array();
    const Record& records = rec::has(document, "notas") ? document["notas"] : empty;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        const QString id = syncstamp::idOf(record);
        BoardItem* item = id.isEmpty() ? nullptr : current.take(id);
        if (item && item->to_dict() == syncstamp::withoutIdentity(record)) {
            // Unchanged: the widget stays as it is, with whatever the user is doing in it.
            item->takeIdentity(record);
            order.append(item);
            continue;
        }
        if (item) {
            item->hide();
            item->deleteLater();
        }
        BoardItem* built = nullptr;
        try {
            built = board_->crear_widget_desde_datos(boardfile::saneGeometry(record));
        } catch (const std::exception& e) {
            logLine(QStringLiteral("❌ Error loading widget %1: %2").arg(catalogue::typeOf(record), errorText(e)));
        }
        if (!built) {
            kept.push_back({static_cast<int>(i), record});
            continue;
        }
        built->_created_by_template = false;
        built->_user_created = true;
        built->show();
        order.append(built);
    }
    // What the merged board no longer holds was removed elsewhere (a generation keeps it).
    for (BoardItem* item : std::as_const(current)) {
        item->hide();
        item->deleteLater();
    }
    // Records kept unread on this board that the merge dropped or rebuilt are the document's business now.
    kept_ = std::move(kept);
    board_->model().takeAll();
    for (BoardItem* item : std::as_const(order))
        board_->model().append(item);
    board_->update_note_stacking();
    board_->refrescar_transparencia();
}

boardfile::BoardFields BoardStorage::currentFields() const
{
    boardfile::BoardFields fields;
    fields.cuadro = board_->cuadro();
    fields.opacidad = board_->opacidad();
    fields.color_hue = board_->color_hue();
    fields.current_template = board_->current_template();
    if (!fields.current_template.isEmpty()) {
        const bool userWidget = std::any_of(board_->notas().cbegin(), board_->notas().cend(),
                                            [](const BoardItem* item) { return item->_user_created; });
        const TemplateManager* templates = board_->template_manager();
        const std::optional<QRect> window =
            templates ? templates->templateWindow(fields.current_template) : std::nullopt;
        fields.template_modified = userWidget || (window && *window != board_->cuadro());
    }
    if (!versions_.isEmpty() || !boardStamp_.isNull()) {
        Record sync = Record::object();
        syncstamp::setSync(sync, versions_, boardStamp_);
        fields.sync = sync["sync"];
    }
    return fields;
}

Record BoardStorage::currentDocument() const
{
    Record records = Record::array();
    for (const RecordSource& source : recordSources())
        records.push_back(source.kept ? *source.kept : source.item->record());
    return boardfile::buildDocument(std::move(records), currentFields());
}

void BoardStorage::appendDocumentText(std::string& out) const
{
    const std::vector<RecordSource> sources = recordSources();
    const auto appendRecord = [&sources](std::size_t i, std::string& text) {
        const RecordSource& source = sources[i];
        if (source.kept) {
            jsonfile::append(text, *source.kept, boardfile::kIndent, boardfile::kRecordLevel);
            return;
        }
        std::string record;
        source.item->appendRecordText(record);
        source.item->appendIdentityText(record);
        text += record;
    };
    boardfile::appendDocument(out, sources.size(), appendRecord, currentFields());
}

void BoardStorage::setSaveError(const QString& error)
{
    // Listeners hear of changes only: a retry that fails with the same message emits nothing, and
    // the first success after it emits an empty text.
    if (error == saveError_)
        return;
    saveError_ = error;
    Q_EMIT saveStatusChanged(error);
}

bool BoardStorage::cargar_notas()
{
    bool loaded = false;
    {
        const HoldSaves hold(this);
        loaded = loadBoardFile();
    }
    // What the engines kept of versions that met while this program was closed.
    mergeConflictCopies();
    if (!watch_) {
        watch_ = new FileWatch(paths_.boardFile(), this);
        connect(watch_, &FileWatch::changed, this, &BoardStorage::checkForChanges);
    }
    return loaded;
}

BoardStorage::HoldSaves::HoldSaves(BoardStorage* storage)
    : storage_(storage)
{
    // Widgets being built may ask for saves (a constructor that tidies its state); a save now would write a board
    // that holds only the widgets built so far. They are held and done once, after the last one.
    ++storage_->loadDepth_;
}

BoardStorage::HoldSaves::~HoldSaves()
{
    // The depth is tested first, so an inner hold leaves heldDuringLoad_ set for the outer one.
    // exchange() clears the flag before the save, and many requests during a load end in one.
    if (--storage_->loadDepth_ == 0 && std::exchange(storage_->heldDuringLoad_, false))
        storage_->guardar_notas();
}

bool BoardStorage::loadBoardFile()
{
    const QString path = paths_.boardFile();
    // What an interrupted save left beside the files (a temporary copy, an old staging name) goes first.
    atomicfile::removeLeftovers(path);
    atomicfile::removeLeftovers(paths_.boardBackupFile());
    QFile::remove(paths_.boardBackupFile() + QStringLiteral(".new"));
    const sharedfile::Identity identity = sharedfile::identityOf(path);
    bool read = false;
    QByteArray bytes = identity.exists ? readBytes(path, &read) : QByteArray();
    const QString fingerprint =
        read ? MachineState::fingerprint(std::string_view(bytes.constData(), bytes.size())) : QString();
    if (read && !machine_.lastShared().isEmpty() && fingerprint != machine_.lastShared()) {
        // Changed while the program was closed (another computer, through the shared folder): the version that
        // arrived is kept as a generation, so a quicker one after it cannot be the only trace of it.
        logLine(QStringLiteral("📥 The board file changed since this computer last wrote it"));
        Q_EMIT foreignVersionArriving();
    }
    boardfile::Loaded loaded = boardfile::load(path, paths_.boardBackupFile(), read ? &bytes : nullptr);
    // Parsed: the widgets are built from the document alone.
    bytes.clear();
    boardFileDamaged_ = loaded.damaged;
    damagedCopy_ = loaded.damagedCopy;
    unsavedCopy_ = loaded.unsavedCopy;
    notices_ << loaded.notices;
    if (loaded.document.is_null())
        return false;
    // Each record is let go once its widget (or stand-in) is made: the board is held once, not twice.
    learnRecords(loaded.document);
    buildFrom(loaded.document, &loaded.document);
    learnBoard(loaded.document);
    if (read)
        rememberDisk(identity, fingerprint);
    return true;
}

void BoardStorage::loadDocument(const Record& doc)
{
    buildFrom(doc, nullptr);
}

void BoardStorage::buildFrom(const Record& doc, Record* release)
{
    const HoldSaves hold(this);
    const boardfile::BoardFields fields = takeFields(doc);
    if (!fields.current_template.isEmpty() && !fields.template_modified && board_->template_manager()) {
        // The template's sample widgets come back as the template makes them, for this screen.
        const QString key = board_->current_template();
        QTimer::singleShot(100, this, [this, key] {
            if (TemplateManager* templates = board_->template_manager())
                templates->apply_template_preservando_carga(key);
        });
    }

    const QList<BoardItem*> old = board_->notas();
    board_->model().takeAll();
    // Hidden but left children of the board until they are deleted: an item refers to its board, so it must not
    // outlive it (a restore or an undo replaces the widgets of a board that may close right after).
    for (BoardItem* item : old) {
        item->hide();
        item->deleteLater();
    }
    kept_.clear();

    const Record empty = Record::array();
    const Record& records = rec::has(doc, "notas") ? doc["notas"] : empty;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        BoardItem* item = nullptr;
        try {
            const Record sane = boardfile::saneGeometry(record);
            if (deferral_)
                item = deferral_->standIn(sane, records.size());
            if (!item)
                item = board_->crear_widget_desde_datos(sane);
        } catch (const std::exception& e) {
            // Not even a note could stand in for it: it stays in the file as it was, for a later version (or the
            // user) to read, and is written back unchanged by every save.
            logLine(QStringLiteral("❌ Error loading widget %1: %2").arg(catalogue::typeOf(record), errorText(e)));
            logLine(QStringLiteral("📦 The record is kept unchanged in the board file"));
            kept_.push_back({static_cast<int>(i), record});
            continue;
        }
        item->_created_by_template = false;
        item->_user_created = true;
        board_->model().append(item);
        if (release)
            (*release)["notas"][i] = Record();
    }
    if (deferral_)
        deferral_->revealVisible();
    if (!kept_.empty()) {
        notices_ << (kept_.size() == 1
                         ? QStringLiteral("1 widget could not be read. It is kept unchanged in the board file.")
                         : QStringLiteral("%1 widgets could not be read. They are kept unchanged in the board file.")
                               .arg(kept_.size()));
    }
    logLine(QStringLiteral("📂 %1 loaded widgets, template: %2").arg(board_->notas().size()).arg(templateText()));
    if (const TemplateManager* templates = board_->template_manager())
        templates->verificar_consistencia_template();
}

std::vector<BoardStorage::RecordSource> BoardStorage::recordSources() const
{
    std::vector<RecordSource> sources;
    sources.reserve(static_cast<std::size_t>(board_->notas().size()) + kept_.size());
    for (const BoardItem* item : board_->notas())
        sources.push_back({item, nullptr});
    for (const KeptRecord& kept : kept_) {
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(kept.index), sources.size());
        sources.insert(sources.begin() + static_cast<std::ptrdiff_t>(at), RecordSource{nullptr, &kept.record});
    }
    return sources;
}

QStringList BoardStorage::takeNotices()
{
    // Hands the notices over and empties the list, so each is delivered once.
    return std::exchange(notices_, QStringList());
}

void BoardStorage::guardar_estado_ventana()
{
    if (!board_->current_template().isEmpty()) {
        logLine(QStringLiteral("📋 Active template '%1' - skipping geometry saving").arg(board_->current_template()));
        return;
    }
    windowstate::WindowState state;
    state.geometry = board_->cuadro();
    state.opacidad = board_->opacidad();
    state.color_hue = board_->color_hue();
    state.transparent_mode = board_->transparent_mode();
    QString error;
    if (!jsonfile::writeDocument(paths_.windowStateFile(), windowstate::toDocument(state), 4, &error)) {
        logLine(QStringLiteral("❌ Error saving window state: %1").arg(error));
        return;
    }
    const QRect& r = board_->cuadro();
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
            // The board's own values only: the load reads its records, once.
            const Record doc = boardvalues::readFile(paths_.boardFile());
            const boardfile::BoardFields fields = boardfile::readFields(doc, board_->cuadro());
            board_->model().setCuadro(fields.cuadro);
            if (!fields.current_template.isEmpty())
                board_->model().setCurrentTemplate(fields.current_template);
            board_->model().setOpacidad(fields.opacidad);
            board_->model().setColorHue(fields.color_hue);
            return true;
        }
        if (QFileInfo::exists(paths_.windowStateFile())) {
            const windowstate::ReadState state =
                windowstate::fromDocument(jsonfile::readFile(paths_.windowStateFile()));
            board_->model().setTransparentMode(state.transparent_mode);
            if (state.geometry)
                board_->model().setCuadro(*state.geometry);
            if (state.opacidad)
                board_->model().setOpacidad(*state.opacidad);
            if (state.color_hue)
                board_->model().setColorHue(*state.color_hue);
        }
        return true;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Error loading configuration: %1").arg(errorText(e)));
        return false;
    }
}
