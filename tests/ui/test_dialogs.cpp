// The real dialogs behind the Dialogs interface, run under the offscreen platform and
// answered by a timer as a person would.
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quillmere;

// Each test queues its answer before it opens the dialog, because the call blocks until the dialog
// closes. The zero timer fires in the dialog's own event loop, finds the dialog as the active
// modal widget, notes what it shows and closes it; the checks on the result follow after the call
// returns.
class TestDialogs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageDialog_captionsInButtonOrder();
    void folderPicker_severalFoldersWhenAsked();
    void folderPicker_returnsSeveralChosenFolders();
};

void TestDialogs::messageDialog_captionsInButtonOrder()
{
    QtDialogs dialogs;
    QStringList shownCaptions;
    QString shownTitle;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownTitle = box->windowTitle();
        // Looked up by role, not by position: "Ja" must be on Yes and "Nein" on No, so captions
        // handed out in the wrong order would give "Nein", "Ja".
        shownCaptions << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    const DialogButton pressed =
        dialogs.showMessage(nullptr, {"Restart Application?", MessageKind::Confirmation,
                                      {DialogButton::Yes, DialogButton::No}, "Bestätigung", {"Ja", "Nein"}});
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
        // "listView" is the name Qt's own file dialog gives its list; a native dialog would have
        // no such child.
        for (auto *view : dialog->findChildren<QListView *>(QStringLiteral("listView")))
            modes << view->selectionMode();
        accept = dialog->labelText(QFileDialog::Accept);
        dialog->reject();
    });
    const QStringList chosen = dialogs.pickFolders(nullptr, {"Select folder:", "Select", folder.path(), true});
    QVERIFY(chosen.isEmpty());
    // Exactly one entry is expected, so the check also fails when no list was found.
    QCOMPARE(modes, QList<QAbstractItemView::SelectionMode>{QAbstractItemView::ExtendedSelection});
    QCOMPARE(accept, QString("Select"));
}

// "Add Folders..." as a person uses it: two folders picked with Ctrl in the real dialog, then
// its accept button; both come back.
void TestDialogs::folderPicker_returnsSeveralChosenFolders()
{
    QtDialogs dialogs;
    QTemporaryDir folder;
    // "two" is never clicked, so an answer with every subfolder would fail.
    for (const char *name : {"one", "two", "three"})
        QVERIFY(QDir(folder.path()).mkdir(name));
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // A failed check below must not leave the dialog waiting for a person.
        auto closeOnFailure = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(view);
        // Searches only below the folder the view shows, since the model holds the file system
        // from its root. An invalid index means the name is not listed yet.
        const auto indexOf = [&](const char *name) {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex index = view->model()->index(row, 0, root);
                if (index.data().toString() == QLatin1String(name))
                    return index;
            }
            return QModelIndex();
        };
        // The model reads the folder in the background, so the rows appear some time after the
        // dialog does; waiting here keeps the event loop running.
        QTRY_VERIFY(indexOf("one").isValid() && indexOf("three").isValid());
        // The plain click selects "one" alone and the Ctrl click adds "three" to it. Both go to
        // the viewport, whose coordinates visualRect() uses.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(indexOf("one")).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(indexOf("three")).center());
        QPushButton *accept = nullptr;
        // The accept button is known by the caption passed to pickFolders() below.
        for (auto *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Select"))
                accept = button;
        }
        QVERIFY(accept);
        accept->click();
    });
    QStringList chosen = dialogs.pickFolders(nullptr, {"Select folder:", "Select", folder.path(), true});
    // The order of the selection is not what is tested, so both sides are in alphabetical order.
    chosen.sort();
    QCOMPARE(chosen, (QStringList{folder.filePath("one"), folder.filePath("three")}));
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
