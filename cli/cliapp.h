#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>

namespace quillmere::cli {

// Where the program finds its files and writes its output.
struct CliEnvironment {
    QString programFolder;   // where Languages/ lies, and the data folder when it is writable
    QString currentFolder;   // relative paths on the command line are taken from here
    std::FILE *out = stdout; // --help, --version, the preview's rows, the list of reports
    std::FILE *err = stderr; // the log, the progress line and every error
};

// The whole program after its signal handlers are set: parses the arguments, loads the language
// the windows use, and runs the command. Returns the exit code.
int runCli(const QStringList &arguments, const CliEnvironment &environment, const std::atomic<bool> &interrupted);

} // namespace quillmere::cli
