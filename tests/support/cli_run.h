// Running a command-line tool from a test: its exit status with everything it printed, and
// input files written to the test's temporary folder.
#ifndef KV4_TESTS_CLI_RUN_H
#define KV4_TESTS_CLI_RUN_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

struct CliRun {
  int status;
  std::string out;  // standard output and error
};

inline CliRun ExecuteTool(const std::string &tool, const std::string &arguments) {
  std::string command = tool + " " + arguments + " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  CliRun run{-1, ""};
  if (pipe == nullptr) return run;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) run.out += buffer;
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Writes the text to a file of that name in the temporary folder; returns its path.
inline std::string WriteTempFile(const std::string &name, const std::string &text) {
  std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

#endif
