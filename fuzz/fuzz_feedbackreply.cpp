// The feedback endpoint's reply, and the address field the form checks.
#include "fuzzinput.h"
#include "main/online/feedbackrules.h"

using namespace quillmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzing::bytesOf(data, size));
    const bool delivered = isFeedbackDelivered(text);
    fuzzing::require(!delivered || text.contains(QLatin1String("OK")), "delivered only on OK");
    isAcceptedEmail(text);
    return 0;
}
