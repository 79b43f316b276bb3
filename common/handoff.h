#pragma once

// The names the two programs agree on. They are seen outside the programs (file names, the
// socket name other tools may look for), so they never change with the code.
namespace quillmere {

// The worker's executable, beside the main program's.
inline constexpr const char *WorkerProgramName = "merge";
// The job the main program writes and the worker runs, in the data folder.
inline constexpr const char *JobFileName = "merge.txt";
// The settings both programs read and write, in the data folder.
inline constexpr const char *SettingsFileName = "settings.ini";
// The first line of a job file starts with this, followed by the target folder.
inline constexpr const char *OutputFolderPrefix = "OutputFolder:";
// Each worker's close-request socket is named this, "-" and its process id.
inline constexpr const char *CloseRequestSocketPrefix = "TFormKORVA";

} // namespace quillmere
