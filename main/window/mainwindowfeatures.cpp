/*
 * Both functions take a context by value, add callbacks to it and return it, so calls can be
 * nested. No window is touched at that point: the callbacks act later, when the window runs them.
 * Start-up hooks are appended, so they run in the order the functions were applied, while the
 * recognitions and the command-line handler replace earlier ones.
 */
#include "main/window/mainwindowfeatures.h"

#include "main/online/updatenotifier.h"
#include "main/recognition/environmentfolders.h"
#include "main/recognition/pathrecognition.h"
#include "main/window/windowservices.h"

#include <QAction>
#include <QCoreApplication>

#include <memory>

namespace quillmere {

MainWindowContext withFolderListFeatures(MainWindowContext context)
{
    // Filled once by the start-up hook; the job file's recognition expands the same variables
    // that the submenu offers, and changes to the environment afterwards are not seen.
    auto variables = std::make_shared<EnvironmentFolders>();
    // The lambdas share ownership of the set, which keeps it alive after this function returns;
    // until the hook runs they see it as default-constructed.
    context.recognitions.environmentVariables = [variables](const QStringList &lines) {
        return expandEnvironmentVariables(lines, *variables);
    };
    context.recognitions.variableWithLineBreak = [variables](const QString &line) {
        return variableWithLineBreak(line, *variables);
    };
    context.recognitions.networkDrives = [](const QStringList &lines) { return resolveNetworkDrives(lines); };
    // The hook assigns into the shared object instead of replacing the pointer, otherwise the
    // recognitions would keep the old set.
    context.startupHooks.push_back([variables](MainWindow &window, const WindowServices &) {
        *variables = findEnvironmentFolders();
        window.addEnvironmentFolderItems(*variables);
    });
    context.commandLineHandler = [](MainWindow &window) {
        // mid(1) drops the program name; without further arguments the list is empty.
        window.runCommandLine(QCoreApplication::arguments().mid(1));
    };
    return context;
}

MainWindowContext withUpdateCheck(MainWindowContext context)
{
    context.startupHooks.push_back([](MainWindow &window, const WindowServices &services) {
        // The lookup goes by object name and yields null if no action carries it, so a rename must
        // be made here too.
        auto *menuItem = window.findChild<QAction *>(QStringLiteral("updateNotificationsAction"));
        new UpdateNotifier(updateCheckRequest(services.identity), menuItem, services.identity.productName,
                           services.shell, &window);
    });
    return context;
}

} // namespace quillmere
