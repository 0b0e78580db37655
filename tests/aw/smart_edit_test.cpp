// The smart editor over a database with a language model: when it may run, the beam's
// decisions, the confidence, phrases, the text scanner and split, the windows of a text
// check with its reports, and smart reselect's reordering.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "aw/smart_edit.h"
#include "keyboard_build_fixture.h"
#include "ldb/lm_fixture.h"

namespace {

// Builds a small database with a language model, plants word lists in the history, and checks
// which candidates the editor and smart reselect put in front. LoadModel comes first in most
// tests, since word numbers and scores need the bound database; Remember then leaves the lists
// that a text check reads back for the words of its text. The path tests go around the history and
// fill window records by hand with Candidate and Record. The remaining tests take single steps:
// confidence, scores, context pushes, scanner and tail sort.
struct Listed {
  std::u16string word;
  f32 prior;
};

class SmartEditTest : public KeyboardBuildTest {
 public:
  // The fixture's model database, with a learned model attached unless ldbAlone (then the
  // learned model is switched on without an image: the database scores alone).
  void LoadModel(bool ldbAlone = false, u8 id = 9) {
    kv4ldb::Options options;
    options.languageId = id;
    options.model.counts = CountText(LmFixtureText());
    // The word list is derived from the same counts as the model, so each word the model counts is
    // also in the database and has a number.
    kv4ldb::Image image;
    ASSERT_EQ(kv4ldb::BuildImage(WordsOf(options.model.counts), options, &image), "");
    // The image is filed under 0x100 plus the language id, the same id the language is set with,
    // and has to be in place before that call.
    engine_.images[0x100u | id] = image.bytes;
    ASSERT_EQ(LX5AWLdbSetLanguage(h(), 0x100u | id, 0), LX5_OK);
    if (ldbAlone) {
      // 0x02 is the bit of the learned model. No buffer is attached on this branch, so the switch
      // is on with nothing behind it.
      ASSERT_EQ(LX5AWEnableDBs(h(), 0x02), LX5_OK);
    } else {
      // The size comes from the engine, and the buffer is a member so that it outlives this
      // helper.
      dlm_.assign(LX5AWDLMGetDataSize(), 0);
      ASSERT_EQ(LX5AWDLMInit(h(), dlm_.data(), (u32)dlm_.size()), LX5_OK);
    }
    // The language model reads the build's facts: a build sets them.
    Press(u"a");
    ASSERT_EQ(Build(), LX5_OK);
    Clear();
  }

  // Needs a bound database. A word it lacks gives SmartEditNotInLdb and not 0.
  u32 Number(const std::u16string &word) {
    return _LX5AWSmartEditFindLdbWord(h(), (const u16 *)word.data(), (u16)word.size());
  }

  // Looks the number up at once, so it needs a loaded model. The units are copied without a length
  // check: the word must fit wUnits.
  SmartEditCandidate Candidate(const std::u16string &word, f32 prior = 1.0f,
                               u8 kind = SmartEditPlainWord) {
    SmartEditCandidate c = {};
    c.bKind = kind;
    c.fPrior = prior;
    c.wLength = (u16)word.size();
    for (size_t i = 0; i < word.size(); ++i) c.wUnits[i] = word[i];
    c.dwLdbWordNumber = Number(word);
    return c;
  }

  // Starts with the order equal to the pool, candidate i at place i, so a first place other than 0
  // after a path search means that the word was changed.
  static void Record(SmartEditWordRecord *record, const std::vector<SmartEditCandidate> &list) {
    *record = {};
    record->bCount = (u8)list.size();
    for (size_t i = 0; i < list.size(); ++i) {
      record->candidates[i] = list[i];
      record->bOrder[i] = (u8)i;
    }
  }

  // The history entry of a word typed and taken as the list's default: the list shown, the
  // word first, as the text check reads it back.
  void Remember(const std::vector<Listed> &list, u8 chosen = 0) {
    Clear();
    // A real build comes first so that list, order and input exist as after typing; its entries
    // are then overwritten with the wanted ones.
    Press(list[chosen].word);
    ASSERT_EQ(Build(), LX5_OK);
    for (size_t p = 0; p < list.size(); ++p) {
      // Writing through pOrder puts word p at shown position p, whatever pool slot the build gave
      // that position.
      SelLstWord &e = header()->pEntries[header()->pOrder[p]];
      e = WordRecord(list[p].word);
      e.bSourceCode = LX5AWSrcLdb;
      e.fRankScore = list[p].prior;
      const u32 number = Number(list[p].word);
      // A list entry marks a word without a number by 0, whereas the lookup answers
      // SmartEditNotInLdb, so the value has to be translated.
      e.dwLdbWordNumber = number != SmartEditNotInLdb ? number : 0;
    }
    header()->dwCount = (u32)list.size();
    // With the default fixed at position 0, a chosen index above 0 counts as a deliberate pick
    // from the list, which the text check treats differently from an accepted default.
    st()->dwDefaultIndex = 0;
    (void)LX5AWSelLstSelWord(h(), chosen, chosen == 0 ? 0 : 1);
    Clear();
  }

  struct Report {
    LX5STATUS status;
    i32 offset;
    i16 length;
    u8 count;
    u32 confidence;
    u8 replaced;
  };
  // Uses the underscored call because it also returns the confidence, which
  // LX5AWSmartEditorFindNextError has no parameter for. The outputs start at zero, so no value of
  // an earlier report is left in them.
  Report Next() {
    Report r = {};
    r.status = _LX5AWSmartEditorFindNextError(h(), kdb_.get(), &r.offset, &r.length, &r.count,
                                              &r.confidence, &r.replaced);
    return r;
  }
  // Reads from the list of the word reported last, so it needs a successful Next before it. The
  // check is not a fatal one, as GoogleTest allows those only in functions returning void.
  std::u16string Candidate(u8 index) {
    LX5AWWordInfo word = {};
    EXPECT_EQ(LX5AWSmartEditorSelListGetWord(h(), index, &word), LX5_OK);
    return Text(word);
  }

  SmartEditWindow &edit() { return st()->smartEdit; }

  std::vector<u8> dlm_;
  // Serves as user dictionary in one case and as CDB in another, never both at once. sizeof gives
  // the engine the size in bytes, 16384, not the number of units.
  u16 userData_[8192] = {};
};

TEST_F(SmartEditTest, EveryCallAnswers97WhileTheEditorCannotRun) {
  struct Case {
    const char *name;
    // Plain function pointers cannot capture, so each change reaches the fixture through t. A
    // failed ASSERT inside one returns from that function only; the loop goes on.
    void (*change)(SmartEditTest *t);
  } cases[] = {
      {"no learned model", [](SmartEditTest *t) { ASSERT_EQ(LX5AWDLMInit(t->h(), nullptr, 0), LX5_OK); }},
      {"learned model off", [](SmartEditTest *t) { ASSERT_EQ(LX5AWDisableDBs(t->h(), 0x02), LX5_OK); }},
      {"context prediction off",
       [](SmartEditTest *t) { ASSERT_EQ(LX5AWClearContextBasedPrediction(t->h()), LX5_OK); }},
      // A user dictionary or a CDB attaches only without a learned model image; the model
      // is then switched on without one.
      {"a user dictionary",
       [](SmartEditTest *t) {
         ASSERT_EQ(LX5AWDLMInit(t->h(), nullptr, 0), LX5_OK);
         ASSERT_EQ(LX5AWRUDBInit(t->h(), t->userData_, sizeof(t->userData_), nullptr), LX5_OK);
         // With the learned model switched on again, the user dictionary is the only reason left
         // for the refusal; without this line the case could pass because the model is off.
         ASSERT_EQ(LX5AWEnableDBs(t->h(), 0x02), LX5_OK);
       }},
      {"a CDB",
       [](SmartEditTest *t) {
         ASSERT_EQ(LX5AWDLMInit(t->h(), nullptr, 0), LX5_OK);
         ASSERT_EQ(LX5AWCDBInit(t->h(), t->userData_, sizeof(t->userData_), nullptr), LX5_OK);
         ASSERT_EQ(LX5AWEnableDBs(t->h(), 0x02), LX5_OK);
       }},
      {"a database without a model",
       [](SmartEditTest *t) {
         // The learned model stays attached, so what is missing here is just the language model
         // inside the new image.
         t->engine_.images[0x10A] = AwEngine::BuildWords(10, {u"the", u"and"});
         ASSERT_EQ(LX5AWLdbSetLanguage(t->h(), 0x10A, 0), LX5_OK);
       }},
      {"a language without spaces",
       [](SmartEditTest *t) {
         ASSERT_EQ(LX5AWDLMInit(t->h(), nullptr, 0), LX5_OK);
         t->LoadModel(false, 17);
       }},
  };
  const std::u16string text = u"i live in new york";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new engine state, so the change made by the one before cannot be the
    // cause of a refusal. Binding and loading have to be repeated after it.
    ASSERT_EQ(LX5AWSysInit(h(), st(), info(), 1, 16, 0), LX5_OK);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    LoadModel();
    ASSERT_EQ(_LX5AWSmartEditUnavailable(h()), 0);
    Remember({{u"york", 1.0f}, {u"you", 0.5f}});
    // The check must succeed before the change: without a checked text the calls below would have
    // another reason to fail, LX5_ERR_NOT_INITIALISED.
    ASSERT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), (const u16 *)text.data(), (u32)text.size()),
              LX5_OK);
    c.change(this);
    EXPECT_EQ(_LX5AWSmartEditUnavailable(h()), 1);
    EXPECT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), (const u16 *)text.data(), (u32)text.size()),
              LX5_ERR_CONFLICT);
    EXPECT_EQ(Next().status, LX5_ERR_CONFLICT);
    LX5AWWordInfo word = {};
    EXPECT_EQ(LX5AWSmartEditorSelListGetWord(h(), 0, &word), LX5_ERR_CONFLICT);
    SmartEditWindowWords window = {};
    u8 changes = 9;
    EXPECT_EQ(_LX5AWSmartEditFindBestPath(h(), nullptr, nullptr, &window, &changes),
              LX5_ERR_CONFLICT);
    // Smart reselect leaves the list as reselection made it.
    u8 count = 0, def = 0, best = 9;
    // Reselection itself still works while the editor cannot run. Offset 14 and length 4 are
    // "york", and best falls back to the default, overwriting the 9.
    ASSERT_EQ(LX5AWSmartReselect(h(), kdb_.get(), (const u16 *)text.data(), (u32)text.size(), 14,
                                 4, &count, &def, &best, nullptr, nullptr),
              LX5_OK);
    EXPECT_EQ(best, def);
    ASSERT_EQ(LX5AWRUDBInit(h(), nullptr, 0, nullptr), LX5_OK);
    ASSERT_EQ(LX5AWCDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  }
}

TEST_F(SmartEditTest, TheCallsCheckTheirArguments) {
  LoadModel();
  const std::u16string text = u"new york";
  const u16 *t = (const u16 *)text.data();
  i32 offset = 0;
  i16 length = 0;
  u8 count = 0, replaced = 0, def = 0, best = 0;
  LX5AWWordInfo word = {};
  EXPECT_EQ(LX5AWSmartEditorCheckText(nullptr, kdb_.get(), t, 8), LX5_ERR_NULL);
  // No text has been checked yet, and that is reported even though all arguments are valid. After
  // the check below, a null argument is what fails.
  EXPECT_EQ(LX5AWSmartEditorFindNextError(h(), kdb_.get(), &offset, &length, &count, &replaced),
            LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5AWSmartEditorSelListGetWord(h(), 0, &word), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5AWSmartEditorCheckText(h(), nullptr, t, 8), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), nullptr, 8), LX5_ERR_NULL);
  ASSERT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), t, 8), LX5_OK);
  EXPECT_EQ(LX5AWSmartEditorFindNextError(h(), nullptr, &offset, &length, &count, &replaced),
            LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSmartEditorFindNextError(h(), kdb_.get(), &offset, nullptr, &count, &replaced),
            LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSmartEditorSelListGetWord(h(), 0, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSmartEditorSelListGetWord(h(), 0, &word), LX5_ERR_FAIL) << "nothing reported";

  // The calls below find best to be required, while the last two outputs may be null, as other
  // tests pass them so and succeed.
  EXPECT_EQ(LX5AWSmartReselect(h(), nullptr, t, 8, 4, 4, &count, &def, &best, nullptr, nullptr),
            LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSmartReselect(h(), kdb_.get(), t, 8, 4, 4, &count, &def, nullptr, nullptr,
                               nullptr),
            LX5_ERR_NULL);
  // 5 + 4 is 9, one past the 8 units of the text.
  EXPECT_EQ(LX5AWSmartReselect(h(), kdb_.get(), t, 8, 5, 4, &count, &def, &best, nullptr, nullptr),
            LX5_ERR_RANGE);
  // In 32 bits this offset plus 4 wraps to 3, which a check of the bare sum against 8 would let
  // through.
  EXPECT_EQ(LX5AWSmartReselect(h(), kdb_.get(), t, 8, 0xFFFFFFFFu, 4, &count, &def, &best,
                               nullptr, nullptr),
            LX5_ERR_RANGE)
      << "no wrap-around past the text";
  // The 65 units lie inside the text of 70, so the range is fine; the word itself is too long.
  const std::u16string longText(70, u'a');
  EXPECT_EQ(LX5AWSmartReselect(h(), kdb_.get(), (const u16 *)longText.data(), 70, 0, 65, &count,
                               &def, &best, nullptr, nullptr),
            LX5_ERR_FAIL);
}

// Equal totals reaching one candidate: the path through the lower-indexed candidate of the
// word before is kept when the new log score is positive, the later one when it is negative.
TEST_F(SmartEditTest, TheTieFactorDecidesEqualPaths) {
  LoadModel(/*ldbAlone=*/true);
  struct Case {
    f32 prior;  // of the word after the tie
    u8 changed;
  } cases[] = {{1.0f, 0}, {1e-30f, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.prior);
    SmartEditWindowWords window = {};
    window.bCount = 2;
    // The same word twice with the same prior gives two paths with equal totals, so only the tie
    // rule can choose. Scores are carried times 2^32: a prior of 1e-30 still ends near 4e-21,
    // below 1, and its log is negative, so index 1 wins.
    Record(&window.records[0], {Candidate(u"new"), Candidate(u"new")});
    Record(&window.records[1], {Candidate(u"york", c.prior)});
    u8 changes = 9;
    ASSERT_EQ(_LX5AWSmartEditFindBestPath(h(), nullptr, nullptr, &window, &changes), LX5_OK);
    EXPECT_EQ(changes, c.changed);
    EXPECT_EQ(window.records[0].bChanged, c.changed);
    EXPECT_EQ(window.records[0].bOrder[0], c.changed);
    EXPECT_EQ(window.records[1].bChanged, 0) << "a word with one candidate never changes";
  }
}

TEST_F(SmartEditTest, TheBestPathMovesTheLikelyCandidateToTheFront) {
  LoadModel();
  SmartEditWindowWords window = {};
  window.bCount = 4;
  Record(&window.records[0], {Candidate(u"i")});
  Record(&window.records[1], {Candidate(u"live")});
  Record(&window.records[2], {Candidate(u"in")});
  // "new york" is the model's: the typed "yirk" is no database word.
  Record(&window.records[3], {Candidate(u"new")});
  ++window.bCount;
  // "big" and "york" have equal priors, so only the words around them can separate the two. "yirk"
  // has twice their prior and has to be beaten by the model.
  Record(&window.records[4],
         {Candidate(u"yirk", 1.0f, SmartEditTypedWord), Candidate(u"big", 0.5f),
          Candidate(u"york", 0.5f)});
  u8 changes = 0;
  ASSERT_EQ(_LX5AWSmartEditFindBestPath(h(), nullptr, nullptr, &window, &changes), LX5_OK);
  EXPECT_EQ(changes, 1);
  const SmartEditWordRecord &r = window.records[4];
  EXPECT_EQ(r.bChanged, 1);
  // The chosen candidate moves to the front and the others keep their order, so the typed word is
  // next in line: 0, 1, 2 becomes 2, 0, 1.
  EXPECT_EQ((std::vector<u8>(r.bOrder, r.bOrder + 3)), (std::vector<u8>{2, 0, 1}))
      << "the chosen one in front, the ones before it moved back";
  EXPECT_GT(r.dwConfidence, 0u);
  for (u8 w = 0; w < 4; ++w) EXPECT_EQ(window.records[w].bChanged, 0);

  // A window of typed words alone changes nothing.
  SmartEditWindowWords typed = {};
  typed.bCount = 2;
  Record(&typed.records[0], {Candidate(u"yirk", 1.0f, SmartEditTypedWord)});
  Record(&typed.records[1], {Candidate(u"city", 1.0f, SmartEditTypedWord)});
  ASSERT_EQ(_LX5AWSmartEditFindBestPath(h(), nullptr, nullptr, &typed, &changes), LX5_OK);
  EXPECT_EQ(changes, 0);
}

TEST_F(SmartEditTest, TheConfidenceFollowsTheOrdersOnBothSides) {
  // The full u32 range is cut into 4, 16 or 256 shares. A word's own order and that of the word
  // after it each give a factor up to 4, from the database and, if attached, from the learned
  // model, so the largest product uses all shares without wrapping.
  const u32 q4 = 0xFFFFFFFFu / 4, q16 = 0xFFFFFFFFu / 16, q256 = 0xFFFFFFFFu / 256;
  struct Case {
    bool dlm;
    // Index 0 holds the order at the position itself, index 1 that of the next word. Orders 2 and
    // 3 give 3 * 4 = 12 shares. In the row expecting 64, the learned order 1 of the next word adds
    // nothing: 4 * 4 * 4 * 1.
    u8 ldb[2];
    u8 learned[2];
    u8 position;  // 1: a word followed by another; 2: the last on the path
    u32 expected;
  } cases[] = {
      {false, {0, 0}, {0, 0}, 1, 1 * q16},
      {false, {2, 3}, {3, 3}, 1, 12 * q16},
      {false, {3, 0}, {0, 0}, 2, 4 * q4},
      {true, {0, 0}, {0, 0}, 1, 1 * q256},
      {true, {3, 3}, {3, 3}, 1, 256 * q256},
      {true, {3, 3}, {3, 1}, 1, 64 * q256},
      {true, {1, 0}, {2, 0}, 2, 6 * q16},
      {true, {3, 0}, {3, 0}, 2, 16 * q16},
      // Orders past 3 count as 3, so the product never wraps.
      {true, {9, 200}, {7, 255}, 1, 256 * q256},
      {false, {255, 255}, {0, 0}, 1, 16 * q16},
  };
  for (int withDlm = 0; withDlm < 2; ++withDlm) {
    ASSERT_EQ(LX5AWSysInit(h(), st(), info(), 1, 16, 0), LX5_OK);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    LoadModel(/*ldbAlone=*/withDlm == 0);
    for (const Case &c : cases) {
      // The model is loaded once per setting and not once per row, so rows meant for the other
      // setting are passed over.
      if (c.dlm != (withDlm == 1)) continue;
      SCOPED_TRACE(testing::Message() << (int)c.ldb[0] << " " << (int)c.ldb[1] << " "
                                      << (int)c.learned[0] << " " << (int)c.learned[1]);
      SmartEditPath path = {};
      path.bCount = 3;
      path.bLdbOrder[c.position] = c.ldb[0];
      path.bDlmOrder[c.position] = c.learned[0];
      // Position 2 is the last on the path and has no word after it, so the second orders of those
      // rows are not used and the shares are larger.
      if (c.position + 1 < 3) {
        path.bLdbOrder[c.position + 1] = c.ldb[1];
        path.bDlmOrder[c.position + 1] = c.learned[1];
      }
      EXPECT_EQ(_LX5AWSmartEditConfidence(h(), &path, c.position), c.expected);
    }
  }
}

TEST_F(SmartEditTest, ScoresNeverBecomeNaN) {
  // A NaN compares false with everything, so one in a path total would upset the choice of the
  // best path without any error. Zero, negative and infinite scores must give a finite log too.
  for (f32 v : {0.0f, -1.0f, NAN, INFINITY, -INFINITY}) {
    const f32 log = _LX5AWSmartEditLog(v);
    EXPECT_TRUE(std::isfinite(log)) << v;
  }
  EXPECT_FLOAT_EQ(_LX5AWSmartEditLog(1.0f), 0.0f);
  LoadModel();
  u8 a = 0, b = 0, m = 0;
  const SmartEditCandidate zero = Candidate(u"york", 0.0f);
  EXPECT_TRUE(std::isfinite(_LX5AWSmartEditCandidateScore(h(), &zero, 1, 1, &a, &b, &m)));
}

// A two-word substitution scores as the product of its pieces, the second after the first.
TEST_F(SmartEditTest, APhraseScoresItsPiecesOneAfterTheOther) {
  LoadModel();
  _LX5AWSetMixWeights(h(), 0);
  const std::u16string before = u"i live in ";
  ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)before.data(), (u32)before.size()), LX5_OK);
  // Filling or pushing context changes the words only; the rebuild follows each time so that the
  // next score sees them.
  ASSERT_EQ(_LX5AWSmartEditRebuildLMContext(h()), LX5_OK);
  SmartEditLMDetail first = {}, second = {}, phrase = {};
  const f32 a = _LX5AWSmartEditWordScore(h(), (const u16 *)u"new", 3, Number(u"new"), 2, &first);
  // Does by hand what the phrase scoring must do itself: "new" joins the context before "york" is
  // scored.
  _LX5AWSmartEditPushContextText(h(), (const u16 *)u"new", 3);
  ASSERT_EQ(_LX5AWSmartEditRebuildLMContext(h()), LX5_OK);
  const f32 b =
      _LX5AWSmartEditWordScore(h(), (const u16 *)u"york", 4, Number(u"york"), 3, &second);
  EXPECT_GT(second.bLdbOrder, 0) << "york after new is the model's bigram";

  // Scoring the pieces left "new" in the context, so the starting point is restored before the
  // phrase is scored as a whole.
  ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)before.data(), (u32)before.size()), LX5_OK);
  ASSERT_EQ(_LX5AWSmartEditRebuildLMContext(h()), LX5_OK);
  u8 multiWord = 0;
  const f32 both = _LX5AWSmartEditTextScore(h(), (const u16 *)u"new york", 8, 0, 2, &phrase,
                                            &multiWord);
  EXPECT_EQ(multiWord, 1);
  // Each score carries a factor of 2^32. Both are taken out before multiplying and one is put
  // back, or the product would be too large by 2^32.
  EXPECT_FLOAT_EQ(both, a / 4294967296.0f * (b / 4294967296.0f) * 4294967296.0f);
  EXPECT_EQ(phrase.bLdbOrder, 0);
  EXPECT_EQ(phrase.bDlmOrder, 0);
  // Scoring a phrase leaves its pieces in the context, newest first, so a caller that scores
  // something else next has to restore the context.
  EXPECT_EQ(ContextWordTexts(st()), (Words{u"york", u"new", u"in", u"live", u"i"}));

  // Chosen in a window, a change to it takes the lowest factor from its own position.
  SmartEditWindowWords window = {};
  window.bCount = 4;
  Record(&window.records[0], {Candidate(u"i")});
  Record(&window.records[1], {Candidate(u"live")});
  Record(&window.records[2], {Candidate(u"in")});
  SmartEditCandidate substitution = Candidate(u"new york", 1.0f);
  // Candidate stored the result of looking up the whole phrase, which is no single word; 0 marks
  // it as having no number, as in a list entry.
  substitution.dwLdbWordNumber = 0;
  Record(&window.records[3], {Candidate(u"nwyk", 1.0f, SmartEditTypedWord), substitution});
  u8 changes = 0;
  ASSERT_EQ(_LX5AWSmartEditFindBestPath(h(), nullptr, nullptr, &window, &changes), LX5_OK);
  ASSERT_EQ(changes, 1);
  const u32 unit = 0xFFFFFFFFu / 256;
  EXPECT_EQ(window.records[3].dwConfidence % unit, 0u);
  // The phrase reports order 0 for itself, so its own position gives no more than the factor 1
  // even when its second piece matched a bigram.
  EXPECT_LE(window.records[3].dwConfidence / unit, 4u) << "only the right side's orders count";
}

TEST_F(SmartEditTest, TheContextPushesKeepSixWords) {
  LoadModel();
  const std::u16string text = u"a b c d e f";
  ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)text.data(), (u32)text.size()), LX5_OK);
  // The two spaces do not make an empty word. The context runs f, e, d, c, b, a before the push;
  // two new words in front push b and a out.
  _LX5AWSmartEditPushContextText(h(), (const u16 *)u"new  york", 9);
  EXPECT_EQ(ContextWordTexts(st()), (Words{u"york", u"new", u"f", u"e", u"d", u"c"}));
  SelLstWord word = WordRecord(u"city");
  word.info.wCompletionLen = 2;
  _LX5AWSmartEditPushListWord(h(), &word);
  EXPECT_EQ(ContextWordTexts(st())[0], u"city");
  EXPECT_EQ(st()->contextWords[0].wReserved, 2) << "the completion length goes with it";
  EXPECT_EQ(std::u16string((const char16_t *)st()->wRawContext, st()->wRawContextLen), text)
      << "the raw context stays";
}

TEST_F(SmartEditTest, TheScannerHandsOutMarksWordsAndSplitParts) {
  Load({u"ab.", u".de", u"cde", u"x"});
  struct Case {
    const char16_t *text;
    std::vector<std::u16string> words;
  } cases[] = {
      {u"(word), x", {u"(", u"word", u")", u",", u"x"}},
      {u"  ...  ", {u".", u".", u"."}},
      {u"", {}},
      {u" \n\t ", {}},
      {u"abc.de", {u"abc", u".de"}},      // the stop with the part after it is a word
      {u"ab.cde,", {u"ab.", u"cde", u","}},  // the part before with the stop is a word
      {u"abx.yz", {u"abx.yz"}},           // neither part a word
      {u"a.b", {u"a.b"}},
  };
  for (const Case &c : cases) {
    const std::u16string text = c.text;
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    SmartEditScanner scanner = {};
    std::vector<std::u16string> words;
    const u16 *from = (const u16 *)text.data();
    // The -1 and the bounds checks prove that each call wrote a range inside the text before
    // substr uses it.
    i32 offset = -1;
    i16 length = 0;
    while (_LX5AWSmartEditNextWord(h(), from, (u32)text.size(), &scanner, &offset, &length) ==
           LX5_OK) {
      // Only the first call gets the text; null tells the scanner to go on from where it stopped.
      // Passing the text again would start over.
      from = nullptr;
      ASSERT_GE(offset, 0);
      ASSERT_LE((size_t)offset + length, text.size());
      words.push_back(text.substr(offset, length));
      // Ends the loop if the scanner ever stops advancing.
      ASSERT_LT(words.size(), 20u);
    }
    EXPECT_EQ(words, c.words);
  }
  // The split's own rules.
  u16 first = 0;
  // Nothing follows the stop, so there is no second part to split off. On success, first is the
  // length of the first part: 3 is "abc" in one call and "ab." in the other, where the stop stays
  // with the word before it.
  EXPECT_EQ(_LX5AWSmartEditSplitAtPunct(h(), (const u16 *)u"a.", 2, &first), 0);
  EXPECT_EQ(_LX5AWSmartEditSplitAtPunct(h(), (const u16 *)u"abc.de", 6, &first), 1);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(_LX5AWSmartEditSplitAtPunct(h(), (const u16 *)u"ab.cde", 6, &first), 1);
  EXPECT_EQ(first, 3);
  Load({u"abc.de", u".de"});
  EXPECT_EQ(_LX5AWSmartEditSplitAtPunct(h(), (const u16 *)u"abc.de", 6, &first), 0)
      << "a database word stays whole";
}

// Two typos whose lists offered the word the model expects: both reported in text order with
// the correction first, then 7.
TEST_F(SmartEditTest, FindNextErrorReportsEachChangedWordInTextOrder) {
  LoadModel();
  // The typo was the default and has twice the prior of the correction, so a report depends on the
  // model favouring "york" after "new".
  Remember({{u"yirk", 1.0f}, {u"york", 0.5f}});
  Remember({{u"sae", 1.0f}, {u"see", 0.5f}});
  // A word the user picked from the list instead of the default keeps its one candidate.
  Remember({{u"city", 1.0f}, {u"citi", 0.5f}}, 1);
  const std::u16string text = u"i live in new yirk and i would like to sae the citi";
  const u16 *t = (const u16 *)text.data();
  ASSERT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), t, (u32)text.size()), LX5_OK);

  Report r = Next();
  ASSERT_EQ(r.status, LX5_OK);
  EXPECT_EQ(text.substr(r.offset, r.length), u"yirk");
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.replaced, 1);
  EXPECT_GT(r.confidence, 0u);
  EXPECT_EQ(Candidate((u8)0), u"york");
  EXPECT_EQ(Candidate((u8)1), u"yirk");
  LX5AWWordInfo word = {};
  // The list holds the correction and the word from the text, so index 2 is one past its end.
  EXPECT_EQ(LX5AWSmartEditorSelListGetWord(h(), 2, &word), LX5_ERR_RANGE);

  r = Next();
  ASSERT_EQ(r.status, LX5_OK);
  EXPECT_EQ(text.substr(r.offset, r.length), u"sae");
  EXPECT_EQ(Candidate((u8)0), u"see");
  EXPECT_EQ(info()->symbCount, 0) << "the input is emptied after the window's fill";

  // The end is a lasting state: asking again gives the same answer until a new text is checked.
  EXPECT_EQ(Next().status, LX5_ERR_RANGE);
  EXPECT_EQ(Next().status, LX5_ERR_RANGE);

  // Checking again starts over.
  ASSERT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), t, (u32)text.size()), LX5_OK);
  r = Next();
  ASSERT_EQ(r.status, LX5_OK);
  EXPECT_EQ(text.substr(r.offset, r.length), u"yirk");
}

TEST_F(SmartEditTest, ATextOf31WordsIsCheckedInWindowsOf30And1) {
  LoadModel();
  Remember({{u"yirk", 1.0f}, {u"york", 0.5f}});
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"new ";
  text += u"yirk";
  ASSERT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), (const u16 *)text.data(), (u32)text.size()),
            LX5_OK);
  const Report r = Next();
  ASSERT_EQ(r.status, LX5_OK);
  // Thirty times "new " is 120 units, so the last word starts at 120.
  EXPECT_EQ(r.offset, 120);
  EXPECT_EQ(r.length, 4);
  EXPECT_EQ(edit().wFirstIndex, 30);
  EXPECT_EQ(edit().window.bCount, 1);
  // The reported index counts words of the whole text. In its own window the word has index 0.
  EXPECT_EQ(edit().iLastReported, 30);
  // Alone in its window, "yirk" has no neighbour there; without the carried word the model could
  // not prefer "york" after "new".
  EXPECT_EQ(std::u16string((const char16_t *)edit().leftContext.wUnits,
                           edit().leftContext.wLength),
            u"new")
      << "the last word of the first window is the second's left context";
  EXPECT_EQ(Next().status, LX5_ERR_RANGE);

  // Empty texts are done at once.
  for (const char16_t *empty : {u"", u"   "}) {
    const std::u16string e = empty;
    ASSERT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), (const u16 *)e.data(), (u32)e.size()),
              LX5_OK);
    EXPECT_EQ(Next().status, LX5_ERR_RANGE);
  }
}

// A word of more than 64 units stops the call; the next goes on after it.
TEST_F(SmartEditTest, ALongWordStopsOneCallOnly) {
  LoadModel();
  Remember({{u"yirk", 1.0f}, {u"york", 0.5f}});
  const std::u16string text = std::u16string(70, u'a') + u" new yirk";
  ASSERT_EQ(LX5AWSmartEditorCheckText(h(), kdb_.get(), (const u16 *)text.data(), (u32)text.size()),
            LX5_OK);
  // This is the same status as at the end of a text, so a caller cannot tell the two apart from
  // one answer; here the next call still finds an error.
  EXPECT_EQ(Next().status, LX5_ERR_RANGE);
  const Report r = Next();
  ASSERT_EQ(r.status, LX5_OK);
  EXPECT_EQ(text.substr(r.offset, r.length), u"yirk");
}

TEST_F(SmartEditTest, TheTailSortKeepsEqualScoresInOrder) {
  Load({u"a", u"b", u"c", u"d", u"e", u"f"});
  Press(u"a");
  ASSERT_EQ(Build(), LX5_OK);
  const f32 scores[] = {1, 0, 5, 7, 5, 9};
  const char16_t *names[] = {u"p0", u"p1", u"p2", u"p3", u"p4", u"p5"};
  for (u32 p = 0; p < 6; ++p) {
    SelLstWord &e = header()->pEntries[header()->pOrder[p]];
    e = WordRecord(names[p]);
    e.fScore = scores[p];
  }
  header()->dwCount = 6;
  auto order = [&]() {
    std::vector<std::u16string> texts;
    for (u8 p = 0; p < 6; ++p) texts.push_back(Text(Entry(p)->info));
    return texts;
  };
  // 255 stands for no default: nothing is sorted, though the best index is still found, position 5
  // with score 9.
  _LX5AWSmartReselectSortTail(st(), 255);
  EXPECT_EQ(order(), (Words{u"p0", u"p1", u"p2", u"p3", u"p4", u"p5"})) << "no default";
  EXPECT_EQ(_LX5AWSmartReselectBestIndex(st()), 5);
  _LX5AWSmartReselectSortTail(st(), 1);
  // Positions 0 and 1 stay. The tail scores 5, 7, 5, 9 become 9, 7, 5, 5, and p2 remains ahead of
  // p4, its equal.
  EXPECT_EQ(order(), (Words{u"p0", u"p1", u"p5", u"p3", u"p2", u"p4"}));
  EXPECT_EQ(_LX5AWSmartReselectBestIndex(st()), 2);
  // The best may stand at or before the default, which never moves.
  header()->pEntries[header()->pOrder[0]].fScore = 20;
  // Position 4 now holds p2 after the sort. With its 20 it already leads the tail behind position
  // 3, so nothing moves, and position 0 wins the tie for the best.
  header()->pEntries[header()->pOrder[4]].fScore = 20;
  _LX5AWSmartReselectSortTail(st(), 3);
  EXPECT_EQ(order(), (Words{u"p0", u"p1", u"p5", u"p3", u"p2", u"p4"}));
  EXPECT_EQ(_LX5AWSmartReselectBestIndex(st()), 0) << "the first of equals";
}

TEST_F(SmartEditTest, SmartReselectOrdersTheListByTheWordsAround) {
  LoadModel();
  // The list shown for "yo": the word as typed, then three others.
  Remember({{u"you", 1.0f}, {u"is", 0.3f}, {u"york", 0.3f}, {u"a", 0.3f}});
  const std::u16string text = u"i live in new you city is big";
  u8 count = 0, def = 0, best = 0, shown = 0, found = 0;
  // Offset 14 and length 3 are "you", between "new" and "city".
  ASSERT_EQ(LX5AWSmartReselect(h(), kdb_.get(), (const u16 *)text.data(), (u32)text.size(), 14, 3,
                               &count, &def, &best, &shown, &found),
            LX5_OK);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(def, 0);
  ASSERT_EQ(Text(Entry(0)->info), u"you") << "up to the default nothing moves";
  EXPECT_EQ(Text(Entry(1)->info), u"york") << "york fits after new";
  EXPECT_EQ(best, 1);
  for (u8 p = 2; p < 4; ++p) EXPECT_GE(Entry(p - 1)->fScore, Entry(p)->fScore);
  // With either flag set, the next read could build the list anew and lose this order; the read
  // below confirms that it stays.
  EXPECT_EQ(st()->changeFlags.listRebuild, 0);
  EXPECT_EQ(st()->changeFlags.contextChanged, 0);
  LX5AWWordInfo *word = nullptr;
  ASSERT_EQ(LX5AWSelLstGetWord(h(), &word, 1), LX5_OK) << "the list reads as it stands";
  EXPECT_EQ(Text(*word), u"york");

  // At the end of the text: no right context, the left fit alone decides.
  const std::u16string last = u"i live in new you";
  ASSERT_EQ(LX5AWSmartReselect(h(), kdb_.get(), (const u16 *)last.data(), (u32)last.size(), 14, 3,
                               &count, &def, &best, nullptr, nullptr),
            LX5_OK);
  EXPECT_EQ(Text(Entry(1)->info), u"york");
}

}  // namespace
