#include "app/board_deferral.h"

#include "catalogue/widget_catalogue.h"
#include "persistence/board_file.h"
#include "persistence/json_file.h"
#include "platform/console.h"
#include "widgets/frame/board_interface.h"

#include <algorithm>
#include <exception>

namespace {
std::optional<QRect> placeOf(const Record& record)
{
    const auto x = rec::optionalInt(record, "x");
    const auto y = rec::optionalInt(record, "y");
    const auto w = rec::optionalInt(record, "w");
    const auto h = rec::optionalInt(record, "h");
    if (!x || !y || !w || !h || *w <= 0 || *h <= 0)
        return std::nullopt;
    return QRect(*x, *y, *w, *h);
}
} // namespace

DeferredItem::DeferredItem(BoardInterface* board, Record record)
    : BoardItem(board)
    , record_(syncstamp::withoutIdentity(record))
    , type_(rec::stringOr(record_, "type", QStringLiteral("note")))
{
    takeIdentity(record);
    setObjectName(QStringLiteral("deferredItem"));
    // Nothing to draw and nothing to click: it lies wholly under other widgets until it is built.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Left out of every repaint: on a crowded board dozens of stand-ins lie under any small change (a clock's
    // seconds), and each would still be handed a paint event to ignore.
    setUpdatesEnabled(false);
    if (const auto place = placeOf(record_))
        setGeometry(*place);
    show();
}

Record DeferredItem::stored() const
{
    if (!record_.is_null())
        return record_;
    // Written by this program a moment ago: it reads back as it was.
    return jsonfile::parse(QByteArray::fromRawData(text_.data(), static_cast<qsizetype>(text_.size())));
}

Record DeferredItem::to_dict() const
{
    // The record as it was read, unless the stand-in was moved since (a template, the reach).
    Record record = stored();
    if (placeOf(record) == geometry())
        return record;
    record["x"] = x();
    record["y"] = y();
    record["w"] = width();
    record["h"] = height();
    return record;
}

void DeferredItem::appendRecordText(std::string& out) const
{
    if (text_.empty() || textPlace_ != geometry()) {
        const Record record = to_dict();
        text_.clear();
        jsonfile::append(text_, record, boardfile::kIndent, boardfile::kRecordLevel);
        // Kept as long as the stand-in waits: no room to spare beyond the text (it grew as it was written).
        text_.shrink_to_fit();
        textPlace_ = geometry();
        record_ = Record();
    }
    out += text_;
}

const std::optional<SearchTexts>& DeferredItem::recordSearchText() const
{
    if (!searchText_)
        searchText_ = catalogue::searchTextOf(stored());
    return *searchText_;
}

SearchTexts DeferredItem::searchText() const
{
    return recordSearchText().value_or(SearchTexts());
}

BoardDeferral::BoardDeferral(BoardInterface* board, QObject* parent)
    : QObject(parent)
    , board_(board)
{
}

DeferredItem* BoardDeferral::standIn(const Record& record, std::size_t count)
{
    if (count < static_cast<std::size_t>(threshold_) || !record.is_object() || !placeOf(record) ||
        rec::boolOr(record, "is_running", false))
        return nullptr;
    auto* item = new DeferredItem(board_, record);
    ++waiting_;
    connect(item, &QObject::destroyed, this, [this] { --waiting_; });
    return item;
}

void BoardDeferral::noteChange(const QRect& area)
{
    if (waiting_ == 0 || area.isEmpty())
        return;
    const bool queued = !changed_.isEmpty();
    changed_ += area;
    // One call queued for every change until it runs: a long queue of posted events makes every deletion slow.
    if (!queued)
        QMetaObject::invokeMethod(this, &BoardDeferral::revealChanged, Qt::QueuedConnection);
}

void BoardDeferral::revealChanged()
{
    if (changed_.isEmpty())
        return;
    const QRegion area = std::exchange(changed_, QRegion());
    reveal(area);
}

void BoardDeferral::revealVisible()
{
    if (waiting_ == 0)
        return;
    QWidget* board = board_->boardWidget();
    // Everything is looked at now: what the stand-ins noted while they were made needs no second look.
    changed_ = QRegion();
    reveal(QRegion(board->childrenRect() | board->rect()));
    if (waiting_ > 0)
        logLine(QStringLiteral("🧱 %1 widgets lie wholly under others: they are built once uncovered").arg(waiting_));
}

void BoardDeferral::revealAll()
{
    if (waiting_ == 0)
        return;
    const QList<BoardItem*> items = board_->notas();
    int built = 0;
    for (BoardItem* item : items) {
        auto* standIn = qobject_cast<DeferredItem*>(item);
        if (standIn && !standIn->failed && build(standIn))
            ++built;
    }
    logLine(QStringLiteral("🧱 Built the %1 widgets that waited unseen").arg(built));
}

void BoardDeferral::revealUnsearchable()
{
    if (waiting_ == 0)
        return;
    const QList<BoardItem*> items = board_->notas();
    for (BoardItem* item : items) {
        auto* standIn = qobject_cast<DeferredItem*>(item);
        if (standIn && !standIn->failed && !standIn->recordSearchText())
            build(standIn);
    }
}

BoardItem* BoardDeferral::reveal(BoardItem* item)
{
    auto* standIn = qobject_cast<DeferredItem*>(item);
    if (!standIn || standIn->failed)
        return item;
    BoardItem* built = build(standIn);
    return built ? built : item;
}

void BoardDeferral::reveal(const QRegion& area)
{
    if (waiting_ == 0 || area.isEmpty())
        return;
    QWidget* board = board_->boardWidget();
    // A hidden board shows nothing and covers nothing: what it would have to build is built when it is shown
    // again (its show event comes before its window is mapped, so no frame shows a hole).
    if (!board->isVisible()) {
        changed_ += area;
        return;
    }
    // The stand-ins the change may concern; only what covers them matters.
    QRegion clip;
    const QObjectList& children = board->children();
    for (QObject* child : children) {
        auto* standIn = qobject_cast<DeferredItem*>(child);
        if (!standIn || standIn->failed || standIn->isHidden())
            continue;
        const QRect place = builtPlace(standIn).value_or(standIn->geometry());
        if (area.intersects(place))
            clip += place;
    }
    if (clip.isEmpty())
        return;
    const QRect bound = clip.boundingRect();

    // From the top of the stack down: what the opaque middle of the widgets above covers cannot be seen. A stand-in
    // covers nothing (it draws nothing); a widget built here covers those below it at once. A stand-in of a kind
    // whose least size is not known yet is built: its widget may be larger than its record says.
    const QObjectList stack = children;
    QRegion covered;
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        auto* item = qobject_cast<BoardItem*>(stack.at(i));
        if (!item || item->isHidden())
            continue;
        if (auto* standIn = qobject_cast<DeferredItem*>(item)) {
            if (standIn->failed)
                continue;
            // Only the stand-ins the change concerns (those in `clip`): coverage is gathered within its bounds.
            const std::optional<QRect> place = builtPlace(standIn);
            if (!area.intersects(place.value_or(standIn->geometry())))
                continue;
            if (place && QRegion(*place).subtracted(covered).isEmpty())
                continue;
            item = build(standIn);
            if (!item)
                continue;
        }
        if (item->geometry().intersects(bound))
            covered += item->opaqueArea().translated(item->pos()).intersected(bound);
    }
}

std::optional<QRect> BoardDeferral::builtPlace(const DeferredItem* standIn) const
{
    const auto least = leastSize_.constFind(standIn->type());
    if (least == leastSize_.cend())
        return std::nullopt;
    return QRect(standIn->pos(), standIn->size().expandedTo(*least));
}

BoardItem* BoardDeferral::build(DeferredItem* standIn)
{
    const Record record = standIn->record();
    BoardItem* item = nullptr;
    ++revealing_;
    try {
        item = board_->crear_widget_desde_datos(record);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Error loading widget %1: %2")
                    .arg(rec::stringOr(record, "type", QStringLiteral("note")), errorText(e)));
    }
    --revealing_;
    if (!item) {
        // It stays a stand-in: its record is written back unchanged by every save.
        standIn->failed = true;
        return nullptr;
    }
    // What this kind grows a record's size to: the widget's minimum, and what it grew to here.
    QSize least = item->minimumSize();
    if (item->width() > standIn->width())
        least.setWidth(std::max(least.width(), item->width()));
    if (item->height() > standIn->height())
        least.setHeight(std::max(least.height(), item->height()));
    QSize& known = leastSize_[standIn->type()];
    known = known.expandedTo(least);
    item->_created_by_template = standIn->_created_by_template;
    item->_user_created = standIn->_user_created;
    item->stackUnder(standIn);
    if (!board_->model().replace(standIn, item))
        board_->model().append(item);
    Q_EMIT standIn->replaced(item);
    standIn->hide();
    delete standIn;
    return item;
}
