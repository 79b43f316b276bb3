#pragma once

#include <QString>

namespace quillmere {

// A file dialog filter from the translated type word and the extension:
// "<type> (*.<ext>);;<any> (*)". "(*)" rather than "(*.*)": on Linux a name needs no dot.
QString fileDialogFilter(const QString &typeWord, const QString &extension, const QString &anyFileWord);

// The two filters of the main window, built from the translated words.
QString listFileFilter();      // "Text File" / "txt"
QString operationFileFilter(); // "Operation File" / "tjob"

} // namespace quillmere
