// The job file as the worker reads it: whatever merge.txt holds, the worker gets a target and
// source lines, and the lines written back read the same.
#include "common/jobfile.h"
#include "common/textfile.h"
#include "fuzzinput.h"

using namespace quillmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzing::asFile(fuzzing::bytesOf(data, size));
    const MergeJob job = readJobFile(path);
    const QStringList sources = job.sourceFolders();
    fuzzing::require(job.lines.isEmpty() || sources.size() == job.lines.size() - 1,
                     "one source a line after the first");
    const TextLines again = readTextLines(fuzzing::asFile(encodeTextLines(job.lines), "again"));
    fuzzing::require(again.lines == job.lines, "the lines written back read the same");
    return 0;
}
