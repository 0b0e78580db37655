// Public interface of the Chinese engine: the record, build-parameter check, system and
// database start, input modes, feature switches, context and the database version text.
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

#endif
