// The update endpoint's reply, whatever the network delivers.
#include "fuzzinput.h"
#include "main/online/updaterules.h"

using namespace quillmere;

// Version and address go through their checks even when the reply is not valid. Those results are
// dropped: the calls only have to return for any text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzing::bytesOf(data, size));
    const CheckReply reply = parseCheckReply(text);
    fuzzing::require(!reply.valid || replyLines(text).size() >= 4, "a valid reply has four lines");
    isWholeVersionNumber(reply.version);
    isWebAddress(reply.url);
    isUpdateAvailable(reply.version, QStringLiteral("2.2.0.0"), 1, 1);
    return 0;
}
