#pragma once

#include <QObject>

namespace quillmere {

class MergeLauncher;
struct WindowServices;

// File > Preview... and the button beside the merge button: the job the merge would hand to the
// worker, planned and shown in the preview dialog; nothing is written.
class PreviewCommand final : public QObject
{
    Q_OBJECT

public:
    PreviewCommand(const WindowServices &services, const MergeLauncher &launcher, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PreviewCommand)

    void preview();

private:
    const WindowServices &m_services;
    const MergeLauncher &m_launcher;
};

} // namespace quillmere
