#pragma once

#include "persistence/app_paths.h"
#include "persistence/board_file.h"
#include "persistence/machine_state.h"
#include "persistence/record.h"
#include "persistence/shared_file.h"
#include "persistence/sync_stamp.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

class BoardDeferral;
class BoardInterface;
class BoardItem;
class FileWatch;

// Saves the board to its file and restores it, and keeps the window state file. It alone decides when the board
// is written, in one of three states:
// - loading: every save asked for is held, and done once after the last widget is built;
// - guarded: for 100 ms after a save, a request is deferred to one trailing save when the guard clears, so that a
//   drag (one request per pointer move) writes about ten times a second and its last position still reaches the
//   disk;
// - idle: a request writes at once.
//
// The board's folder may be shared with other computers by a sync engine. Every record carries an id and the stamp
// of its last change, and the file says which changes of every computer it includes; a save stamps what changed
// since the last one and writes nothing when nothing did. The file is watched: a version this program did not
// write is merged into the board (by widget, see boardmerge) as soon as it arrives, and before every save, so that
// no change from elsewhere is ever written over unseen.
//
// It asks the board's template manager (BoardInterface::template_manager()) for the window of the current template
// and hands a load that names an unmodified template back to it; a deferral given to it builds a large board only
// where it can be seen.
class BoardStorage : public QObject {
    Q_OBJECT
public:
    static constexpr int kGuardMs = 100;
    // While saving fails, the board is tried again this often even if nothing changes.
    static constexpr int kRetryMs = 5000;
    BoardStorage(BoardInterface* board, AppPaths paths, QObject* parent = nullptr);

    // Asks for the board file to be written: now when idle, deferred when guarded, held while loading. `force`
    // writes now whatever the state (closing the board). An empty board is never written.
    void guardar_notas(bool force = false);
    // Replaces every widget by those of the board file; true on success.
    bool cargar_notas();
    void guardar_estado_ventana();
    // Reads what the board takes at the very start of its construction (see the board); true unless reading failed.
    bool cargar_estado_ventana();

    bool isLoading() const { return loadDepth_ > 0; }
    // A save ran less than kGuardMs ago.
    bool isGuarded() const;
    // A request waits to be written (deferred by the guard or held by a load).
    bool hasPendingSave() const { return trailing_.isActive() || heldDuringLoad_; }
    // The last attempt to write the board file failed; the reason is the operating system's.
    bool saveFailing() const { return !saveError_.isEmpty(); }
    QString saveError() const { return saveError_; }
    // The last save could not reach the board file but went whole to an unsaved copy beside it, which the next
    // start reads: nothing is lost by closing.
    bool savedAside() const { return saveFailing() && savedAside_; }
    // The failed-load copy kept beside the board file, if the last load failed on an existing file.
    QString damagedCopy() const { return damagedCopy_; }
    // The board as a document, as the next save would write it (with the identities and stamps the widgets have
    // now; the save stamps what changed since the last one).
    Record currentDocument() const;
    // The text of that document as the board file holds it (jsonfile::dump(currentDocument(), 4)).
    void appendDocumentText(std::string& out) const;
    // Replaces every widget by those of a board document (a generation being restored, an undo).
    void loadDocument(const Record& document);
    // Records that no widget could be built from; each save writes them back as they were read.
    std::size_t keptRecordCount() const { return kept_.size(); }
    // What the last load has to tell the user (a restore from the backup, records kept unread), once.
    QStringList takeNotices();

    // This computer's stamp for a change made now (a counter above every one given before).
    syncstamp::Stamp newStamp();
    // This computer's id in the board's stamps.
    const QString& machineId() const { return machine_.machineId(); }
    // Which changes of every computer the board includes, as last written or read.
    const syncstamp::Versions& versions() const { return versions_; }
    // Looks at the board file now and merges a version this program has not seen (the watch does it by itself).
    void checkForChanges();
    // Merges another version of the board (a sync engine's conflict copy, read by the caller) into the board.
    // False when it holds nothing this board lacks.
    bool mergeDocument(const Record& other, const QString& origin);
    // Writes what this computer keeps of the board (the last version it shared); done at close.
    void flushMachineState();
    // Where the records of a load may wait unseen: each record gets a stand-in from `deferral` where it may (null:
    // every widget is built at once), and once every record has its widget or stand-in, while saves are still
    // held, the deferral builds those in view.
    void setDeferral(BoardDeferral* deferral) { deferral_ = deferral; }
Q_SIGNALS:
    // A write of the board file failed (with the reason) or, after failures, succeeded again (empty reason).
    void saveStatusChanged(const QString& error);
    // The board file was written.
    void saved();
    // A version from elsewhere was merged into the board: what changed here, and the board as it was before
    // (for undo).
    void mergedFromElsewhere(int added, int changed, int removed, int conflicts, const Record& before);
    // A version that arrived from elsewhere is about to be merged, while the board file still holds it (the
    // history keeps a generation of it).
    void foreignVersionArriving();

public:
    // Holds every save asked for while it lives, and asks for one afterwards if any was held (a load, or many notes
    // added at once).
    class HoldSaves {
    public:
        explicit HoldSaves(BoardStorage* storage);
        ~HoldSaves();
        HoldSaves(const HoldSaves&) = delete;
        HoldSaves& operator=(const HoldSaves&) = delete;

    private:
        BoardStorage* storage_;
    };

private:
    bool loadBoardFile();
    // Where each record of the file comes from, in the file's order: a widget, or a record kept unread, put back
    // at the place it was read from.
    struct RecordSource {
        const BoardItem* item = nullptr;
        const Record* kept = nullptr;
    };
    std::vector<RecordSource> recordSources() const;
    // The board-level values of the document.
    boardfile::BoardFields currentFields() const;
    // Writes the board file now; false when the write failed.
    bool writeBoard();
    // Says why the board could not be written, and tries again in kRetryMs; false.
    bool saveFailed(const QString& reason);
    // The board file's text as the next save writes it: ids given to new widgets, changed records stamped.
    void buildText(std::string& out);
    // The stamp of this save's changes, made on first use.
    syncstamp::Stamp saveStamp();
    // Takes what a document read or merged says of each record and of the board as this program's knowledge.
    void learn(const Record& document);
    // learn() in two steps: what it says of each record, and of the board (once its widgets are built).
    void learnRecords(const Record& document);
    void learnBoard(const Record& document);
    // loadDocument(); with `release` (the document itself, the board's own to change), each record is let go once
    // its widget is made.
    void buildFrom(const Record& doc, Record* release);
    // Sets the board's own values (work area, dots, hue, template) from a document; returns them.
    boardfile::BoardFields takeFields(const Record& document);
    // Replaces the board's widgets and values by a merged document, keeping every widget whose record is unchanged.
    void applyDocument(const Record& document);
    // Merges the version `bytes` found in the board file; `identity` is the file's.
    void mergeFromDisk(const QByteArray& bytes, const sharedfile::Identity& identity);
    bool mergeInto(const Record& other, const QString& origin);
    // Merges a version of the board file this program has not seen, if the file holds one now.
    void checkDisk();
    // Merges the sync engines' conflict copies of the board file into the board and puts them (and those of its
    // backup) away in the generations' folder, so that they leave every computer's board folder.
    void mergeConflictCopies();
    // Where the file stands now compared with what this program last read or wrote.
    void rememberDisk(const sharedfile::Identity& identity, const QString& fingerprint);
    void setSaveError(const QString& error);
    QString templateText() const;

    BoardInterface* board_;
    AppPaths paths_;
    BoardDeferral* deferral_ = nullptr;
    QTimer trailing_;
    QTimer retry_;
    std::optional<qint64> lastSave_;
    int loadDepth_ = 0;
    bool heldDuringLoad_ = false;
    QString saveError_;
    QString damagedCopy_;
    // Where the board goes while its file cannot be written (see boardfile::keepUnsaved).
    QString unsavedCopy_;
    bool savedAside_ = false;
    bool boardFileDamaged_ = false;
    struct KeptRecord {
        int index;
        Record record;
    };
    std::vector<KeptRecord> kept_;
    QStringList notices_;

    MachineState machine_;
    FileWatch* watch_ = nullptr;
    // The board file as this program last read or wrote it.
    struct Disk {
        bool known = false;
        sharedfile::Identity identity;
        QString fingerprint;
    } disk_;
    // Each record's content (a fingerprint of its text) and stamp as last written or read, by id.
    struct Known {
        std::size_t content = 0;
        syncstamp::Stamp stamp;
    };
    QHash<QString, Known> known_;
    syncstamp::Versions versions_;
    syncstamp::Stamp boardStamp_;
    std::size_t boardContent_ = 0;
    std::size_t order_ = 0;
    std::optional<syncstamp::Stamp> saveStamp_;
    bool merging_ = false;
};
