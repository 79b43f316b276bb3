// An operation file of any content gives choices that, saved and read again, are the same.
#include "fuzzinput.h"
#include "main/files/operationfile.h"

using namespace quillmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const OperationFileRead read = readOperationFile(fuzzing::asFile(fuzzing::bytesOf(data, size)), OperationJob());
    if (!read.ok)
        return 0;
    const OperationJob again = parseOperationFile(operationFileLines(read.job), OperationJob());
    fuzzing::require(again == read.job, "an operation file saved and read again holds the same choices");
    return 0;
}
