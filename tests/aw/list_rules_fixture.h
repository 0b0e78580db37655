// A built list written straight into the active header (entries in pool order, shown in
// that order), for the tests of the list rules, the default word, the trim and selection.
#ifndef KV4_TESTS_AW_LIST_RULES_FIXTURE_H
#define KV4_TESTS_AW_LIST_RULES_FIXTURE_H

#include <string>
#include <vector>

#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "sellst_fixture.h"

class ListRulesTest : public SelLstFixture {
 protected:
  // A word entry: database code, rank class 6, complete, primary language.
  static SelLstWord Entry(const std::u16string &text, u8 code = LX5AWSrcLdb) {
    SelLstWord word = Word(text, code);
    word.bRankClass = 6;
    word.info.bNoCompletion = 1;
    word.info.bWordLanguage = 1;
    return word;
  }
  static SelLstWord Completion(const std::u16string &text, u16 typed) {
    SelLstWord word = Entry(text);
    word.info.bNoCompletion = 0;
    word.info.wCompletionLen = (u16)(text.size() - typed);
    return word;
  }
  static SelLstWord Exact(const std::u16string &text) {
    SelLstWord word = Entry(text, LX5AWSrcExact | LX5AWSourceExactFlag);
    word.bRankClass = 5;
    return word;
  }

  // The list shows the entries in the given order; the default word at 0, no exact entry.
  void Fill(const std::vector<SelLstWord> &entries) {
    SelLstHeader *hd = header();
    for (u32 i = 0; i < entries.size(); ++i) {
      hd->pEntries[i] = entries[i];
      hd->pOrder[i] = i;
    }
    for (u32 i = (u32)entries.size(); i < hd->dwCapacity; ++i) hd->pOrder[i] = i;
    hd->dwCount = (u32)entries.size();
    st()->dwDefaultIndex = 0;
    st()->dwExactEntryIndex = 0xFFFFFFFFu;
    for (u32 i = 0; i < entries.size(); ++i) {
      if ((entries[i].bSourceCode & LX5AWSourceExactFlag) != 0) st()->dwExactEntryIndex = i;
    }
  }

  SelLstWord *At(u32 position) { return _LX5AWSelLstEntryAt(st(), position); }

  std::vector<std::u16string> Shown() {
    std::vector<std::u16string> texts;
    for (u32 p = 0; p < header()->dwCount; ++p) texts.push_back(Text(*At(p)));
    return texts;
  }
};

#endif
