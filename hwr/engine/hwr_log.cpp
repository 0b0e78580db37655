// The text log of a session: the lines written through the host's log writer while one is
// installed.
#include "hwr_internal.h"

// TODO(kv4): format and write the log lines; nothing is written yet.
void logSessionSettings(VarnekSession *, const VarnekSessionSettings *) {}
void logPageStart(VarnekSession *) {}
void logArcEvent(VarnekSession *, const char *, i32) {}
void logNewSymbol(VarnekSession *) {}
void logPoint(VarnekSession *, i32, i32, i32) {}
void logUnacceptedResult(VarnekSession *) {}
void logRecognitionSettings(VarnekSession *, const VarnekRecognitionSettings *) {}
void logRecognitionError(VarnekSession *, int) {}
void logRecognitionResult(VarnekSession *, const VarnekCandidate *, u16) {}
