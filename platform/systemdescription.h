#pragma once

#include <QString>

namespace quillmere::platform {

// One line describing the running system for the maker's statistics, e.g.
// "Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, 64-bit Edition)": the product name,
// the kernel's major and minor version, its third number as the build, and the word size.
QString operatingSystemDescription();

// The same line from its parts (kernelVersion as the kernel reports it, "6.1.0-18-amd64").
QString describeOperatingSystem(const QString &productName, const QString &kernelVersion, bool is64Bit);

} // namespace quillmere::platform
