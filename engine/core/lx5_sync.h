// Public form of the change events that carry learned data between the engine's stores: the
// decoded event record, the codec to and from the byte form, and the queries on raw events.
#ifndef KV4_LX5_SYNC_H
#define KV4_LX5_SYNC_H

#include "core/lx5_types.h"

// An event is a type byte, a length byte counting the whole event (2..255) and a big-endian
// payload; packed floats take 5 bytes. Events of a stream lie back to back.
enum : u32 {
  LX5SyncNested = 1,            // a whole stream inside one event
  LX5SyncCategory = 20,         // a category record
  LX5SyncAddWord = 21,          // word added, frequencies add up
  LX5SyncDeleteWord = 22,       // word deleted by the user
  LX5SyncWordUsed = 23,         // word or word pair used, amounts add up
  LX5SyncLowerCount = 24,       // count lowered
  LX5SyncRemoveEntry = 25,      // tentative word steps down
  LX5SyncWordClass = 26,        // word class raised
  LX5SyncAddWordMax = 27,       // word added, the larger frequency wins
  LX5SyncWordUsedMax = 28,      // word or word pair used, the larger count wins
  LX5SyncReset = 40,            // all learned data dropped
  LX5SyncDeleteCategory = 41,
  LX5SyncDeleteLanguage = 42,   // a language's words of every integrator category
  LX5SyncDeleteCategoryLanguage = 43,
  LX5SyncPhrase = 60,           // a Chinese phrase
  LX5SyncScannedText = 80,      // the hash of a scanned text
};

enum : u32 {
  LX5SyncMaxEventBytes = 255,
  LX5SyncMaxNestedBytes = 253,
  LX5SyncMaxWordUnits = 64,
  LX5SyncMaxNameUnits = 32,
  LX5SyncMaxDescriptionUnits = 64,
  LX5SyncMaxPhraseChars = 32,
  LX5SyncMaxSpellCodes = 160,
  LX5SyncNoType = 203,  // the type answered for an event too short to have one
};

// Type 1: the raw bytes of the nested stream.
struct LX5SyncNestedData {
  u8 bLength;
  u8 bBytes[LX5SyncMaxNestedBytes];
};
// Type 20: the four numeric properties of a category, its state, name and description.
struct LX5SyncCategoryData {
  u16 wId;
  f32 fW;
  u32 dwX;
  f32 fY;
  u32 dwZ;
  u8 bState;
  u8 bNameLength;
  u8 bDescriptionLength;
  u16 wName[LX5SyncMaxNameUnits];
  u16 wDescription[LX5SyncMaxDescriptionUnits];
};
// Types 21 and 27.
struct LX5SyncWordData {
  u16 wCategory;
  u16 wLanguage;
  u16 wFrequency;
  i8 iClass;
  u8 bLength;
  u16 wUnits[LX5SyncMaxWordUnits];
};
// Type 22.
struct LX5SyncDeleteData {
  u8 bLength;
  u16 wUnits[LX5SyncMaxWordUnits];
};
// Types 23, 24 and 28. Order 2 or 3 names a word pair or triple, 0 the word alone; the word
// flag is 1 when the word's own frequency takes part. Type 24 carries the amount negated.
struct LX5SyncCountData {
  u8 bOrder;
  u32 dwContextHash;
  u32 dwWordHash;
  u16 wCategory;
  u16 wLanguage;
  u16 wCount;
  u8 bWordFlag;
};
// Type 25.
struct LX5SyncEntryData {
  u32 dwWordHash;
  u16 wCategory;
  u16 wLanguage;
};
// Type 26.
struct LX5SyncClassData {
  u32 dwWordHash;
  u16 wCategory;
  u16 wLanguage;
  i8 iClass;
};
// Type 41.
struct LX5SyncCategoryIdData {
  u16 wCategory;
};
// Type 42.
struct LX5SyncLanguageData {
  u16 wLanguage;
};
// Type 43.
struct LX5SyncCategoryLanguageData {
  u16 wCategory;
  u16 wLanguage;
};
// Type 60: values 1 to 4 are carried, not interpreted.
struct LX5SyncPhraseData {
  u16 wValue1;
  u16 wLanguage;
  u16 wValue2;
  u8 bValue3;
  u8 bValue4;
  u8 bCharCount;
  u8 bCodeCount;
  u16 wChars[LX5SyncMaxPhraseChars];
  u8 bCodes[LX5SyncMaxSpellCodes];
};
// Type 80.
struct LX5SyncTextData {
  u32 dwHash;
};

// The decoded form of one event: its type and the fields of that type.
struct LX5SyncEvent {
  u32 dwType;
  union {
    LX5SyncNestedData nested;
    LX5SyncCategoryData category;
    LX5SyncWordData word;
    LX5SyncDeleteData deletion;
    LX5SyncCountData count;
    LX5SyncEntryData entry;
    LX5SyncClassData wordClass;
    LX5SyncCategoryIdData categoryId;
    LX5SyncLanguageData language;
    LX5SyncCategoryLanguageData categoryLanguage;
    LX5SyncPhraseData phrase;
    LX5SyncTextData text;
  } u;
};

// The type byte; 203 for a null event or a length below 2.
u8 LX5_SYNC_GetEventType(const u8 *event, u32 length);
// The length byte; 0 for a null event or a length below 2.
u8 LX5_SYNC_GetEventSize(const u8 *event, u32 length);

// Decodes the event at the start of a buffer of `length` bytes, reading nothing past the
// buffer or the event's own length byte. 27 null, fewer than 2 bytes or an event cut by the
// buffer; 7 a count over its limit (types 20 and 60 also a length byte that does not match);
// 1 an unknown type or a length byte that does not match the type.
LX5STATUS LX5_SYNC_ConvertEventToStruct(const u8 *event, u32 length, LX5SyncEvent *out);
// Encodes an event into out (capacity at least 255) and gives its length; 27 null or a small
// capacity, 7 a count over its limit, 1 an unknown type. A refused event is partly written.
LX5STATUS LX5_SYNC_ConvertStructToEvent(const LX5SyncEvent *in, u8 *out, u32 capacity,
                                        u32 *length);

// A deleted word, and a user's own word or phrase (category 0, class neither 2 nor 3) or its
// class change, must travel first.
LX5Bool LX5_SYNC_IsHighPriorityEvent(const u8 *event, u32 length);

// Rewrite a stream in place between the additive (21, 23) and non-additive (27, 28) forms;
// nested streams are not entered. 1 when the events do not fill the stream exactly.
LX5STATUS LX5_SYNC_ConvertEventsFromAdditiveToNonAdditive(u8 *stream, u32 length);
LX5STATUS LX5_SYNC_ConvertEventsFromNonAdditiveToAdditive(u8 *stream, u32 length);

#endif
