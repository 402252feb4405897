/*
 * Writes a file so that its path holds either the old content or the complete new one, and reads a
 * file back in one piece. The text goes to a temporary file that takes over the name only after
 * every byte is written and flushed; on failure that file is removed.
 */
#include "tools/game-service/PrivateFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace gameservice {

namespace fs = std::filesystem;

bool WriteFileAtomically(const std::string& path, const std::string& text, mode_t mode, std::string& error) {
    const fs::path target(path);
    if (target.has_parent_path()) {
        std::error_code ec;
        const bool created = fs::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create the folder " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
        // A folder that already existed keeps its permissions, and a failure here does not stop
        // the write.
        if (created) fs::permissions(target.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // The process id keeps two processes writing the same path out of each other's temporary file.
    const std::string temp = path + ".tmp-" + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    fchmod(fd, mode);   // the umask may have taken bits off; a stale temp file may have others
    size_t done = 0;
    // write() may take fewer bytes than asked, so the loop continues from what was accepted.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the new name on data that never reached
    // the disk.
    const bool complete = done == text.size() && fsync(fd) == 0;
    close(fd);
    if (!complete || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// An empty file gives an empty text and true; if opening fails, `text` is left as it was.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return !in.bad();
}

}  // namespace gameservice
