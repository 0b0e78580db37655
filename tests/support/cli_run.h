// Running a build tool from a test: its exit status and everything it printed, and the
// temporary input files it reads.
#ifndef KV4_TESTS_CLI_RUN_H
#define KV4_TESTS_CLI_RUN_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

struct CliRun {
  int status;       // exit status, -1 when the program did not exit normally
  std::string out;  // standard output and standard error
};

inline CliRun RunProgram(const std::string &program, const std::string &arguments) {
  std::string command = program + " " + arguments + " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  CliRun run{-1, ""};
  if (pipe == nullptr) return run;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) run.out += buffer;
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Writes text to a file of that name in the test's temporary folder; returns its path.
inline std::string WriteTempFile(const std::string &name, const std::string &text) {
  std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

#endif
