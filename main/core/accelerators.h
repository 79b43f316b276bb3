#pragma once

#include <QStringList>

namespace quillmere {

// Gives each caption of one menu an accelerator letter, unique within the menu: the first
// word-initial letter still free, else any free letter or digit, else none. A "&" that a
// translation carries is shown as it is ("&&"), so only the chosen letter is marked.
QStringList withAccelerators(const QStringList &captions);

} // namespace quillmere
