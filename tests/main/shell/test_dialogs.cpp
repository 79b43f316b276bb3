// The real dialogs behind the Dialogs interface, run under the offscreen platform and
// answered by a timer as a person would.
#include "main/shell/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quillmere;

class TestDialogs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageDialog_captionsInButtonOrder();
    void folderPicker_severalFoldersWhenAsked();
};

void TestDialogs::messageDialog_captionsInButtonOrder()
{
    QtDialogs dialogs;
    QStringList shownCaptions;
    QString shownTitle;
    // showMessage blocks until the box is answered, so the answer is queued beforehand and runs
    // inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Title and captions are copied out before the click, which ends the dialog.
        shownTitle = box->windowTitle();
        shownCaptions << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    const DialogButton pressed =
        dialogs.showMessage(nullptr, {"Restart Application?", MessageKind::Confirmation,
                                      {DialogButton::Yes, DialogButton::No}, "Bestätigung", {"Ja", "Nein"}});
    // The result names the button's role and not its caption: clicking "Nein" gives No.
    QCOMPARE(pressed, DialogButton::No);
    QCOMPARE(shownTitle, QString::fromUtf8("Bestätigung"));
    QCOMPARE(shownCaptions, (QStringList{"Ja", "Nein"}));
}

void TestDialogs::folderPicker_severalFoldersWhenAsked()
{
    QtDialogs dialogs;
    QTemporaryDir folder;
    QList<QAbstractItemView::SelectionMode> modes;
    QString accept;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The lookup by object name picks out the file list inside Qt's own dialog. The comparison
        // below expects exactly one match, so finding no view fails as well.
        for (auto *view : dialog->findChildren<QListView *>(QStringLiteral("listView")))
            modes << view->selectionMode();
        accept = dialog->labelText(QFileDialog::Accept);
        dialog->reject();
    });
    // The last value, true, asks for several folders, which shows as ExtendedSelection in the
    // view. Rejecting the dialog must give an empty list.
    const QStringList chosen = dialogs.pickFolders(nullptr, {"Select folder:", "Select", folder.path(), true});
    QVERIFY(chosen.isEmpty());
    QCOMPARE(modes, QList<QAbstractItemView::SelectionMode>{QAbstractItemView::ExtendedSelection});
    QCOMPARE(accept, QString("Select"));
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
