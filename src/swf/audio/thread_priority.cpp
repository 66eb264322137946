#include "thread_priority.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace swf::audio {

namespace {

bool setNice(int nice)
{
    // Under Linux setpriority on a thread id changes that thread only.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    if (getpriority(PRIO_PROCESS, tid) <= nice)
        return true;  // already there (or higher)
    return setpriority(PRIO_PROCESS, tid, nice) == 0;
}

}  // namespace

bool raiseAudioThreadPriority()
{
    return setNice(-11);
}

bool raisePulseClientThreadPriority()
{
    bool raised = false;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "threaded-ml")
            continue;
        const auto id = static_cast<id_t>(tid.toLong());
        if (getpriority(PRIO_PROCESS, id) <= -11 || setpriority(PRIO_PROCESS, id, -11) == 0)
            raised = true;
    }
    return raised;
}

bool raiseTimelineThreadPriority()
{
    return setNice(-5);
}

}  // namespace swf::audio
