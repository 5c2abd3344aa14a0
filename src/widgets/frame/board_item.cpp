#include "widgets/frame/board_item.h"

#include "platform/console.h"
#include "widgets/frame/board_interface.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include <exception>

BoardItem::BoardItem(BoardInterface* board)
    : QFrame(board ? board->boardWidget() : nullptr)
    , board_(board)
{
}

BoardItem::~BoardItem()
{
    // An item deleted without its animated close must not stay listed on the board.
    if (board_)
        board_->notas.removeAll(this);
}

void BoardItem::bring_to_front()
{
    raise();
    if (!board_ || !board_->notas.contains(this))
        return;
    board_->notas.removeAll(this);
    board_->notas.append(this);
    board_->update_note_stacking();
    board_->guardar_notas();
}

QGraphicsOpacityEffect* BoardItem::ensureOpacityEffect()
{
    // A child widget ignores windowOpacity, so fades are drawn with an opacity effect that exists only while
    // a fade runs: an idle widget paints directly.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    return effect;
}

void BoardItem::aparecer_anim()
{
    if (closing_)
        return;
    if (fade_)
        fade_->stop();
    QGraphicsOpacityEffect* effect = ensureOpacityEffect();
    effect->setOpacity(0.0);
    auto* anim = new QPropertyAnimation(effect, "opacity", this);
    anim->setDuration(kFadeMs);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QPropertyAnimation::finished, this, [this] {
        if (!closing_)
            setGraphicsEffect(nullptr);
    });
    fade_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void BoardItem::cerrar_animado()
{
    if (closing_)
        return;
    if (board_)
        board_->widget_closing(this);
    closing_ = true;
    try {
        if (fade_)
            fade_->stop();
        QGraphicsOpacityEffect* effect = ensureOpacityEffect();
        auto* anim = new QPropertyAnimation(effect, "opacity", this);
        anim->setDuration(kFadeMs);
        anim->setStartValue(1.0);
        anim->setEndValue(0.0);
        connect(anim, &QPropertyAnimation::finished, this, &BoardItem::_eliminar_permanentemente);
        fade_ = anim;
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    } catch (const std::exception& e) {
        logLine(closeErrorText().arg(QString::fromUtf8(e.what())));
        _eliminar_permanentemente();
    }
}

void BoardItem::_eliminar_permanentemente()
{
    try {
        if (board_ && board_->notas.contains(this)) {
            board_->notas.removeAll(this);
            board_->guardar_notas();
        }
    } catch (const std::exception& e) {
        logLine(removeErrorText().arg(QString::fromUtf8(e.what())));
    }
    deleteLater();
}
