/*
 * Runs small shell scripts through GameProcess and checks what comes back from them. A start
 * launches the program and leaves a waiter behind, which stores the exit code, clears the running
 * flag and then posts an SDL user event; the fixture's tests block on that event before they read
 * the result. Games that must stay alive for a while loop until the test creates a file, so the
 * order of events does not depend on timing. The separate output_of call gathers a program's
 * standard output as text, up to a deadline.
 */
#include "launcher/game_process.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

// A folder of small shell-script programs, with SDL's event queue to hear the waiter.
class GameProcessTest : public ::testing::Test {
 protected:
  // The event queue must exist before a game starts, because the tests hear of its end through an
  // event.
  void SetUp() override { ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }

  // Writes the body as an executable script and returns its path. A name used twice in one test
  // overwrites the earlier script, so the earlier run should have ended first.
  fs::path Program(const std::string& name, const std::string& body) {
    fs::path path = folder_ / name;
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  // Waits (without input) for the waiter's user event; false after a generous time-out.
  bool WaitForEnd(GameProcess& process) {
    SDL_Event event;
    // Other events are skipped, and each one starts the 20 seconds anew. An event that arrives
    // while running is still true gives false: the flag has to be cleared before the loop is
    // woken.
    while (SDL_WaitEventTimeout(&event, 20000))
      if (event.type == SDL_EVENT_USER) return !process.running;
    return false;
  }

  // googletest builds a new fixture for each test, so each one gets its own folder.
  TempFolder folder_;
};

TEST_F(GameProcessTest, ExitStatusIsKeptAndTheLoopIsWoken) {
  struct Case {
    const char* body;
    int code;
  } cases[] = {{"exit 3", 3}, {"exit 0", 0}, {"exit 255", 255}, {"kill -9 $$", -1}};
  // One object serves all four runs, so a finished run must leave it ready for the next start. The
  // script that kills itself has no exit status and gives -1, which the statuses 0 to 255 cannot
  // be mistaken for.
  GameProcess process;
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(process.start(Program("game", c.body), {}, folder_.path(), error, ""));
    EXPECT_TRUE(WaitForEnd(process)) << c.body;
    EXPECT_EQ(process.exit_code, c.code) << c.body;
    EXPECT_FALSE(process.running);
  }
}

TEST_F(GameProcessTest, ASecondStartWhileRunningIsRefused) {
  fs::path go = folder_ / "go";
  // The game runs until the file "go" appears, so the second start is sure to find it running.
  fs::path game = Program("game", "while [ ! -e '" + go.string() + "' ]; do sleep 0.02; done; exit 5");
  GameProcess process;
  std::string error;
  ASSERT_TRUE(process.start(game, {}, folder_.path(), error, ""));
  EXPECT_TRUE(process.running);
  EXPECT_FALSE(process.start(game, {}, folder_.path(), error, ""));
  EXPECT_EQ(error, "The game is already running.");
  EXPECT_TRUE(process.running);
  WriteFile(go, "");
  EXPECT_TRUE(WaitForEnd(process));
  // The 5 comes from the first game: the refused start has not disturbed its waiter or its result.
  EXPECT_EQ(process.exit_code, 5);
}

TEST_F(GameProcessTest, RunsInItsFolderWithArgumentsUnchangedAndTheLogEmptiedEachStart) {
  fs::path data = folder_ / "data";
  fs::create_directories(data / "logs");
  fs::path log = data / "logs" / "game.log";
  // Blanks and quotes in the program's path and arguments stay as they are.
  fs::path game = Program("my \"game\" 'x'", "pwd; printf '<%s>\\n' \"$0\" \"$@\"; echo err >&2");
  GameProcess process;
  std::string error;
  // Had a shell handled the arguments, $HOME would be replaced, the semicolon would end the
  // command and the blanks would split the path.
  ASSERT_TRUE(process.start(game, {"--rom", "/a b/c 'd'.zip", "$HOME;x"}, data, error, log));
  ASSERT_TRUE(WaitForEnd(process));
  // The log takes both output streams, so "err" is in it too. The folder is compared in its
  // canonical form, in case the temporary folder is reached through a link.
  EXPECT_EQ(ReadFile(log), fs::canonical(data).string() + "\n<" + game.string() +
                               ">\n<--rom>\n</a b/c 'd'.zip>\n<$HOME;x>\nerr\n");

  // The same log path again: the shorter output must stand alone, with nothing left of the first
  // run.
  ASSERT_TRUE(process.start(Program("short", "echo b"), {}, data, error, log));
  ASSERT_TRUE(WaitForEnd(process));
  EXPECT_EQ(ReadFile(log), "b\n");
}

TEST_F(GameProcessTest, NoLogLeavesTheOutputOnTheLaunchersOwn) {
  fs::path captured = folder_ / "stdout";
  // Text still in the buffer would otherwise end up in the captured file once the descriptor is
  // switched.
  fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  FILE* file = fopen(captured.c_str(), "w");
  dup2(fileno(file), STDOUT_FILENO);
  GameProcess process;
  std::string error;
  // The results are kept in variables because a failing ASSERT returns at once, which would leave
  // the test program's own output redirected.
  bool started = process.start(Program("game", "echo to the launcher"), {}, folder_.path(), error, "");
  bool ended = started && WaitForEnd(process);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  fclose(file);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ReadFile(captured), "to the launcher\n");
}

TEST_F(GameProcessTest, FailedStartsGiveTheErrorNumber) {
  WriteFile(folder_ / "plain", "#!/bin/sh\nexit 0\n");
  fs::permissions(folder_ / "plain", fs::perms::owner_read | fs::perms::owner_write);
  fs::path game = Program("game", "exit 0");
  struct Case {
    fs::path program, folder, log;
    std::string error;
  } cases[] = {
      {folder_ / "missing", folder_.path(), "", "The game could not be started (2)."},
      {folder_ / "plain", folder_.path(), "", "The game could not be started (13)."},
      {game, folder_.path(), folder_ / "no folder" / "game.log",
       "The game could not be started (2)."},
      {game, folder_ / "no folder", "", "The game could not be started (2)."},
  };
  if (geteuid() == 0) cases[1].error = "";  // root may run anything
  GameProcess process;
  // The number in the message is errno: 2 is ENOENT, for a missing program, log folder or working
  // folder, and 13 is EACCES, for a file without execute permission. An empty expected error marks
  // a case to skip.
  for (const Case& c : cases) {
    if (c.error.empty()) continue;
    std::string error;
    EXPECT_FALSE(process.start(c.program, {}, c.folder, error, c.log)) << c.program;
    EXPECT_EQ(error, c.error) << c.program;
    EXPECT_FALSE(process.running);
    // A failed start leaves no waiter behind that would have to be joined.
    EXPECT_FALSE(process.waiter.joinable());
  }
}

TEST_F(GameProcessTest, AGameOutlivesItsProcessObject) {
  fs::path go = folder_ / "go", done = folder_ / "done";
  fs::path game = Program("game", "while [ ! -e '" + go.string() + "' ]; do sleep 0.02; done; touch '" +
                                      done.string() + "'");
  {
    GameProcess process;
    std::string error;
    ASSERT_TRUE(process.start(game, {}, folder_.path(), error, ""));
  }
  // The object is gone by now and the game still waits, so "done" can come only from a game that
  // outlived it.
  WriteFile(go, "");
  SDL_Event event;
  bool woken = false;
  while (!woken && SDL_WaitEventTimeout(&event, 20000)) woken = event.type == SDL_EVENT_USER;
  EXPECT_TRUE(woken);
  // The event is posted after the game has ended, so the file must be there by now.
  EXPECT_TRUE(fs::exists(done));
}

// As with --play: no SDL, and the running flag is watched.
TEST(GameProcessWithoutSdl, TheWaiterStillEndsTheRun) {
  TempFolder folder;
  WriteFile(folder / "game", "#!/bin/sh\nexit 4\n");
  fs::permissions(folder / "game", fs::perms::owner_all);
  GameProcess process;
  std::string error;
  ASSERT_TRUE(process.start(folder / "game", {}, folder.path(), error, ""));
  // At most 2000 rounds of 10 ms, about 20 seconds. The exit code is read after the flag has
  // dropped, so it must be stored before that.
  for (int i = 0; i < 2000 && process.running; ++i) SDL_Delay(10);
  EXPECT_FALSE(process.running);
  EXPECT_EQ(process.exit_code, 4);
}

TEST(OutputOf, ReadsAllOfTheStandardOutput) {
  TempFolder folder;
  fs::path program = folder / "list 'features' \"now\"";
  // More than a pipe holds, so the reading must go on while the program writes.
  WriteFile(program, "#!/bin/sh\nprintf '%s|' \"$@\"\nhead -c 200000 /dev/zero | tr '\\0' x\n"
                     "echo not this >&2\nexit 7\n");
  fs::permissions(program, fs::perms::owner_all);
  // The exit status of 7 does not cost the caller the text, and the line on standard error is not
  // part of it. The quotes in the program's name show that the path is taken literally.
  GameProcess::Output out = GameProcess::output_of(program, {"--list-features", "a b"});
  EXPECT_EQ(out.text, "--list-features|a b|" + std::string(200000, 'x'));
  EXPECT_FALSE(out.timed_out);
  EXPECT_EQ(GameProcess::output_of(folder / "missing", {"--list-features"}).text, "");
}

TEST(OutputOf, AProgramThatHangsIsEndedAtTheDeadline) {
  TempFolder folder;
  // Its own child keeps the pipe open too, so only the deadline ends the reading.
  WriteFile(folder / "hang", "#!/bin/sh\necho partial\nsleep 5 2>/dev/null &\nexec sleep 30\n");
  fs::permissions(folder / "hang", fs::perms::owner_all);
  GameProcess::Output out =
      GameProcess::output_of(folder / "hang", {}, std::chrono::milliseconds(300));
  EXPECT_TRUE(out.timed_out);
  // What arrived before the deadline is kept.
  EXPECT_EQ(out.text, "partial\n");
  // Ended and reaped: no child of this process is left to wait for.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// A descriptor this process inherited without close-on-exec, as a parent might hand one down.
class InheritedDescriptor {
 public:
  // F_DUPFD gives the lowest free descriptor from 60 up, and a descriptor made this way has
  // close-on-exec off, whatever the flag of the first one.
  InheritedDescriptor() { fd_ = fcntl(open("/dev/null", O_RDONLY), F_DUPFD, 60); }
  ~InheritedDescriptor() { close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

TEST_F(GameProcessTest, NoDescriptorAboveTwoReachesTheProgram) {
  InheritedDescriptor inherited;
  // These two conditions give the test its meaning: with close-on-exec set, the descriptor would
  // vanish by itself and the checks would pass for nothing.
  ASSERT_GE(inherited.fd(), 60);
  ASSERT_EQ(fcntl(inherited.fd(), F_GETFD) & FD_CLOEXEC, 0);
  // Lists the shell's own open descriptors on one line, in numeric order, each followed by a
  // blank.
  const std::string probe = "ls /proc/$$/fd | sort -n | tr '\\n' ' '";
  fs::path program = Program("game", probe);

  GameProcess process;
  std::string error;
  ASSERT_TRUE(process.start(program, {}, folder_.path(), error, folder_ / "log"));
  ASSERT_TRUE(WaitForEnd(process));
  const std::string started = ReadFile(folder_ / "log");
  // Both ways of launching a program are checked, start and output_of.
  const std::string listed = GameProcess::output_of(program, {}).text;
  // The shell may hold its script open on a descriptor of its own; none is the inherited one.
  for (const std::string& fds : {started, listed}) {
    EXPECT_EQ(fds.rfind("0 1 2 ", 0), 0u) << fds;
    // The blanks around the number make it match whole, so that 60 is not found inside 160.
    EXPECT_EQ((" " + fds).find(" " + std::to_string(inherited.fd()) + " "), std::string::npos)
        << fds;
  }
}

TEST_F(GameProcessTest, AWaitThatFailsIsItsOwnOutcome) {
  // With SIGCHLD ignored the system reaps the child itself and there is nothing to wait for.
  struct sigaction ignore = {}, old = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &old), 0);
  GameProcess process;
  std::string error;
  // No ASSERT until the old SIGCHLD handling is back: an early return would leave it ignored for
  // the tests that follow in this process.
  const bool started = process.start(Program("game", "exit 3"), {}, folder_.path(), error, "");
  const bool ended = started && WaitForEnd(process);
  sigaction(SIGCHLD, &old, nullptr);
  ASSERT_TRUE(ended) << error;
  // The script did exit with 3, but that status is lost, and the outcome must say so instead of
  // giving a number that looks like an exit code.
  EXPECT_EQ(process.exit_code, GameProcess::kWaitFailed);
}

}  // namespace
