#pragma once
// The program run as a whole process by the benchmarks, as the behaviour
// tests run it (headless, on the virtual clock unless asked otherwise, error
// boxes dismissed), with its process id while it runs and, once it ended,
// the processor time and the peak memory of the whole run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

class WholeProcessRun {
 public:
  // clock: the test clock's setting ("virtual": waits return at once;
  // "real": frames are paced as a player sees them).
  explicit WholeProcessRun(std::string clock = "virtual") : clock_(std::move(clock)) {}
  WholeProcessRun(const WholeProcessRun&) = delete;
  WholeProcessRun& operator=(const WholeProcessRun&) = delete;
  ~WholeProcessRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The program (GAME_BINARY unless named) in folder for that many frames,
  // with the screenshots ("FRAME:FILE,...") that mark frames.
  bool Start(const std::string& folder, int frames, const std::string& screenshots = "",
             std::string binary = GAME_BINARY) {
    folder_ = folder;
    // The first of two settings of a name counts: these come first.
    std::vector<std::string> settings = {
        "SDL_VIDEODRIVER=dummy",     "SDL_AUDIODRIVER=dummy",      "GAME_TEST_FRAMES=" + std::to_string(frames),
        "GAME_TEST_CLOCK=" + clock_, "GAME_TEST_DISMISS_ERRORS=1", "GAME_TEST_SCREENSHOT=" + screenshots};
    for (char** entry = environ; *entry != nullptr; ++entry) settings.emplace_back(*entry);
    std::vector<char*> environment;
    for (std::string& setting : settings) environment.push_back(setting.data());
    environment.push_back(nullptr);
    char* arguments[] = {binary.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, arguments, environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
  }

  pid_t Id() const { return pid_; }

  // False when the run ended before the file appeared.
  bool WaitForFile(const std::string& file) {
    const std::filesystem::path path = std::filesystem::path(folder_) / file;
    while (!std::filesystem::exists(path)) {
      if (Ended()) return std::filesystem::exists(path);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Waits for the end; false unless the program exited with status 0.
  bool Finish() {
    while (!Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  }

  double CpuMs() const { return Ms(usage_.ru_utime) + Ms(usage_.ru_stime); }
  double PeakMb() const { return usage_.ru_maxrss / 1024.0; }  // kilobytes

 private:
  static double Ms(const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; }

  bool Ended() {
    if (!ended_ && pid_ > 0 && wait4(pid_, &status_, WNOHANG, &usage_) == pid_) ended_ = true;
    return ended_ || pid_ <= 0;
  }

  std::string clock_;
  std::string folder_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  rusage usage_{};
};
