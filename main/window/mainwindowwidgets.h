#pragma once

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace quillmere {

// The controls of the main window. Buttons that repeat a menu command trigger its action.
struct MainWindowWidgets {
    QTableView *folderListView = nullptr;

    QWidget *listButtonRow = nullptr; // the large or the small buttons under the list
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *loadButton = nullptr;
    QPushButton *saveButton = nullptr;
    QToolButton *smallAddButton = nullptr;
    QToolButton *smallRemoveSelectedButton = nullptr;
    QToolButton *smallRemoveAllButton = nullptr;
    QToolButton *smallLoadButton = nullptr;
    QToolButton *smallSaveAsButton = nullptr;

    QLabel *methodLabel = nullptr;
    QRadioButton *copyRadio = nullptr;
    QRadioButton *moveRadio = nullptr;

    QLabel *mergeTypeLabel = nullptr;
    QRadioButton *intoRootRadio = nullptr;
    QRadioButton *preserveStructureRadio = nullptr;

    QLabel *existingFilesLabel = nullptr;
    QRadioButton *numberedCopyRadio = nullptr;
    QRadioButton *preserveOriginalRadio = nullptr;
    QRadioButton *overwriteRadio = nullptr;
    QCheckBox *skipIdenticalCheck = nullptr; // stays enabled for tree copies, which compare too

    QLabel *targetFolderLabel = nullptr;
    QLineEdit *targetFolderEdit = nullptr;
    QToolButton *openTargetButton = nullptr;
    QPushButton *browseButton = nullptr;

    QPushButton *mergeButton = nullptr;   // the merge action's button
    QPushButton *previewButton = nullptr; // beside the merge button: File > Preview...
};

// Builds the rows of the window, top to bottom, into the (empty) central widget, with every
// caption and hint already translated. The list shows the model.
MainWindowWidgets buildMainWindowWidgets(QWidget *central, QAbstractItemModel *folderList);

// Shows the small icon buttons under the list instead of the large ones, or the reverse, with
// the row's height to match. dpi: the window's logical DPI.
void setListButtonsSmall(const MainWindowWidgets &widgets, bool small, int dpi);
// Narrows the method's radio buttons to their translated captions.
void fitMethodButtons(const MainWindowWidgets &widgets, int dpi);

} // namespace quillmere
