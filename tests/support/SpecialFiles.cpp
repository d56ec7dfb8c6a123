/*
 * Builds the special files with POSIX calls. Each failure leaves a marker value, fd -1 or an empty
 * path, instead of throwing.
 */
#include "support/SpecialFiles.h"

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

CSocketFile::CSocketFile(const std::filesystem::path& path)
{
    ::sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps a terminating zero only when the path is shorter than sun_path; a
    // longer path leaves fd -1.
    if (path.string().size() >= sizeof(address.sun_path))
        return;
    std::memcpy(address.sun_path, path.c_str(), path.string().size());
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 &&
        ::bind(fd, reinterpret_cast<const ::sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        fd = -1;
    }
}

CSocketFile::~CSocketFile()
{
    if (fd >= 0)
        ::close(fd);
}

std::filesystem::path DeviceToSaveOnto(const std::filesystem::path& folder, const char* name)
{
    const std::filesystem::path node = folder / name;
    // If mknod fails, the fallback is taken.
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        return node;
    // The system null device is returned only where /dev cannot be written.
    if (::access("/dev", W_OK) != 0)
        return "/dev/null";
    return {};
}
