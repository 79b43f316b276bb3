#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace quillmere {

// Language files carry no "&" markers (menus get their accelerator letters per menu, after
// translation), so the controls of a window get theirs the same way: set the plain translated
// caption with setCaption, then let assignMnemonics mark one letter in each, unique within the
// window. Call assignMnemonics again after a caption changes.
void setCaption(QAbstractButton *button, const QString &caption);
void setCaption(QLabel *label, const QString &caption);

// The caption as set, without the mnemonic; for a control whose caption was never set, its text.
QString captionOf(const QAbstractButton *button);
QString captionOf(const QLabel *label);

// Marks a letter in the caption of every button, radio button, check box and labelled field
// (a label with a buddy) below the widget that lies in its window, in the order they were made; hidden ones count too,
// so a letter does not change when a control appears. Controls inside another window are left alone.
void assignMnemonics(QWidget *widget);

} // namespace quillmere
