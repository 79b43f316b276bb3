/*
 * Keeps a control's plain caption in a dynamic property beside the text it shows. assignMnemonics
 * gathers the captions of one window, has them marked as one list and writes them back by
 * position. The stored caption is what lets it run repeatedly: a second run starts from "Open",
 * not from "&Open".
 */
#include "ui/mnemonics.h"

#include "common/accelerators.h"

#include <QAbstractButton>
#include <QLabel>

namespace quillmere {

namespace {

const char CaptionProperty[] = "quillmereCaption";

// "&&" shows one "&"; a single "&" marks the letter after it.
QString withoutMnemonic(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps over the marker and takes the next character as it is: "&Open" gives "Open", "A &&
        // B" gives "A & B". An "&" at the very end marks nothing and stays.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

QString storedCaption(const QWidget *widget, const QString &text)
{
    // A caption set to empty text still counts as set; only a missing property falls back to the
    // shown text.
    const QVariant caption = widget->property(CaptionProperty);
    return caption.isValid() ? caption.toString() : withoutMnemonic(text);
}

// Labels show plain text unless they name a field: only those take a mnemonic.
bool takesMnemonic(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().isEmpty() || widget->property(CaptionProperty).isValid();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->buddy() && label->textFormat() != Qt::RichText;
    return false;
}

void setMarked(QWidget *widget, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
}

} // namespace

void setCaption(QAbstractButton *button, const QString &caption)
{
    button->setProperty(CaptionProperty, caption);
    // Doubling lets "R&D" show as written until a letter is assigned; a single "&" would vanish
    // and make D the shortcut.
    QString shown = caption;
    button->setText(shown.replace(QLatin1Char('&'), QLatin1String("&&")));
}

void setCaption(QLabel *label, const QString &caption)
{
    label->setProperty(CaptionProperty, caption);
    QString shown = caption;
    // Without a buddy a label shows "&" literally, and doubling would show two. The buddy
    // therefore has to be set before the caption.
    label->setText(label->buddy() ? shown.replace(QLatin1Char('&'), QLatin1String("&&")) : shown);
}

QString captionOf(const QAbstractButton *button)
{
    return storedCaption(button, button->text());
}

QString captionOf(const QLabel *label)
{
    return storedCaption(label, label->text());
}

void assignMnemonics(QWidget *window)
{
    QList<QWidget *> controls;
    QStringList captions;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        // findChildren also reaches into dialogs parented here, whose window() is their own.
        if (child->window() != window->window() || !takesMnemonic(child))
            continue;
        const auto *button = qobject_cast<const QAbstractButton *>(child);
        const QString caption = button ? captionOf(button) : captionOf(qobject_cast<const QLabel *>(child));
        // Stored before the marked text goes in, also for controls that never had setCaption
        // called.
        child->setProperty(CaptionProperty, caption);
        controls << child;
        captions << caption;
    }
    const QStringList marked = withAccelerators(captions);
    for (qsizetype i = 0; i < controls.size(); ++i)
        setMarked(controls[i], marked[i]);
}

} // namespace quillmere
