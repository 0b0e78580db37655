// The text log of a session: installing the host's log writer, and every line written
// through it while it is installed.
#include <string.h>

#include "hwr_internal.h"

namespace {

// Collects one line's pieces and hands them to the writer, flushing when the room runs out.
struct LogLine {
  explicit LogLine(VarnekSession *session) : session(session) {}
  // A temporary LogLine is destroyed at the end of its statement, so a chained one-line call has
  // reached the writer before the next statement runs; a named one is sent when its function
  // returns.
  ~LogLine() { Flush(); }
  void Flush() {
    // The writer gets a length, not a closing zero. With no writer installed the text is dropped,
    // which is why callers may build a line without checking first.
    if (length > 0 && session->logWriter != nullptr)
      session->logWriter(session->logUserData, text, length);
    length = 0;
  }
  LogLine &Text(const char *piece) {
    for (; *piece != 0; ++piece) {
      // Flushes only when a further character needs the room, so a line of 130 characters arrives
      // as pieces of 128 and 2. One writer call is therefore not the same as one log line.
      if (length == (i32)sizeof(text)) Flush();
      text[length++] = *piece;
    }
    return *this;
  }
  LogLine &Number(i32 value, i32 base = 10) {
    // Room for the longest decimal i32: -2147483648 takes 11 characters and the closing zero. A
    // smaller array would make formatInteger write nothing and leave digits unset for Text.
    char digits[12];
    formatInteger(value, base, digits, sizeof(digits));
    return Text(digits);
  }
  // The hexadecimal digits are not padded: unit 0x0041 becomes \x41 and unit 5 becomes \x5.
  LogLine &Unit(u16 unit) { return Text("\\x").Number(unit, 16); }
  VarnekSession *session;
  char text[128];
  i32 length = 0;
};

// The arcs first .. first + count - 1, each after a space.
void ArcNumbers(LogLine &line, u32 first, u32 count) {
  for (u32 j = 0; j < count; ++j) line.Text(" ").Number((i32)(first + j));
}

// A length of 0 means the result was rejected, and text is then not read, so it may be null. The
// arc numbers come from the last result, not from the current page counters.
void WriteAcceptedLine(VarnekSession *session, const u16 *text, i32 length) {
  LogLine line(session);
  if (length == 0) {
    line.Text("F| #'<Not accepted>' ;");
  } else {
    line.Text("F| '");
    for (i32 i = 0; i < length; ++i) line.Unit(text[i]);
    line.Text("' ;");
  }
  ArcNumbers(line, session->lastResultFirstArc, session->lastResultArcCount);
  line.Text("\n");
  // Set for a rejection too, so that StopWriter does not write a second closing line for the same
  // result.
  session->logState = HwrLogResultAccepted;
}

// The session's state pointer belongs to this session block.
int CheckStatePointer(const VarnekSession *session) {
  if (session == nullptr) return VARNEK_ERR_SESSION_NULL;
  return session->state == &session->recognizer ? VARNEK_OK : VARNEK_ERR_NO_SESSION;
}

void StopWriter(VarnekSession *session) {
  // A result still waiting for the host's answer is closed as not accepted. This has to happen
  // while the writer is still installed, or the line would be lost.
  if (session->logState == HwrLogResultPending) logUnacceptedResult(session);
  LogLine(session).Text("C| LOGGING STOPPED\n");
  session->logWriter = nullptr;
  session->logUserData = nullptr;
}

}  // namespace

i32 formatInteger(i32 value, i32 base, char *buffer, i32 size) {
  const char kDigits[] = "0123456789ABCDEF";
  // Wide enough for the magnitude of the smallest i32.
  int64_t magnitude = value < 0 ? -(int64_t)value : value;
  // Starts at 1 so that the value 0 still gets its one digit.
  i32 digits = 1;
  for (int64_t rest = magnitude / base; rest > 0; rest /= base) ++digits;
  const i32 length = digits + (value < 0 ? 1 : 0);
  // Equality fails as well, because the closing zero needs a byte: -255 in base 16 is "-FF",
  // length 3, and needs a size of 4.
  if (length >= size) return 0;
  buffer[length] = 0;
  // Digits come out lowest first, so they are filled in from the right; the loop stops before
  // index 0 when a sign is to go there.
  for (i32 i = length - 1; i >= length - digits; --i) {
    buffer[i] = kDigits[magnitude % base];
    magnitude /= base;
  }
  if (value < 0) buffer[0] = '-';
  return length;
}

void logText(VarnekSession *session, const char *text) { LogLine(session).Text(text); }

void logDictionaryEvent(VarnekSession *session, const char *event, u32 identifier) {
  if (session->logWriter == nullptr) return;
  LogLine(session).Text(event).Number((i32)identifier, 16).Text("\n");
}

void logSessionSettings(VarnekSession *session, const VarnekSessionSettings *s) {
  if (session->logWriter == nullptr) return;
  LogLine line(session);
  line.Text("S| SESSION_SETTINGS { ");
  // The order of these values fixes their positions in the log line, which carries no field names.
  const i32 values[] = {(i32)s->reservedModeA, (i32)s->writingMode, (i32)s->referenceLineKind,
                        s->baseline, s->helpLine, s->topLine, s->reservedLineA,
                        s->firstLineBaseline, (i32)s->boxCount, (i32)s->maxRotation,
                        (i32)s->reservedModeB, (i32)s->reservedLogValue};
  for (i32 v : values) line.Number(v).Text(", ");
  for (u32 i = 0; s->selection.languages != nullptr && i < s->selection.languageCount; ++i)
    line.Number(s->selection.languages[i]).Text(" ");
  // Written even when the list before it is null or empty, so the later fields keep their place.
  line.Text(", ");
  for (u32 i = 0; s->selection.categories != nullptr && i < s->selection.categoryCount; ++i)
    line.Number(s->selection.categories[i]).Text(" ");
  line.Text(", ");
  // Each symbol with its closing zero, up to the empty symbol that ends the subset.
  for (const u16 *u = s->symbolSubset; u != nullptr && *u != 0; ++u) {
    // Stops on the symbol's closing zero, and the outer loop then steps past it. The units 41 42 0
    // 43 0 0 are logged as "41 42 0 43 0 ": the empty symbol at the end is not written.
    for (; *u != 0; ++u) line.Number(*u, 16).Text(" ");
    line.Text("0 ");
  }
  line.Text("}\n");
}

void logPageStart(VarnekSession *session) {
  if (session->logWriter == nullptr) return;
  logText(session, "A| # NEWPAGE\n");
  logText(session, "I| % NEWPAGE\n");
  logText(session, "F| % NEWPAGE\n");
}

void logArcEvent(VarnekSession *session, const char *event, i32 arcId) {
  if (session->logWriter == nullptr) return;
  LogLine(session).Text(event).Number(arcId).Text("\n");
}

void logNewSymbol(VarnekSession *session) {
  if (session->logWriter != nullptr) logText(session, "A| # NEWSYMBOL\n");
}

void logPoint(VarnekSession *session, i32 arcId, i32 x, i32 y) {
  if (session->logWriter == nullptr) return;
  LogLine(session).Text("A| PT ").Number(arcId).Text(" ").Number(x).Text(" ").Number(y).Text("\n");
}

void logUnacceptedResult(VarnekSession *session) {
  // Besides writing the line, this moves logState on to accepted; without a writer the state stays
  // as it is.
  if (session->logWriter != nullptr) WriteAcceptedLine(session, nullptr, 0);
}

void logRecognitionSettings(VarnekSession *session, const VarnekRecognitionSettings *rs) {
  if (session->logWriter == nullptr) return;
  LogLine line(session);
  line.Text("S| # RECOGNITION_SETTINGS boostLevel ").Number((i32)rs->boostLevel).Text("\n");
  line.Text("S| # RECOGNITION_SETTINGS stringCompleteness ").Number((i32)rs->stringCompleteness).Text("\n");
  // A null start string and an empty one are treated alike.
  if (rs->startString != nullptr && rs->startString[0] != 0) {
    line.Text("A| ").Number((i32)session->arcsBeforePage).Text(" # STARTSTRING '");
    for (const u16 *u = rs->startString; *u != 0; ++u) line.Unit(*u);
    line.Text("'\n");
  } else {
    line.Text("A| ").Number((i32)session->lastResultFirstArc, 16).Text(" # NO_STARTSTRING_ARC_ID_START\n");
  }
  line.Text("S| # RECOGNITION_SETTINGS stringStartMultiStepWordSeparator ")
      .Unit(rs->stringStartMultiStepWordSeparator)
      .Text("\n");
}

void logRecognitionError(VarnekSession *session, int status) {
  if (session->logWriter == nullptr) return;
  LogLine(session).Text("C| recognition error: ").Number(status).Text("\n");
}

// Writes the candidates in the order given, each with its index after the c: a first candidate of
// unit 4E00, score 12 and dictionary match 0 gives '\x4E00' (m12t0c0). It leaves logState and the
// last-result arc range alone, though the accepted line depends on both.
void logRecognitionResult(VarnekSession *session, const VarnekCandidate *results, u16 count) {
  if (session->logWriter == nullptr) return;
  LogLine line(session);
  line.Text("I| ");
  for (u16 i = 0; i < count; ++i) {
    line.Text("'");
    // Bounded by the candidate's length, so its text needs no closing zero here.
    for (u16 k = 0; k < results[i].length; ++k) line.Unit(results[i].text[k]);
    line.Text("' (m").Number((i32)results[i].score).Text("t").Number((i32)results[i].dictionaryMatch);
    line.Text("c").Number(i).Text(") ");
  }
  if (count == 0) line.Text("'<Symbol not recognized>' ");
  line.Text(";");
  // These are the arcs of the current page, numbered on from those of the pages before it.
  ArcNumbers(line, session->arcsBeforePage, session->arcsOfPage);
  line.Text("\n");
}

int varnekCJKStartLogging(VarnekSession *session, void *userData, VarnekLogWriter writer) {
  int status = CheckStatePointer(session);
  if (status != VARNEK_OK) return status;
  if (writer == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (session->pageOpen) return VARNEK_ERR_PAGE_OPEN;
  // Reached only after the argument and page checks, so a call that fails leaves the earlier log
  // running. The old writer gets its closing lines before the new one takes over.
  if (session->logWriter != nullptr) StopWriter(session);
  session->logWriter = writer;
  session->logUserData = userData;
  // From idle, varnekCJKLogAcceptedResult is refused until a result is pending, and the arc
  // numbers of the new log count from 0 again.
  session->logState = HwrLogIdle;
  session->arcsBeforePage = 0;
  session->arcsOfPage = 0;

  logText(session, "C| LOGGING STARTED\nC| PRODUCT VERSION: ");
  logText(session, varnekCJKGetProductVersion());
  logText(session, "\nC| API VERSION: ");
  logText(session, varnekCJKGetAPIVersion());
  const VarnekSessionSettings *settings = session->settings;
  char version[VarnekVersionTextMin];
  // A failure here does not stop logging: the database line is left out and the call still returns
  // VARNEK_OK.
  if (varnekCJKDatabaseGetVersion(settings->staticDB, settings->staticDBSize, version,
                                  sizeof(version)) == VARNEK_OK) {
    logText(session, "\nC| DATABASE VERSION: ");
    logText(session, version);
  }
  // Ends whichever version line was written last, since each of them is begun by a line end and
  // not closed by one.
  logText(session, "\n");
  logSessionSettings(session, settings);
  return VARNEK_OK;
}

int varnekCJKStopLogging(VarnekSession *session) {
  int status = CheckStatePointer(session);
  if (status != VARNEK_OK) return status;
  // An open page is reported before a missing writer when both apply.
  if (session->pageOpen) return VARNEK_ERR_PAGE_OPEN;
  if (session->logWriter == nullptr) return VARNEK_ERR_NO_LOG_WRITER;
  StopWriter(session);
  return VARNEK_OK;
}

int varnekCJKLogAcceptedResult(VarnekSession *session, const u16 *text, i32 length) {
  int status = CheckStatePointer(session);
  if (status != VARNEK_OK) return status;
  if (session->logWriter == nullptr) return VARNEK_ERR_NO_LOG_WRITER;
  // The accepted state is let through as well, so the host can log another answer for the same
  // result; each call writes a further line.
  if (session->logState != HwrLogResultPending && session->logState != HwrLogResultAccepted)
    return VARNEK_ERR_NO_RESULT_PENDING;
  if (length != 0 && text == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  WriteAcceptedLine(session, text, length);
  return VARNEK_OK;
}
