/*
 * Draws a combo box whose entries show a flag picture beside their text. paintFlagEntry does the
 * drawing for both the open list, through the delegate, and the closed box, through paintEvent, so
 * the two look alike. In both places the style first draws the background with text and icon
 * blanked, or the entry would appear twice. The size constants are shared with sizeHint, so a
 * change to them moves the layout everywhere.
 */
#include "main/language/flagcombobox.h"

#include "main/language/languagechoice.h"

#include <QAbstractItemView>
#include <QFile>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QSvgRenderer>

// The flags live in a static library: their registration must be pulled in by name.
static void registerFlagResources()
{
    // The macro declares a function, so it has to be used outside any namespace.
    Q_INIT_RESOURCE(flags);
}

namespace quillmere {

namespace {

constexpr int FlagWidth = 24;
constexpr int FlagHeight = 16;
constexpr int IconWidth = FlagWidth + 3; // the flag and a gap before the text
constexpr int EntryHeight = 18;

QString flagResource(const QString &flag)
{
    // A static initialiser runs once, on the first call, so the resources are registered before
    // any flag path is handed out.
    static const bool registered = (registerFlagResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/flags/") + flag + QStringLiteral(".svg");
}

// The list's entries: nothing but the flag and the text on the usual selection background.
class FlagEntryDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        // Fills in text and icon from the index, so the blanking has to come after it.
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        painter->save();
        // The pen set here is the one paintFlagEntry draws the text with.
        painter->setPen(
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        paintFlagEntry(painter, option.rect, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        // The height is fixed whatever the font; a text hint 60 wide gives 87 by 18.
        return {IconWidth + text.width(), EntryHeight};
    }
};

} // namespace

bool hasFlagPicture(const QString &flag)
{
    return QFile::exists(flagResource(flag));
}

void paintFlagEntry(QPainter *painter, const QRect &rect, const QString &entry)
{
    QSvgRenderer flag(flagResource(flagName(entry)));
    const QRect flagRect(rect.left(), rect.top(), FlagWidth, FlagHeight);
    painter->save();
    painter->setClipRect(flagRect, Qt::IntersectClip); // smoothed edges stay inside the flag
    flag.render(painter, flagRect);
    painter->restore();
    // The text starts 27 pixels in. A rectangle 100 wide leaves 73 for it, and one narrower than
    // 27 leaves 0 instead of a negative width.
    const QRect textRect(rect.left() + IconWidth, rect.top(), qMax(0, rect.width() - IconWidth), rect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, entry);
}

FlagComboBox::FlagComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // The box is the delegate's parent, so the delegate is deleted with it.
    setItemDelegate(new FlagEntryDelegate(this));
    setIconSize(flagSize());
}

QSize FlagComboBox::flagSize()
{
    return {FlagWidth, FlagHeight};
}

int FlagComboBox::iconWidth()
{
    return IconWidth;
}

int FlagComboBox::entryHeight()
{
    return EntryHeight;
}

void FlagComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The style's own text area, which leaves out the frame and the arrow.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setPen(palette().color(QPalette::ButtonText));
    // Centres the entry vertically: a field with top 4 and height 22 has its centre at 14, so the
    // entry starts at 5 and covers 18 pixels.
    const QRect entry(field.left(), field.center().y() - EntryHeight / 2, field.width(), EntryHeight);
    paintFlagEntry(&painter, entry, currentText());
}

} // namespace quillmere
