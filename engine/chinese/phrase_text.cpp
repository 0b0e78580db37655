// From a phrase of database ids back to its text: PIDs (pinyin and bpmf systems) through
// the Unicode table, SIDs (the stroke system) through their first PID.
#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"

namespace {

const u8 kSystemStroke = 2;

}  // namespace

void LX5_CP_ConvertPhraseToUnicode(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                   LX5CPPhrase *phrase, u8 system) {
  if (system > kSystemStroke) return;
  u8 length = phrase->length < LX5CPMaxPhraseLength ? phrase->length : (u8)LX5CPMaxPhraseLength;
  for (u8 i = 0; i < length; ++i) {
    u16 pid = phrase->chars[i];
    if (system == kSystemStroke) {
      u16 sid = pid;
      // A SID without a PID has no text.
      if (LX5_CP_LookupID(slot, &pid, sid, 1, LX5CPMapSidToPid) == 0) {
        phrase->chars[i] = 0;
        continue;
      }
    }
    phrase->chars[i] = LX5_CP_LookupUnicode(record, slot, pid);
  }
}
