// The rows of the main window, top to bottom: list, list buttons, the three option groups,
// the target folder row, the merge and preview buttons. Lengths are the layout's, given at 96 DPI.
#include "main/window/mainwindowwidgets.h"

#include "common/translation.h"
#include "main/core/scaling.h"
#include "main/window/appicons.h"
#include "main/window/singlelinevalidator.h"
#include "ui/mnemonics.h"

#include <QButtonGroup>
#include <QCheckBox>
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

#include <algorithm>

namespace quillmere {

namespace {

// Builds the widgets of the main window and stacks them as rows in one vertical layout. Small
// helpers make single controls with object name, accessible name and translated caption; the row
// builders arrange them and store their pointers in the MainWindowWidgets being filled, which is
// returned by value. Widgets start without a parent and get one when their row joins the layout of
// the central widget, so the returned pointers last only as long as that widget. Both sizes of
// list button are built at once. Two further functions, called with the finished widgets, switch
// between the sizes and fit the Method buttons to a DPI.
constexpr int LabelWidth = 100;
constexpr int LabelLeftMargin = 5;
constexpr int LargeButtonWidth = 100;
constexpr int SmallButtonSize = 26;
constexpr int MergeButtonHeight = 42;
constexpr int TargetFontPoints = 10;
constexpr int SmallButtonRowHeight = 26;
constexpr int LargeButtonRowHeight = 30;
constexpr int ButtonRowMargins = 4; // 2 above and 2 below
constexpr int RadioIndicatorAllowance = 30;

// A length of the layout, given at 96 DPI, at this logical DPI. Qt already scales logical
// pixels to the screen; this covers a logical DPI other than 96.
int scaled(int length, int dpi)
{
    // At 144 DPI a length of 30 becomes 30 * 144 / 96 = 45; at 96 DPI it stays 30.
    return mulDiv(length, dpi, LayoutDpi);
}

void fitRadioButtonToText(QRadioButton *button, int dpi)
{
    // The text width comes from the button's current font and is not scaled again; only the
    // allowance for the indicator is a 96 DPI length. A text 40 wide at 144 DPI gives 40 + 45 =
    // 85.
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
    button->setFixedWidth(textWidth + scaled(RadioIndicatorAllowance, dpi));
}

// Hands back the pointer with its own type, so a widget can be created, named and stored in one
// expression. The object name must be Latin-1; the accessible name is expected to be translated
// already.
template <typename Widget>
Widget *named(Widget *widget, const char *objectName, const QString &accessibleName)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setAccessibleName(accessibleName);
    return widget;
}

QTableView *buildListView(QAbstractItemModel *model)
{
    auto *view = named(new QTableView, "folderListView", translateText("Folders"));
    // The view does not take ownership of the model, so the caller has to keep the model alive as
    // long as the view uses it.
    view->setModel(model);
    view->setShowGrid(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setWordWrap(false);
    // With this policy the view shows no menu itself but emits customContextMenuRequested, and
    // whoever connects to that signal opens the menu.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab leaves the list for the buttons below it; the arrow keys move between rows.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    // Fixed row heights keep a list of many thousand folders quick to lay out.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Taken once from the font at build time: a font height of 16 gives rows of 20. A later font
    // change does not move it.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return view;
}

QPushButton *largeButton(const char *objectName, const char *caption)
{
    auto *button = named(new QPushButton(translateText(caption)), objectName, translateText(caption));
    // 100 wide, or as wide as a longer translation needs.
    button->setFixedWidth(std::max(LargeButtonWidth, button->sizeHint().width()));
    // Only the width is fixed. The height follows the row, which setListButtonsSmall() sets, so
    // the button fills whatever the row's margins leave.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

QToolButton *smallButton(const char *objectName, const char *hint, const QIcon &icon)
{
    // The hint serves as accessible name and as tooltip, since the button shows an icon and no
    // caption.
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

QLabel *rowLabel(const char *objectName, const char *caption)
{
    auto *label = named(new QLabel(translateText(caption)), objectName, translateText(caption));
    // 100 wide; wider when a translation has a word that would not fit on a line of its own
    // ("Zusammenführung"), since a wrapping label clips such a word instead of breaking it.
    int longestWord = 0;
    for (const QString &word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, label->fontMetrics().horizontalAdvance(word));
    // With no label margin, a longest word of 60 needs 62 and the label stays at 100, while a word
    // of 110 gives 112. The spare 2 keeps the word from filling the label to its last pixel.
    label->setFixedWidth(std::max(LabelWidth, longestWord + 2 * label->margin() + 2));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The group makes its buttons exclusive, so each option row needs a group of its own; buttons
// sharing one across rows would clear each other.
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
    // Created without a parent; addLayout() below hands it to the row's layout, which then owns
    // it.
    auto *column = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    column->setSpacing(orientation == Qt::Horizontal ? 12 : 2);
    for (QWidget *control : controls)
        column->addWidget(control);
    // The stretch at the end takes up spare room, so the controls stay packed at the left or the
    // top instead of spreading out.
    column->addStretch(1);
    layout->addLayout(column, 1);
    // A mnemonic in the label moves the focus to its buddy, here the first control. The list must
    // not be empty, as constFirst() has no element to return then.
    label->setBuddy(controls.constFirst());
    return row;
}

QWidget *buildButtonRow(MainWindowWidgets &w)
{
    // Kept in the struct, unlike the other rows, because setListButtonsSmall() changes its height
    // later.
    w.listButtonRow = new QWidget;
    w.listButtonRow->setObjectName(QStringLiteral("listButtonRow"));
    auto *layout = new QHBoxLayout(w.listButtonRow);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    w.addButton = largeButton("addButton", "Add");
    w.removeButton = largeButton("removeButton", "Remove");
    w.loadButton = largeButton("loadButton", "Load");
    w.saveButton = largeButton("saveButton", "Save");
    w.smallAddButton = smallButton("smallAddButton", "Add", appIcon("list-add", "add48"));
    w.smallRemoveSelectedButton =
        smallButton("smallRemoveSelectedButton", "Remove Selected", appIcon("list-remove", "delete48"));
    w.smallRemoveAllButton = smallButton("smallRemoveAllButton", "Remove All", appIcon("user-trash", "trash"));
    w.smallLoadButton = smallButton("smallLoadButton", "Load...", appIcon("document-open", "folder48"));
    w.smallSaveAsButton = smallButton("smallSaveAsButton", "Save As...", appIcon("document-save-as", "save48"));
    // Both sets share one layout. Hidden widgets take no room in it, so whichever set is visible
    // starts at the left edge without rebuilding the row.
    for (QWidget *button :
         {static_cast<QWidget *>(w.addButton), static_cast<QWidget *>(w.removeButton),
          static_cast<QWidget *>(w.loadButton), static_cast<QWidget *>(w.saveButton),
          static_cast<QWidget *>(w.smallAddButton), static_cast<QWidget *>(w.smallRemoveSelectedButton),
          static_cast<QWidget *>(w.smallRemoveAllButton), static_cast<QWidget *>(w.smallLoadButton),
          static_cast<QWidget *>(w.smallSaveAsButton)})
        layout->addWidget(button);
    layout->addStretch(1);
    return w.listButtonRow;
}

QWidget *buildMethodRow(MainWindowWidgets &w, QWidget *owner)
{
    // The parent only settles the group's lifetime. The buttons are not its children; they belong
    // to the row they are laid out in.
    auto *group = new QButtonGroup(owner);
    w.methodLabel = rowLabel("methodLabel", "Method:");
    w.copyRadio = radio("copyRadio", "Copy", group);
    w.moveRadio = radio("moveRadio", "Move", group);
    // Matches launchOptions(), which takes Copy whenever Move is not checked.
    w.copyRadio->setChecked(true);
    return optionRow(w.methodLabel, {w.copyRadio, w.moveRadio}, Qt::Horizontal);
}

QWidget *buildMergeTypeRow(MainWindowWidgets &w, QWidget *owner)
{
    auto *group = new QButtonGroup(owner);
    w.mergeTypeLabel = rowLabel("mergeTypeLabel", "Merge Type:");
    w.intoRootRadio = radio("intoRootRadio", "Merge all files into the root of the target folder", group);
    w.preserveStructureRadio = radio("preserveStructureRadio", "Preserve folder structure", group);
    w.intoRootRadio->setChecked(true);
    return optionRow(w.mergeTypeLabel, {w.intoRootRadio, w.preserveStructureRadio}, Qt::Vertical);
}

QWidget *buildExistingFilesRow(MainWindowWidgets &w, QWidget *owner)
{
    auto *group = new QButtonGroup(owner);
    w.existingFilesLabel = rowLabel("existingFilesLabel", "Existing Files:");
    w.numberedCopyRadio = radio("numberedCopyRadio", "Create numbered copy", group);
    w.preserveOriginalRadio = radio("preserveOriginalRadio", "Preserve original file", group);
    w.overwriteRadio = radio("overwriteRadio", "Overwrite", group);
    // One button has to start checked: launchOptions() falls through to Overwrite when neither of
    // the other two is, so leaving all three clear would select overwriting.
    w.numberedCopyRadio->setChecked(true);
    // Stands in the same column as the radio buttons but outside their group, so it is ticked
    // independently of the choice among them.
    w.skipIdenticalCheck = named(new QCheckBox(translateText("Skip identical files")), "skipIdenticalCheck",
                                 translateText("Skip identical files"));
    return optionRow(w.existingFilesLabel,
                     {w.numberedCopyRadio, w.preserveOriginalRadio, w.overwriteRadio, w.skipIdenticalCheck},
                     Qt::Vertical);
}

QWidget *buildTargetRow(MainWindowWidgets &w)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(LabelLeftMargin, 4, 0, 6);
    layout->setSpacing(4);
    w.targetFolderLabel = rowLabel("targetFolderLabel", "Target Folder:");
    w.targetFolderEdit = named(new QLineEdit, "targetFolderEdit", translateText("Target Folder:"));
    // A line edit does not own its validator; making the edit the parent ties the two lifetimes
    // together.
    w.targetFolderEdit->setValidator(new SingleLineValidator(w.targetFolderEdit));
    QFont font = w.targetFolderEdit->font();
    font.setPointSize(TargetFontPoints);
    w.targetFolderEdit->setFont(font);
    w.targetFolderLabel->setBuddy(w.targetFolderEdit);
    const QString openHint = translateText("Open Folder Location...");
    w.openTargetButton = named(new QToolButton, "openTargetButton", openHint);
    w.openTargetButton->setIcon(appIcon("folder-open", "load48"));
    w.openTargetButton->setToolTip(openHint);
    w.browseButton = named(new QPushButton(translateText("Browse...")), "browseButton", translateText("Browse..."));
    // Measured after the font is set, because the size hint follows the font. A hint of 28 makes
    // all three controls 30 high and the open button a 30 by 30 square, so they line up.
    const int height = w.targetFolderEdit->sizeHint().height() + 2;
    w.targetFolderEdit->setFixedHeight(height);
    w.openTargetButton->setFixedSize(height, height);
    w.browseButton->setFixedHeight(height);
    layout->addWidget(w.targetFolderLabel);
    // The stretch factor gives the edit the width left by the label and the two buttons.
    layout->addWidget(w.targetFolderEdit, 1);
    layout->addWidget(w.openTargetButton);
    layout->addWidget(w.browseButton);
    return row;
}

QPushButton *buildMergeButton()
{
    const QString caption = translateText("QUILLMERE INTO ONE");
    auto *button = named(new QPushButton(caption), "mergeButton", caption);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setFixedHeight(MergeButtonHeight);
    button->setDefault(false);
    return button;
}

// The merge button takes the width that the preview button beside it leaves.
QWidget *buildMergeRow(MainWindowWidgets &w)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    w.mergeButton = buildMergeButton();
    const QString caption = translateText("Preview...");
    w.previewButton = named(new QPushButton(caption), "previewButton", caption);
    w.previewButton->setFixedHeight(MergeButtonHeight);
    layout->addWidget(w.mergeButton, 1);
    layout->addWidget(w.previewButton);
    return row;
}

} // namespace

MainWindowWidgets buildMainWindowWidgets(QWidget *central, QAbstractItemModel *folderList)
{
    MainWindowWidgets w;
    // Giving the layout central as its parent installs it there, so each row added below becomes a
    // child of central.
    auto *rows = new QVBoxLayout(central);
    // A small frame of space keeps the list and the merge button off the window's edges.
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);
    w.folderListView = buildListView(folderList);
    // The list is the only row with a stretch factor, so extra window height goes to it.
    rows->addWidget(w.folderListView, 1);
    rows->addWidget(buildButtonRow(w));
    rows->addWidget(separator());
    rows->addWidget(buildMethodRow(w, central));
    rows->addWidget(separator());
    rows->addWidget(buildMergeTypeRow(w, central));
    rows->addWidget(separator());
    rows->addWidget(buildExistingFilesRow(w, central));
    rows->addWidget(separator());
    rows->addWidget(buildTargetRow(w));
    rows->addWidget(buildMergeRow(w));
    // Runs after the last row is added: it is handed only central, and a row not yet under it
    // could not be reached.
    assignMnemonics(central);
    return w;
}

void setListButtonsSmall(const MainWindowWidgets &w, bool small, int dpi)
{
    // Exactly one of the two sets is visible after this call, whatever was shown before, so it can
    // be repeated with the same value.
    for (QWidget *large : {static_cast<QWidget *>(w.addButton), static_cast<QWidget *>(w.removeButton),
                           static_cast<QWidget *>(w.loadButton), static_cast<QWidget *>(w.saveButton)})
        large->setVisible(!small);
    for (QWidget *icon : {static_cast<QWidget *>(w.smallAddButton), static_cast<QWidget *>(w.smallRemoveSelectedButton),
                          static_cast<QWidget *>(w.smallRemoveAllButton), static_cast<QWidget *>(w.smallLoadButton),
                          static_cast<QWidget *>(w.smallSaveAsButton)})
        icon->setVisible(small);
    // The margins are added after scaling because the row's layout sets them as plain pixels. At
    // 144 DPI small buttons give 39 + 4 = 43 and large ones 45 + 4 = 49; at 96 DPI it is 30 and
    // 34.
    w.listButtonRow->setFixedHeight(scaled(small ? SmallButtonRowHeight : LargeButtonRowHeight, dpi) +
                                    ButtonRowMargins);
}

// The widths are fixed from the current caption, font and DPI, so call this again when one of them
// changes, or a longer text is cut off.
void fitMethodButtons(const MainWindowWidgets &w, int dpi)
{
    fitRadioButtonToText(w.copyRadio, dpi);
    fitRadioButtonToText(w.moveRadio, dpi);
}

} // namespace quillmere
