#include "main/window/appicons.h"

#include <QString>

// The resource file lives in a static library: its registration must be pulled in by name.
static void registerIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace quillmere {

QIcon appIcon(const char *themeName, const char *fallbackName)
{
    static const bool registered = (registerIconResources(), true);
    Q_UNUSED(registered);
    return QIcon::fromTheme(QString::fromLatin1(themeName),
                            QIcon(QStringLiteral(":/icons/") + QLatin1String(fallbackName) + QStringLiteral(".png")));
}

} // namespace quillmere
