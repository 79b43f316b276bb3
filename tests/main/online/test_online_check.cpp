// The web client against a real server on 127.0.0.1, the update endpoint's reply rules, the
// per-user store and the whole update check with its day count.
#include "common/identity.h"
#include "main/online/updatecheck.h"
#include "main/online/updaterules.h"
#include "main/online/updatestore.h"
#include "main/online/webclient.h"
#include "onlinetestmain.h"
#include "platform/systemdescription.h"
#include "testserver.h"

#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QScopeGuard>
#include <QSettings>

using namespace quillmere;

// QTest data columns carry their values through the meta type system, which the "expected" column
// of postForm_failures relies on. The macro specialises a Qt template and so must stand outside
// any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

constexpr const char *CheckPath = "/php/check2.php";

// Four lines in a fixed order: version, url, news, result. The defaults make a reply that counts,
// so a test changes just the part it is about. The news line cannot be left out, as the "three
// lines" row shows.
QByteArray checkReply(const QByteArray &version, const QByteArray &url = "https://example.org/get",
                      const QByteArray &result = "1")
{
    return "<version>" + version + "</version>\r\n<url>" + url + "</url>\r\n<news>none</news>\r\n<result>" + result +
           "</result>\r\n";
}

// The store as another program would have left it; a null value removes the key.
void storeValues(const QVariant &showUpdate, const QVariant &lastCheck, const QVariant &count)
{
    // This is the file KESTRIN/Quillmere.conf below XDG_CONFIG_HOME. The test's main function
    // points that variable at a temporary folder, so the clear() here does not wipe the user's own
    // values. It also makes a null argument mean that the key is absent.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "KESTRIN", "Quillmere");
    settings.clear();
    const auto put = [&settings](const char *key, const QVariant &value) {
        if (!value.isNull())
            settings.setValue(QLatin1String("Settings/") + QLatin1String(key), value);
    };
    put("ShowUpdate", showUpdate);
    put("LastUpdateCheck", lastCheck);
    put("LastUpdateCheckCount", count);
    settings.sync();
}

// The date comes from todayDateText(), which the store assertions compare with as well. The
// version is the program's own, which check_requestFields expects to be 2.2; the version numbers
// in the replies are chosen against it.
UpdateCheckRequest checkRequest(int timeoutMs = 2000)
{
    const ProgramIdentity identity = identityOf(readVersionStrings(Program::Main));
    return {updateCheckFields(identity), identity.appVersion, todayDateText(), timeoutMs};
}

} // namespace

class OnlineCheckTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> server;

    QUrl address(const QByteArray &scheme, const QByteArray &path) const
    {
        return QUrl(QString::fromLatin1(scheme + "://" + server->hostAndPort() + path));
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so no row sees the requests or counts of
    // the one before. The server must exist before its address goes into QUILLMERE_WEB_HOST, and
    // the emptied store makes the day count start at 0.
    void init()
    {
        server = std::make_unique<TestServer>();
        QVERIFY(server->isListening());
        qputenv("QUILLMERE_WEB_HOST", server->hostAndPort());
        storeValues({}, {}, {});
    }
    void cleanup() { server.reset(); }

    void postForm_sendsFieldsInOrderEncoded()
    {
        // Mixed scripts, reserved characters and line ends must arrive exactly as typed.
        QString long10k;
        const QString pieces[] = {QStringLiteral("Grüße "), QStringLiteral("日本語 "), QStringLiteral("Ελληνικά "),
                                  QStringLiteral("עברית "), QStringLiteral("a&b=c+d%e\r\n"), QStringLiteral("😀 ")};
        for (int i = 0; long10k.size() < 10000; ++i)
            long10k += pieces[i % 6];
        long10k.truncate(10000);
        // The cut can fall between the two halves of the emoji. A lone high surrogate has no UTF-8
        // form and would not come back as it was sent, so a plain letter takes its place.
        if (long10k.back().isHighSurrogate())
            long10k.back() = QLatin1Char('x');
        server->answer("/form", Answer::text("fine"));
        const FormFields fields{{"cmd", "check"}, {"text", long10k}, {"empty", ""}, {"last", "1"}};
        const std::optional<QString> reply = postForm(address("http", "/form"), fields, 2000);
        QCOMPARE(reply, std::optional<QString>(QStringLiteral("fine")));
        QCOMPARE(server->requests.size(), 1);
        const RecordedRequest &request = server->requests.constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        const auto received = request.fields();
        QCOMPARE(received.size(), 4);
        QCOMPARE(received[0], (QPair<QString, QString>("cmd", "check")));
        QCOMPARE(received[1].second, long10k);
        QCOMPARE(received[2], (QPair<QString, QString>("empty", "")));
        QCOMPARE(received[3], (QPair<QString, QString>("last", "1")));
        // Nothing but unreserved characters travels unencoded.
        for (char c : request.body)
            QVERIFY2(QByteArray("&=%-._~").contains(c) || QChar::isLetterOrNumber(c), request.body.left(80));
    }

    void postForm_failures_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("scheme");
        QTest::addColumn<std::optional<QString>>("expected");
        // The limit is inclusive: a reply of exactly MaxReplyBytes comes back whole, while one
        // byte more gives no reply at all, not a shortened one.
        const QByteArray cap(MaxReplyBytes, 'x');
        QTest::newRow("exactly the cap") << QByteArray("/exact") << QByteArray("http")
                                         << std::optional<QString>(QString::fromLatin1(cap));
        QTest::newRow("one byte over the cap") << QByteArray("/over") << QByteArray("http") << std::optional<QString>();
        QTest::newRow("announced over the cap") << QByteArray("/overlength") << QByteArray("http")
                                                << std::optional<QString>();
        QTest::newRow("redirect") << QByteArray("/moved") << QByteArray("http") << std::optional<QString>();
        QTest::newRow("server error") << QByteArray("/error") << QByteArray("http") << std::optional<QString>();
        QTest::newRow("no answer") << QByteArray("/silent") << QByteArray("http") << std::optional<QString>();
        QTest::newRow("a reply that never ends") << QByteArray("/drip") << QByteArray("http")
                                                 << std::optional<QString>();
        // The path is the one that succeeds over http, so the scheme alone makes this row fail.
        // The ftp row below works the same way.
        QTest::newRow("https to a plain server") << QByteArray("/exact") << QByteArray("https")
                                                 << std::optional<QString>();
        // The length is given because the bytes start with a zero, which would otherwise end the
        // string. Bytes that are not valid UTF-8 do not make the call fail; the reply must equal
        // what fromUtf8() makes of them.
        const QString binary = QString::fromUtf8(QByteArray("\x00\xff\xfe\r\n\x80", 6));
        QTest::newRow("binary reply") << QByteArray("/binary") << QByteArray("http")
                                      << std::optional<QString>(binary);
        QTest::newRow("not a web address") << QByteArray("/exact") << QByteArray("ftp") << std::optional<QString>();
    }
    void postForm_failures()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, scheme);
        QFETCH(std::optional<QString>, expected);
        // All answers are set up for each row, and the row's path picks one. The limit of 1000 ms
        // below is what ends the wait in the silent and the dripping row.
        const QByteArray cap(MaxReplyBytes, 'x');
        server->answer("/exact", Answer::unsized(cap));
        server->answer("/over", Answer::unsized(cap + 'x'));
        server->answer("/overlength", Answer::text(cap + cap));
        server->answer("/moved", Answer::redirect("/php/check2.php"));
        server->answer("/error", Answer::text("OK", "500 Internal Server Error"));
        server->answer("/silent", Answer::none());
        server->answer("/drip", Answer::dripping());
        server->answer("/binary", Answer::text(QByteArray("\x00\xff\xfe\r\n\x80", 6)));
        const std::optional<QString> reply = postForm(address(scheme, path), {{"cmd", "check"}}, 1000);
        QCOMPARE(reply.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*reply, *expected);
        for (const RecordedRequest &request : server->requests)
            QVERIFY2(request.path == path, "a redirect was followed"); // also: nothing asked twice
        // At most one, not exactly one, because a row whose scheme is refused or whose TLS
        // handshake fails need not deliver a request.
        QVERIFY(server->requests.size() <= 1);
    }

    void postToMaker_httpsFailsThenHttpAnswers()
    {
        server->answer(CheckPath, Answer::text("answer"));
        // The server does not complete a TLS handshake, so the https attempt fails and is counted
        // in tlsAttempts, and the http attempt gets the answer. The counts of one below mean that
        // neither is tried again.
        const MakerPostResult result = postToMaker(CheckPath, {{"cmd", "check"}}, 2000);
        QVERIFY(result.httpsFailed);
        QCOMPARE(result.reply, std::optional<QString>(QStringLiteral("answer")));
        QCOMPARE(server->tlsAttempts, 1);
        QCOMPARE(server->requests.size(), 1);
        // The http request carries no "Connection: close": only https asks for it.
        QVERIFY(server->requests[0].header("connection").toLower() != "close");
    }

    void formPostRequest_headers()
    {
        // The scheme counts whatever its case: the header must be there for HTTPS in capitals too.
        for (const char *https : {"https://h/p", "HTTPS://h/p"})
            QCOMPARE(formPostRequest(QUrl(https)).rawHeader("Connection"), QByteArray("close"));
        const QNetworkRequest plain = formPostRequest(QUrl("http://h/p"));
        QVERIFY(!plain.hasRawHeader("Connection"));
        // With the manual policy Qt hands a redirect back instead of following it, which is what
        // the "redirect" row of postForm_failures depends on.
        QCOMPARE(plain.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::ManualRedirectPolicy));
        QCOMPARE(plain.header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                 QByteArray("application/x-www-form-urlencoded"));
    }

    void check_storeUnreadable()
    {
        // A store that cannot be read gives its defaults; the reply still counts because https
        // failed and http answered, and the count that cannot be written is lost quietly.
        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + "/KESTRIN/Quillmere.conf";
        // A folder under the file's own name blocks both reading and writing. A settings file left
        // there has to go first, or mkpath() could not create the folder.
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        // A failing check returns from the function at once. The guard removes the folder even
        // then, so the tests that follow get a working store again.
        auto restore = qScopeGuard([&] { QDir(file).removeRecursively(); });
        QVERIFY(!UpdateStore().isOpen());
        server->answer(CheckPath, Answer::text(checkReply("3.0")));
        const UpdateCheckResult result = runUpdateCheck(checkRequest());
        QCOMPARE(server->requests.size(), 1);
        QVERIFY(!result.failed);
        QVERIFY(result.updateAvailable);
        QVERIFY(QFileInfo(file).isDir());
    }

    void replyLines_andTagValue()
    {
        // A CR LF pair ends one line, and so does each lone LF or CR. Text after the last break
        // makes a line only if there is some: "a\r\n\r\n" gives "a" and one empty line. LF
        // followed by CR is two breaks, not a pair.
        QCOMPARE(replyLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(replyLines("a\r\n\r\n"), QStringList({"a", ""}));
        QCOMPARE(replyLines(""), QStringList());
        QCOMPARE(replyLines("\n\r"), QStringList({"", ""}));
        // The name asked for may be in capitals, but the tags in the reply must be in small
        // letters. The tags must also be the very start and end of the line, so a blank outside
        // either one gives an empty value.
        QCOMPARE(tagValue("<version>2.3</version>", "VERSION"), QString("2.3"));
        QCOMPARE(tagValue("<VERSION>2.3</VERSION>", "version"), QString());
        QCOMPARE(tagValue("<version>2.3</version> ", "version"), QString());
        QCOMPARE(tagValue(" <version>2.3</version>", "version"), QString());
        QCOMPARE(tagValue("<version></version>", "version"), QString());
        QCOMPARE(tagValue("<version>", "version"), QString()); // the tags may not overlap
        QCOMPARE(tagValue("", "version"), QString());
        QCOMPARE(tagValue("<>x</>", ""), QString());
    }

    void versionNumbers()
    {
        // Dots are allowed, but there must be at least one digit, and nothing else, not even a
        // leading blank. The digits must also fit a signed 32-bit number: 2147483647 is the last
        // one accepted, and 40 digits must be refused rather than wrap around.
        QVERIFY(isWholeVersionNumber("2.1"));
        QVERIFY(isWholeVersionNumber("2147483647"));
        QVERIFY(!isWholeVersionNumber("2147483648"));
        QVERIFY(!isWholeVersionNumber(QString(40, QLatin1Char('9'))));
        QVERIFY(!isWholeVersionNumber("2.1a"));
        QVERIFY(!isWholeVersionNumber(""));
        QVERIFY(!isWholeVersionNumber("..."));
        QVERIFY(!isWholeVersionNumber(" 21"));
    }

    void osDescription()
    {
        // The kernel release supplies the numbers: the first two parts become the version, the
        // third the build. From "6.8.12+deb" comes 6.8 and build 12, with the rest after the
        // digits dropped; "5.15" has no third part and gets build 0.
        QCOMPARE(platform::describeOperatingSystem("Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64", true),
                 QString("Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, 64-bit Edition)"));
        QCOMPARE(platform::describeOperatingSystem("Some Linux", "5.15", false),
                 QString("Some Linux (Version 5.15, Build 0, 32-bit Edition)"));
        QCOMPARE(platform::describeOperatingSystem("X", "6.8.12+deb", true),
                 QString("X (Version 6.8, Build 12, 64-bit Edition)"));
        QVERIFY(!platform::operatingSystemDescription().contains(QLatin1Char('\n')));
    }

    // The Part's reply cases against a fresh store, through the endpoint (https refused, http answers).
    void check_replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<QString>("downloadUrl");
        const QString url = "https://example.org/get";
        // The running program is 2.2. An equal version shows nothing, while the next row shows
        // that a lower one is offered just like a higher one: what matters is that the versions
        // differ.
        QTest::newRow("same version") << checkReply("2.2") << true << false << "2.2" << url;
        QTest::newRow("lower version") << checkReply("2.1") << true << true << "2.1" << url;
        QTest::newRow("higher version, result 0") << checkReply("3.0", "https://example.org/get", "0") << true << true
                                                 << "3.0" << url;
        // An accepted reply counts for the day even when its version cannot be used. The odd
        // version text is still handed on in the result, but there is no popup.
        QTest::newRow("letter in version") << checkReply("3.0b") << true << false << "3.0b" << url;
        QTest::newRow("40 digits") << checkReply(QByteArray(40, '7')) << true << false << QString(40, '7') << url;
        QTest::newRow("capital tags") << QByteArray("<VERSION>3.0</VERSION>\r\n<url>u</url>\r\n\r\n<result>1</result>")
                                      << true << false << "" << "u";
        QTest::newRow("trailing blank") << QByteArray("<version>3.0</version> \n<url>u</url>\n\n<result>1</result>\n")
                                        << true << false << "" << "u";
        // Three CRs in a row make two empty lines, so the result still stands on the fourth line.
        // A missing url does not prevent the popup; the address is just empty.
        QTest::newRow("CR line ends, no url") << QByteArray("<version>3.0</version>\r\r\r<result>1</result>") << true
                                              << true << "3.0" << "";
        QTest::newRow("javascript url") << checkReply("3.0", "javascript:alert(1)") << true << true << "3.0"
                                        << "javascript:alert(1)";
        // Without the news line the result moves up to the third line. The whole reply is then
        // refused, and neither its version nor its url reaches the caller.
        QTest::newRow("three lines") << QByteArray("<version>3.0</version>\r\n<url>u</url>\r\n<result>1</result>\r\n")
                                     << false << false << "" << "";
        QTest::newRow("bad result") << checkReply("3.0", "u", "2") << false << false << "" << "";
        QTest::newRow("result with blank") << checkReply("3.0", "u", "1 ") << false << false << "" << "";
        // The ERROR prefix itself causes the refusal. An unreadable version line alone would not,
        // as the "capital tags" row shows.
        QTest::newRow("ERROR prefix") << "ERROR" + checkReply("3.0").mid(0) << false << false << "" << "";
        QTest::newRow("ERROR before good lines") << "ERROR: busy\r\n" + checkReply("3.0") << false << false << ""
                                                 << "";
        QTest::newRow("empty") << QByteArray() << false << false << "" << "";
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5) << false << false << "" << "";
    }
    void check_replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, counted);
        QFETCH(bool, popup);
        QFETCH(QString, newVersion);
        QFETCH(QString, downloadUrl);
        server->answer(CheckPath, Answer::text(reply));
        const UpdateCheckResult result = runUpdateCheck(checkRequest());
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(result.failed, !counted);
        QCOMPARE(result.updateAvailable, popup);
        QCOMPARE(result.newVersion, newVersion);
        QCOMPARE(result.downloadUrl, downloadUrl);
        // The store is opened after the check has run, so these lines read what was written for
        // the next check and not a value held in memory here.
        UpdateStore store;
        QCOMPARE(store.lastUpdateCheckCount(), counted ? 1 : 0);
        QCOMPARE(store.lastUpdateCheck(), counted ? todayDateText() : QString());
    }

    void check_requestFields()
    {
        server->answer(CheckPath, Answer::text(checkReply("2.2")));
        runUpdateCheck(checkRequest());
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(server->requests[0].path, QByteArray(CheckPath));
        const auto fields = server->requests[0].fields();
        QStringList names;
        for (const auto &field : fields)
            names << field.first;
        QCOMPARE(names, QStringList({"cmd", "appname", "version", "os", "local"}));
        QCOMPARE(fields[0].second, QString("check"));
        QCOMPARE(fields[1].second, QString("KESTRIN - Quillmere"));
        QCOMPARE(fields[2].second, QString("2.2"));
        // The system description depends on the machine, so just its fixed pieces are compared;
        // osDescription covers the exact form.
        QVERIFY(fields[3].second.contains(QLatin1String(" (Version ")));
        QVERIFY(fields[3].second.endsWith(QLatin1String("-bit Edition)")));
        QVERIFY(!fields[4].second.isEmpty());
    }

    void check_endpointUnreachable()
    {
        // Nothing listens: both attempts fail, nothing is counted, nothing is shown.
        qputenv("QUILLMERE_WEB_HOST", "127.0.0.1:1");
        // The changed host lasts for this test alone, as init() points the variable at a fresh
        // server before the next one.
        const UpdateCheckResult result = runUpdateCheck(checkRequest());
        QVERIFY(result.failed);
        QVERIFY(!result.updateAvailable);
        QCOMPARE(UpdateStore().lastUpdateCheckCount(), 0);
    }

    void check_noAnswerWithinTimeout()
    {
        server->answer(CheckPath, Answer::none());
        const UpdateCheckResult result = runUpdateCheck(checkRequest(500));
        QVERIFY(result.failed);
        QVERIFY(!result.updateAvailable);
        // One http request and no more: a timeout must not lead to a second try, which would
        // double the wait.
        QCOMPARE(server->requests.size(), 1);
    }

    // The day count and the ShowUpdate value as the store holds them before the run.
    void check_dayCount_data()
    {
        QTest::addColumn<QVariant>("showUpdate");
        QTest::addColumn<QVariant>("lastCheck");
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<int>("countAfter");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<int>("showUpdateRead");
        const QString today = todayDateText();
        const QString isoToday = QDate::currentDate().toString(Qt::ISODate);
        // Five checks a day is the limit, and the fifth is silent. From 3 the count goes to 4 with
        // a popup; from 4 it goes to 5 and the newer version is not shown; at 5 no request is sent
        // and the count stays.
        QTest::newRow("count 3") << QVariant() << QVariant(today) << QVariant(3) << true << 4 << true << 1;
        QTest::newRow("count 4") << QVariant() << QVariant(today) << QVariant(4) << true << 5 << false << 1;
        QTest::newRow("count 5") << QVariant() << QVariant(today) << QVariant(5) << false << 5 << false << 1;
        // The stored date is compared as text. Today written in another format counts as a
        // different day, so the count starts again and becomes 1 in spite of the stored 5.
        QTest::newRow("changed date format") << QVariant() << QVariant(isoToday) << QVariant(5) << true << 1 << true
                                             << 1;
        const QString yesterday = QLocale::system().toString(QDate::currentDate().addDays(-1), QLocale::ShortFormat);
        QTest::newRow("yesterday") << QVariant() << QVariant(yesterday)
                                   << QVariant(9) << true << 1 << true << 1;
        QTest::newRow("ShowUpdate 0") << QVariant(0) << QVariant() << QVariant() << false << 0 << false << 0;
        // The value 0 above stops the check before any request. With 2 the check runs and counts
        // but shows no popup, and text that is not a number is read as 1.
        QTest::newRow("ShowUpdate 2") << QVariant(2) << QVariant() << QVariant() << true << 1 << false << 2;
        QTest::newRow("ShowUpdate yes") << QVariant("yes") << QVariant() << QVariant() << true << 1 << true << 1;
        // A stored count that is negative or not a usable number is taken as 0 although the date
        // is today's, so this check becomes number 1.
        QTest::newRow("count -3") << QVariant() << QVariant(today) << QVariant(-3) << true << 1 << true << 1;
        QTest::newRow("count 1e99") << QVariant() << QVariant(today) << QVariant("1e99") << true << 1 << true << 1;
        QTest::newRow("date as a list") << QVariant() << QVariant(QStringList{"a", "b"}) << QVariant(5) << true << 1
                                        << true << 1;
    }
    void check_dayCount()
    {
        QFETCH(QVariant, showUpdate);
        QFETCH(QVariant, lastCheck);
        QFETCH(QVariant, count);
        QFETCH(bool, requested);
        QFETCH(int, countAfter);
        QFETCH(bool, popup);
        QFETCH(int, showUpdateRead);
        storeValues(showUpdate, lastCheck, count);
        server->answer(CheckPath, Answer::text(checkReply("3.0")));
        const UpdateCheckResult result = runUpdateCheck(checkRequest());
        // A check that is not due must not open a connection at all, so the TLS attempts are
        // compared as well as the requests.
        QCOMPARE(server->requests.size(), requested ? 1 : 0);
        QCOMPARE(server->tlsAttempts, requested ? 1 : 0);
        QCOMPARE(result.updateAvailable, popup);
        QCOMPARE(result.showUpdate, showUpdateRead);
        UpdateStore store;
        QCOMPARE(store.lastUpdateCheckCount(), countAfter);
        if (requested)
            QCOMPARE(store.lastUpdateCheck(), todayDateText());
    }

    void store_writeShowUpdate()
    {
        // Each UpdateStore here lives for one statement, so the value read back has to come from
        // the settings and not from the object that wrote it.
        UpdateStore().writeShowUpdate(false);
        QCOMPARE(UpdateStore().showUpdate(), 0);
        UpdateStore().writeShowUpdate(true);
        QCOMPARE(UpdateStore().showUpdate(), 1);
        QVERIFY(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/KESTRIN/Quillmere.conf"));
    }

    void background_publishesResult()
    {
        server->answer(CheckPath, Answer::text(checkReply("3.1", "https://example.org/new")));
        BackgroundUpdateCheck check(checkRequest());
        QVERIFY(!check.isStarted());
        check.start();
        QVERIFY(check.isStarted());
        // The result is read only after isFinished() turns true. Ten seconds leave room for the
        // https and the http attempt at 2000 ms each.
        QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 10000);
        QVERIFY(check.result().updateAvailable);
        QCOMPARE(check.result().newVersion, QString("3.1"));
        QCOMPARE(check.result().downloadUrl, QString("https://example.org/new"));
    }

    void background_givesUpWhenDestroyed()
    {
        server->answer(CheckPath, Answer::none());
        QElapsedTimer elapsed;
        {
            BackgroundUpdateCheck check(checkRequest(UpdateCheckTimeoutMs));
            check.start();
            // Waiting until the request has arrived makes sure the thread is in the middle of its
            // wait for a reply. The clock starts after that, so what it measures is the destructor
            // at the end of the block.
            QTRY_COMPARE_WITH_TIMEOUT(server->requests.size(), 1, 5000);
            elapsed.start();
        }
        // The window may close while the endpoint is silent: the thread must not hold it for the timeouts.
        QVERIFY(elapsed.elapsed() < UpdateCheckTimeoutMs);
    }
};

// The macro's main function sets XDG_CONFIG_HOME before it creates the application. Without that
// order the store tests could read and clear the real settings of the user.
QUILLMERE_ONLINE_TEST_MAIN(OnlineCheckTest)
#include "test_online_check.moc"
