// Starts the programs tests run (qjob, python3 with a reader or check script)
// with an argument list: no shell reads a command line, so a path with spaces,
// quotes or Vietnamese letters (a checkout in "~/Tài liệu của tôi", a TMPDIR
// such as ".../thư mục tạm/tmp") reaches the program whole. The tests of every
// folder that stands on common/ run their programs through here.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "read_only_folder.h"

namespace qv::test {

// Where a program's streams go: files by path, "" for /dev/null. An error
// stream named like the output goes into the same file, after it (as "2>&1").
struct Output {
  std::string out;
  std::string err;
};

// Who the program writes as: the caller, or a process whose writes the
// permission bits stop even when root runs the tests (see AsOrdinaryUser).
enum class RunAs { Caller, OrdinaryUser };

namespace run_program {

// In the child, before exec: only calls that are safe after fork() in a
// process with threads.
[[noreturn]] inline void Exec(char* const* argv, const Output& output, int outFd, RunAs as) {
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (in < 0 || ::dup2(in, 0) < 0) ::_exit(127);
  if (outFd >= 0) {
    if (::dup2(outFd, 1) < 0 || ::dup2(outFd, 2) < 0) ::_exit(127);
  } else {
    const char* out = output.out.empty() ? "/dev/null" : output.out.c_str();
    const int o = ::open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (o < 0 || ::dup2(o, 1) < 0) ::_exit(127);
    if (!output.err.empty() && output.err == output.out) {
      if (::dup2(1, 2) < 0) ::_exit(127);
    } else {
      const char* err = output.err.empty() ? "/dev/null" : output.err.c_str();
      const int e = ::open(err, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (e < 0 || ::dup2(e, 2) < 0) ::_exit(127);
    }
  }
  if (as == RunAs::OrdinaryUser && ::geteuid() == 0) {
    // Root's programs take their powers from the bounding and inheritable sets.
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    capabilities::Sets s;
    if (capabilities::Get(s)) {
      s.data[0].inheritable &= ~capabilities::kOverride;
      capabilities::Set(s);
    }
  }
  ::execvp(argv[0], argv);
  ::_exit(127);
}

// Starts the child and waits for it. `outFd` >= 0 (closed here) takes both
// streams instead of `output`; `readFd`, its pipe's other end, is read to its
// end into `read` while the child runs.
inline int Run(const std::vector<std::string>& args, const Output& output, RunAs as, int outFd,
               int readFd, std::string* read) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) Exec(argv.data(), output, outFd, as);
  if (outFd >= 0) ::close(outFd);
  if (child < 0) {
    if (readFd >= 0) ::close(readFd);
    return -1;
  }
  if (readFd >= 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(readFd, buffer, sizeof buffer);
      if (n > 0) {
        read->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(readFd);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

}  // namespace run_program

// Runs args[0] (a path, or a name looked up in PATH) with `args` as its
// argument list, reading nothing. The status std::system would give (a program
// that cannot be started exits with 127), -1 when no process could be made.
inline int RunProgram(const std::vector<std::string>& args, const Output& output = {},
                      RunAs as = RunAs::Caller) {
  return run_program::Run(args, output, as, -1, -1, nullptr);
}

// Runs the program as RunProgram does, its output and error stream together
// into `output`.
inline int RunProgramReading(const std::vector<std::string>& args, std::string& output) {
  output.clear();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  return run_program::Run(args, {}, RunAs::Caller, fds[1], fds[0], &output);
}

// The exit status of a status RunProgram gave, -1 when the program did not exit.
inline int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// `first` followed by the words of `more`, each one argument: options written
// as a command line holds them, split at spaces, a space inside single quotes
// ('system=VN 2000') kept in its word and the quotes dropped.
inline std::vector<std::string> Arguments(std::vector<std::string> first, const std::string& more) {
  std::string word;
  bool inWord = false, quoted = false;
  for (const char c : more) {
    if (c == '\'') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) first.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) first.push_back(word);
  return first;
}

}  // namespace qv::test
