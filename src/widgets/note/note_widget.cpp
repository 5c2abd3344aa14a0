#include "widgets/note/note_widget.h"

#include "platform/console.h"
#include "platform/dialogs.h"
#include "widgets/frame/board_interface.h"
#include "widgets/frame/color_row.h"
#include "widgets/frame/corner_markers.h"
#include "widgets/frame/frame_geometry.h"
#include "widgets/note/color_functions.h"

#include <QCursor>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <exception>

namespace {
QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

QIcon swatch(const QString& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(color));
    return QIcon(pixmap);
}
} // namespace

NoteWidget::NoteWidget(BoardInterface* board, const Record& record)
    : NoteWidget(board, NoteRecord::parse(record))
{
}

NoteWidget::NoteWidget(BoardInterface* board, const NoteRecord& data)
    : BoardItem(board)
    , current_color_function(data.colorFunction)
{
    setGeometry(200, 150, DEFAULT_WIDTH, DEFAULT_HEIGHT);
    save_timer = new QTimer(this);
    save_timer->setSingleShot(true);
    save_timer->setInterval(SAVE_DELAY_MS);
    connect(save_timer, &QTimer::timeout, this, [this] {
        if (this->board())
            this->board()->guardar_notas();
    });

    buildUi(data);

    connect(title_edit, &QLineEdit::textChanged, this, &NoteWidget::onEdited);
    connect(text, &QTextEdit::textChanged, this, &NoteWidget::onEdited);
    connect(text->document(), &QTextDocument::contentsChanged, this, [this] { html_stale = true; });

    show();
    aparecer_anim();
    update_handles();
}

void NoteWidget::buildUi(const NoteRecord& data)
{
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAcceptDrops(true);
    setStyleSheet(QStringLiteral("NoteWidget { border: 1px solid rgba(0, 0, 0, 30%); border-radius: 8px; "
                                 "background: transparent; }"));

    fondo = new QWidget(this);
    fondo->setObjectName(QStringLiteral("fondoNotilla"));
    fondo->setAttribute(Qt::WA_StyledBackground);
    fondo->setMouseTracking(true);
    fondo->setGeometry(rect());
    fondo->lower();

    auto* layout = new QVBoxLayout(fondo);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);

    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    title_edit = new QLineEdit(data.title, fondo);
    title_edit->setObjectName(QStringLiteral("title_edit"));
    title_edit->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; border: none; font-weight: bold; font-size: 13px; color: #333; "
        "padding: 5px; font-family: Helvetica, Arial, sans-serif; }"
        "QLineEdit:focus { background: rgba(255, 255, 255, 0.3); border-radius: 4px; }"));
    btn_menu = new QPushButton(QStringLiteral("☰"), fondo);
    btn_menu->setObjectName(QStringLiteral("btn_menu"));
    btn_menu->setFixedSize(24, 24);
    btn_menu->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; border: none; font-size: 18px; color: #333; }"
        "QPushButton:hover { color: #666; background: rgba(0, 0, 0, 0.1); border-radius: 4px; }"));
    connect(btn_menu, &QPushButton::clicked, this, &NoteWidget::mostrar_menu);
    titleRow->addWidget(title_edit);
    titleRow->addWidget(btn_menu);
    layout->addLayout(titleRow);

    format_toolbar = new QToolBar(this);
    format_toolbar->setObjectName(QStringLiteral("format_toolbar"));
    format_toolbar->hide();

    text = new QTextEdit(fondo);
    text->setObjectName(QStringLiteral("text"));
    text->setAcceptRichText(true);
    text->setAcceptDrops(false);
    text->setFont(QFont(QStringLiteral("Helvetica"), 12));
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    text->setStyleSheet(QStringLiteral(
        "QTextEdit { background: transparent; border: none; font-size: 13px; color: #222; "
        "font-family: Helvetica, Arial, sans-serif; }"
        "QScrollBar:vertical { width: 8px; background: transparent; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 30%); min-height: 20px; border-radius: 4px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"));
    text->setHtml(data.content);
    text->viewport()->setMouseTracking(true);
    text->viewport()->installEventFilter(this);
    layout->addWidget(text);

    markers = new CornerMarkers(this, RESIZE_HANDLE_SIZE);
    apply_functional_color();
    if (data.geometry)
        setGeometry(*data.geometry);
}

Record NoteWidget::to_dict() const
{
    if (html_stale) {
        cached_html = text->toHtml();
        html_stale = false;
    }
    return NoteRecord::build(geometry(), title_edit->text(), cached_html, current_color_function);
}

void NoteWidget::hide_toolbar()
{
    if (format_toolbar && format_toolbar->isVisible())
        format_toolbar->hide();
}

bool NoteWidget::apply_functional_color(const QString& key)
{
    try {
        if (!key.isNull()) {
            if (colorfn::indexOf(key) < 0)
                throw RecordError(rec::fromQString(QStringLiteral("unknown colour function '%1'").arg(key)));
            current_color_function = key;
        }
        fondo->setStyleSheet(
            QStringLiteral("#fondoNotilla { background-color: %1; border-radius: 8px; "
                           "border: 1px solid rgba(0, 0, 0, 0.2); }")
                .arg(colorfn::byKey(current_color_function).color));
        update_title_with_function();
        fondo->lower();
        update();
        return true;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error in apply_functional_color: %1").arg(errorText(e)));
        return false;
    }
}

void NoteWidget::update_title_with_function()
{
    const QString current = title_edit->text();
    const QString updated = colorfn::titleWithPrefix(current, current_color_function);
    if (updated != current) {
        const QSignalBlocker blocker(title_edit);
        title_edit->setText(updated);
    }
}

void NoteWidget::auto_detect_function()
{
    try {
        const QString next = colorfn::afterEdit(current_color_function, title_edit->text(), text->toPlainText());
        if (next != current_color_function)
            apply_functional_color(next);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error in auto_detect_function: %1").arg(errorText(e)));
    }
}

void NoteWidget::onEdited()
{
    schedule_save();
    auto_detect_function();
}

void NoteWidget::seleccionar_color_funcional(const QString& key)
{
    if (!apply_functional_color(key))
        return;
    QToolTip::showText(QCursor::pos(), QStringLiteral("Color: %1").arg(colorfn::byKey(key).label), this, QRect(),
                       2000);
    if (board())
        board()->guardar_notas();
}

void NoteWidget::schedule_save()
{
    save_timer->start();
}

void NoteWidget::set_default_font_size(int pointSize)
{
    QTextCursor cursor(text->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontPointSize(pointSize);
    cursor.mergeCharFormat(format);
    if (board())
        board()->guardar_notas();
}

void NoteWidget::mostrar_menu()
{
    QMenu menu(this);
    const auto& functions = colorfn::all();

    QMenu* functional = menu.addMenu(QStringLiteral("🎨 Functional Color"));
    for (const auto& function : functions) {
        QAction* action = functional->addAction(swatch(function.color), function.label);
        const QString key = function.key;
        connect(action, &QAction::triggered, this, [this, key] { seleccionar_color_funcional(key); });
    }

    QMenu* palette = menu.addMenu(QStringLiteral("Color Palette"));
    QStringList colors;
    QStringList labels;
    for (const auto& function : functions) {
        colors << function.color;
        labels << function.label;
    }
    addColorRow(palette, colors, labels, QStringLiteral("border: 2px solid #333;"),
                [this](int i) { seleccionar_color_funcional(colorfn::all().at(i).key); });

    QMenu* format = menu.addMenu(QStringLiteral("Format"));
    QMenu* font = format->addMenu(QStringLiteral("Font"));
    const QList<QPair<QString, int>> sizes = {
        {QStringLiteral("Short"), 10}, {QStringLiteral("Regular"), 13}, {QStringLiteral("Large"), 16}};
    for (const auto& [label, points] : sizes) {
        const int pointSize = points;
        connect(font->addAction(label), &QAction::triggered, this,
                [this, pointSize] { set_default_font_size(pointSize); });
    }

    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Open file...")), &QAction::triggered, this, &NoteWidget::abrir_archivo);
    connect(menu.addAction(QStringLiteral("Save as...")), &QAction::triggered, this, &NoteWidget::guardar_como);
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Close note")), &QAction::triggered, this, &NoteWidget::cerrar_animado);

    Dialogs::current().execMenu(menu, btn_menu->mapToGlobal(btn_menu->rect().bottomLeft()));
}

void NoteWidget::abrir_archivo()
{
    const QString path = Dialogs::current().getOpenFileName(this, QStringLiteral("Open Text File"), QString(),
                                                            QStringLiteral("Text Files (*.txt);;All Files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("Error opening file: %1").arg(file.errorString()));
        return;
    }
    text->setPlainText(QString::fromUtf8(file.readAll()));
    if (board())
        board()->guardar_notas();
}

void NoteWidget::guardar_como()
{
    const QString path =
        Dialogs::current().getSaveFileName(this, QStringLiteral("Save note"), QString(),
                                           QStringLiteral("Text files (*.txt);;HTML files (*.html);;All files (*)"));
    if (path.isEmpty())
        return;
    const QString content = path.endsWith(QLatin1String(".html")) ? text->toHtml() : text->toPlainText();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content.toUtf8()) < 0) {
        Dialogs::current().warning(this, QStringLiteral("Error"),
                                   QStringLiteral("The file cannot be saved.:\n%1").arg(file.errorString()));
    }
}

void NoteWidget::update_handles()
{
    const int s = RESIZE_HANDLE_SIZE;
    const int w = width();
    const int h = height();
    resize_handles = {{QStringLiteral("top-left"), QRect(0, 0, s, s)},
                      {QStringLiteral("top-right"), QRect(w - s, 0, s, s)},
                      {QStringLiteral("bottom-left"), QRect(0, h - s, s, s)},
                      {QStringLiteral("bottom-right"), QRect(w - s, h - s, s, s)}};
}

void NoteWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QRect editorRect(text->mapTo(this, QPoint(0, 0)), text->size());
    resize_direction = framegeom::cornerAt(pos, size(), RESIZE_HANDLE_SIZE);
    resizing = !resize_direction.isEmpty();
    dragging = !resizing && !editorRect.contains(pos);
    if (dragging)
        offset = pos;
    drag_start_pos = event->globalPosition().toPoint();
    drag_start_geometry = geometry();
    if (!editorRect.contains(pos) && !format_toolbar->geometry().contains(pos))
        hide_toolbar();
    refreshMarkers();
    bring_to_front();
    if (resizing || dragging)
        event->accept();
    else
        event->ignore();
}

void NoteWidget::mouseMoveEvent(QMouseEvent* event)
{
    try {
        if (resizing) {
            const QPoint delta = event->globalPosition().toPoint() - drag_start_pos;
            setGeometry(framegeom::resizedGeometry(drag_start_geometry, resize_direction, delta,
                                                   QSize(MIN_WIDTH, MIN_HEIGHT)));
            update_handles();
            if (board())
                board()->guardar_notas();
            event->accept();
        } else if (dragging) {
            move(mapToParent(event->position().toPoint() - offset));
            if (board())
                board()->guardar_notas();
            event->accept();
        } else {
            if (event->buttons() == Qt::NoButton) {
                const QPoint pos = event->position().toPoint();
                Qt::CursorShape shape = Qt::ArrowCursor;
                for (auto it = resize_handles.cbegin(); it != resize_handles.cend(); ++it) {
                    if (it.value().contains(pos)) {
                        const bool falling = it.key() == QLatin1String("top-left") ||
                                             it.key() == QLatin1String("bottom-right");
                        shape = falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
                        break;
                    }
                }
                setCursor(shape);
            }
            QFrame::mouseMoveEvent(event);
        }
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error in mouseMoveEvent: %1").arg(errorText(e)));
        event->ignore();
    }
}

void NoteWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging && !resizing) {
        event->ignore();
        return;
    }
    dragging = false;
    resizing = false;
    setCursor(Qt::ArrowCursor);
    refreshMarkers();
    if (board())
        board()->guardar_notas();
    event->accept();
}

void NoteWidget::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    refreshMarkers();
}

void NoteWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    refreshMarkers();
}

void NoteWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fondo->setGeometry(rect());
    fondo->lower();
    markers->syncToItem();
    hide_toolbar();
}

void NoteWidget::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    bring_to_front();
}

bool NoteWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton)
            bring_to_front();
    }
    return QFrame::eventFilter(watched, event);
}

void NoteWidget::refreshMarkers()
{
    markers->setActive(underMouse() || resizing);
}

QString NoteWidget::closeErrorText() const
{
    return QStringLiteral("Error closing note: %1");
}

QString NoteWidget::removeErrorText() const
{
    return QStringLiteral("Error deleting note: %1");
}
