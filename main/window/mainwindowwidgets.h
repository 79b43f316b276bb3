#pragma once

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace quillmere {

// The controls of the main window, named as the window's handlers know them.
struct MainWindowWidgets {
    QTableView *folderListView = nullptr;

    QWidget *listButtonRow = nullptr; // the row of list buttons
    QPushButton *addButton = nullptr; // "Add"
    QPushButton *removeButton = nullptr; // "Remove"
    QPushButton *loadButton = nullptr; // "Load"
    QPushButton *saveButton = nullptr; // "Save"
    QToolButton *smallAddButton = nullptr; // small: Add
    QToolButton *smallRemoveSelectedButton = nullptr; // small: Remove Selected
    QToolButton *smallRemoveAllButton = nullptr;
    QToolButton *smallLoadButton = nullptr; // small: Load...
    QToolButton *smallSaveAsButton = nullptr; // small: Save As...

    QLabel *methodLabel = nullptr;
    QRadioButton *copyRadio = nullptr;
    QRadioButton *moveRadio = nullptr;

    QLabel *mergeTypeLabel = nullptr;
    QRadioButton *intoRootRadio = nullptr;
    QRadioButton *preserveStructureRadio = nullptr;

    QLabel *existingFilesLabel = nullptr;
    QRadioButton *numberedCopyRadio = nullptr; // "Create numbered copy"
    QRadioButton *preserveOriginalRadio = nullptr; // "Preserve original file"
    QRadioButton *overwriteRadio = nullptr; // "Overwrite"

    QLabel *targetFolderLabel = nullptr;
    QLineEdit *targetFolderEdit = nullptr;
    QToolButton *openTargetButton = nullptr;
    QPushButton *browseButton = nullptr; // "Browse..."

    QPushButton *mergeButton = nullptr;
};

// Builds the rows of the window, top to bottom, into the (empty) central widget, with every
// caption and hint already translated. The list shows the model.
MainWindowWidgets buildMainWindowWidgets(QWidget *central, QAbstractItemModel *folderList);

} // namespace quillmere
