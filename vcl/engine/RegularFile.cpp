/*
 * Opens the path first and then asks the descriptor what it is, so the type and size that are
 * checked belong to the very file that is read. Fd closes it on each way out, throws included.
 * KindOf words the refusal of anything but a regular file.
 */
#include "vcl/engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vcl::files {

namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string ReadRegularFile(const std::string& path, uint64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (f.fd < 0) throw FileError(path, std::string("cannot open file: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0)
    throw FileError(path, std::string("cannot read file: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw FileError(path, KindOf(st.st_mode));
  const auto tooLarge = [&] {
    return FileError(path, "is larger than the limit of " + std::to_string(maxBytes) + " bytes");
  };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) throw tooLarge();
  std::string bytes;
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  // The file may grow while it is read: read on to its end, within the limit.
  while (true) {
    // A full buffer does not prove the end: below the limit it doubles, to at least 4096 and at
    // most maxBytes; at the limit a one-byte probe tells an exact fit from a longer file.
    if (have == bytes.size()) {
      if (bytes.size() >= maxBytes) {
        char probe;
        const ssize_t n = ::read(f.fd, &probe, 1);
        if (n > 0) throw tooLarge();
        if (n == 0) break;
        // A signal interrupted the read: nothing is lost, try again.
        if (errno == EINTR) continue;
        throw FileError(path, std::string("cannot read file: ") + std::strerror(errno));
      }
      bytes.resize(static_cast<size_t>(
          std::min<uint64_t>(maxBytes, std::max<uint64_t>(4096, bytes.size() * 2))));
    }
    const ssize_t n = ::read(f.fd, bytes.data() + have, bytes.size() - have);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, std::string("cannot read file: ") + std::strerror(errno));
    }
    have += static_cast<size_t>(n);
  }
  // Cuts the unfilled tail, left by the last doubling or by a file that shrank meanwhile.
  bytes.resize(have);
  return bytes;
}

}  // namespace vcl::files
