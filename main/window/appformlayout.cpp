// The rows of the main window, top to bottom: list, list buttons, the three option groups,
// the target folder row, the merge button. Lengths are the layout's, given at 96 DPI.
#include "main/window/appformwidgets.h"

#include "common/translation.h"
#include "main/window/appicons.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

// Builds the main window's controls and stacks them in one vertical layout on the central widget.
// buildAppFormWidgets calls one builder per row; the row builders create their controls without a
// parent, store the pointers in the AppFormWidgets they are given and return the row's container.
// Adding that container to the layout hands the whole row to the central widget, so nothing is
// deleted by hand. No signal is connected here: the form does that afterwards through the returned
// struct, and it also swaps the two sets of list buttons.
constexpr int LabelWidth = 100;
constexpr int LabelLeftMargin = 5;
constexpr int LargeButtonWidth = 100;
// The same 26 stands in appformoptions.cpp as SmallButtonRowHeight. With 2 pixels of margin above
// and below, the button panel comes to 30 at 96 DPI, which just fits these buttons, so change both
// together.
constexpr int SmallButtonSize = 26;
constexpr int MergeButtonHeight = 42;
// Points, unlike the pixel lengths above.
constexpr int TargetFontPoints = 10;

// Returns the widget in its own type, so a new expression can be wrapped and assigned in one
// statement. The object name is a fixed Latin-1 identifier, while the accessible name must arrive
// already translated.
template <typename Widget>
Widget *named(Widget *widget, const char *objectName, const QString &accessibleName)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setAccessibleName(accessibleName);
    return widget;
}

QTableView *buildListView(QAbstractItemModel *model)
{
    auto *view = named(new QTableView, "ListView1", translateText("Folders"));
    // The view does not take ownership of the model, so the caller must keep it alive for as long
    // as the view uses it.
    view->setModel(model);
    view->setShowGrid(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click on a header leaves the rows in the model's order.
    view->setSortingEnabled(false);
    view->setWordWrap(false);
    // With this policy the view only emits customContextMenuRequested; whoever handles the signal
    // has to open the menu.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->verticalHeader()->hide();
    // Fixed row heights keep a list of many thousand folders quick to lay out.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Taken from the font in use now: a font 15 pixels high gives rows of 19. A later font change
    // does not resize the rows by itself.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return view;
}

QPushButton *largeButton(const char *objectName, const char *caption)
{
    auto *button = named(new QPushButton(translateText(caption)), objectName, translateText(caption));
    button->setFixedWidth(LargeButtonWidth);
    // The height is left to the row: setListButtonsSmall fixes the panel at 30 + 4 pixels at 96
    // DPI, and the margins take 4 of them, so the button is stretched to 30.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

// The button shows no text, so the hint serves both as tooltip and as accessible name. The
// explicit hide outlasts the showing of the window; the button appears only when
// setListButtonsSmall makes it visible.
QToolButton *smallButton(const char *objectName, const char *hint, const QIcon &icon)
{
    auto *button = named(new QToolButton, objectName, translateText(hint));
    button->setIcon(icon);
    button->setToolTip(translateText(hint));
    button->setFixedSize(SmallButtonSize, SmallButtonSize);
    button->setAutoRaise(false);
    button->hide(); // large buttons are the initial layout
    return button;
}

QFrame *separator()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The common fixed width lines up the controls of all labelled rows. A long translation wraps and
// makes the row taller instead of pushing its controls to the right.
QLabel *rowLabel(const char *objectName, const char *caption)
{
    auto *label = named(new QLabel(translateText(caption)), objectName, translateText(caption));
    label->setFixedWidth(LabelWidth);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// A QButtonGroup is exclusive by default, so checking one button unchecks the others, even before
// they share a parent. The group does not own its buttons.
QRadioButton *radio(const char *objectName, const char *caption, QButtonGroup *group)
{
    auto *button = named(new QRadioButton(translateText(caption)), objectName, translateText(caption));
    group->addButton(button);
    return button;
}

// A labelled option row: the label, then the buttons side by side or one under the other.
QWidget *optionRow(QLabel *label, const QList<QWidget *> &controls, Qt::Orientation orientation)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(LabelLeftMargin, 2, 0, 2);
    layout->addWidget(label);
    auto *column = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    column->setSpacing(orientation == Qt::Horizontal ? 12 : 2);
    for (QWidget *control : controls)
        column->addWidget(control);
    // The stretch takes up the spare room, keeping the controls together at the left, or at the
    // top when they are stacked.
    column->addStretch(1);
    layout->addLayout(column, 1);
    // The list must hold at least one control, because constFirst may not be called on an empty
    // list.
    label->setBuddy(controls.constFirst());
    return row;
}

// Both sets of buttons share this row. Hidden widgets take no space in a layout, so switching
// visibility is enough to swap large for small. The panel is kept in the struct because the form
// sets its height at each swap.
QWidget *buildButtonRow(AppFormWidgets &w)
{
    w.Panel4 = new QWidget;
    w.Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *layout = new QHBoxLayout(w.Panel4);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    w.Button21 = largeButton("Button21", "Add");
    w.Button22 = largeButton("Button22", "Remove");
    w.Button23 = largeButton("Button23", "Load");
    w.Button24 = largeButton("Button24", "Save");
    w.Button25 = smallButton("Button25", "Add", appIcon("list-add", "add48"));
    w.Button26 = smallButton("Button26", "Remove Selected", appIcon("list-remove", "delete48"));
    w.ButtonRemoveAll2 = smallButton("ButtonRemoveAll2", "Remove All", appIcon("user-trash", "trash"));
    w.Button27 = smallButton("Button27", "Load...", appIcon("document-open", "folder48"));
    w.Button28 = smallButton("Button28", "Save As...", appIcon("document-save-as", "save48"));
    // The casts give the braced list a single element type, since it mixes QPushButton and
    // QToolButton pointers.
    for (QWidget *button : {static_cast<QWidget *>(w.Button21), static_cast<QWidget *>(w.Button22),
                            static_cast<QWidget *>(w.Button23), static_cast<QWidget *>(w.Button24),
                            static_cast<QWidget *>(w.Button25), static_cast<QWidget *>(w.Button26),
                            static_cast<QWidget *>(w.ButtonRemoveAll2), static_cast<QWidget *>(w.Button27),
                            static_cast<QWidget *>(w.Button28)})
        layout->addWidget(button);
    layout->addStretch(1);
    return w.Panel4;
}

QWidget *buildMethodRow(AppFormWidgets &w, QWidget *owner)
{
    // A button group is no widget and no layout adopts it, so it needs the owner as parent to be
    // deleted with the window.
    auto *group = new QButtonGroup(owner);
    w.LabelMethod = rowLabel("LabelMethod", "Method:");
    w.RadioButtonCopy = radio("RadioButtonCopy", "Copy", group);
    w.RadioButtonMove = radio("RadioButtonMove", "Move", group);
    // The default is set before the form holds a pointer to the button, so it triggers no handler.
    w.RadioButtonCopy->setChecked(true);
    return optionRow(w.LabelMethod, {w.RadioButtonCopy, w.RadioButtonMove}, Qt::Horizontal);
}

QWidget *buildMergeTypeRow(AppFormWidgets &w, QWidget *owner)
{
    auto *group = new QButtonGroup(owner);
    w.LabelMergeType = rowLabel("LabelMergeType", "Merge Type:");
    w.RadioButtonRoot = radio("RadioButtonRoot", "Merge all files into the root of the target folder", group);
    w.RadioButtonPreserve = radio("RadioButtonPreserve", "Preserve folder structure", group);
    // Matches the start state of the existing-files row, which is enabled;
    // RadioButtonPreserveClick is what disables it.
    w.RadioButtonRoot->setChecked(true);
    return optionRow(w.LabelMergeType, {w.RadioButtonRoot, w.RadioButtonPreserve}, Qt::Vertical);
}

QWidget *buildExistingFilesRow(AppFormWidgets &w, QWidget *owner)
{
    auto *group = new QButtonGroup(owner);
    w.LabelExistingFiles = rowLabel("LabelExistingFiles", "Existing Files:");
    // The numbers in the names do not follow the screen order: RadioButton2 stands first and is
    // the default.
    w.RadioButton2 = radio("RadioButton2", "Create numbered copy", group);
    w.RadioButton1 = radio("RadioButton1", "Preserve original file", group);
    w.RadioButton3 = radio("RadioButton3", "Overwrite", group);
    w.RadioButton2->setChecked(true);
    return optionRow(w.LabelExistingFiles, {w.RadioButton2, w.RadioButton1, w.RadioButton3}, Qt::Vertical);
}

QWidget *buildTargetRow(AppFormWidgets &w)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(LabelLeftMargin, 4, 0, 6);
    layout->setSpacing(4);
    w.LabelTarget = rowLabel("LabelTarget", "Target Folder:");
    w.Edit2 = named(new QLineEdit, "Edit2", translateText("Target Folder:"));
    QFont font = w.Edit2->font();
    font.setPointSize(TargetFontPoints);
    w.Edit2->setFont(font);
    w.LabelTarget->setBuddy(w.Edit2);
    const QString openHint = translateText("Open Folder Location...");
    w.ButtonOpenTarget = named(new QToolButton, "ButtonOpenTarget", openHint);
    w.ButtonOpenTarget->setIcon(appIcon("folder-open", "load48"));
    w.ButtonOpenTarget->setToolTip(openHint);
    w.Button3 = named(new QPushButton(translateText("Browse...")), "Button3", translateText("Browse..."));
    // Measured after the font is set, because the size hint depends on it. A hint of 24 makes the
    // edit and both buttons 26 high, and the open button 26 square, so the row lines up.
    const int height = w.Edit2->sizeHint().height() + 2;
    w.Edit2->setFixedHeight(height);
    w.ButtonOpenTarget->setFixedSize(height, height);
    w.Button3->setFixedHeight(height);
    layout->addWidget(w.LabelTarget);
    layout->addWidget(w.Edit2, 1);
    layout->addWidget(w.ButtonOpenTarget);
    layout->addWidget(w.Button3);
    return row;
}

QPushButton *buildMergeButton()
{
    const QString caption = translateText("QUILLMERE INTO ONE");
    auto *button = named(new QPushButton(caption), "ButtonMerge", caption);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setFixedHeight(MergeButtonHeight);
    button->setDefault(false);
    return button;
}

} // namespace

// The central widget must not have a layout yet. The returned pointers do not own anything and
// stay valid only while the central widget and its children live.
AppFormWidgets buildAppFormWidgets(QWidget *central, QAbstractItemModel *folderList)
{
    AppFormWidgets w;
    auto *rows = new QVBoxLayout(central);
    // A small frame of space keeps the list and the merge button off the window's edges.
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);
    w.ListView1 = buildListView(folderList);
    // The only row with a stretch factor, so the list takes all the extra height when the window
    // grows.
    rows->addWidget(w.ListView1, 1);
    rows->addWidget(buildButtonRow(w));
    rows->addWidget(separator());
    rows->addWidget(buildMethodRow(w, central));
    rows->addWidget(separator());
    rows->addWidget(buildMergeTypeRow(w, central));
    rows->addWidget(separator());
    rows->addWidget(buildExistingFilesRow(w, central));
    rows->addWidget(separator());
    rows->addWidget(buildTargetRow(w));
    rows->addWidget(w.ButtonMerge = buildMergeButton());
    return w;
}

} // namespace quillmere
