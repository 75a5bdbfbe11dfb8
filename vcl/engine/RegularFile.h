// Reading a whole file that came from outside: only a regular file (after following links)
// is read, and only up to a size limit, so that a device (/dev/zero), a FIFO or a directory
// named as a form file fails at once with a message that says what the path is, instead of
// growing memory without end, blocking, or reading as an empty file.
// Depends only on the standard library and POSIX.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vcl::files {

// Largest file ReadRegularFile accepts unless told otherwise: 64 MiB.
inline constexpr uint64_t kDefaultMaxFileSize = uint64_t{64} << 20;

// Why a file could not be read; what() is "<path>: <reason>" ("... is a directory",
// "... is a FIFO", "... is larger than the limit of 67108864 bytes", "... cannot open file:
// No such file or directory").
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& path, const std::string& reason)
      : std::runtime_error(path + ": " + reason), reason_(reason) {}
  const std::string& Reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

// The bytes of the regular file at path, at most maxBytes of them (a longer file is an
// error, not cut short). Never blocks on a FIFO or a device: the file is opened without
// waiting and refused unless it is a regular file.
std::string ReadRegularFile(const std::string& path, uint64_t maxBytes = kDefaultMaxFileSize);

// Writes bytes as the whole content of the file at path so that the file is either its
// old version or the new one, whatever fails on the way (a full disk, a killed process, a
// lost power supply): the bytes go to a temporary file in the same folder, which is
// flushed to the disk and then renamed over the old file. A link is followed: the file it
// names is replaced. The new file keeps the old one's permissions (a new file gets 0666
// less the umask). Raises FileError ("<path>: cannot write file: No space left on device")
// and leaves the old file as it was.
void WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace vcl::files
