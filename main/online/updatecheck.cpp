/*
 * Takes one update check from stored state to a decision, on the caller's thread or on a worker.
 * The stored date, count and switch decide whether a request goes out; a valid reply is counted
 * back into the store, and that new count helps decide on the popup. The worker wrapper is polled:
 * start it, wait until it reports finished, then read the result.
 */
#include "main/online/updatecheck.h"

#include "common/translation.h"
#include "main/online/updaterules.h"
#include "main/online/updatestore.h"
#include "platform/systemdescription.h"

#include <QThread>

namespace quillmere {

FormFields updateCheckFields(const ProgramIdentity &identity)
{
    return {
        {QStringLiteral("cmd"), QStringLiteral("check")},
        {QStringLiteral("appname"), identity.appTitle},
        {QStringLiteral("version"), identity.appVersion},
        {QStringLiteral("os"), platform::operatingSystemDescription()},
        {QStringLiteral("local"), currentLocaleName()},
    };
}

UpdateCheckResult runUpdateCheck(const UpdateCheckRequest &request)
{
    UpdateCheckResult result;
    UpdateStore store;
    // A store that cannot be read only lets the check go on when https fails and http answers.
    result.failed = !store.isOpen();
    const QString lastCheck = store.lastUpdateCheck();
    const int lastCount = store.lastUpdateCheckCount();
    result.showUpdate = store.showUpdate();
    if (!isCheckDue(result.showUpdate, lastCheck, lastCount, request.today))
        return result;

    const MakerPostResult posted =
        postToMaker(QString::fromLatin1(UpdateEndpointPath), request.fields, request.timeoutMs);
    if (posted.httpsFailed)
        result.failed = !posted.reply.has_value();
    // A missing reply becomes an empty text, which has no fourth line and therefore parses as
    // invalid.
    const CheckReply reply = parseCheckReply(posted.reply.value_or(QString()));
    if (result.failed || !reply.valid) {
        result.failed = true;
        return result;
    }

    // Reached only with a valid reply, so a failed check uses up none of the day's allowance.
    const int count = nextCheckCount(lastCheck, lastCount, request.today);
    store.writeDayCount(request.today, count);
    result.newVersion = reply.version;
    result.downloadUrl = reply.url;
    result.updateAvailable = isUpdateAvailable(reply.version, request.appVersion, result.showUpdate, count);
    return result;
}

BackgroundUpdateCheck::BackgroundUpdateCheck(UpdateCheckRequest request)
    : m_request(std::move(request))
{
}

BackgroundUpdateCheck::~BackgroundUpdateCheck()
{
    if (!m_thread)
        return;
    m_thread->requestInterruption();
    // The thread writes m_result and m_finished, so it must have ended before those members are
    // destroyed.
    m_thread->wait();
}

void BackgroundUpdateCheck::start()
{
    // m_thread stays set after the check has ended, so one object runs one check at most.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] {
        m_result = runUpdateCheck(m_request);
        m_finished.store(true, std::memory_order_release);
    }));
    m_thread->setObjectName(QStringLiteral("UpdateCheck"));
    m_thread->start();
}

} // namespace quillmere
