#pragma once

#include <QStringList>

namespace quillmere {

// Gives each caption of one menu (or of one window's controls) an accelerator letter, unique
// among them: the first word-initial letter still free, else any free letter or digit, else none.
// A "&" that a translation carries is shown as it is ("&&"), so only the chosen letter is marked.
QStringList withAccelerators(const QStringList &captions);

} // namespace quillmere
