// Test helpers shared by the driver and reader tests: a temporary folder,
// whole-file reads and writes, running a real program (the tarvik binary or
// a converter) without a shell, with its streams captured, and reading the
// lines and words of what it printed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// A fresh folder, removed with everything in it at the end.
struct temp_dir {
  std::filesystem::path path;
  temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  ~temp_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
  // Names of the entries, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Works in another folder until the end of the scope.
struct cwd_guard {
  std::filesystem::path saved = std::filesystem::current_path();
  explicit cwd_guard(const std::filesystem::path& dir) { std::filesystem::current_path(dir); }
  ~cwd_guard() { std::filesystem::current_path(saved); }
};

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct run_result {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] (a path, or a name looked up in PATH) with the arguments in
// the folder cwd (empty: the current one), feeding stdin_bytes and
// collecting both output streams.
inline run_result run_program(const std::vector<std::string>& args, const std::string& stdin_bytes = "",
                              const std::string& cwd = "") {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) std::abort();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Feed and collect together, so no pipe fills up and stalls either side.
  // A child that stops reading its input must not end this process.
  const auto old_sigpipe = std::signal(SIGPIPE, SIG_IGN);
  run_result r;
  std::size_t fed = 0;
  int to_child = in[1];
  if (stdin_bytes.empty()) {
    close(to_child);
    to_child = -1;
  }
  bool out_open = true, err_open = true;
  while (out_open || err_open || to_child >= 0) {
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? r.out : r.err).append(buf, std::size_t(n));
        continue;
      }
      close(fds[i].fd);
      (i == 0 ? out_open : err_open) = false;
    }
    if (to_child >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(to_child, stdin_bytes.data() + fed, stdin_bytes.size() - fed);
      if (n > 0) fed += std::size_t(n);
      if (n <= 0 || fed == stdin_bytes.size()) {
        close(to_child);
        to_child = -1;
      }
    }
  }
  std::signal(SIGPIPE, old_sigpipe);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct watched_result {
  run_result run;
  bool finished = false;        // ended by itself before the watchdog
  bool left_processes = false;  // a process it started was there after it ended
};

// Runs argv[0] like run_program (no input) in a process group of its own and
// watches it: a run still going after `seconds` is ended with its group. This
// process is made the reaper of every orphan below it, so a process the
// program started and did not wait for becomes a child here: one found in
// the group right after the program ended, running or not yet reaped, was
// left behind. Everything left is ended and reaped before returning.
inline watched_result run_watched(const std::vector<std::string>& args, int seconds, const std::string& cwd = "") {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  int out[2], err[2];
  if (pipe(out) || pipe(err)) std::abort();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    setpgid(0, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {none, out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  setpgid(pid, pid);
  close(out[1]);
  close(err[1]);
  watched_result w;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  bool out_open = true, err_open = true;
  // Reads what the streams hold; waits for data at most wait_ms.
  auto collect = [&](int wait_ms) {
    pollfd fds[2] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}};
    if (poll(fds, 2, wait_ms) <= 0) return false;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? w.run.out : w.run.err).append(buf, std::size_t(n));
        continue;
      }
      (i == 0 ? out_open : err_open) = false;
    }
    return true;
  };
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      w.finished = true;
      break;
    }
    collect(20);
  }
  if (w.finished) {
    int orphan_status = 0;
    w.left_processes = waitpid(-pid, &orphan_status, WNOHANG) != -1;
    w.run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  kill(-pid, SIGKILL);
  for (int reaped = 0; reaped >= 0 || errno == EINTR;) reaped = waitpid(-pid, &status, 0);
  while ((out_open || err_open) && collect(0)) {
  }
  close(out[0]);
  close(err[0]);
  return w;
}

// Runs a tool and stores its standard output in the file target; true when
// the tool ended with status 0.
inline bool run_to_file(const std::vector<std::string>& args, const std::string& target) {
  const run_result r = run_program(args);
  write_file(target, r.out);
  return r.status == 0;
}

// The lines of text that hold more than blanks, tabs and carriage returns.
inline std::vector<std::string> non_blank_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l))
    if (l.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(l);
  return lines;
}

// The number of blank-separated words on a line.
inline int words(const std::string& line) {
  std::istringstream in(line);
  std::string w;
  int n = 0;
  while (in >> w) n++;
  return n;
}

}  // namespace test_support
