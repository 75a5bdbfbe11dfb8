// The PostgreSQL server a benchmark runs against: OMBRIX_PG_TEST (a connection string) when
// it is set, else a private cluster that scripts/pgcluster starts in a temporary folder of
// its own (the server's user must reach it) and stops, removing the folder, when this ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

class PgServer {
 public:
  PgServer() {
    if (const char* server = std::getenv("OMBRIX_PG_TEST"); server && *server) {
      FConnInfo = server;
      return;
    }
    char pattern[] = "/tmp/ombrix-bench-pg-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for a PostgreSQL cluster");
    FCluster = pattern;
    if (Cluster("start", &FConnInfo) != 0) {
      std::filesystem::remove_all(FCluster);
      throw std::runtime_error("cannot start a PostgreSQL cluster");
    }
  }
  ~PgServer() {
    if (FCluster.empty()) return;
    Cluster("stop");
    std::filesystem::remove_all(FCluster);
  }
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  const std::string& ConnInfo() const { return FConnInfo; }

 private:
  // Runs scripts/pgcluster on the cluster's folder; its first line of output goes to
  // `firstLine` (the connection string, for start).
  int Cluster(const char* action, std::string* firstLine = nullptr) const {
    const std::string command =
        std::string(OMBRIX_SOURCE_DIR) + "/scripts/pgcluster " + action + " '" + FCluster + "'";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    std::string text;
    while (fgets(buf, sizeof buf, p)) text += buf;
    if (firstLine) *firstLine = text.substr(0, text.find('\n'));
    return pclose(p);
  }

  std::string FCluster;
  std::string FConnInfo;
};

}  // namespace bench
