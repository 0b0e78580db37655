// The stop flag and its signal handler; the mask that lets the stop signals in only while
// the server sleeps in a wait for its socket.
#include "stop_signals.h"

namespace {

volatile sig_atomic_t gStopRequested = 0;

void onStopSignal(int) { gStopRequested = 1; }

void addStopSignals(sigset_t *set) {
  sigaddset(set, SIGINT);
  sigaddset(set, SIGTERM);
}

}  // namespace

void installStopSignals() {
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: the wait returns and the flag is seen
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  addStopSignals(&stop);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

bool stopRequested() { return gStopRequested != 0; }

sigset_t stopSignalsWaitMask() {
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  sigdelset(&mask, SIGINT);
  sigdelset(&mask, SIGTERM);
  return mask;
}
