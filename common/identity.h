#pragma once

#include <QString>

namespace quillmere {

// The twelve strings a program's version resource carries, in resource order.
struct VersionStrings {
    QString companyName;
    QString fileDescription;
    QString fileVersion;
    QString internalName;
    QString legalCopyright;
    QString legalTrademarks;
    QString originalFileName;
    QString productName;
    QString productVersion;
    QString comments;
    QString privateBuild;
    QString specialBuild;
};

enum class Program { Main, Worker };

// On Linux the version strings are compiled in from the build's project version;
// only originalFileName differs between the two programs.
VersionStrings readVersionStrings(Program program);

// Who the running program is: set once at start, read-only afterwards.
struct ProgramIdentity {
    QString companyName;
    QString productName;
    QString appTitle;   // "<company> - <product>", the main window's caption
    QString appVersion; // "major.minor" of the file version
};

ProgramIdentity identityOf(const VersionStrings &version);

// The title both programs give their application object, whatever the resource says.
inline constexpr const char *ApplicationTitle = "Quillmere";

} // namespace quillmere
