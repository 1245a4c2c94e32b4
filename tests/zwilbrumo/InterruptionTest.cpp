// How the tool ends on a signal, in a child process of its own with the tool's handlers (as an
// ordinary user when the tests run as root): the withdrawal runs first, the tool ends by the
// signal and by nothing else, and a second signal ends it at once while the withdrawal waits.
// The withdrawal here tells the test that it began and then waits for the test, as one on a slow
// data folder would.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Interruption.h"
#include "support/AsUser.h"

namespace {

enum class Withdrawal { returns, waitsForTheTest, waitsForever };

struct Child {
  pid_t pid = -1;
  int began = -1;  // reads a byte once the withdrawal began
  int go = -1;     // a byte written here lets a waiting withdrawal return
  int past = -1;   // reads a byte once main is past its action, about to return its code
};

// Starts a child that installs the tool's handlers, then works as an action would until it is
// interrupted and returns main's code 1.
Child startTool(Withdrawal withdrawal) {
  int began[2], go[2], past[2];
  if (::pipe(began) != 0 || ::pipe(go) != 0 || ::pipe(past) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(began[0]);
    ::close(go[1]);
    ::close(past[0]);
    ::alarm(60);  // a child that never ends fails the case rather than hold the run
    if (::geteuid() == 0 && (::setgid(testing_support::unprivilegedUid()) != 0 ||
                             ::setuid(testing_support::unprivilegedUid()) != 0))
      ::_exit(90);
    zwilbrumo::withdrawOnInterrupt([=, out = began[1], in = go[0]] {
      const char byte = 'w';
      if (::write(out, &byte, 1) != 1) ::_exit(91);
      char answer = 0;
      if (withdrawal == Withdrawal::waitsForTheTest && ::read(in, &answer, 1) != 1) ::_exit(93);
      if (withdrawal == Withdrawal::waitsForever)
        for (;;) ::pause();
    });
    const char ready = 'r';
    if (::write(began[1], &ready, 1) != 1) ::_exit(92);
    while (!zwilbrumo::interrupted()) ::usleep(1000);
    const char returning = 'm';
    if (::write(past[1], &returning, 1) != 1) ::_exit(94);
    ::_exit(zwilbrumo::exitCode(1));
  }
  ::close(began[1]);
  ::close(go[0]);
  ::close(past[1]);
  Child child{pid, began[0], go[1], past[0]};
  char ready = 0;
  if (pid < 0 || ::read(child.began, &ready, 1) != 1 || ready != 'r') child.pid = -1;
  return child;
}

// "signal N", "exit N" or how waiting failed.
std::string howItEnded(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return "not waited for";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

TEST(Interruption, EndsByTheSignalAfterTheWithdrawalAndASecondSignalEndsItAtOnce) {
  struct Case {
    const char* name;
    int signal;
    Withdrawal withdrawal;
    int second;  // sent once the withdrawal began; 0: none
    int endsBy;
  };
  const Case cases[] = {
      {"Ctrl+C", SIGINT, Withdrawal::returns, 0, SIGINT},
      {"an AI client stopping its server", SIGTERM, Withdrawal::returns, 0, SIGTERM},
      {"the terminal closed", SIGHUP, Withdrawal::returns, 0, SIGHUP},
      // Main has returned 1 by then: it waits, and the tool still ends by the signal.
      {"a withdrawal that outlasts the action", SIGTERM, Withdrawal::waitsForTheTest, 0, SIGTERM},
      {"a second Ctrl+C while the withdrawal waits", SIGINT, Withdrawal::waitsForever, SIGINT,
       SIGINT},
      {"Ctrl+C after the terminal closed", SIGHUP, Withdrawal::waitsForever, SIGINT, SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Child child = startTool(c.withdrawal);
    ASSERT_GT(child.pid, 0);
    ::kill(child.pid, c.signal);
    char began = 0;
    EXPECT_EQ(::read(child.began, &began, 1), 1) << "the withdrawal never ran";
    if (c.second != 0) ::kill(child.pid, c.second);
    if (c.withdrawal == Withdrawal::waitsForTheTest) {
      // Main is past its action, however long the machine took to get it there; it must not
      // end the tool with its code.
      char returning = 0;
      EXPECT_EQ(::read(child.past, &returning, 1), 1) << "main never came past its action";
      const char go = 'g';
      EXPECT_EQ(::write(child.go, &go, 1), 1);
    }
    EXPECT_EQ(howItEnded(child.pid), "signal " + std::to_string(c.endsBy));
    ::close(child.began);
    ::close(child.go);
    ::close(child.past);
  }
}

// Once main has its code (no signal came while the action ran), the handlers are gone: a signal
// that arrives while the tool ends (writing its output, running destructors) ends it at once
// instead of waking a withdrawal that no longer runs and being lost.
TEST(Interruption, ASignalAfterMainHasItsCodeEndsTheToolAtOnce) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    int past[2];
    ASSERT_EQ(::pipe(past), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(past[0]);
      ::alarm(60);  // a signal lost leaves the child to this
      if (::geteuid() == 0 && (::setgid(testing_support::unprivilegedUid()) != 0 ||
                               ::setuid(testing_support::unprivilegedUid()) != 0))
        ::_exit(90);
      zwilbrumo::withdrawOnInterrupt([] { ::_exit(95); });  // too late for a withdrawal
      if (zwilbrumo::exitCode(1) != 1) ::_exit(96);
      const char returning = 'm';
      if (::write(past[1], &returning, 1) != 1) ::_exit(94);
      for (;;) ::pause();  // the rest of the tool's ending, however long it takes
    }
    ::close(past[1]);
    char returning = 0;
    EXPECT_EQ(::read(past[0], &returning, 1), 1) << "main never had its code";
    ::kill(pid, signal);
    EXPECT_EQ(howItEnded(pid), "signal " + std::to_string(signal));
    ::close(past[0]);
  }
}
