#pragma once

#include "common/optionwords.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillmere::cli {

enum class Command { Help, Version, Merge, Preview, Reports, Undo };
enum class PreviewFormat { Text, Csv, Json };

// What the command line asks for. Choices left unset come from the operation file (--job), or
// are the window's defaults: copy, all files into the target's root, numbered copies.
struct CliOptions {
    Command command = Command::Help;
    QStringList sources; // as given; relative ones are taken from the current folder (undo: the report or journal)
    QString target;      // empty: from the operation file
    QString jobFile;
    QString listFile;
    std::optional<MergeMethod> method;
    std::optional<MergeType> mergeType;
    std::optional<ExistingFiles> existingFiles;
    bool skipIdentical = false; // or as the operation file says
    bool verify = false;
    int threads = 0; // 0: a number that suits the disks
    QString reportFile;
    bool quiet = false;
    bool dryRun = false;
    PreviewFormat format = PreviewFormat::Text;
};

struct ParsedArguments {
    bool ok = false;
    QString errorText; // translated, names the argument at fault
    CliOptions options;
};

// arguments: without the program name. "--name value" and "--name=value" are the same; "--" ends
// the options, so a source folder may begin with "-".
ParsedArguments parseArguments(const QStringList &arguments);

// The text of --help, translated.
QString helpText();

} // namespace quillmere::cli
