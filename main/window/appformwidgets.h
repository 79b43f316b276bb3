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
struct AppFormWidgets {
    QTableView *ListView1 = nullptr;

    QWidget *Panel4 = nullptr; // the row of list buttons
    QPushButton *Button21 = nullptr; // "Add"
    QPushButton *Button22 = nullptr; // "Remove"
    QPushButton *Button23 = nullptr; // "Load"
    QPushButton *Button24 = nullptr; // "Save"
    QToolButton *Button25 = nullptr; // small: Add
    QToolButton *Button26 = nullptr; // small: Remove Selected
    QToolButton *ButtonRemoveAll2 = nullptr;
    QToolButton *Button27 = nullptr; // small: Load...
    QToolButton *Button28 = nullptr; // small: Save As...

    QLabel *LabelMethod = nullptr;
    QRadioButton *RadioButtonCopy = nullptr;
    QRadioButton *RadioButtonMove = nullptr;

    QLabel *LabelMergeType = nullptr;
    QRadioButton *RadioButtonRoot = nullptr;
    QRadioButton *RadioButtonPreserve = nullptr;

    QLabel *LabelExistingFiles = nullptr;
    QRadioButton *RadioButton2 = nullptr; // "Create numbered copy"
    QRadioButton *RadioButton1 = nullptr; // "Preserve original file"
    QRadioButton *RadioButton3 = nullptr; // "Overwrite"

    QLabel *LabelTarget = nullptr;
    QLineEdit *Edit2 = nullptr;
    QToolButton *ButtonOpenTarget = nullptr;
    QPushButton *Button3 = nullptr; // "Browse..."

    QPushButton *ButtonMerge = nullptr;
};

// Builds the rows of the window, top to bottom, into the (empty) central widget, with every
// caption and hint already translated. The list shows the model.
AppFormWidgets buildAppFormWidgets(QWidget *central, QAbstractItemModel *folderList);

} // namespace quillmere
