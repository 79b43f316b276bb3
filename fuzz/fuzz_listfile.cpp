// A list file of any content loads into the folder list without harm.
#include "fuzzinput.h"
#include "main/files/listfile.h"
#include "main/folderlist/folderlistmodel.h"

using namespace quillmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FolderListModel model;
    const FileResult loaded = loadListFile(model, fuzzing::asFile(fuzzing::bytesOf(data, size)));
    fuzzing::require(model.rowCount() >= 0 && (loaded.ok() || !loaded.errorText().isEmpty()), "a list, or why not");
    return 0;
}
