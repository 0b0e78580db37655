// Public interface of the Chinese engine: the record, start, modes, switches, context, the
// phrase list build, selection and commit, homophones, category databases and spellings.
#ifndef KV4_LX5_CP_H
#define KV4_LX5_CP_H

#include "chinese/cp_record.h"
#include "core/lx5_core.h"
#include "core/lx5_types.h"

// `CP input mode`.
enum LX5CPInputMode : u32 {
  LX5CPModePinyin = 0,
  LX5CPModeBpmf = 1,
  LX5CPModeStroke = 2,
  LX5CPModeDoublePinyin = 3,
  LX5CPModeCangjie = 4,
  LX5CPModeQuickCangjie = 5,
};

// Bits of the `CP feature switches`.
enum {
  LX5CPFeatureComponent = 0x01,
  LX5CPFeatureSmartPunct = 0x02,
  LX5CPFeatureNameInput = 0x04,
  LX5CPFeaturePartialSpell = 0x08,  // pinyin and the shape modes
  LX5CPFeatureCommonChar = 0x10,
  LX5CPFeatureFullSentence = 0x20,
  LX5CPFeaturePartialSpellBpmf = 0x40,
  LX5CPFeatureALM = 0x80,
  LX5CPFeatureDefaults = 0xBB,
};

// The Chinese database numbers: 224 and the simplified (225) and traditional (226) ones.
enum {
  LX5CPLdbFirst = 224,
  LX5CPLdbSimplified = 225,
  LX5CPLdbTraditional = 226,
};

// A public spelling: UTF-16 units (pinyin letters, bpmf U+3105.., a bpmf letter that starts
// a syllable U+F205.., double-pinyin keys U+F230.. and U+F250.., "_" between syllables,
// tone sets 1-31 and tones 177-181) and their count.
struct LX5CPSpell {
  u16 units[LX5CPMaxSpelling];
  u8 length;
};

// A public phrase: UTF-16 characters and their count.
struct LX5CPPhrase {
  u16 chars[LX5CPMaxPhraseLength];
  u8 length;
};

// Bits of the fuzzy-pinyin (mohu) pair mask.
enum {
  LX5CPMohuZZh = 0x001,
  LX5CPMohuCCh = 0x002,
  LX5CPMohuSSh = 0x004,
  LX5CPMohuNL = 0x008,
  LX5CPMohuRL = 0x010,
  LX5CPMohuFH = 0x020,
  LX5CPMohuAnAng = 0x040,
  LX5CPMohuEnEng = 0x080,
  LX5CPMohuInIng = 0x100,
};

// The core check over the first 16 arguments, then the record size: a size other than
// 207,348 is overwritten and sets 0x10000. -1 when recordSize is null.
i32 LX5CPCheckCompileParameters(u8 *typeSizes[LX5BuildParamTypeCount], u16 *symbRecordSize,
                                u32 *symbInfoSize, u32 *recordSize);

// Starts the record from scratch on the symbol buffer (set up when it has no marker).
// 27 for a null record or buffer.
LX5STATUS LX5CPSysInit(LX5CPEngineRecord *record, LX5WordSymbInfo *symbInfo, u32 callerData);

// Opens the main database of number 224..226 through the callback and chooses the default
// input mode from its blocks. 14 other number, 27 null callback, the check's status, 32
// when an attached phrase store did not fit the database and was detached.
LX5STATUS LX5CPLdbInit(LX5CPEngineRecord *record, u32 ldbNumber, LX5CPLdbReadCallback callback);

// Tests the checksum of a database without opening it. 16 other number, 27 null callback,
// 10 stored checksum 0, 22 mismatch or an image too short to hold one.
LX5STATUS LX5CPLdbValidate(LX5CPEngineRecord *record, u32 ldbNumber, LX5CPLdbReadCallback callback);

// The version text of the open database with that category id (0 = main): 45 units, 52
// with the n-gram model's version. 9 null output, 31 capacity below 100, 104 not open.
LX5STATUS LX5CPLdbGetVersion(LX5CPEngineRecord *record, u16 categoryId, u16 *buffer, u16 capacity,
                             u16 *length);

// 27 above 5, 42 when the database lacks the mode's block (the mode is kept).
LX5STATUS LX5CPSetInputMode(LX5CPEngineRecord *record, u32 mode);

// Keeps the last three units of the text as context; length 0 clears it.
LX5STATUS LX5CPSetContext(LX5CPEngineRecord *record, const u16 *text, u32 length);
LX5STATUS LX5CPClearContext(LX5CPEngineRecord *record);

// Links the alphabetic engine of the special phrases (null unlinks). 27 for a handle that
// fails its check or has no database read callback.
LX5STATUS LX5CPSetAW(LX5CPEngineRecord *record, LX5AWHandle *handle);

// Feature switches.
LX5STATUS LX5CPSetComponent(LX5CPEngineRecord *record);
LX5STATUS LX5CPClearComponent(LX5CPEngineRecord *record);
LX5STATUS LX5CPSetSmartPunct(LX5CPEngineRecord *record);
LX5STATUS LX5CPClearSmartPunct(LX5CPEngineRecord *record);
// 103 when the main database has no name table.
LX5STATUS LX5CPSetNameInput(LX5CPEngineRecord *record);
LX5STATUS LX5CPClearNameInput(LX5CPEngineRecord *record);
// Bit 6 in bpmf, bit 3 otherwise; nothing in double pinyin.
LX5STATUS LX5CPSetPartialSpell(LX5CPEngineRecord *record);
LX5STATUS LX5CPClearPartialSpell(LX5CPEngineRecord *record);
// 103 when the main database has no context common-character table.
LX5STATUS LX5CPSetCommonChar(LX5CPEngineRecord *record);
LX5STATUS LX5CPClearCommonChar(LX5CPEngineRecord *record);
LX5STATUS LX5CPSetFullSentence(LX5CPEngineRecord *record);
LX5STATUS LX5CPClearFullSentence(LX5CPEngineRecord *record);
LX5STATUS LX5CPSetALM(LX5CPEngineRecord *record);
LX5STATUS LX5CPClearALM(LX5CPEngineRecord *record);

// 1 when an open database reports the stroke id as a component.
LX5Bool LX5CPIsComponent(LX5CPEngineRecord *record, u16 strokeId);
// The strokes (codes 1-5) of a character's stroke form at that index in the main database;
// count gives the room and receives the number written. 27 null output or no room, 42
// outside stroke mode, 33 a character the database does not hold or no such form.
LX5STATUS LX5CPGetCharStrokes(LX5CPEngineRecord *record, u16 character, u8 *strokes, u8 *count,
                              u16 readingIndex);
// The first and last component code of the main database (first above last: none). 27 null.
LX5STATUS LX5CPGetFirstComponent(LX5CPEngineRecord *record, u16 *code);
LX5STATUS LX5CPGetLastComponent(LX5CPEngineRecord *record, u16 *code);
// The Cangjie code at that index of a character of the main database (letters "A"-"Z");
// length gives the room and receives the letters written. 27 null output, 23 no Cangjie
// block, 42 outside the Cangjie modes, 33 no such code, 31 too little room.
LX5STATUS LX5CPGetCharCangJieCode(LX5CPEngineRecord *record, u16 character, u8 *code,
                                  u8 *length, u16 codeIndex);

// The phrase list of the unselected input (the context's predictions for empty input): 0;
// 101 when everything is selected; 42 a database without data for the mode; 43 more than
// 64 symbols, trace input outside the phonetic modes, or no valid spelling. After an error
// the getters answer 34 until a build succeeds. traceFlag (may be null) receives 0.
LX5STATUS LX5CPBuildSelectionList(LX5CPEngineRecord *record, i16 *traceFlag);
// The getters answer 34 while the list is stale (a setting, selection, commit or input change
// since the last build, or a phrase store changed) and 24 while a trace rebuild is pending.
LX5STATUS LX5CPGetPhraseCount(LX5CPEngineRecord *record, u16 *count);
// Phrase i with its spelling (may be null; in the phonetic modes unit 192 + c tells for
// character c: 0 no syllable shown, 1 part of it, 2 all of it) and phrase source (may be
// null). 27 null phrase, 7 index not below the count.
LX5STATUS LX5CPGetPhrase(LX5CPEngineRecord *record, u16 index, LX5CPPhrase *phrase,
                         LX5CPSpell *spell, i32 *source);
// The spelling the list was built for.
LX5STATUS LX5CPGetSpell(LX5CPEngineRecord *record, LX5CPSpell *spell);
// Selects phrase i; spell (may be null) receives its spelling. 0, 101 when the input is now
// all selected, 100 a stroke component (learned, not selected); 7 index not below the count,
// 5 the selection is full (32 selections or 32 characters), 43 it does not fit the input.
LX5STATUS LX5CPSelectPhrase(LX5CPEngineRecord *record, u16 index, LX5CPSpell *spell);
// Undo every selection, or the last one. 24 when nothing is selected.
LX5STATUS LX5CPUnselectAll(LX5CPEngineRecord *record);
LX5STATUS LX5CPUnselectPhrase(LX5CPEngineRecord *record);
// The selected phrases joined, their spelling (phonetic modes) and the symbols they consume;
// every output may be null. 6 when nothing is selected.
LX5STATUS LX5CPGetSelection(LX5CPEngineRecord *record, LX5CPPhrase *phrase, LX5CPSpell *spell,
                            u8 *consumed);
// Learns the selection into the user phrase store, feeds the context and empties the
// selection; the host then removes the consumed symbols. 6 when nothing is selected.
LX5STATUS LX5CPCommitSelection(LX5CPEngineRecord *record);
// The phrases that read like a phrase of 1 to 32 characters, in pinyin or bpmf. 27 null
// argument or bad length (or a database without phonetic block), 42 another mode, 7 index
// not below the count.
LX5STATUS LX5CPGetHomophonePhraseCount(LX5CPEngineRecord *record, const LX5CPPhrase *phrase,
                                       u16 *count);
LX5STATUS LX5CPGetHomophonePhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase, u16 index,
                                  LX5CPPhrase *homophone, LX5CPSpell *spell);

// Prefix groups (the phrasal prefixes of the phonetic input grouped by their first
// syllable) and suffixes (other readings after the last tone). The counts are 0 outside the
// phonetic modes and while the list is stale; the other calls answer 42 outside the
// phonetic modes, 34 while the list is stale, 24 while a trace rebuild is pending, 7 for an
// index not below the count and 27 for a null output.
u8 LX5CPGetPrefixCount(LX5CPEngineRecord *record);
LX5STATUS LX5CPGetPrefix(LX5CPEngineRecord *record, u8 index, LX5CPSpell *spell);
// 1 (out 255) without prefixes, 6 (out 255) without an active group.
LX5STATUS LX5CPGetActivePrefixIndex(LX5CPEngineRecord *record, u8 *index);
// Fixes the group's first prefix as the leading segment of the input; the next
// LX5CPGetPhrase refills the list.
LX5STATUS LX5CPSetActivePrefix(LX5CPEngineRecord *record, u8 index);
LX5STATUS LX5CPClearActivePrefix(LX5CPEngineRecord *record);
// Suffixes exist for toned input only (42 for trace input).
u8 LX5CPGetSuffixCount(LX5CPEngineRecord *record);
LX5STATUS LX5CPGetSuffix(LX5CPEngineRecord *record, u8 index, LX5CPSpell *spell);
// 1 (out 255) without suffixes, 6 (out 255) without an active suffix.
LX5STATUS LX5CPGetActiveSuffixIndex(LX5CPEngineRecord *record, u8 *index);
// Locks the symbols after the last tone to the suffix's letters, and releases them.
LX5STATUS LX5CPSetActiveSuffix(LX5CPEngineRecord *record, u8 index);
LX5STATUS LX5CPClearActiveSuffix(LX5CPEngineRecord *record);

// Category databases (ids from 256 on) of the open database's number, in slots 1-8. Each
// answers 16 for another LDB number and 104 for an id below 256. Opening: 5 when eight are
// open, 30 when the database lacks the syllable tries of the phonetic mode, or the status
// of its read callback and checks (the category is then closed again). Closing: 24 when it
// is not open. Priority: 104 when it is not open, 24 when it has that priority already.
LX5STATUS LX5CPActivateCatDB(LX5CPEngineRecord *record, u32 ldbNumber, u16 categoryId);
LX5STATUS LX5CPDeactivateCatDB(LX5CPEngineRecord *record, u32 ldbNumber, u16 categoryId);
LX5STATUS LX5CPSetPriorityCatDB(LX5CPEngineRecord *record, u32 ldbNumber, u16 categoryId,
                                u32 priorityType);
// The number of open category databases and, when ids is given, at most capacity of their
// ids in opening order. 27 for a null count.
LX5STATUS LX5CPGetActivatedCatID(LX5CPEngineRecord *record, u16 *count, u16 *ids, u16 capacity);

// Converts the units in place, one for one, through the main database's pair tables; a unit
// without a pair stays. 27 for a null array.
LX5STATUS LX5CPSimplifiedToTraditional(LX5CPEngineRecord *record, u16 *units, u16 count);
LX5STATUS LX5CPTraditionalToSimplified(LX5CPEngineRecord *record, u16 *units, u16 count);

// The fuzzy-pinyin pairs; they apply in pinyin on the simplified database.
LX5STATUS LX5CPSetMohuPairs(LX5CPEngineRecord *record, u16 mask);
LX5Bool LX5CPIsMohuPairEnabled(LX5CPEngineRecord *record, u32 bit);

// A double-pinyin spelling (keys U+F230.. and U+F250.., "_") as pinyin. 27 null or longer
// than 224, 43 a spelling that is no double pinyin.
LX5STATUS LX5CPDoublePinyinToPinyin(LX5CPEngineRecord *record, const LX5CPSpell *doublePinyin,
                                    LX5CPSpell *pinyin);

// The tones the last syllable of the current spelling can take (bit t - 1 for tone t); 0
// unless every earlier syllable carries its tone. 34 list stale, 24 trace rebuild pending,
// 27 null output, 42 outside pinyin and bpmf.
LX5STATUS LX5CPGetToneOptions(LX5CPEngineRecord *record, u8 *tones);

// Appends a tone symbol for the tone set after the input that the spelling shows, and locks
// the input to the spelling. 9 null buffer or spelling, 43 a tone the input cannot take.
LX5STATUS LX5CPAddToneSymb(LX5WordSymbInfo *symbInfo, const LX5CPSpell *spelling, u8 toneSet);

// The spelling of one reading of a character (with its tones: the main one, then the other
// accepted ones). 42 outside the phonetic modes, 27 null output or tones in double pinyin,
// 33 no such character or reading.
LX5STATUS LX5CPGetCharSpell(LX5CPEngineRecord *record, u16 character, u16 readingIndex,
                            u8 withTones, LX5CPSpell *spell);

// The frequency of a phrase of 1 to 6 characters in the main database (a single character:
// its most frequent reading). 27 null argument, 21 a length of 0 or above 6 or a phrase the
// database does not hold.
LX5STATUS LX5CPGetPhraseFreq(LX5CPEngineRecord *record, const LX5CPPhrase *phrase, i32 *frequency);

// Splits a phrase of 1 to 256 characters into the words of the open databases, "_" between
// them; characters no database holds stay together. capacity gives the output's room and
// receives the length written. 27 null argument, length 0 or above 256, capacity below the
// length or too small for the separators.
LX5STATUS LX5CPSegmentPhrase(LX5CPEngineRecord *record, const u16 *phrase, u16 length, u16 *output,
                             u16 *capacity);

// The user phrase stores: the CP UDB (learned phrases) and the CP MDB (phrases from
// outside), each a caller-owned image of 8,192 to 65,535 bytes (only the low 16 bits of the
// size count) that the engine reads and writes in place, every write through the callback
// when one is given. Attaching keeps an image that validates and holds entries, and resets
// any other: 0; 26 size below 8,192; 32 a null image (detached) or an image of another main
// database (detached, untouched); 22 an image whose checksum held but whose entries no reader
// can hold (it has been reset). 2 without an open database.
LX5STATUS LX5CPUdbActivate(LX5CPEngineRecord *record, LX5CPUdbWriteCallback callback, u8 *memory,
                           u32 size);
LX5STATUS LX5CPMdbActivate(LX5CPEngineRecord *record, LX5CPUdbWriteCallback callback, u8 *memory,
                           u32 size);
// Empties the store. 32 when none is attached.
LX5STATUS LX5CPUdbReset(LX5CPEngineRecord *record);
LX5STATUS LX5CPMdbReset(LX5CPEngineRecord *record);
// Removes every learned entry of the phrase. 32 no store, 27 null or empty phrase, 33 not
// found (or its first character has no id).
LX5STATUS LX5CPUdbDeletePhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase);
LX5STATUS LX5CPMdbDeletePhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase);
// The enumeration's answer when the store changed since its previous call.
enum { LX5_CP_UDB_CHANGED = 44 };
// Bits of the type flags of the enumeration: user-added phrases, learned phrases.
enum { LX5CPUdbListAdded = 1, LX5CPUdbListLearned = 2 };
// The CP UDB's entries of the selected kinds (phonetic zones in the phonetic modes, shape
// zones otherwise). 32 no store, 27 no flag or a null output; 7 index beyond the last; 44
// (entry still returned) when the store changed since the previous call and the index is not
// 0. The spelling (may be null) is empty in the shape modes.
LX5STATUS LX5CPUdbGetPhraseCount(LX5CPEngineRecord *record, u16 typeFlags, u16 *count);
LX5STATUS LX5CPUdbGetPhrase(LX5CPEngineRecord *record, u16 typeFlags, u16 index,
                            LX5CPPhrase *phrase, LX5CPSpell *spell);

// Special phrases of the unselected input: 1 the exact input, 2 the digits of its keys, 3
// the index-th blank or punctuation among the single key's characters, 4-6 word index of the
// linked alphabetic engine's list re-cased in post-shift mode 0-2. 27 null phrase or type
// outside 1-6, 43 tones or trace in the input, 7 index non-zero for types 1 and 2 or no such
// phrase, 2 (types 4-6) no linked engine.
LX5STATUS LX5CPGetSpecialPhrase(LX5CPEngineRecord *record, u32 type, u16 index,
                                LX5CPPhrase *phrase);
// The user chose one: 101 for types 1-3 (the host commits it); for types 4-6 the word is
// selected in the alphabetic engine and noted as done: that status, 0 answered as 101.
LX5STATUS LX5CPSelectSpecialPhrase(LX5CPEngineRecord *record, u32 type, u16 index);

// Adds a user phrase of 1 to 16 characters, with a spelling (phonetic modes; null or empty
// for the characters' first readings). The CP MDB takes a single character or a phrase of
// the main database only when forced. 32 no store, 27 bad phrase or spelling, 5 the CP MDB
// is full, 43 the store refused it.
LX5STATUS LX5CPUdbAddPhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase,
                            const LX5CPSpell *spell);
LX5STATUS LX5CPMdbAddPhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase,
                            const LX5CPSpell *spell, u8 force);
// While non-zero, CP MDB phrases are scored ahead of every other source.
LX5STATUS LX5CPMdbSetPriority(LX5CPEngineRecord *record, u8 priority);

// A store as CP TUDB text: the version "01", the database's and the code's version texts,
// one line per entry, "E". Size: 27 null output, 32 no store. Export: entries to skip are
// passed over, so that a host can continue an export that ran out of room; the lines that
// fit are written, then "E". 27 null buffer or output or size 0, 32 no store, 31 no room
// beyond the header.
LX5STATUS LX5CPUdbGetExportSize(LX5CPEngineRecord *record, u32 *size);
LX5STATUS LX5CPMdbGetExportSize(LX5CPEngineRecord *record, u32 *size);
LX5STATUS LX5CPUdbExport(LX5CPEngineRecord *record, u8 *buffer, u32 size, u32 skip,
                         u32 *written);
LX5STATUS LX5CPMdbExport(LX5CPEngineRecord *record, u8 *buffer, u32 size, u32 skip,
                         u32 *written);
// Learns the lines of a CP TUDB text; lines the store does not take (or that fail their
// checks) count as rejected. 27 null argument or size 0, 32 no store, 3 malformed header,
// version other than 1, a malformed line (the lines before it stay) or no final "E", 5 (CP
// MDB) an entry met a full store.
LX5STATUS LX5CPUdbImport(LX5CPEngineRecord *record, const u8 *text, u32 size, u32 *imported,
                         u32 *rejected);
LX5STATUS LX5CPMdbImport(LX5CPEngineRecord *record, const u8 *text, u32 size, u32 *imported,
                         u32 *rejected, u8 force);

// Takes a stream of sync events into the CP MDB: nested streams, category deletions (which
// reset it; 14 for another language) and Chinese phrases (added, forced); other events are
// passed over. 9 null or empty stream, 27 an event length below 2 or beyond the stream, else
// the first failing event's status (the events before it stay applied).
LX5STATUS LX5CPSyncHandleEvents(LX5CPEngineRecord *record, const u8 *events, u32 length);
// Resets the CP MDB.
LX5STATUS LX5CPSyncDeleteCategory(LX5CPEngineRecord *record);

// Binds the alphabetic engine that matches gesture traces (null unbinds): it shares the
// record's symbol buffer, is switched to the syllable database of the Chinese one in the
// phonetic modes and offers the CP UDB's spellings as words. 27 for a handle that fails its
// check or has no database read callback; 14 when its syllable database is missing or of
// another version (bound, but traces are not listed until a mode change synchronises it).
LX5STATUS LX5CPTraceInit(LX5CPEngineRecord *record, LX5AWHandle *handle);

#endif
