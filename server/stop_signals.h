// SIGINT and SIGTERM as a request to stop the server: caught into a flag and kept blocked
// except while the server waits on a socket, so a stop never cuts an engine call short.
#ifndef KV4_SERVER_STOP_SIGNALS_H
#define KV4_SERVER_STOP_SIGNALS_H

#include <signal.h>

// Installs the handlers and blocks both signals in the calling thread.
void installStopSignals();

bool stopRequested();

// The calling thread's signal mask with the stop signals let through, for the waits.
sigset_t stopSignalsWaitMask();

#endif
