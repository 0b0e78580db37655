// The n-gram models of built-in languages whose word ids take 18 bits: every context's
// successors stand in ascending order of their full ids and each is found where it stands,
// and known word sequences are found at their own order and predicted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "builtin_list.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"

namespace {

const u32 kGerman = 0x107;
const u32 kFrench = 0x10C;
const u32 kBit17 = 0x20000;

class BuiltinLm : public ::testing::TestWithParam<u32> {
 protected:
  void SetUp() override {
    ASSERT_EQ(LX5AWSysInit(&handle_, state_.get(), symb_.get(), 1, 16, 0), LX5_OK);
    ASSERT_EQ(LX5AWLdbInit(&handle_, LX5AWLdbReadData), LX5_OK);
    ASSERT_EQ(LX5AWLdbSetLanguage(&handle_, GetParam(), 0), LX5_OK);
    ASSERT_EQ(lm().bExtraIdBits, 2) << "a model of 18-bit word ids";
    // The context words reach the model as a list build lets them.
    state_->bContextPrediction = 1;
    state_->bContextLM = _LX5AWLdbIsLMActive(&handle_);
  }

  const LdbLM &lm() const { return state_->ldb.lm; }

  u32 Id(const std::u16string &word) {
    std::u16string units = word;
    u8 exact = 0;
    u8 lowerStored = 0;
    u32 id = 0;
    EXPECT_EQ(_LX5AWLdbLMFindWord(&handle_, GetParam(), (u16 *)units.data(), (u16)units.size(),
                                  &exact, &lowerStored, &id, lm().bLowerCase, 0),
              1)
        << Utf8(word);
    return id;
  }

  // The order at which the model holds the word after the text (0: not held).
  u8 OrderAfter(const std::u16string &text, const std::u16string &word) {
    EXPECT_EQ(LX5AWFillContextBuffer(&handle_, (const u16 *)text.data(), (u32)text.size()),
              LX5_OK);
    EXPECT_EQ(_LX5AWLdbSetLMContext(&handle_, GetParam(), nullptr), LX5_OK);
    f32 p32 = 0;
    u8 order = 0;
    _LX5AWLdbLMWordProbability(&handle_, GetParam(), Id(word), &p32, &order);
    return order;
  }

  std::vector<std::u16string> After(const std::u16string &text) {
    EXPECT_EQ(LX5AWFillContextBuffer(&handle_, (const u16 *)text.data(), (u32)text.size()),
              LX5_OK);
    return BuildShownWords(&handle_, LX5_OK, true);
  }

  LX5AWHandle handle_ = {};
  std::unique_ptr<LX5AWEngineState> state_ = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb_ = std::make_unique<LX5WordSymbInfo>();
};

// Known sequences per language: the text before the word, the word, the order that holds it.
struct KnownNgram {
  u32 language;
  const char16_t *text;
  const char16_t *word;
  u8 order;
};

// Each text opens the context: the order counts the sentence start before it.
const KnownNgram kKnown[] = {
    {kGerman, u"Vielen ", u"Dank", 3},   {kGerman, u"Guten ", u"Morgen", 2},
    {kGerman, u"zum ", u"Beispiel", 3},  {kGerman, u"in der ", u"Lage", 3},
    {kGerman, u"Bundesrepublik ", u"Deutschland", 2},
    {kFrench, u"tout le ", u"monde", 3}, {kFrench, u"je ne ", u"pas", 2},
    {kFrench, u"par ", u"exemple", 3},   {kFrench, u"il y ", u"a", 3},
};

}  // namespace

// Every list is walked: its range lies inside its block, and its full ids (the two bit
// planes over the low 16 bits) ascend. A threshold of the list starts read a few entries
// off gives a list that runs backwards or into its neighbours.
TEST_P(BuiltinLm, EachContextListsItsSuccessorsInAscendingOrder) {
  u32 lists = 0;
  u32 mixed = 0;
  for (u32 t = 0; t + 1 < lm().bOrderCount; ++t) {
    const LMOrderTable &table = lm().orders[t];
    for (u32 b = 0; b < table.bBlockCount; ++b) {
      const LMBlock &block = table.blocks[b];
      for (u32 e = 0; e < block.dwEntryCount; ++e) {
        u32 first = 0;
        u32 end = 0;
        ASSERT_TRUE(_LX5AWLdbLMSuccessorRange(&handle_, block, e, &first, &end))
            << "table " << t << " block " << b << " entry " << e;
        u32 previous = 0;
        for (u32 i = first; i < end; ++i) {
          const u32 id = _LX5AWLdbLMSuccessorId(&handle_, &block, i);
          ASSERT_TRUE(i == first || id > previous)
              << "table " << t << " block " << b << " entry " << e << " successor " << i;
          previous = id;
        }
        ++lists;
        if (end > first && _LX5AWLdbLMSuccessorId(&handle_, &block, first) < kBit17 &&
            _LX5AWLdbLMSuccessorId(&handle_, &block, end - 1) >= kBit17) {
          ++mixed;
        }
      }
    }
  }
  EXPECT_GT(lists, 10000u);
  EXPECT_GT(mixed, 100u) << "lists holding ids on both sides of bit 17";
}

// In the lists that hold ids on both sides of bit 17, every successor is found at its own
// place: the search keeps the part of the list on the id's side of each bit plane first.
TEST_P(BuiltinLm, EverySuccessorIsFoundInItsList) {
  u32 found = 0;
  for (u32 t = 0; t + 1 < lm().bOrderCount; ++t) {
    const LMOrderTable &table = lm().orders[t];
    for (u32 b = 0; b < table.bBlockCount; ++b) {
      const LMBlock &block = table.blocks[b];
      if (block.dwFixedSuccessors > 0) continue;
      for (u32 e = 0; e < block.dwEntryCount; ++e) {
        u32 first = 0;
        u32 end = 0;
        ASSERT_TRUE(_LX5AWLdbLMSuccessorRange(&handle_, block, e, &first, &end));
        if (end == first || _LX5AWLdbLMSuccessorId(&handle_, &block, first) >= kBit17 ||
            _LX5AWLdbLMSuccessorId(&handle_, &block, end - 1) < kBit17) {
          continue;
        }
        for (u32 i = first; i < end; ++i) {
          const u32 id = _LX5AWLdbLMSuccessorId(&handle_, &block, i);
          u32 index = 0;
          ASSERT_TRUE(_LX5AWLdbLMFindSuccessor(&handle_, &block, id, first, end - first, &index))
              << "table " << t << " block " << b << " entry " << e << " id " << id;
          ASSERT_EQ(index, i - first);
          ++found;
        }
        // An id one above the last is in no list.
        const u32 last = _LX5AWLdbLMSuccessorId(&handle_, &block, end - 1);
        u32 index = 0;
        EXPECT_FALSE(
            _LX5AWLdbLMFindSuccessor(&handle_, &block, last + 1, first, end - first, &index));
      }
    }
  }
  EXPECT_GT(found, 1000u);
}

TEST_P(BuiltinLm, KnownSequencesAreHeldAtTheirOrder) {
  for (const KnownNgram &known : kKnown) {
    if (known.language != GetParam()) continue;
    SCOPED_TRACE(Utf8(std::u16string(known.text) + known.word));
    EXPECT_EQ(OrderAfter(known.text, known.word), known.order);

  }
}

TEST_P(BuiltinLm, KnownSuccessorsArePredicted) {
  for (const KnownNgram &known : kKnown) {
    if (known.language != GetParam()) continue;
    SCOPED_TRACE(Utf8(std::u16string(known.text) + known.word));
    // The model counts words in lower case; the list may show either case.
    std::vector<std::u16string> shown = After(known.text);
    for (std::u16string &word : shown) {
      for (char16_t &c : word) c = (char16_t)_LX5_SymToLowerLocale(c, GetParam() & 0xFF);
    }
    std::u16string word = known.word;
    for (char16_t &c : word) c = (char16_t)_LX5_SymToLowerLocale(c, GetParam() & 0xFF);
    EXPECT_NE(std::find(shown.begin(), shown.end(), word), shown.end())
        << "shown: " << JoinedWords(shown);
  }
}

INSTANTIATE_TEST_SUITE_P(EighteenBitIds, BuiltinLm, ::testing::Values(kGerman, kFrench),
                         [](const ::testing::TestParamInfo<u32> &info) {
                           return std::string(info.param == kGerman ? "de" : "fr");
                         });
