#include "vcl/engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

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

std::string Errno(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// The file a path names once its links are followed; the path itself when it names no
// link (or a link to nothing yet, which is then replaced by the file).
std::string TargetOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string target(real);
  std::free(real);
  return target;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

void WriteFileReplacing(const std::string& path, std::string_view bytes) {
  const std::string target = TargetOf(path);
  std::vector<char> temp(target.begin(), target.end());
  const std::string suffix = ".tmp-XXXXXX";
  temp.insert(temp.end(), suffix.begin(), suffix.end());
  temp.push_back('\0');
  Fd f{::mkostemp(temp.data(), O_CLOEXEC)};
  if (f.fd < 0) throw FileError(path, Errno("cannot create file"));
  const std::string tempPath(temp.data());
  bool renamed = false;
  struct Cleanup {
    const std::string& Path;
    bool& Renamed;
    ~Cleanup() {
      if (!Renamed) ::unlink(Path.c_str());
    }
  } cleanup{tempPath, renamed};
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777)
                                                        : (0666 & ~CurrentUmask());
  if (::fchmod(f.fd, mode) != 0) throw FileError(path, Errno("cannot write file"));
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t chunk = std::min<size_t>(bytes.size() - done, size_t{1} << 30);
    const ssize_t n = ::write(f.fd, bytes.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, Errno("cannot write file"));
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(f.fd) != 0) throw FileError(path, Errno("cannot write file"));
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) throw FileError(path, Errno("cannot write file"));
  if (::rename(tempPath.c_str(), target.c_str()) != 0)
    throw FileError(path, Errno("cannot replace file"));
  renamed = true;
  // The rename itself lasts only once the folder is on the disk too.
  Fd dir{::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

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
