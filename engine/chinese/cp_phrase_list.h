// Engine-internal phrase list: the bounded, de-duplicating, score-ordered candidate list
// every fill writes into, the item's source byte, and the common score formulas.
#ifndef KV4_CP_PHRASE_LIST_H
#define KV4_CP_PHRASE_LIST_H

#include "chinese/cp_record.h"

// `phrase source` codes (the low nibble of an item's source byte).
enum : u8 {
  LX5CPSourceMain = 1,
  LX5CPSourceCategory = 2,
  LX5CPSourceMdb = 3,
  LX5CPSourceUdb = 4,
  LX5CPSourceUdbType1 = 5,
  LX5CPSourceUdbType2 = 6,
  LX5CPSourceUdbPartial = 7,
  LX5CPSourcePartial = 8,
  LX5CPSourceJoined = 9,
};

// Set-up with a capacity (at most 500), and an empty list.
void LX5_CP_SelListInit(LX5CPPhraseList *list, u16 capacity);
void LX5_CP_SelListClear(LX5CPPhraseList *list);

// Adds an item, or raises the score of the same phrase already listed; a full list gives up
// its lowest-scored unfrozen item for a better one. 1 when the list changed.
LX5Bool LX5_CP_SelListAddItem(LX5CPPhraseList *list, const LX5CPPhraseItem *item);
// Stable sort of count positions from first on, by descending score.
void LX5_CP_SelListSort(LX5CPPhraseList *list, u16 first, u16 count);
// Positions below the stable count are never replaced, raised or re-sorted.
void LX5_CP_SelListSetStableCount(LX5CPPhraseList *list, u16 count);
u16 LX5_CP_SelListGetItemCount(const LX5CPPhraseList *list);
// The item at a list position (copied, or in place); false past the count.
bool LX5_CP_SelListGetItem(const LX5CPPhraseList *list, LX5CPPhraseItem *item, u16 position);
bool LX5_CP_SelListGetItemRef(const LX5CPPhraseList *list, const LX5CPPhraseItem **item,
                              u16 position);
// The item at a list position for a change that keeps its phrase; null past the count.
LX5CPPhraseItem *_LX5_CP_SelListItemAt(LX5CPPhraseList *list, u16 position);
// Puts another phrase at a list position (nothing past the count).
void _LX5_CP_SelListReplaceItem(LX5CPPhraseList *list, u16 position, const LX5CPPhraseItem *item);

// An empty item: no characters, no spelling, every id 0xFFFF.
void _LX5_CP_ClearItem(LX5CPPhraseItem *item);

bool LX5_CP_PhraseEqual(const u16 *a, u8 lengthA, const u16 *b, u8 lengthB);

// The source byte: slot position in the high nibble, phrase source in the low one.
inline u8 LX5_CP_SelListItemGetDbIndex(const LX5CPPhraseItem *item) { return item->source >> 4; }
inline u8 LX5_CP_SelListItemGetPhraseSource(const LX5CPPhraseItem *item) {
  return item->source & 0x0F;
}
inline u8 LX5_CP_MakeSelListItemPhraseSource(u8 slot, u8 source) {
  return (u8)(slot * 16 | (source & 0x0F));
}

// The score of a database phrase: its frequency scaled by the slot's priority, a bonus for
// the user's phrases, then the reward for the context it follows or for covering the
// expected number of syllables (4,096 << shift for an exact fit, halved per extra
// character); 0-65,535.
u16 LX5_CP_ScorePhrase(u16 frequency, u8 shift, bool bonus, u8 contextLength, u8 phraseLength,
                       u8 expectedLength, u32 priorityType);
// A frequency scaled by a priority type: 1 140 %, 2 120 %, 4 80 %, 5 60 %, else unchanged;
// a negative frequency gives 0.
i32 LX5_CP_AdjustFreq(i32 frequency, u32 priorityType);

#endif
