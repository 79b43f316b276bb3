#pragma once

#include <QComboBox>
#include <QSize>

class QPainter;

namespace quillmere {

// A drop-down whose entries show their flag at the entry's top-left and their text one flag
// width to the right, in the list and in the closed box alike. The flags are drawn from their
// vector pictures at the painter's resolution, so they stay sharp at every scale.
class FlagComboBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit FlagComboBox(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FlagComboBox)

    // Logical size of a flag, of the icon (the flag and a gap) before the text, and of an entry.
    static QSize flagSize();
    static int iconWidth();
    static int entryHeight();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Paints one entry (its flag, chosen by the entry's text, then the text) into a rectangle.
void paintFlagEntry(QPainter *painter, const QRect &rect, const QString &entry);

// Whether the flag picture of that name exists among the program's resources.
bool hasFlagPicture(const QString &flag);

} // namespace quillmere
