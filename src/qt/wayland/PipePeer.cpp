#include "PipePeer.h"

#include "core/ProcessName.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <memory>

namespace {

struct TCloseDir {
    void operator()(DIR* dir) const { closedir(dir); }
};
using TDir = std::unique_ptr<DIR, TCloseDir>;

// A /proc entry's process id; 0 for an entry that is not a process.
std::uint32_t PidOf(const char* name)
{
    std::uint32_t pid = 0;
    const char* end = name + std::char_traits<char>::length(name);
    auto [at, failure] = std::from_chars(name, end, pid);
    return failure == std::errc() && at == end ? pid : 0;
}

bool HoldsPipe(std::uint32_t pid, const std::string& link)
{
    std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    TDir fds(opendir(folder.c_str()));
    if (!fds)
        return false;
    char target[64];
    while (dirent* fd = readdir(fds.get())) {
        std::string path = folder + "/" + fd->d_name;
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length > 0 && static_cast<std::size_t>(length) == link.size() && link.compare(0, link.size(), target,
                                                                                      static_cast<std::size_t>(length)) == 0)
            return true;
    }
    return false;
}

std::string HolderOf(int fd)
{
    struct stat pipe {};
    if (fstat(fd, &pipe) != 0 || !S_ISFIFO(pipe.st_mode))
        return {};
    std::string link = "pipe:[" + std::to_string(pipe.st_ino) + "]";
    auto self = static_cast<std::uint32_t>(getpid());
    TDir processes(opendir("/proc"));
    if (!processes)
        return {};
    while (dirent* entry = readdir(processes.get())) {
        std::uint32_t pid = PidOf(entry->d_name);
        if (pid != 0 && pid != self && HoldsPipe(pid, link))
            return ProcessName(pid);
    }
    return {};
}

} // namespace

std::string PipePeerProcess(int fd)
{
    // A reader that hands the pipe to a program it starts (wl-paste to its
    // cat) shows no holder while that program is being started: looked for
    // again a moment later, a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt > 0)
            usleep(5000);
        std::string holder = HolderOf(fd);
        if (!holder.empty())
            return holder;
    }
    return {};
}
