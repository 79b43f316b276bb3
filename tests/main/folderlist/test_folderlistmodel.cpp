/*
 * Checks the rules by which FolderListModel takes in, refuses and drops entries. The data-driven
 * cases build a fresh model, fill it through addEntries or appendUnchecked, apply one change and
 * compare the resulting list. The later cases chain removals and additions, because the duplicate
 * check has to agree with the rows that are left after each step.
 */
#include "main/folderlist/folderlistmodel.h"

#include <QObject>
#include <QTest>

using namespace quillmere;

class TestFolderListModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addEntry_data();
    void addEntry();
    void addEntries_skipsDuplicatesInsideTheBatch();
    void restoredDuplicates_keepTheCheckRightAfterRemoval_data();
    void restoredDuplicates_keepTheCheckRightAfterRemoval();
    void removal_thenReAdd_appendsAtTheEnd();
};

void TestFolderListModel::addEntry_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("expected");

    // Goes through addEntries before the tested call, so a starting list has to be written in its
    // stored form: "/data", not "/data/".
    const QStringList data{QStringLiteral("/data")};
    QTest::newRow("trailing separator matches") << data << "/data/" << data;
    QTest::newRow("other letter case is another folder") << data << "/Data" << QStringList{"/data", "/Data"};
    QTest::newRow("root stays root") << QStringList() << "/" << QStringList{"/"};
    QTest::newRow("root twice") << QStringList{"/"} << "/" << QStringList{"/"};
    // One trailing separator is cut, not all of them: "/a//" is stored as "/a/", and by the same
    // step "//" becomes "/".
    QTest::newRow("only one separator goes") << QStringList() << "/a//" << QStringList{"/a/"};
    QTest::newRow("double slash root") << QStringList() << "//" << QStringList{"/"};
    QTest::newRow("backslash is part of the name") << QStringList() << "/a\\" << QStringList{"/a\\"};
    QTest::newRow("blanks are kept") << data << " /data" << QStringList{"/data", " /data"};
    QTest::newRow("empty text is an entry") << QStringList() << "" << QStringList{""};
    QTest::newRow("empty text once") << QStringList{""} << "" << QStringList{""};
    QTest::newRow("line feed refused") << data << "/x\nDocuments" << data;
    QTest::newRow("carriage return refused") << data << "/x\rDocuments/" << data;
    QTest::newRow("variable reference as written") << data << "%HOME%/x" << QStringList{"/data", "%HOME%/x"};
}

void TestFolderListModel::addEntry()
{
    QFETCH(QStringList, present);
    QFETCH(QString, added);
    QFETCH(QStringList, expected);

    FolderListModel model;
    model.addEntries(present);
    const bool wasAdded = model.addEntry(added);
    QCOMPARE(model.entries(), expected);
    // One call adds at most one row, so a longer expected list means true and an equal length
    // means a refusal.
    QCOMPARE(wasAdded, expected.size() > present.size());
    QCOMPARE(model.rowCount(), int(expected.size()));
    // last() needs an element, so every data row must expect at least one entry, refused additions
    // included.
    QCOMPARE(model.data(model.index(model.rowCount() - 1, 0), Qt::DisplayRole).toString(), expected.last());
}

void TestFolderListModel::addEntries_skipsDuplicatesInsideTheBatch()
{
    FolderListModel model;
    model.addEntry(QStringLiteral("/b"));
    // "/a", "/c" and "/A" count; "/a/" repeats "/a" from the same batch and "/b" was there before.
    QCOMPARE(model.addEntries({"/a", "/a/", "/b", "/c", "/A"}), 3);
    QCOMPARE(model.entries(), (QStringList{"/b", "/a", "/c", "/A"}));
}

void TestFolderListModel::restoredDuplicates_keepTheCheckRightAfterRemoval_data()
{
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<bool>("addAccepted");

    // Rows restored from the job file: /a, /b, /a (the job file may hold duplicates).
    QTest::newRow("one of two copies removed") << QList<int>{0} << false;
    QTest::newRow("the other copy removed") << QList<int>{2} << false;
    // Row numbers refer to the list before the call: removing 0 and 2 leaves only "/b".
    QTest::newRow("both copies removed") << QList<int>{0, 2} << true;
    // Row 2 may count once only, since the "/a" in row 0 is still listed.
    QTest::newRow("same row listed twice") << QList<int>{2, 2} << false;
    QTest::newRow("rows out of range ignored") << QList<int>{-1, 7} << false;
}

void TestFolderListModel::restoredDuplicates_keepTheCheckRightAfterRemoval()
{
    QFETCH(QList<int>, removed);
    QFETCH(bool, addAccepted);

    FolderListModel model;
    model.appendUnchecked({"/a", "/b", "/a"});
    model.removeRowsAt(removed);
    QCOMPARE(model.addEntry(QStringLiteral("/a")), addAccepted);
    QVERIFY(model.entries().contains(QStringLiteral("/a")));
    QVERIFY(!model.addEntry(QStringLiteral("/b")));
}

void TestFolderListModel::removal_thenReAdd_appendsAtTheEnd()
{
    FolderListModel model;
    model.addEntries({"/a", "/b", "/c"});
    model.removeRowsAt({1});
    QVERIFY(model.addEntry(QStringLiteral("/b")));
    QCOMPARE(model.entries(), (QStringList{"/a", "/c", "/b"}));
    // Clearing must also reset the duplicate check, or "/a" would be refused below.
    model.clear();
    QVERIFY(model.addEntry(QStringLiteral("/a")));
    QCOMPARE(model.count(), 1);
}

QTEST_GUILESS_MAIN(TestFolderListModel)
#include "test_folderlistmodel.moc"
