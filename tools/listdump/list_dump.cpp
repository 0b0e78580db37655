// kv4-list-dump: types an input on a built-in database as the hosts do and prints every list
// entry with its scores and what the ordering rules did to it, for tuning the engine.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "aw/aw_state.h"
#include "aw/lx5_aw.h"
#include "aw/sellst_rules.h"
#include "bench_keyboard.h"
#include "host_settings.h"
#include "builtin_languages.h"
#include "core/lx5_chars.h"
#include "core/lx5_core.h"
#include "kdb/lx5_kdb.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"
#include "phone_keyboard.h"
#include "rule_trace.h"
#include "text_convert.h"
#include "typed_capital.h"
#include "userdata/lx5_userdata.h"

namespace {

// Types an input into a freshly started engine, builds the selection list and prints one row for
// each entry, joined with the trace of the ordering rules. main parses the arguments, starts the
// Engine, then sends the input one UTF-16 unit at a time and builds either after each unit or only
// after the last. The trace is matched to the list by entry address, so printing follows directly
// on the build. Bad arguments exit with 2, an engine that does not start or refuses a unit with 1.
const char kUsage[] =
    "usage: kv4-list-dump [options] language input\n"
    "  types input key by key (a capital with a one-shot shift, as the hosts do) and prints\n"
    "  the list built after the last key\n"
    "  --context TEXT   the text before the cursor\n"
    "  --each           print the list after every key\n"
    "  --explicit       add the letters as explicit characters instead of keys\n"
    "  --bench-layout   the benchmarks' 300 x 120 keyboard instead of the phone rows\n"
    "  --without-model  context-based prediction off\n"
    "  --cut            also print the entries the rules removed\n";

// Copies unit by unit because u16 and char16_t are distinct types. Text that is not UTF-8 leaves
// as a TextConversionError, which main catches around parse.
std::u16string utf16(const char *text) {
  const std::vector<u16> units = utf8ToUtf16(text);
  return std::u16string(units.begin(), units.end());
}

std::string utf8(const u16 *units, u32 length) { return utf16ToUtf8(units, length); }

struct Options {
  const BuiltinLanguage *language = nullptr;
  std::u16string input;
  std::u16string context;
  bool each = false;
  bool explicitLetters = false;
  bool benchLayout = false;
  bool withModel = true;
  bool cut = false;
};

// Options and the two plain words may be mixed in any order; the first word is the language, the
// second the input. The result is true only when the language was found and the input is not
// empty, so main can use both without further checks.
bool parse(int argc, char **argv, Options *o) {
  std::vector<const char *> words;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--context") == 0 && i + 1 < argc) {
      o->context = utf16(argv[++i]);
    } else if (std::strcmp(argv[i], "--each") == 0) {
      o->each = true;
    } else if (std::strcmp(argv[i], "--explicit") == 0) {
      o->explicitLetters = true;
    } else if (std::strcmp(argv[i], "--bench-layout") == 0) {
      o->benchLayout = true;
    } else if (std::strcmp(argv[i], "--without-model") == 0) {
      o->withModel = false;
    } else if (std::strcmp(argv[i], "--cut") == 0) {
      o->cut = true;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      // Reached by unknown options and also by a final --context with no text after it. A word
      // with a single leading dash is still taken as language or input.
      return false;
    } else {
      words.push_back(argv[i]);
    }
  }
  if (words.size() != 2) return false;
  o->language = FindBuiltinLanguage(words[0], std::strlen(words[0]));
  o->input = utf16(words[1]);
  return o->language != nullptr && !o->input.empty();
}

// One engine as the hosts set it up: list size 16, list mode 1, completion point 1, their
// correction search filter, the database's auto-substitutions on, an empty learned-data
// image.
struct Engine {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  // Handed to both LX5AWSysInit and LX5KDB_Init, so the keys that type presses and the list that
  // main builds work on the same symbols.
  std::unique_ptr<LX5WordSymbInfo> symbols = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();
  std::vector<u8> learned = std::vector<u8>(LX5AWDLMGetDataSize());

  LX5STATUS start(const Options &o) {
    std::memset(state.get(), 0, sizeof *state);
    std::memset(symbols.get(), 0, sizeof *symbols);
    std::memset(kdb.get(), 0, sizeof *kdb);
    const u32 database = 0x100 | o.language->id;
    // Each later step runs only while s is 0, so start returns the status of the first step that
    // failed and skips the rest. A new step needs the same guard, or it would overwrite an earlier
    // error.
    LX5STATUS s = LX5AWSysInit(&handle, state.get(), symbols.get(), 1, 16, 0);
    if (s == 0) s = LX5AWDLMInit(&handle, learned.data(), (u32)learned.size());
    if (s == 0) s = LX5AWSetSelectionListMode(&handle, 1);
    if (s == 0) s = LX5AWSetWordCompletionPoint(&handle, 1);
    if (s == 0) s = LX5AWSetSpellCorrectionSearchFilter(&handle, kHostSearchFilter);
    if (s == 0 && kHostFastAdaptation) s = LX5AWSetFastAdaptation(&handle);
    if (s == 0) s = LX5AWASDBInit(&handle, nullptr, 0, nullptr);
    if (s == 0) s = LX5AWLdbInit(&handle, LX5AWLdbReadData);
    if (s == 0) s = LX5AWLdbSetLanguage(&handle, database, 0);
    if (s == 0 && !o.withModel) s = LX5AWClearContextBasedPrediction(&handle);
    if (s == 0) {
      s = o.benchLayout ? LX5KDB_Init(kdb.get(), symbols.get(), kv4bench::kKeyboardNumber, 0, 0,
                                      0, kv4bench::LoadQwerty, nullptr, nullptr)
                        : LX5KDB_Init(kdb.get(), symbols.get(), kPhoneKeyboardNumber, 0, 0, 0,
                                      LoadPhoneQwerty, nullptr, nullptr);
    }
    if (s == 0) s = LX5KDB_SetRegionalMode(kdb.get());
    // Comes last, once the language and keyboard are set. The length is in UTF-16 units, not
    // bytes.
    if (s == 0 && !o.context.empty()) {
      s = LX5AWFillContextBuffer(&handle, (const u16 *)o.context.data(), (u32)o.context.size());
    }
    return s;
  }

  // The key of the letter, or the letter as an explicit character when no key has it.
  LX5STATUS type(char16_t letter, bool explicitLetter) {
    // Worked out before the shift below changes the symbols, and kept for the explicit fallback,
    // which needs it after the shift has been released.
    const bool capital = IsUnshiftedCapital(symbols.get(), letter);
    if (!explicitLetter) {
      if (capital) (void)LX5SetShift(symbols.get());
      u16 functionKey = 0;
      LX5STATUS s = LX5KDB_ProcessKeyBySymbol(kdb.get(), letter, 0, 255, &functionKey, 0);
      // If the shift is still set after the key, it is released here so that it cannot reach the
      // next letter. This runs before the status is looked at, so a refused key does not leave it
      // set either.
      if (capital && (symbols->flags & LX5SymbFlagShift) != 0) (void)LX5SetUnShift(symbols.get());
      // Only a missing key falls through to the explicit character; success and every other error
      // end here.
      if (s != LX5_ERR_NO_KEY) return s;
    }
    return LX5AddExplicitSymb(symbols.get(), letter, 0, capital ? 1 : 0, 255);
  }
};

std::string edits(const SelLstWord &e) {
  // Three 32-bit numbers of up to ten digits, two slashes and the terminator need 33 bytes, so the
  // text is never cut.
  char text[64];
  std::snprintf(text, sizeof text, "%u/%u/%u", e.bEditCount, e.bStrictEditCount,
                e.bFreeMatchCount);
  return text;
}

std::string notesOf(const RuleTrace &trace, const SelLstWord *entry) {
  std::string text;
  // The notes are keyed by the entry's address, so callers must pass the engine's own entry and
  // not a copy of it. An entry without notes gives an empty text.
  auto it = trace.notes.find(entry);
  if (it == trace.notes.end()) return text;
  for (const std::string &note : it->second) text += (text.empty() ? "" : "; ") + note;
  return text;
}

void printRow(const char *mark, int position, const SelLstWord &e, int sortedAt,
              const std::string &notes) {
  const std::string word = utf8(e.info.wUnits, e.info.wWordLen);
  // The widths must agree with the heading in printList. The completion length and its mark, three
  // columns and one, together fill the four of "cmp".
  std::printf("%s%3d %-18s %3u %3u %4u %-7s %3u%c %7u %6d %11.4g %11.4g %11.4g %11.4g %3u %4d  %s\n",
              mark, position, word.c_str(), e.bSourceCode, e.info.bPublicSource, e.bRankClass,
              edits(e).c_str(), e.info.wCompletionLen, e.info.bNoCompletion ? '*' : ' ',
              e.dwLdbWordNumber, e.iRankCounter, e.fBaseScore, e.fMatchScore, e.fRankScore,
              e.fScore, e.bLMOrder, sortedAt, notes.c_str());
}

void printList(Engine &engine, const Options &o, LX5STATUS buildStatus, u8 count,
               u8 defaultIndex) {
  LX5AWEngineState *state = engine.state.get();
  const RuleTrace &trace = LastRuleTrace();
  std::printf("build %d, %u entries, default %u (marks: > default, = exact input; completion * "
              "none; edits all/strict/free; sorted: place after the sort)\n",
              buildStatus, count, defaultIndex);
  std::printf("%s%3s %-18s %3s %3s %4s %-7s %4s %7s %6s %11s %11s %11s %11s %3s %4s  %s\n", "  ",
              "pos", "word", "src", "pub", "cls", "edits", "cmp", "wordno", "rank", "base",
              "match", "rankscore", "final", "lm", "sort", "rules");
  for (u32 p = 0; p < count; ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    // Stays -1 when the trace's sorted list does not hold this entry. A row at position 0 with 3
    // here was fourth after the sort and ended up first.
    int sortedAt = -1;
    for (size_t i = 0; i < trace.sorted.size(); ++i) {
      if (trace.sorted[i] == e) sortedAt = (int)i;
    }
    // The default mark wins when the default entry is also the exact input, so no "=" appears in
    // that case.
    const char *mark = p == defaultIndex ? "> " : p == state->dwExactEntryIndex ? "= " : "  ";
    printRow(mark, (int)p, *e, sortedAt, notesOf(trace, e));
  }
  if (o.cut) {
    for (const auto &removed : trace.removed) {
      // A removed entry has no place in the list, so both position columns read -1 and the last
      // one names what removed it.
      printRow("x ", -1, removed.first, -1, "removed by " + removed.second);
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  bool parsed = false;
  try {
    // Only parse converts the arguments, so the handler needs to cover no more than this call.
    parsed = parse(argc, argv, &o);
  } catch (const TextConversionError &) {
    std::fputs("kv4-list-dump: the arguments are not UTF-8\n", stderr);
    return 2;
  }
  if (!parsed) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  Engine engine;
  LX5STATUS s = engine.start(o);
  if (s != 0) {
    std::fprintf(stderr, "kv4-list-dump: the engine does not start (%d)\n", s);
    return 1;
  }
  for (size_t i = 0; i < o.input.size(); ++i) {
    s = engine.type(o.input[i], o.explicitLetters);
    if (s != 0) {
      std::fprintf(stderr, "kv4-list-dump: the key of unit %zu is refused (%d)\n", i, s);
      return 1;
    }
    // Without --each, the three-letter input "the" is built and printed once, at i = 2; with it,
    // three times, and the units typed so far stay in the engine between builds.
    if (!o.each && i + 1 < o.input.size()) continue;
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    // A failed build does not end the run: its status goes into the heading that printList writes,
    // and count starts at 0 so that no rows follow unless the call sets it.
    const LX5STATUS build = LX5AWSelLstBuild(&engine.handle, &count, &defaultIndex, &gdb);
    std::printf("after \"%s\":\n", utf8((const u16 *)o.input.data(), (u32)i + 1).c_str());
    printList(engine, o, build, count, defaultIndex);
  }
  return 0;
}
