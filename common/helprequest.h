#pragma once

#include "common/identity.h"

#include <QStringList>

namespace quillmere {

enum class HelpRequest { None, Help, Version };

// A command line whose only argument is "--help" (or "-h") or "--version"; anything else goes to
// the program as it is (a path, the worker's option words). arguments: without the program name.
HelpRequest helpRequestOf(const QStringList &arguments);

// The answer of a windowed program, in the language its windows would use, for standard output:
// it needs neither a display nor a session bus. Needs a QCoreApplication.
QString helpRequestText(HelpRequest request, Program program);

} // namespace quillmere
