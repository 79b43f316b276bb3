#pragma once

class QAbstractButton;
class QAction;

namespace quillmere {

class JobModel;
struct MainWindowWidgets;

// Binds the window's job controls to the job, both ways: a click or a typed target changes
// the job, and a job changed from elsewhere (an operation file, the command line, the launch's
// trimming) shows in the controls. The controls take the job's state at once. The existing-files
// group follows the merge type: it is greyed while the folder structure is preserved.
void bindJobControls(JobModel &job, const MainWindowWidgets &widgets);

// A push button that stands for an action: clicking it triggers the action, and it is enabled
// while the action is.
void makeActionButton(QAbstractButton &button, QAction &action);

} // namespace quillmere
