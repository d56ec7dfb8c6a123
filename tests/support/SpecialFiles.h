#pragma once
// Things in a folder that are not regular files, for the tests of what reading and saving do
// with them: a listening socket and a character device.

#include <filesystem>

// A listening socket of the name path, open until the object goes; fd -1 when none can be made.
class CSocketFile {
public:
    explicit CSocketFile(const std::filesystem::path& path);
    ~CSocketFile();
    CSocketFile(const CSocketFile&) = delete;
    CSocketFile& operator=(const CSocketFile&) = delete;

    int fd = -1;
};

// A character device to save onto: a node of the null device made in folder (named name) where
// the process may make one, else the system's own null device where the process cannot replace
// it (no write permission on its folder), so that a save that wrongly replaced it could do no
// harm. Empty when neither.
std::filesystem::path DeviceToSaveOnto(const std::filesystem::path& folder, const char* name);
