// The undo as a window shows it: the list to confirm and the list of what was done (through
// UndoCommand and the Dialogs seam), and the recent runs to choose from. Real runs in temporary
// folders, the real trash in a temporary home, real widgets offscreen.
#include "engine/enginefixture.h"
#include "support/fakes.h"

#include "engine/runjournal.h"
#include "engine/runreport.h"
#include "ui/undocommand.h"
#include "ui/undodialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace quillmere;
using namespace quillmere::engine;
using enginetest::readFile;
using enginetest::writeFile;

namespace {

// "action | path" of each row, as the person reads it.
QStringList rowsOf(const QDialog &dialog, const char *listName)
{
    QStringList rows;
    const auto *list = dialog.findChild<QTreeWidget *>(QLatin1String(listName));
    for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
        QStringList columns;
        for (int column = 0; column < list->columnCount(); ++column)
            columns << list->topLevelItem(row)->text(column);
        rows << columns.join(QStringLiteral(" | "));
    }
    return rows;
}

QStringList buttonTexts(const QDialog &dialog)
{
    QStringList texts;
    for (const QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
        texts << button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (off)"));
    return texts;
}

struct Runs {
    QTemporaryDir dir;
    QString reports = dir.filePath(QStringLiteral("reports"));

    // One run into `target` as the worker makes it; returns its journal.
    QString run(const QString &target, const QStringList &sources, const QStringList &words)
    {
        enginetest::RecordingObserver observer;
        const MergeOptions options = readOptionWords(words);
        const MergeJob job = enginetest::makeJob(target, sources);
        RunReport report(reports, options, job, QDateTime::currentDateTime());
        if (!report.begin() || !report.journal())
            return {};
        QString journal = report.journal()->path();
        // One copy thread: the journal then records the files in the plan's order, which the
        // lists below are written in (on several threads the order of a folder's files varies).
        const RunOutcome outcome = runMerge(options, job, observer, {}, platform::systemTrash(), nullptr, 1,
                                            CancelReach::BetweenFolders, report.journal());
        report.finish(outcome, QDateTime::currentDateTime());
        return journal;
    }
};

} // namespace

class UndoDialogsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.local/share")));
    }

    // Cancel changes nothing and leaves the run to undo later; Undo carries the steps out and
    // shows what became of each; the run is then refused with the reason, without a list.
    void confirmThenReportThenRefuse()
    {
        Runs runs;
        const QString target = runs.dir.filePath(QStringLiteral("target"));
        const QString source = runs.dir.filePath(QStringLiteral("src"));
        QVERIFY(writeFile(target + QStringLiteral("/a.txt"), "old a"));
        QVERIFY(writeFile(source + QStringLiteral("/a.txt"), "new a"));
        QVERIFY(writeFile(source + QStringLiteral("/b.txt"), "new b"));
        const QString journal = runs.run(target, {source}, {QStringLiteral("keepreplaced")});
        QVERIFY(!journal.isEmpty());
        QVERIFY(writeFile(target + QStringLiteral("/b.txt"), "edited after the run"));

        FakeDialogs dialogs;
        QWidget window;
        UndoCommand command(dialogs, &window);
        QSignalSpy finished(&command, &UndoCommand::finished);
        QList<QStringList> shownRows;
        QList<QStringList> shownButtons;
        QList<int> answers{QDialog::Rejected};
        dialogs.onModal = [&](QDialog &dialog) {
            shownRows << rowsOf(dialog, "undoSteps");
            shownButtons << buttonTexts(dialog);
            return answers.takeFirst();
        };
        const QString a = target + QStringLiteral("/a.txt");
        const QString b = target + QStringLiteral("/b.txt");
        // Backwards through the run (b was copied after a); the copy leaves the name before the
        // old file takes it back.
        const QStringList planned{QStringLiteral("Changed since the merge: kept | ") + b,
                                  QStringLiteral("Move to the trash | ") + a,
                                  QStringLiteral("Restore from the trash | ") + a};

        command.undo(journal);
        QVERIFY(command.isBusy());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<UndoEnd>(), UndoEnd::Cancelled);
        QCOMPARE(shownRows, QList<QStringList>{planned});
        QCOMPARE(shownButtons, (QList<QStringList>{{QStringLiteral("Undo"), QStringLiteral("Cancel")}}));
        QCOMPARE(readFile(a), QByteArray("new a"));
        QVERIFY(dialogs.messages.isEmpty());

        shownRows.clear();
        shownButtons.clear();
        answers = {QDialog::Accepted, QDialog::Accepted};
        command.undo(journal);
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished.at(1).at(0).value<UndoEnd>(), UndoEnd::Undone);
        QCOMPARE(shownRows.size(), 2);
        QCOMPARE(shownRows.at(0), planned);
        QCOMPARE(shownRows.at(1), (QStringList{QStringLiteral("Changed since the merge: kept | ") + b,
                                               QStringLiteral("Moved to the trash | ") + a,
                                               QStringLiteral("Restored | ") + a}));
        QCOMPARE(shownButtons.at(1), QStringList{QStringLiteral("Close")});
        QCOMPARE(readFile(a), QByteArray("old a"));
        QCOMPARE(readFile(b), QByteArray("edited after the run"));
        // The kept file is the one thing not taken back, and the person is told.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.at(0).message, QStringLiteral("1 item(s) could not be taken back."));

        command.undo(journal);
        QTRY_COMPARE(finished.size(), 3);
        QCOMPARE(finished.at(2).at(0).value<UndoEnd>(), UndoEnd::Refused);
        QCOMPARE(shownRows.size(), 2); // no list for a refused journal
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages.at(1).kind, MessageKind::Warning);
        QVERIFY2(dialogs.messages.at(1).message.contains(QFileInfo(journal).fileName()),
                 qPrintable(dialogs.messages.at(1).message));
    }

    // Only runs that can still be undone, newest first, with their target and published files;
    // the chosen one is the newest. A broken journal is left out rather than refused later.
    void recentRuns_listUndoableRunsNewestFirst()
    {
        Runs runs;
        const QString source = runs.dir.filePath(QStringLiteral("src"));
        QVERIFY(writeFile(source + QStringLiteral("/a.txt"), "a"));
        QVERIFY(writeFile(source + QStringLiteral("/b.txt"), "b"));
        const QString first = runs.dir.filePath(QStringLiteral("first"));
        const QString second = runs.dir.filePath(QStringLiteral("second"));
        const QString undone = runs.dir.filePath(QStringLiteral("undone"));
        const QString firstJournal = runs.run(first, {source}, {});
        const QString secondJournal = runs.run(second, {source}, {});
        QVERIFY(writeFile(source + QStringLiteral("/c.txt"), "c"));
        const QString undoneJournal = runs.run(undone, {source}, {});
        QString errorText;
        const std::unique_ptr<UndoPlan> undo = UndoPlan::prepare(undoneJournal, &errorText);
        QVERIFY2(undo, qPrintable(errorText));
        undo->execute();
        QVERIFY(writeFile(runs.reports + QStringLiteral("/merge-20990101-000000.journal"), "not a journal\n"));

        RecentRunsDialog dialog(runs.reports);
        QVERIFY(!dialog.isEmpty());
        QTRY_VERIFY(!dialog.isReading());
        auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("recentRuns"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(1), second);
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("2"));
        QCOMPARE(list->topLevelItem(1)->text(1), first);
        QVERIFY(!list->topLevelItem(0)->text(0).isEmpty());
        QCOMPARE(dialog.selectedJournal(), secondJournal);
        QCOMPARE(buttonTexts(dialog), (QStringList{QStringLiteral("Undo..."), QStringLiteral("Cancel")}));
        list->setCurrentItem(list->topLevelItem(1));
        QCOMPARE(dialog.selectedJournal(), firstJournal);

        // Journals, but none to undo: the dialog says so instead of an empty list.
        QTemporaryDir spent;
        QVERIFY(QFile::copy(undoneJournal, spent.filePath(QFileInfo(undoneJournal).fileName())));
        RecentRunsDialog nothingLeft(spent.path());
        QVERIFY(!nothingLeft.isEmpty());
        QTRY_VERIFY(!nothingLeft.isReading());
        QCOMPARE(nothingLeft.list()->topLevelItemCount(), 0);
        QVERIFY(!nothingLeft.findChild<QLabel *>(QStringLiteral("noRunLabel"))->isHidden());
        QCOMPARE(buttonTexts(nothingLeft), (QStringList{QStringLiteral("Undo... (off)"), QStringLiteral("Cancel")}));

        QTemporaryDir empty;
        RecentRunsDialog none(empty.path());
        QVERIFY(none.isEmpty());
        QVERIFY(none.selectedJournal().isEmpty());
        QCOMPARE(buttonTexts(none), (QStringList{QStringLiteral("Undo... (off)"), QStringLiteral("Cancel")}));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(UndoDialogsTest)
#include "test_undodialogs.moc"
