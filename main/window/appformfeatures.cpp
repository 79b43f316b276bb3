#include "main/window/appformfeatures.h"

#include "main/online/updatenotifier.h"
#include "main/recognition/environmentfolders.h"
#include "main/recognition/pathrecognition.h"

#include <QCoreApplication>

#include <memory>

namespace quillmere {

AppFormContext withFolderListFeatures(AppFormContext context)
{
    // Filled once by the start-up hook; the job file's recognition expands the same variables
    // that the submenu offers, and changes to the environment afterwards are not seen.
    auto variables = std::make_shared<EnvironmentFolders>();
    context.recognitions.environmentVariables = [variables](const QStringList &lines) {
        return EnvironmentVariableDuzelt(lines, *variables);
    };
    context.recognitions.networkDrives = [](const QStringList &lines) { return NetworkMappedDuzelt(lines); };
    context.startupHooks.push_back([variables](TAppForm &form) {
        *variables = AddEnvironmentVariables();
        form.AddEnvironmentVariables(*variables);
    });
    context.commandLineHandler = [](TAppForm &form) { form.runCommandLine(QCoreApplication::arguments().mid(1)); };
    return context;
}

AppFormContext withUpdateCheck(AppFormContext context)
{
    context.startupHooks.push_back([](TAppForm &form) {
        new UpdateNotifier(updateCheckRequest(form.identity()), form.menus().UpdateNotifications1,
                           form.identity().productName, form.shell(), &form);
    });
    return context;
}

} // namespace quillmere
