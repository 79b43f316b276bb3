// The main window in every language it ships with: each caption fits the control that shows it,
// and the first size fits a small laptop screen while leaving the layout its room.
#include "support/mainwindowfixture.h"

#include "common/translation.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace quillmere;

namespace {

// The smallest screen a desktop is still used on, in logical pixels, less a panel.
constexpr QSize SmallScreen(1280, 720 - 48);

// Controls whose caption the layout must give its whole width: a label that does not wrap, and
// every button, radio button and check box.
QStringList clippedCaptions(const QWidget &window)
{
    QStringList clipped;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (label->wordWrap() || label->text().isEmpty())
                continue;
            text = label->text();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            if (button->text().isEmpty())
                continue;
            text = button->text();
        } else {
            continue;
        }
        if (widget->width() < widget->minimumSizeHint().width()) {
            clipped << QStringLiteral("%1 \"%2\" (%3 < %4)")
                           .arg(widget->objectName(), text)
                           .arg(widget->width())
                           .arg(widget->minimumSizeHint().width());
        }
    }
    return clipped;
}

} // namespace

class TestMainWindowFit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetLanguageState(); }

    void everyLanguage_captionsFitAndTheWindowFitsASmallScreen_data()
    {
        QTest::addColumn<QString>("languageFile");
        QTest::newRow("English") << QString();
        const QDir languages(QStringLiteral(QUILLMERE_SOURCE_DIR "/assets/Languages"));
        const QStringList files = languages.entryList({QStringLiteral("*.lang.txt")}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 8);
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
    }

    void everyLanguage_captionsFitAndTheWindowFitsASmallScreen()
    {
        QFETCH(QString, languageFile);
        MainWindowFixture fx;
        fx.placeWorker();
        QByteArray settings("[Settings]\nRemember=0\n");
        if (!languageFile.isEmpty()) {
            QVERIFY(QDir().mkpath(fx.path("Languages")));
            QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_SOURCE_DIR "/assets/Languages/") + languageFile,
                                fx.path("Languages/") + languageFile));
            settings += "LanguageFile=" + languageFile.toUtf8() + "\n";
        }
        fx.writeFile("settings.ini", settings);
        MainWindow &window = fx.create();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QSize minimum = window.minimumSizeHint();
        QVERIFY2(minimum.width() <= SmallScreen.width() && minimum.height() <= SmallScreen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));
        QVERIFY(window.width() <= SmallScreen.width() && window.height() <= SmallScreen.height());
        QVERIFY(window.width() >= minimum.width() && window.height() >= minimum.height());

        const QStringList clipped = clippedCaptions(window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestMainWindowFit)
#include "test_mainwindow_fit.moc"
