#pragma once
// Writing the service's own files: secrets, keys and certificates.

#include <string>
#include <sys/types.h>

namespace gameservice {

// Writes `text` to `path` through a temporary file in the same folder and a rename, so a
// reader never sees half a file. The file gets `mode` from the start (0600 for secrets).
// Creates missing parent folders (owner only). False with a reason on failure.
bool WriteFileAtomically(const std::string& path, const std::string& text, mode_t mode, std::string& error);

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);

}  // namespace gameservice
