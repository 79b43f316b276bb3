#pragma once

#include <QString>

namespace quillmere {

// The twelve strings a program's version resource carries, in resource order.
struct TEXEVersionData {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

enum class Program { Main, Worker };

// On Linux the version strings are compiled in from the build's project version;
// only OriginalFileName differs between the two programs.
TEXEVersionData ReadVersionStrings(Program program);

// Who the running program is: set once at start, read-only afterwards.
struct ProgramIdentity {
    QString CompanyName;
    QString ProductName;
    QString AppTitle;   // "CompanyName - ProductName", the main window's caption
    QString AppVersion; // "major.minor" of the file version
};

ProgramIdentity identityOf(const TEXEVersionData &version);

// The title both programs give their application object, whatever the resource says.
inline constexpr const char *ApplicationTitle = "Quillmere";

} // namespace quillmere
