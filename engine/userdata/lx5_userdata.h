// Public interface of the learning layer: the learned-data image "kv4.dlm" that the host
// maps and attaches, its word functions, the text before the cursor, the host callbacks of
// its change events and requests, the auto-substitution buffer, the user-data exchange
// stream and the user-dictionary front.
#ifndef KV4_LX5_USERDATA_H
#define KV4_LX5_USERDATA_H

#include "core/lx5_types.h"

struct LX5AWHandle;

enum { LX5AWDLMImageSize = 1249856 };

// The learned-data image: a persistent, position-independent byte format that the engine
// reads and writes in place (little-endian fields at fixed offsets, no alignment).
struct LX5AWDLMImage {
  u8 bytes[LX5AWDLMImageSize];
};
static_assert(sizeof(LX5AWDLMImage) == LX5AWDLMImageSize, "the learned-data image is byte-exact");

// A question of the learned model to the host, cleared before each request.
enum : u32 {
  LX5AWDLMRequestCategoryWordsFull = 0,  // category words fill their share of the word table
  LX5AWDLMRequestExplicitLearning = 1,   // may this word be learned now?
};
struct LX5AWDLMRequest {
  u32 dwType;
  u16 wCategory;  // request 0; 0 for request 1
  u16 wLanguage;  // LDB number
  u16 wLength;    // request 1
  u16 wUnits[64];
  u32 dwKey;      // request 1: the word's key in the explicit-learning list
  u8 bAnswer;     // request 1, written by the host: non-zero learns the word now
};
static_assert(sizeof(LX5AWDLMRequest) == 148, "the request record keeps its layout");

// Receives one encoded change event; called inside the engine call that made the change.
typedef LX5STATUS (*LX5AWDLMEventCallback)(void *userData, const u8 *event, u32 length);
// Answers a request of the learned model; 0 means the host handled it.
typedef LX5STATUS (*LX5AWDLMRequestCallback)(void *userData, LX5AWDLMRequest *request);

// Optional writer through which every write into the user-data buffers passes: the host
// copies count bytes ending at lastSource to the bytes ending at lastDestination (a non-zero
// answer is a failed write, which the context database reports).
typedef LX5STATUS (*LX5AWDBWriteCallback)(LX5AWHandle *handle, u8 *lastDestination,
                                          const u8 *lastSource, u32 count);

// The byte size a host gives to LX5AWDLMInit.
u32 LX5AWDLMGetDataSize(void);

// Attaches the image (a null image with size 0 detaches). A header that does not match is
// reset to an empty image (0); an image whose counters or links are damaged beyond repair
// is reset too and answers 22, so that the host can log the loss.
LX5STATUS LX5AWDLMInit(LX5AWHandle *handle, u8 *image, u32 size);

// Empties the attached image; 91 when none is attached.
LX5STATUS LX5AWDLMReset(LX5AWHandle *handle);

// The word functions answer 91 without an attached image and 22 when its marker is damaged.
// User words are the confirmed learned and user-added words of category 0 for any language
// or the current ones.

// Adds a user word for every language (2..64 units); 0 whether or not it was stored.
LX5STATUS LX5AWDLMAddWord(LX5AWHandle *handle, const u16 *units, u16 length);
// Forgets the word in every case and language and keeps it from being learned again.
LX5STATUS LX5AWDLMDeleteWord(LX5AWHandle *handle, const u16 *units, u16 length);
LX5STATUS LX5AWDLMGetWordCount(LX5AWHandle *handle, u16 *count);
// Walks the user words, one a call: *length 0 starts a walk, the length returned continues
// it; 33 restarts it after a change of the learned data, 4 after the last word.
LX5STATUS LX5AWDLMGetWord(LX5AWHandle *handle, u16 *units, u16 capacity, u16 *length,
                          u8 forward);
// Learns a word held back for the host's answer: by its key, or the newest one.
LX5STATUS LX5AWDLMExplicitLearningAddRecentWord(LX5AWHandle *handle, u32 key);
LX5STATUS LX5AWDLMExplicitLearningAddLastWord(LX5AWHandle *handle);
// 0 when the word stands as a user word in exactly this form, else 4.
LX5STATUS LX5AWDLMFindWord(LX5AWHandle *handle, const u16 *units, u16 length);
// Learns the words of text[start, end) in the language (0: the primary one); with
// skipScanned a text scanned before is not learned again.
LX5STATUS LX5AWDLMScanBuf(LX5AWHandle *handle, const u16 *text, u32 textLength, u32 start,
                          u32 end, u32 language, u8 relaxedFilter, u8 punctuation,
                          u8 skipScanned);
LX5STATUS LX5AWDLMScanBufValidate(LX5AWHandle *handle, const u16 *text, u32 textLength,
                                  u32 start, u32 end, u32 language, u8 relaxedFilter,
                                  u8 punctuation, u8 skipScanned, u8 unused);
// Remove the words of an integrator's category (id 256 and above), and its record.
LX5STATUS LX5AWDLMDeleteCategory(LX5AWHandle *handle, u16 id);
LX5STATUS LX5AWDLMDeleteCategoryLanguage(LX5AWHandle *handle, u16 id, u16 language);

// Change events and requests. The event callback receives one encoded change event per
// change of the learned data; the request callback answers the model's questions. A null
// callback unregisters.
LX5STATUS LX5AWDLMRegisterForEvents(LX5AWHandle *handle, LX5AWDLMEventCallback callback,
                                    void *userData);
LX5STATUS LX5AWDLMRegisterForRequests(LX5AWHandle *handle, LX5AWDLMRequestCallback callback,
                                      void *userData);
// Applies a stream of change events made elsewhere, sending none of them back. 27 when an
// event is cut by the end of the stream (the events before it stay applied); events that do
// not decode are skipped.
LX5STATUS LX5AWDLMHandleEvents(LX5AWHandle *handle, const u8 *events, u32 length);
// Sends the whole content (with the filter, one category's) to the event callback as events;
// 1 without an event callback.
LX5STATUS LX5AWDLMExportAsEvents(LX5AWHandle *handle, u8 filter, u16 category);

// The interchange text of the learned data (versions 1 to 3, big-endian, closed by a 65599
// hash and zero-filled to the end of the buffer).
// The buffer size the export needs, a whole number of KiB; 0 when it cannot export.
u32 LX5AWDLMGetExportMaxDataSize(LX5AWHandle *handle);
// Writes the attached image as a version-3 text; 27 when the buffer is below the estimate.
LX5STATUS LX5AWDLMExport(LX5AWHandle *handle, u8 *buffer, u32 bufferSize, u32 *length);
// Replaces the learned data with a text of version 1, 2 or 3. The whole text is checked
// first: 93 for another version, 22 for a damaged or cut text, both leaving the learned data
// as it was. Entries that do not fit are dropped.
LX5STATUS LX5AWDLMImport(LX5AWHandle *handle, const u8 *text, u32 size);
// The same text from an image of an older layout (version 1 of 1,121,032 bytes, version 2 of
// 1,169,852) or of the current one, which is only read.
u32 LX5AWDLMGetExportMaxDataSizeOldVersion(const u8 *image, u32 imageSize);
LX5STATUS LX5AWDLMExportOldVersion(const u8 *image, u32 imageSize, u8 *buffer, u32 bufferSize,
                                   u32 *length);

// The integrator's categories (ids 256 and above; the built-in category 0 "User" holds the
// words learned from typing). They are numbered from 0 by GetCategory, addressed by id
// otherwise.
LX5STATUS LX5AWDLMGetCategoryCount(LX5AWHandle *handle, u16 *count);
LX5STATUS LX5AWDLMGetCategory(LX5AWHandle *handle, u16 index, u16 *id, u16 *name, u16 nameSize,
                              u16 *nameLength, u16 *description, u16 descriptionSize,
                              u16 *descriptionLength);
LX5STATUS LX5AWDLMGetCategoryState(LX5AWHandle *handle, u16 id, u8 *state);
// A state of 0 stops the category's words being offered (id 0: the user's learned words).
LX5STATUS LX5AWDLMSetCategoryState(LX5AWHandle *handle, u16 id, u8 state);
// Creates or updates a category: a weight above 0, flags 0 or 1 (1 allows mode-100 words
// only); the name keeps 32 units, the description 64.
LX5STATUS LX5AWDLMAddCategoryInfoFull(LX5AWHandle *handle, u16 id, f32 weight, u32 smoothingOff,
                                      f32 backOffFactor, u32 flags, u8 state, const u16 *name,
                                      u16 nameLength, const u16 *description,
                                      u16 descriptionLength);
LX5STATUS LX5AWDLMAddCategoryInfo(LX5AWHandle *handle, u16 id, f32 weight, u32 flags, u8 state,
                                  const u16 *name, u16 nameLength, const u16 *description,
                                  u16 descriptionLength);
// Word modes of a category word.
enum : u32 {
  LX5AWDLMCategoryWordOrdinary = 100,  // also predicted without input
  LX5AWDLMCategoryWordTentative = 101,
  LX5AWDLMCategoryWordPending = 102,
};
// Adds a word to a category, and with a context of order 2 or 3 the word as its successor;
// the context becomes the engine's context. 0 whether or not the word could be stored.
LX5STATUS LX5AWDLMAddCategoryPrediction(LX5AWHandle *handle, u16 id, u16 language, u8 order,
                                        const u16 *context, u16 contextLength, const u16 *word,
                                        u16 wordLength, u16 count, u32 mode);
LX5STATUS LX5AWDLMAddCategoryWord(LX5AWHandle *handle, u16 id, u16 language, const u16 *word,
                                  u16 wordLength, u16 count, u32 mode);

// Diagnostics: the whole image checked in 23 fault classes.
enum { LX5AWDLMFaultClassCount = 23 };
struct LX5AWDLMFaultCounts {
  u32 dwCount[LX5AWDLMFaultClassCount];
};
// The number of faults found (-1 when no enabled image is attached, counts is null, or a
// repair is asked without a repaired output). With repair, inflated frequencies and repeated
// successors are mended and *repaired says whether anything ran.
i32 _LX5AW_DLM_ValidateAllContent(LX5AWHandle *handle, LX5AWDLMFaultCounts *counts, u8 repair,
                                  u8 *repaired);
// A one-line status text of the learned data (no terminator); length 0 when none.
void _LX5AW_DLM_GetMagicString(LX5AWHandle *handle, u16 *buffer, u16 bufferSize, u16 *length);

// A word replaced inside written text: what the learned model learned of the old word in
// its surroundings (two words either side) is unlearned and the new word learned there.
// Exactly one of oldWord and newWord is given (wordLength is its length); the span
// [position, position + spanLength) of the text shows the other word (length 0: the old
// word was removed, or the new one is inserted at the position). Leaves the context at the
// end of the new word. 7 position or span outside the text, 9 missing text or words, 27
// both words, nothing to change, a word or span above 64 units or an insertion inside a
// word, 91 no learned-data image, 22 a damaged one, 35 invalid units.
LX5STATUS LX5AWNoteWordChanged(LX5AWHandle *handle, const u16 *text, u32 textLength, u32 position,
                               u16 spanLength, const u16 *oldWord, const u16 *newWord,
                               u16 wordLength);

// The text before the cursor: its last words become the six context words, its last 69 units
// the raw context; length 0 clears the context.
LX5STATUS LX5AWFillContextBuffer(LX5AWHandle *handle, const u16 *text, u32 length);

// The context database: a ring of recent text in a host buffer of at least 1,600 bytes (even
// size, 2-byte aligned, its fields in the machine's byte order). A null buffer with size 0
// detaches it; a buffer whose size or write index does not fit is reset. 26 bad size, 97 a
// learned-data image is attached, or the write callback's status.
LX5STATUS LX5AWCDBInit(LX5AWHandle *handle, u16 *buffer, u16 size, LX5AWDBWriteCallback callback);
// Empties the ring and writes the current context into it; 25 without a buffer.
LX5STATUS LX5AWCDBReset(LX5AWHandle *handle);

// The auto-substitution buffer (ASDB): the host's block of LX5AWASDBMinSize to
// LX5AWASDBMaxSize bytes, which describes itself (size, checksum, then a 472-byte header
// in the machine's byte order and a ring of big-endian records), so it may live in a file.
typedef u8 LX5AWASDBBuffer;
enum { LX5AWASDBMinSize = 10240, LX5AWASDBMaxSize = 49624 };

// Attaches the buffer (a null buffer with size 0 detaches); a buffer whose header, checksum
// or record layout does not match is reset. 9 buffer and size disagree, 26 size out of range.
LX5STATUS LX5AWASDBInit(LX5AWHandle *handle, LX5AWASDBBuffer *buffer, u16 size,
                        LX5AWDBWriteCallback callback);
// Empties the attached buffer and switches both kinds of auto-substitution on; 38 none.
LX5STATUS LX5AWASDBReset(LX5AWHandle *handle);

// Auto-substitutions of 1..64 units each side: the user's own (while user auto-substitution
// is on) and the language database's (while LDB auto-substitution is on; the user can
// switch them off one by one). Output buffers hold at least 64 units (else 31).
// 20 the shortcut is there (in any case), 29 full, 30 user auto-substitution off, 35 invalid
// units, 38 no ASDB.
LX5STATUS LX5AWASDBAddEntry(LX5AWHandle *handle, const u16 *shortcut, const u16 *substitution,
                            u16 shortcutLength, u16 substitutionLength);
// 0 when the word is a shortcut (its substitution written when both pointers are given).
LX5STATUS LX5AWASDBFindEntry(LX5AWHandle *handle, const u16 *shortcut, u16 length,
                             u16 *substitution, u16 substitutionCapacity,
                             u16 *substitutionLength);
// Removes the user's entry of exactly these units, else switches the database's one off.
LX5STATUS LX5AWASDBDeleteEntry(LX5AWHandle *handle, const u16 *shortcut, u16 length);
LX5STATUS LX5AWASDBGetEntryCount(LX5AWHandle *handle, u16 *count);
// Lists the entries one a call, user entries first (backward: in reverse). *shortcutLength
// 0 starts a listing; passing back the entry returned continues it. 4 after the last entry,
// 33 when the entry it stood on was changed (the listing starts over with this entry).
LX5STATUS LX5AWASDBGetEntry(LX5AWHandle *handle, u16 *shortcut, u16 shortcutCapacity,
                            u16 *shortcutLength, u16 *substitution, u16 substitutionCapacity,
                            u16 *substitutionLength, u8 forward);

// The user-data exchange stream (TUDB): records of a type byte, a big-endian u16 body
// length and tagged fields, text in UTF-8 (each UTF-16 unit on its own).
struct LX5AWTUDBExportState {
  u8 bPhase;  // 0 for a new export
  u16 wPosition;
};
static_assert(sizeof(LX5AWTUDBExportState) == 4, "the export state keeps its layout");

// Writes (export) or reads (import) count bytes at base + offset of the stream.
typedef LX5STATUS (*LX5AWTUDBIOCallback)(u8 *bytes, u16 count, const u8 *base, u32 offset);

// The bytes and records of a full export (at least 256 bytes unless there are none).
LX5STATUS LX5AWTUDBGetSize(LX5AWHandle *handle, u32 *size, u32 *recordCount);
// Writes whole records from the state's place on; a record that does not fit leaves the
// state on it for the next call. A call that ran to the end leaves the state as it was.
// 31 for a buffer of 255 bytes or less, 1 for a phase above 3, 27 for a place out of range.
LX5STATUS LX5AWTUDBExport(LX5AWHandle *handle, u8 *buffer, u32 bufferSize, u32 *written,
                          LX5AWTUDBIOCallback callback, LX5AWTUDBExportState *state,
                          u16 *recordCount);
// Reads a stream record by record; records it cannot use are counted as skipped.
LX5STATUS LX5AWTUDBImport(LX5AWHandle *handle, const u8 *buffer, u32 size,
                          LX5AWTUDBIOCallback callback, u16 *imported, u16 *skipped);

// Adds or removes a user word in every learning store at once: the status of the learned
// model when one is attached and enabled, else the user dictionary's (32 when none).
LX5STATUS LX5AWUDBAddWord(LX5AWHandle *handle, const u16 *word, u16 length);
LX5STATUS LX5AWUDBDeleteWord(LX5AWHandle *handle, const u16 *word, u16 length);

// The user dictionary (RUDB): the host's block of 10,240 to 65,535 bytes on a 2-byte
// boundary, which describes itself (a 40-byte header in the machine's byte order, then a
// circular area of big-endian records), so it may live in a file. It holds the user's words
// (confirmed, or pending: collected from scanned text and not chosen yet) and reorder
// words (database words the user chose, with their language). It and the learned model
// exclude each other (97). Failed writes of the callback are answered with its status.
enum { LX5AWRUDBMinSize = 10240 };

// Attaches the buffer (a null buffer with size 0 detaches); one that holds no words, or
// whose size or checksum does not match, is reset. A buffer given over another replaces it.
// 9 buffer and size disagree, 26 below the minimum size.
LX5STATUS LX5AWRUDBInit(LX5AWHandle *handle, u16 *buffer, u16 size, LX5AWDBWriteCallback callback);
// Empties the attached buffer; 32 none.
LX5STATUS LX5AWRUDBReset(LX5AWHandle *handle);
// Removes every user word, keeping the reorder words; 4 when there is none.
LX5STATUS LX5AWUDBOnlyReset(LX5AWHandle *handle);
// 0 when the user word (pending ones too) is there in exactly this form, else 4.
LX5STATUS LX5AWUDBFindWord(LX5AWHandle *handle, const u16 *word, u16 length);
// The confirmed user words.
LX5STATUS LX5AWUDBGetWordCount(LX5AWHandle *handle, u16 *count);
// Lists the confirmed user words one a call, forward or backward: *length 0 starts a
// listing, the word and length returned continue it. 4 after the last word, 33 when the
// dictionary changed under the listing (it starts over with the first word, returned).
// The word buffer holds at least 64 units (else 31).
LX5STATUS LX5AWUDBGetWord(LX5AWHandle *handle, u16 *word, u16 capacity, u16 *length, u8 forward);

// Scanning a text for words no word source knows (the databases of the current languages,
// with checkMDB the host's word lists, the user dictionary, the learned model and, unless
// allowed, a listed prefix). The next such word from *position (*remaining units on): 0 with
// the word (at least 64 units of room), *position on the unit that ended it and *remaining
// counting from there; 4 when none is left (*remaining 0). 27 nothing to scan, 32 neither a
// user dictionary nor a learned model, 31 word buffer too small.
LX5STATUS LX5AWScanBufForNextCustomWord(LX5AWHandle *handle, const u16 **position, u16 *remaining,
                                        u16 *word, u16 capacity, u16 *length, u8 checkMDB,
                                        u8 allowListedPrefixes);
// Stores the new words that lie within text[start, end] as pending user words (and teaches
// them to the learned model): 0, or the first failing status of storing one. 27 bad range,
// 92 neither a user dictionary nor a learned model.
LX5STATUS LX5AWScanBufForCustomWords(LX5AWHandle *handle, const u16 *text, u16 textLength,
                                     u16 start, u16 end, u8 checkMDB, u8 allowListedPrefixes);
// The next word of count units from position for which the engine offers corrections: 0
// with *wordPosition on its first unit, the correction list built in the selection list
// (*listCount entries) and, when both are given, the run of non-separators around it; 4
// when no word has corrections. The symbol buffer holds the word until the host clears it.
LX5STATUS LX5AWScanBufForNextSpellCorrection(LX5AWHandle *handle, const u16 *textStart,
                                             const u16 *position, u16 count, u8 *listCount,
                                             const u16 **wordPosition, const u16 **tokenStart,
                                             u16 *tokenLength);

// Outside word sources (MDB): a host function that delivers words one a call. The engine
// asks with request 2 (words of minLength to maxLength units, maxLength 64), the cursor 0
// on the first call of each walk; the host answers 0 with one word (at most 64 units) and
// its advanced cursor, anything else to end the walk. It may set the engine state's MDB
// source code (10 before every call) to mark the word.
typedef LX5STATUS (*LX5AWMDBCallback)(LX5AWHandle *handle, u8 request, u16 minLength, u16 maxLength,
                                      u16 *word, u16 *length, u32 *cursor);
enum { LX5AWMDBRequestExactLength = 1, LX5AWMDBRequestLengthRange = 2 };
// Registers the callback (replacing one registered before) and switches the source on; 9
// for a null callback.
LX5STATUS LX5AWRegisterMDB(LX5AWHandle *handle, LX5AWMDBCallback callback);
LX5STATUS LX5AWUnregisterMDB(LX5AWHandle *handle);

#endif
