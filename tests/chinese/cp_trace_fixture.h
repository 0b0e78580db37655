// A Chinese engine with a trace host: an alphabetic engine on the record's symbol buffer
// served a pinyin syllable database written in the test, and a keyboard layer on the
// built-in pinyin keyboard that turns traces through key centres into traced symbols.
#ifndef KV4_TESTS_CP_TRACE_FIXTURE_H
#define KV4_TESTS_CP_TRACE_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "aw/aw_internal.h"
#include "cp_build_fixture.h"
#include "kdb/kdb_fixture.h"
#include "lx5_kdb_layouts.h"
#include "support/aw_fixture.h"
#include "support/gesture_path.h"

// The syllable database number of a Chinese database in pinyin.
inline u32 PinyinSyllableNumber(u32 chineseNumber) { return 0x500 | (chineseNumber & 0xFF); }

// Pinyin spellings as the syllable database holds them: each syllable capitalised.
inline const std::vector<std::u16string> &SyllableWords() {
  static const std::vector<std::u16string> words = {
      u"NiHao", u"Ni",    u"Hao",    u"NiMen", u"ZhongGuo", u"Zhong", u"Guo", u"RenMin",
      u"Ren",   u"Da",    u"DaXue",  u"Xue",   u"ShiJie",   u"Men",   u"Min", u"ZhongWen"};
  return words;
}

// The pinyin syllable database of a Chinese database with that content version, its header
// telling its language (the writer's header names the plain language only).
inline std::vector<u8> SyllableImage(u32 chineseNumber, const u8 version[4]) {
  kv4ldb::Options options;
  for (int i = 0; i < 4; ++i) options.version[i] = version[i];
  std::vector<u8> image = AwEngine::BuildWords((u8)chineseNumber, SyllableWords(), options);
  image[58] = (u8)(PinyinSyllableNumber(chineseNumber) >> 8);
  return image;
}

inline LX5STATUS PinyinPage(LX5KDBInfo *kdb) {
  u32 length = 0;
  const char *text = LX5KDBPinyinLayout(&length);
  i32 line = -1;
  return LX5KDB_Load_XmlKDB(kdb, 0, 0, 0, text, length, nullptr, nullptr, &line);
}

struct CpTraceHost {
  CpEngine e;
  AwEngine aw;
  KdbHost host;
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();

  // With the Chinese database open: the alphabetic engine on its symbol buffer, served the
  // syllable database of the content version, and the keyboard.
  void Bind(const u8 version[4]) {
    ASSERT_EQ(LX5AWSysInit(aw.h(), aw.st(), e.symb.get(), 1, 16, 0), LX5_OK);
    ASSERT_EQ(aw.Bind(), LX5_OK);
    aw.images[PinyinSyllableNumber(e.rec()->ldbNumber)] = SyllableImage(e.rec()->ldbNumber, version);
    host.pages[{kPinyinKdbNumber, 0}] = PinyinPage;
    ASSERT_EQ(LX5KDB_Init(kdb.get(), e.symb.get(), kPinyinKdbNumber, 0, 0, 0, KdbHost::Load,
                          KdbHost::Request, &host),
              LX5_OK);
  }

  // A trace of its own, appended to the input when keep is set.
  void Trace(const std::u16string &word, bool keep = false) {
    if (!keep) {
      ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
    }
    kv4gesture::Gesture g;
    ASSERT_TRUE(g.Word(e.symb->published.page, word));
    std::vector<LX5KDBTraceSample> samples;
    std::vector<i32> times;
    g.Screen(&samples, &times);
    u16 functionKey = 0;
    ASSERT_EQ(LX5KDB_ProcessTrace(kdb.get(), samples.data(), (u32)samples.size(), times.data(),
                                  255, &functionKey),
              LX5_OK);
  }

  bool InFirst(const std::u16string &phrase, size_t n) {
    std::vector<std::u16string> listed = Phrases(e);
    for (size_t i = 0; i < listed.size() && i < n; ++i) {
      if (listed[i] == phrase) return true;
    }
    return false;
  }
  std::string Listed(size_t n) {
    std::vector<std::u16string> listed = Phrases(e);
    std::string text;
    for (size_t i = 0; i < listed.size() && i < n; ++i) text += Narrow(listed[i]) + " ";
    return text;
  }
};

#endif
