// The Debian package that CPack makes from the build: its control fields (dependencies computed
// by dpkg-shlibdeps) and the files it installs.
#include "installtree.h"
#include "common/versioninfo.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace quillmere::installtest;

namespace {

const QString AppId = QStringLiteral(QUILLMERE_APP_ID);
const QString ProgramDir = QStringLiteral(QUILLMERE_INSTALL_PROGRAMDIR);

// "Key: value" of the control file in dpkg-deb --info's listing (indented by one blank).
QString controlField(const QString &info, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^ ") + key + QStringLiteral(": (.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

} // namespace

class TestDebianPackage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void package_holdsTheInstallationAndItsDependencies();
};

void TestDebianPackage::package_holdsTheInstallationAndItsDependencies()
{
    // CPack reads the programs' library dependencies with dpkg-shlibdeps and file.
    const std::pair<const char *, const char *> tools[] = {
        {"dpkg-deb", "dpkg"}, {"dpkg", "dpkg"}, {"dpkg-shlibdeps", "dpkg-dev"}, {"file", "file"}};
    for (const auto &[tool, package] : tools) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (Debian package %2)")
                                 .arg(QLatin1String(tool), QLatin1String(package))));
    }
    QTemporaryDir output(QDir::tempPath() + QStringLiteral("/deb out XXXXXX"));
    QVERIFY(output.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const ToolRun cpack = runTool(QStringLiteral(CPACK_COMMAND_PATH),
                                  {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                   QStringLiteral(QUILLMERE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                                   output.path()},
                                  environment);
    QVERIFY2(cpack.exitCode == 0, cpack.output.constData());

    const QString architecture =
        QString::fromLatin1(runTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).output.trimmed());
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(QUILLMERE_VERSION_MAJOR)
                                .arg(QUILLMERE_VERSION_MINOR)
                                .arg(QString::fromLatin1(QUILLMERE_FILE_VERSION).section(QLatin1Char('.'), 2, 2));
    const QString package = output.filePath(QStringLiteral("quillmere_%1_%2.deb").arg(version, architecture));
    QVERIFY2(QFileInfo(package).isFile(), qPrintable(QDir(output.path()).entryList().join(' ')));

    const ToolRun info = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--info"), package}, environment);
    QVERIFY2(info.exitCode == 0, info.output.constData());
    const QString control = QString::fromUtf8(info.output);
    QCOMPARE(controlField(control, "Package"), QString("quillmere"));
    QCOMPARE(controlField(control, "Version"), version);
    QCOMPARE(controlField(control, "Architecture"), architecture);
    QCOMPARE(controlField(control, "Section"), QString("utils"));
    QVERIFY2(controlField(control, "Maintainer").contains(QRegularExpression(" <[^@ ]+@[^> ]+>$")), qPrintable(control));
    QVERIFY2(!controlField(control, "Description").isEmpty(), qPrintable(control));
    QVERIFY2(control.contains("\n  Quillmere collects source folders"), qPrintable(control)); // the long description
    // Computed from the programs' libraries: versioned entries for Qt and libc. GLib is no longer
    // one of them: the trash is the program's own.
    const QString depends = controlField(control, "Depends");
    for (const char *library : {"libqt6core6 (>= ", "libqt6gui6 (>= ", "libqt6widgets6 (>= ", "libqt6network6 (>= ",
                                "libqt6dbus6 (>= ", "libc6 (>= "})
        QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
    QVERIFY2(!depends.contains(QLatin1String("libglib")), qPrintable(depends));

    const ToolRun contents = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package}, environment);
    QVERIFY2(contents.exitCode == 0, contents.output.constData());
    QStringList entries; // "path" or "path -> target", owner root/root checked on the way
    for (const QString &line : QString::fromUtf8(contents.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(fields.size() >= 6 && fields.at(1) == QLatin1String("root/root"), qPrintable(line));
        entries << fields.mid(5).join(QLatin1Char(' '));
    }
    const QString programs = QStringLiteral("./usr/") + ProgramDir + QLatin1Char('/');
    const QStringList expectedEntries{
        programs + "quillmere",
        programs + "merge",
        programs + "quillmere-cli",
        programs + "license.txt",
        programs + "Languages/LanguageCodes.csv",
        "./usr/bin/quillmere -> ../" + ProgramDir + "/quillmere",
        "./usr/bin/quillmere-cli -> ../" + ProgramDir + "/quillmere-cli",
        "./usr/share/mime/packages/" + AppId + ".xml",
        "./usr/share/bash-completion/completions/quillmere-cli",
        "./usr/share/applications/" + AppId + ".desktop",
        "./usr/share/metainfo/" + AppId + ".metainfo.xml",
        "./usr/share/icons/hicolor/scalable/apps/" + AppId + ".svg",
        "./usr/share/man/man1/quillmere.1.gz",
        "./usr/share/man/man1/quillmere-merge.1.gz",
        "./usr/share/man/man1/quillmere-cli.1.gz",
        "./usr/share/doc/quillmere/copyright",
        "./usr/share/doc/quillmere/changelog.gz",
        programs + "installed.marker",
    };
    for (const QString &expected : expectedEntries)
        QVERIFY2(entries.contains(expected), qPrintable(expected + "\n" + entries.join('\n')));
    QVERIFY(!entries.contains("./usr/bin/merge"));

    // Debian's own checker finds no error and no warning; the few tags the package answers are
    // overridden, each with its reason, in the overrides file it installs.
    QVERIFY(entries.contains("./usr/share/lintian/overrides/quillmere"));
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is not installed (Debian package lintian)");
    const ToolRun lintian = runTool(QStringLiteral("lintian"),
                                    {QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                                     package},
                                    environment);
    QVERIFY2(lintian.exitCode == 0, lintian.output.constData());
    // An optimised build carries the distribution's hardening, which lintian reports on below
    // warnings: bound at start, read-only relocations, checked functions, position independent.
    if (QUILLMERE_HARDENED) {
        const ToolRun notes = runTool(QStringLiteral("lintian"), {QStringLiteral("--display-info"), package}, environment);
        QVERIFY2(!notes.output.contains("hardening-"), notes.output.constData());
    }
}

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "test_debpackage.moc"
