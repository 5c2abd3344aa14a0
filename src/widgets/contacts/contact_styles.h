#pragma once

#include <QString>

// Style sheets of the contact manager and its dialog. Labels set a border of their own, because the frame's
// rule for every QFrame would otherwise draw a border around each of them.
namespace contactstyles {

QString background(const QString& color);
QString titleField();
QString menuButton();
QString searchField();
QString filterButton();
// The list: its frame and the backgrounds of selected and hovered rows.
QString list();
QString actionButton(const QString& color, const QString& hover);

QString dialogPanel();
QString dialogLabel(bool required);
QString dialogInput();
QString dialogFavorite();
QString dialogTagsTitle();
QString dialogTagsHint();
QString dialogTag(bool checked);
QString dialogSelection();
QString dialogCancel();
QString dialogSave();

} // namespace contactstyles
