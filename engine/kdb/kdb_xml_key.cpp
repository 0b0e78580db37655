// Key elements of an XML keyboard description: the attribute combinations a key may carry,
// its character lists built into the result pool, and the pruning of alternative characters.
#include <initializer_list>

#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_xml_int.h"

namespace {

enum {
  kMaxListUnits = 1021,
};

// How offered characters enter a list.
enum : u8 {
  // The values are bits: kUnique | kLower lower-cases first and tests for duplicates afterwards,
  // so "Q" after "q" is dropped.
  kCopy = 0,    // as they are, duplicates kept
  kUnique = 1,  // each at most once (the record's character set holds the list)
  kLower = 2,   // lower-cased in the buffer's case-mapping language first
};

// The attribute checks of a key element, in their order.
LX5STATUS CheckKey(const LX5KDBXmlParser *parser, bool freeRow) {
  // parser->key.own must hold this element's attributes alone, which _LX5KDB_XmlParseKey ensures
  // by clearing it; otherwise a row's attributes would pass as the key's. The first check that
  // fails decides the status.
  const LX5KDBXmlLevel &key = parser->key;
  auto given = [&](LX5KDBXmlAttr attr) { return _LX5KDB_XmlGiven(key, attr); };
  auto givenAny = [&](std::initializer_list<LX5KDBXmlAttr> attrs) {
    for (LX5KDBXmlAttr attr : attrs) {
      if (given(attr)) return true;
    }
    return false;
  };
  if (!given(LX5KDBXmlAttrKeyType)) return LX5_ERR_XML_ATTR_MISSING;
  if ((given(LX5KDBXmlAttrShiftedKeyLabel) && !given(LX5KDBXmlAttrKeyLabel)) ||
      (given(LX5KDBXmlAttrShiftedCodes) && !given(LX5KDBXmlAttrCodes))) {
    return LX5_ERR_XML_ATTR_MISSING;
  }
  const LX5KDBXmlAttr exclusive[][2] = {
      {LX5KDBXmlAttrExtraChars, LX5KDBXmlAttrExtraCodes},
      {LX5KDBXmlAttrShiftedExtraChars, LX5KDBXmlAttrShiftedExtraCodes},
      {LX5KDBXmlAttrMultitap, LX5KDBXmlAttrMultitapCodes},
      {LX5KDBXmlAttrShiftedMultitap, LX5KDBXmlAttrShiftedMultitapCodes},
  };
  for (const auto &pair : exclusive) {
    if (given(pair[0]) && given(pair[1])) return LX5_ERR_XML_ATTR_NOT_ALLOWED;
  }
  // The shifted list must use the notation of the plain one: shifted multitap beside multitap
  // codes fails, because multitap itself is missing.
  if ((given(LX5KDBXmlAttrShiftedMultitap) && !given(LX5KDBXmlAttrMultitap)) ||
      (given(LX5KDBXmlAttrShiftedMultitapCodes) && !given(LX5KDBXmlAttrMultitapCodes))) {
    return LX5_ERR_XML_ATTR_MISSING;
  }
  if (parser->keyType == LX5KDBXmlKeyFunction) {
    if (givenAny({LX5KDBXmlAttrShiftedKeyLabel, LX5KDBXmlAttrShiftedCodes, LX5KDBXmlAttrExtraChars,
                  LX5KDBXmlAttrExtraCodes, LX5KDBXmlAttrShiftedExtraChars,
                  LX5KDBXmlAttrShiftedExtraCodes, LX5KDBXmlAttrMultitap, LX5KDBXmlAttrMultitapCodes,
                  LX5KDBXmlAttrShiftedMultitap, LX5KDBXmlAttrShiftedMultitapCodes})) {
      return LX5_ERR_XML_ATTR_NOT_ALLOWED;
    }
    if (!givenAny({LX5KDBXmlAttrCodes, LX5KDBXmlAttrFunctionKey})) return LX5_ERR_XML_ATTR_MISSING;
  } else if (given(LX5KDBXmlAttrFunctionKey)) {
    return LX5_ERR_XML_ATTR_NOT_ALLOWED;
  }
  // Place and height of a key in an ordinary row come from the layout, so giving them on the key
  // is refused. An inherited height does not count as given.
  if (!freeRow) {
    if (givenAny({LX5KDBXmlAttrKeyTop, LX5KDBXmlAttrKeyLeft, LX5KDBXmlAttrKeyHeight})) {
      return LX5_ERR_XML_ATTR_NOT_ALLOWED;
    }
  } else if (!given(LX5KDBXmlAttrKeyTop) || !given(LX5KDBXmlAttrKeyLeft) ||
             key.keyWidth.unit == LX5KDBXmlUnitNone || key.keyHeight.unit == LX5KDBXmlUnitNone) {
    // A free-row key needs its own place and a size from some level.
    return LX5_ERR_XML_ATTR_MISSING;
  }
  return LX5_OK;
}

// Builds lists at the end of the result pool.
struct ListWriter {
  LX5KDBInfo *kdb;
  LX5KDBXmlResult *block;
  const u32 *counts;

  // Begins a list at the pool's current end. The character set is cleared with it, so duplicates
  // are judged within one list. Once this list has characters, the previous one can no longer
  // grow.
  void Start(LX5KDBXmlList *list) {
    list->count = 0;
    list->chars = block->pool + block->poolLength;
    _LX5KDB_CharSetClear(kdb);
  }

  // Adds n offered characters; the limits count them before duplicates are dropped.
  LX5STATUS Add(LX5KDBXmlList *list, const u16 *chars, u32 n, u8 mode) {
    // A list must end where the pool ends: one started at offset 40 with 5 characters may grow
    // only while poolLength is 45, else it would write over the list after it.
    if (list->chars + list->count != block->pool + block->poolLength) return LX5_ERR_FAIL;
    if (block->poolLength + n > LX5KDBXmlPoolUnits) return LX5_ERR_TOO_MANY_PAGE_CHARS;
    // With 1020 characters held, an offer of 2 is refused, since 1022 is above 1021, even if both
    // are already in the list.
    if (list->count + n > kMaxListUnits) return LX5_ERR_TOO_MANY_KEY_CHARS;
    for (u32 i = 0; i < n; ++i) {
      u16 c = chars[i];
      if (mode & kLower) c = _LX5_SymToLowerLocale(c, kdb->buffer->locale);
      if (mode & kUnique) {
        if (_LX5KDB_CharSetContains(kdb, c)) continue;
        _LX5KDB_CharSetInsert(kdb, c);
      }
      list->chars[list->count++] = c;
      ++block->poolLength;
    }
    return LX5_OK;
  }

  LX5STATUS AddAttr(LX5KDBXmlList *list, u32 attrList, u8 mode) {
    return Add(list, _LX5KDB_XmlAttrBuffer(kdb, attrList), counts[attrList], mode);
  }

  LX5STATUS Copy(LX5KDBXmlList *list, u32 attrList) {
    Start(list);
    return AddAttr(list, attrList, kCopy);
  }

  // The letter family of each character the list holds now.
  LX5STATUS AddFamilies(LX5KDBXmlList *list, bool upper) {
    // Fixed before the loop, so that characters added from a family are not expanded in their
    // turn.
    const u32 held = list->count;
    for (u32 i = 0; i < held; ++i) {
      const u16 *family = upper ? _LX5_GetLetterFamilyUpper(list->chars[i])
                                : _LX5_GetLetterFamilyLower(list->chars[i]);
      if (family == nullptr) continue;
      u32 n = 0;
      while (family[n] != 0) ++n;
      // Relies on the list having been built with kUnique: the set then already holds its
      // characters, and a family brings in just the new ones.
      LX5STATUS status = Add(list, family, n, kUnique);
      if (status != LX5_OK) return status;
    }
    return LX5_OK;
  }
};

struct ListStep {
  u32 attrList;
  u8 mode;
};

LX5STATUS AddSteps(ListWriter &w, LX5KDBXmlList *list, const ListStep *steps, u32 n) {
  for (u32 i = 0; i < n; ++i) {
    LX5STATUS status = w.AddAttr(list, steps[i].attrList, steps[i].mode);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

// Shared by building and pruning, so pruning leaves alone the lists of key types that get no
// families.
bool TakesAltChars(u32 type) {
  return type == LX5KDBXmlKeyRegional || type == LX5KDBXmlKeyNonRegional;
}

}  // namespace

// Makes seven plain copies of the attribute lists, then the two lists the key is loaded with. One
// list is completed before the next is started, as ListWriter requires.
LX5STATUS _LX5KDB_XmlAddChars(LX5KDBXmlParser *parser, LX5KDBXmlKey *key, u32 addAltChars) {
  ListWriter w = {parser->kdb, parser->block, parser->listCounts};
  struct Copied {
    LX5KDBXmlList *list;
    u32 attrList;
  };
  const Copied copies[] = {
      {&key->caption, LX5KDBXmlListCaption},
      {&key->label, LX5KDBXmlListLabel},
      {&key->shiftedLabel, LX5KDBXmlListShiftedLabel},
      {&key->extra, LX5KDBXmlListExtra},
      {&key->shiftedExtra, LX5KDBXmlListShiftedExtra},
      {&key->multitap, LX5KDBXmlListMultitap},
      {&key->shiftedMultitap, LX5KDBXmlListShiftedMultitap},
  };
  for (const Copied &c : copies) {
    LX5STATUS status = w.Copy(c.list, c.attrList);
    if (status != LX5_OK) return status;
  }
  const bool function = key->type == LX5KDBXmlKeyFunction;
  const bool alternatives = TakesAltChars(key->type) && addAltChars != LX5KDBXmlFalse;
  // A string key keeps the case of its label; for the others a label "Q" enters as "q".
  const u8 labelMode = key->type == LX5KDBXmlKeyString ? kUnique : kUnique | kLower;

  w.Start(&key->chars);
  // Labels come first, so the first label character ends up as chars[0], which pruning treats as
  // the key's own.
  const ListStep labels[] = {{LX5KDBXmlListLabel, labelMode},
                             {LX5KDBXmlListShiftedLabel, kUnique | kLower}};
  const ListStep mainSteps[] = {
      {LX5KDBXmlListMultitap, kUnique}, {LX5KDBXmlListShiftedMultitap, kUnique | kLower},
      {LX5KDBXmlListCodes, kUnique},    {LX5KDBXmlListShiftedCodes, kUnique | kLower},
      {LX5KDBXmlListExtra, kUnique},    {LX5KDBXmlListShiftedExtra, kUnique | kLower},
  };
  LX5STATUS status = function ? LX5_OK : AddSteps(w, &key->chars, labels, 2);
  if (status == LX5_OK) status = AddSteps(w, &key->chars, mainSteps, 6);
  if (status == LX5_OK && alternatives) status = w.AddFamilies(&key->chars, false);
  if (status != LX5_OK) return status;

  // Starting again clears the set, so a character may stand both here and in key->chars. Here the
  // characters keep their case.
  w.Start(&key->shiftedChars);
  const ListStep shiftedSteps[] = {
      {LX5KDBXmlListShiftedMultitap, kUnique},
      {LX5KDBXmlListShiftedCodes, kUnique},
      {LX5KDBXmlListShiftedExtra, kUnique},
  };
  if (!function) status = w.AddAttr(&key->shiftedChars, LX5KDBXmlListShiftedLabel, kUnique);
  if (status == LX5_OK) status = AddSteps(w, &key->shiftedChars, shiftedSteps, 3);
  if (status == LX5_OK && alternatives) status = w.AddFamilies(&key->shiftedChars, true);
  if (status != LX5_OK) return status;

  // Makes _LX5KDB_XmlParseDocument prune once the last key is read.
  if (alternatives) parser->block->altCharsAdded = 1;
  return key->chars.count == 0 ? LX5_ERR_KEY_NO_CHARS : LX5_OK;
}

LX5STATUS _LX5KDB_XmlParseKey(LX5KDBXmlParser *parser, bool freeRow) {
  parser->key = parser->row;
  parser->key.own = 0;
  parser->keyType = 0;
  // Without this, characters of an earlier key would be taken for lists this key does not give.
  for (u32 &count : parser->listCounts) count = 0;
  _LX5KDB_XmlNextToken(parser);
  const i32 line = parser->line;
  LX5STATUS status = _LX5KDB_XmlReadAttributes(parser, LX5KDBXmlElKey, &parser->key);
  if (status == LX5_OK) status = CheckKey(parser, freeRow);
  LX5KDBXmlKey *key = nullptr;
  if (status == LX5_OK) status = _LX5KDB_XmlAppendKey(parser, line, parser->keyType, &key);
  if (status != LX5_OK) return status;
  // A key on another page has passed the attribute checks but gets no character lists, so the
  // character limits apply to the requested page.
  if (key != nullptr) {
    const LX5KDBXmlLevel &level = parser->key;
    key->keyTop = level.keyTop;
    key->keyLeft = level.keyLeft;
    key->keyWidth = level.keyWidth;
    key->keyHeight = level.keyHeight;
    key->spacerSize = level.spacerSize;
    key->horizontalGap = level.horizontalGap;
    status = _LX5KDB_XmlAddChars(parser, key, level.addAltChars);
    if (status != LX5_OK) return status;
  }
  if (parser->token != LX5KDBXmlTokEmptyClose) return LX5_ERR_KDB_SYNTAX;
  _LX5KDB_XmlNextToken(parser);
  return LX5_OK;
}

void _LX5KDB_XmlPruneAltChars(LX5KDBInfo *kdb, LX5KDBXmlResult *block) {
  // The first pass collects the first character of each key that can take alternatives. It must
  // finish before any list is pruned, because a character's own key may come after the key that
  // lists it as an alternative.
  _LX5KDB_CharSetClear(kdb);
  for (u32 i = 0; i < block->keyCount; ++i) {
    const LX5KDBXmlKey &key = block->keys[i];
    if (TakesAltChars(key.type) && key.chars.count != 0) {
      _LX5KDB_CharSetInsert(kdb, key.chars.chars[0]);
    }
  }
  for (u32 i = 0; i < block->keyCount; ++i) {
    LX5KDBXmlKey &key = block->keys[i];
    if (!TakesAltChars(key.type)) continue;
    LX5KDBXmlList &list = key.chars;
    // A character that has a key of its own is taken off the others' lists.
    for (u32 k = 1; k < list.count;) {
      if (_LX5KDB_CharSetContains(kdb, list.chars[k])) {
        // The last character fills the hole and k stays, so the moved one is tested too. With b
        // and d owned, the list a b c d becomes a d c, then a c; the order is not kept. The key's
        // own character at index 0 is spared because k starts at 1.
        list.chars[k] = list.chars[list.count - 1];
        --list.count;
      } else {
        ++k;
      }
    }
  }
}
