// Runs scripts/pgcluster for tests that start, stop, kill or promote clusters of their own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace pgtest {

// Runs scripts/pgcluster with `args` (its output to /dev/null); returns its exit status.
inline int Cluster(std::vector<std::string> args) {
  std::string script = std::string(OMBRIX_SOURCE_DIR) + "/scripts/pgcluster";
  std::vector<char*> argv{script.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, script.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pgtest
