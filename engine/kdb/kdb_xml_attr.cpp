// Attributes of an XML keyboard description: the 35 names with their value kinds and the
// elements that take them, the judging of a value by its kind, and where each is kept.
#include <string.h>

#include "core/lx5_base.h"
#include "core/lx5_hash_step.h"
#include "kdb/lx5_kdb_desc_int.h"
#include "kdb/lx5_kdb_xml_int.h"

namespace {

// The kind decides how Judge reads the token text and which part of LX5KDBXmlValue it fills:
// number, size, or units with count. Store then picks the part by attribute, so an attribute's
// kind in the table and its case in Store have to agree.
enum ValueKind : u8 {
  kPageNumber,
  kNumber16,
  kNumber8,
  kSize,
  kDecimal,
  kText,
  kNumberList,
  kFunctionKeyName,
  kKeyTypeWord,
  kBoolean,
};

// Store tests for this value before using a list number as an index, so it must stay outside the
// range of the key lists.
enum : u8 { kNoList = 0xFF };

// The two entry limits guard writes into LX5KDBXmlValue::units, which must hold at least that many
// units. Page 65535 is refused although it would fit in sixteen bits.
enum {
  kMaxPage = 65534,
  kMaxNumberListEntries = 100,
  kMaxTextUnits = 100,
};

struct AttributeRule {
  // A name is recognised by this hash alone; its text is not kept.
  u32 nameHash;
  ValueKind kind;
  u8 allowedOn;  // LX5KDBXmlElement bits
  u8 list;       // the key list it fills, kNoList for none
  u8 keyLimit;   // most units the key takes, 0 for the kind's own limit
};

constexpr u8 KB = LX5KDBXmlElKeyboard;
constexpr u8 ROW = LX5KDBXmlElRow;
constexpr u8 FREE = LX5KDBXmlElFreeRow;
constexpr u8 SPROW = LX5KDBXmlElSpacerRow;
constexpr u8 SPKEY = LX5KDBXmlElSpacerKey;
constexpr u8 KEY = LX5KDBXmlElKey;

// ATTR is for a single value that Store places by its own case; LIST is for text or codes of a
// key. Several LIST rows share a list, such as codes and functionKey: when both are stored, the
// later one replaces the units and the count.
#define ATTR(name, kind, allowed) {lx5HashName(name), kind, allowed, kNoList, 0}
#define LIST(name, kind, list, limit) {lx5HashName(name), kind, KEY, list, limit}

// In the order of LX5KDBXmlAttr.
constexpr AttributeRule kAttributes[LX5KDBXmlAttrCount] = {
    ATTR("addAltChars", kBoolean, KB | FREE),
    ATTR("page", kPageNumber, ROW | FREE | SPROW),
    ATTR("defaultLayoutWidth", kNumber16, KB),
    ATTR("defaultLayoutHeight", kNumber16, KB),
    ATTR("horizontalMargin", kSize, KB),
    ATTR("horizontalGap", kSize, KB | ROW | KEY),
    ATTR("keyTop", kSize, KEY),
    ATTR("keyLeft", kSize, KEY),
    ATTR("keyWidth", kSize, KB | ROW | FREE | KEY),
    ATTR("keyHeight", kSize, KB | ROW | FREE | KEY),
    LIST("caption", kText, LX5KDBXmlListCaption, 32),
    LIST("codes", kNumberList, LX5KDBXmlListCodes, 0),
    LIST("shiftedCodes", kNumberList, LX5KDBXmlListShiftedCodes, 0),
    LIST("keyLabel", kText, LX5KDBXmlListLabel, 16),
    LIST("shiftedKeyLabel", kText, LX5KDBXmlListShiftedLabel, 16),
    LIST("multitap", kText, LX5KDBXmlListMultitap, 32),
    LIST("shiftedMultitap", kText, LX5KDBXmlListShiftedMultitap, 32),
    LIST("multitapCodes", kNumberList, LX5KDBXmlListMultitap, 32),
    LIST("shiftedMultitapCodes", kNumberList, LX5KDBXmlListShiftedMultitap, 32),
    LIST("functionKey", kFunctionKeyName, LX5KDBXmlListCodes, 0),
    LIST("extraChars", kText, LX5KDBXmlListExtra, 32),
    LIST("shiftedExtraChars", kText, LX5KDBXmlListShiftedExtra, 32),
    LIST("extraCodes", kNumberList, LX5KDBXmlListExtra, 32),
    LIST("shiftedExtraCodes", kNumberList, LX5KDBXmlListShiftedExtra, 32),
    ATTR("keyType", kKeyTypeWord, KEY),
    ATTR("versionMajor", kNumber8, KB),
    ATTR("versionMinor", kNumber8, KB),
    ATTR("touchFactor", kDecimal, KB),
    ATTR("verticalMargin", kSize, KB),
    ATTR("verticalGap", kSize, KB | ROW),
    ATTR("spacerSize", kSize, SPROW | SPKEY),
    ATTR("primaryId", kNumber8, KB),
    ATTR("secondaryId", kNumber8, KB),
    ATTR("tapmemo", kBoolean, KB),
    ATTR("secondSwitch", kBoolean, KB),
};

#undef ATTR
#undef LIST

// Compares every pair of rows during compilation. The lookup returns the first row with a matching
// hash, so of two equal hashes the later attribute could never be found.
constexpr bool AttributeHashesDistinct() {
  for (u32 i = 0; i < LX5KDBXmlAttrCount; ++i) {
    for (u32 j = i + 1; j < LX5KDBXmlAttrCount; ++j) {
      if (kAttributes[i].nameHash == kAttributes[j].nameHash) return false;
    }
  }
  return true;
}
static_assert(AttributeHashesDistinct(), "every attribute name has its own hash");

// The key type words, XML key types 1 to 5.
constexpr u32 kKeyTypeWords[] = {
    lx5HashName("regional"), lx5HashName("nonRegional"), lx5HashName("symbol"),
    lx5HashName("string"),   lx5HashName("function"),
};
constexpr u32 kTrueWord = lx5HashName("true");
constexpr u32 kFalseWord = lx5HashName("false");

// Returns -1 for a unit that is no digit in the base, which is what ends the callers' digit loops.
// In base 16 both 'c' and 'C' give 12.
i32 DigitValue(u16 unit, u32 base) {
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (base == 16 && unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
  if (base == 16 && unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
  return -1;
}

// Reads a decimal or "0x" hexadecimal number at *at; false when none stands there. Large
// values stay above every limit instead of wrapping.
bool ReadNumber(const u16 *units, u32 count, u32 *at, u32 *value) {
  // Works on a copy of the position, so a failed read leaves *at and *value untouched.
  u32 i = *at;
  u32 base = 10;
  // The prefix counts only when both units are there, so "0" alone is decimal zero, while "0x1F"
  // gives 31.
  if (i + 1 < count && units[i] == '0' && (units[i + 1] == 'x' || units[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  const u32 first = i;
  uint64_t v = 0;
  for (; i < count && DigitValue(units[i], base) >= 0; ++i) {
    v = v * base + (uint64_t)DigitValue(units[i], base);
    // Holding v just above 32 bits keeps the next multiplication far from the 64-bit limit.
    // "4294967296" thus ends as 0xFFFFFFFF, however many digits follow.
    if (v > 0xFFFFFFFFu) v = 0x100000000u;
  }
  // first lies behind any prefix, so a bare "0x" is refused just like empty text.
  if (i == first) return false;
  *at = i;
  *value = v > 0xFFFFFFFFu ? 0xFFFFFFFFu : (u32)v;
  return true;
}

bool ReadWholeNumber(const u16 *units, u32 count, u32 limit, u32 *value) {
  u32 at = 0;
  // The position test refuses anything left behind the number, so "12 " fails. The order matters:
  // *value is set only once ReadNumber has succeeded. The limit itself is allowed.
  return ReadNumber(units, count, &at, value) && at == count && *value <= limit;
}

// Digits, optionally "." and at least one digit, accumulated in single precision.
bool ReadDecimal(const u16 *units, u32 count, u32 *at, f32 *value) {
  u32 i = *at;
  f32 v = 0.0f;
  const u32 first = i;
  for (; i < count && DigitValue(units[i], 10) >= 0; ++i) v = v * 10.0f + (f32)(units[i] - '0');
  // A digit must stand before the point, so ".5" is refused.
  if (i == first) return false;
  if (i < count && units[i] == '.') {
    ++i;
    const u32 fraction = i;
    f32 scale = 1.0f;
    for (; i < count && DigitValue(units[i], 10) >= 0; ++i) {
      // For "12.5", v is 12 at the point, scale becomes 10 and 5 / 10 is added.
      scale *= 10.0f;
      v += (f32)(units[i] - '0') / scale;
    }
    if (i == fraction) return false;
  }
  *at = i;
  *value = v;
  return true;
}

// The unit is compulsory and must end the text: "50%" and "12.5dp" are accepted, "50" and "50 %"
// are not. size->value may already be written when false is returned.
bool ReadSize(const u16 *units, u32 count, LX5KDBXmlSize *size) {
  u32 at = 0;
  if (!ReadDecimal(units, count, &at, &size->value)) return false;
  if (at + 1 == count && units[at] == '%') {
    size->unit = LX5KDBXmlUnitPercent;
    return true;
  }
  if (at + 2 == count && units[at] == 'd' && units[at + 1] == 'p') {
    size->unit = LX5KDBXmlUnitLayout;
    return true;
  }
  return false;
}

// Numbers 1..65535 separated by ","; blanks may stand before a number, not after it.
bool ReadNumberList(const u16 *units, u32 count, LX5KDBXmlValue *value) {
  value->count = 0;
  // An empty list is valid, but the loop below would refuse it because it expects a number first.
  if (count == 0) return true;
  u32 at = 0;
  for (;;) {
    while (at < count && units[at] <= 0x20) ++at;
    u32 number;
    if (!ReadNumber(units, count, &at, &number) || number == 0 || number > 0xFFFF) return false;
    // Tested before the write, so the hundredth number is kept and the next one fails the whole
    // list.
    if (value->count == kMaxNumberListEntries) return false;
    value->units[value->count++] = (u16)number;
    if (at == count) return true;
    // After a comma the loop demands another number. "65, 0x42" gives 65 and 66, while "65," fails
    // for want of a number and "65 ,66" fails on the blank.
    if (units[at++] != ',') return false;
  }
}

bool MatchWord(u32 hash, const u32 *words, u32 n, u32 *index) {
  for (u32 i = 0; i < n; ++i) {
    if (words[i] == hash) {
      *index = i;
      return true;
    }
  }
  return false;
}

// Judges the token text as a value of the kind.
bool Judge(LX5KDBXmlParser *parser, ValueKind kind, LX5KDBXmlValue *value) {
  const u16 *units = parser->kdb->xmlToken.text;
  const u32 count = parser->kdb->xmlToken.length;
  const u32 hash = _LX5_HashSymbs(units, count);
  switch (kind) {
    case kPageNumber:
      if (!ReadWholeNumber(units, count, kMaxPage, &value->number)) return false;
      // The highest page is raised while judging, before _LX5KDB_XmlReadAttribute checks for
      // repetition and for the element.
      if (value->number > parser->block->highestPage) {
        parser->block->highestPage = (u16)value->number;
      }
      return true;
    case kNumber16:
      return ReadWholeNumber(units, count, 0xFFFF, &value->number);
    case kNumber8:
      return ReadWholeNumber(units, count, 0xFF, &value->number);
    case kSize:
      return ReadSize(units, count, &value->size);
    case kDecimal: {
      u32 at = 0;
      // A decimal has no unit but travels in the size field, where Store reads it for the touch
      // factor.
      value->size.unit = LX5KDBXmlUnitNone;
      return ReadDecimal(units, count, &at, &value->size.value) && at == count;
    }
    case kText:
      // Longer text is refused, not cut, and the test must come before the copy. The length counts
      // 16-bit units, hence the multiplication.
      if (count > kMaxTextUnits) return false;
      memcpy(value->units, units, count * sizeof(u16));
      value->count = count;
      return true;
    case kNumberList:
      return ReadNumberList(units, count, value);
    case kFunctionKeyName:
      // A function key is a list of one unit, so Store can put it in the codes list like any other
      // code.
      value->count = 1;
      return _LX5KDB_FunctionKeyByName(hash, &value->units[0]);
    case kKeyTypeWord:
      if (!MatchWord(hash, kKeyTypeWords, 5, &value->number)) return false;
      // MatchWord gives a place from 0 to 4; adding the first key type turns it into the type.
      // This needs the words in the order of the key type constants, and the 5 above must follow
      // the table's length.
      value->number += LX5KDBXmlKeyRegional;
      return true;
    case kBoolean:
      value->number = hash == kTrueWord ? LX5KDBXmlTrue : LX5KDBXmlFalse;
      return hash == kTrueWord || hash == kFalseWord;
  }
  return false;
}

// Keeps an accepted value where the element's readers look for it.
LX5STATUS Store(LX5KDBXmlParser *parser, i8 attr, const LX5KDBXmlValue &value,
                LX5KDBXmlLevel *level) {
  const AttributeRule &rule = kAttributes[attr];
  if (rule.list != kNoList) {
    // This limit is narrower than the one in Judge: a caption of 33 units passes there but is
    // refused here.
    if (rule.keyLimit != 0 && value.count > rule.keyLimit) return LX5_ERR_XML_VALUE;
    memcpy(_LX5KDB_XmlAttrBuffer(parser->kdb, rule.list), value.units,
           value.count * sizeof(u16));
    // No terminator is written behind the units, so readers depend on this count.
    parser->listCounts[rule.list] = value.count;
    return LX5_OK;
  }
  LX5KDBXmlResult *block = parser->block;
  // The narrowing casts lose nothing, because Judge has already held each number to the range of
  // its kind.
  switch (attr) {
    case LX5KDBXmlAttrAddAltChars: level->addAltChars = value.number; break;
    case LX5KDBXmlAttrPage: level->page = value.number; break;
    case LX5KDBXmlAttrDefaultLayoutWidth: parser->defaultWidth = (u16)value.number; break;
    case LX5KDBXmlAttrDefaultLayoutHeight: parser->defaultHeight = (u16)value.number; break;
    case LX5KDBXmlAttrHorizontalMargin: block->horizontalMarginSize = value.size; break;
    case LX5KDBXmlAttrHorizontalGap: level->horizontalGap = value.size; break;
    case LX5KDBXmlAttrKeyTop: level->keyTop = value.size; break;
    case LX5KDBXmlAttrKeyLeft: level->keyLeft = value.size; break;
    case LX5KDBXmlAttrKeyWidth: level->keyWidth = value.size; break;
    case LX5KDBXmlAttrKeyHeight: level->keyHeight = value.size; break;
    case LX5KDBXmlAttrKeyType: parser->keyType = value.number; break;
    case LX5KDBXmlAttrVersionMajor: block->versionMajor = (u8)value.number; break;
    case LX5KDBXmlAttrVersionMinor: block->versionMinor = (u8)value.number; break;
    case LX5KDBXmlAttrTouchFactor: block->touchFactor = value.size.value; break;
    case LX5KDBXmlAttrVerticalMargin: block->verticalMarginSize = value.size; break;
    case LX5KDBXmlAttrVerticalGap: level->verticalGap = value.size; break;
    case LX5KDBXmlAttrSpacerSize: level->spacerSize = value.size; break;
    case LX5KDBXmlAttrPrimaryId: block->primaryId = (u8)value.number; break;
    case LX5KDBXmlAttrSecondaryId: block->secondaryId = (u8)value.number; break;
    case LX5KDBXmlAttrTapmemo: block->tapmemoSwitch = value.number; break;
    case LX5KDBXmlAttrSecondSwitch: block->secondSwitch = value.number; break;
    // List attributes have returned above. A new single-valued attribute needs a case here, or its
    // value is accepted and then dropped without an error.
    default: break;
  }
  return LX5_OK;
}

}  // namespace

i8 _LX5KDB_XmlAttributeOfHash(u32 hash) {
  for (u32 i = 0; i < LX5KDBXmlAttrCount; ++i) {
    if (kAttributes[i].nameHash == hash) return (i8)i;
  }
  return LX5KDBXmlAttrUnknown;
}

u16 *_LX5KDB_XmlAttrBuffer(LX5KDBInfo *kdb, u32 list) {
  LX5KDBXmlAttrBuffers &b = kdb->xmlAttrs;
  // The order must match the numbering of the key list constants. The index is not checked, so
  // callers must pass a real list number.
  u16 *const buffers[LX5KDBXmlKeyListCount] = {
      b.caption, b.label,        b.shiftedLabel, b.codes,          b.shiftedCodes,
      b.extra,   b.shiftedExtra, b.multitap,     b.shiftedMultitap,
  };
  return buffers[list];
}

// Expects the parser to stand on the attribute's name and moves it on to the token after the
// value, where the next call or the closing test picks up.
LX5STATUS _LX5KDB_XmlReadAttribute(LX5KDBXmlParser *parser, u8 element, LX5KDBXmlLevel *level) {
  if (parser->token != LX5KDBXmlTokName) return LX5_ERR_KDB_SYNTAX;
  // Taken before the parser moves on to the equals sign and the value.
  const i8 attr = parser->attr;
  if (!_LX5KDB_XmlNextToken(parser) || parser->token != LX5KDBXmlTokEquals) {
    return LX5_ERR_KDB_SYNTAX;
  }
  if (!_LX5KDB_XmlNextToken(parser) || parser->token != LX5KDBXmlTokValue) {
    return LX5_ERR_KDB_SYNTAX;
  }
  LX5KDBXmlValue value;
  value.count = 0;
  // The unknown test comes first because that number must not index the table. The value is judged
  // now, while the token text is still that of the value.
  const bool valid = attr == LX5KDBXmlAttrUnknown || Judge(parser, kAttributes[attr].kind, &value);
  // The token after the value is read before the value counts; a failure to read it is the
  // next attribute's (or the element's) syntax error.
  _LX5KDB_XmlNextToken(parser);
  // An unknown attribute is counted and skipped whatever its value, so it does not stop the
  // element from being read.
  if (attr == LX5KDBXmlAttrUnknown) {
    ++parser->unrecognised;
    return LX5_OK;
  }
  // The order of the tests decides the error reported: a bad value on an element that does not
  // take the attribute gives LX5_ERR_XML_VALUE.
  if (!valid) return LX5_ERR_XML_VALUE;
  if (_LX5KDB_XmlGiven(*level, (LX5KDBXmlAttr)attr)) return LX5_ERR_XML_ATTR_TWICE;
  if (!(kAttributes[attr].allowedOn & element)) return LX5_ERR_XML_ATTR_NOT_ALLOWED;
  // The one must be 64 bits wide, since the table has 35 attributes and the last one uses bit 34.
  level->own |= (uint64_t)1 << attr;
  return Store(parser, attr, value, level);
}

LX5STATUS _LX5KDB_XmlReadAttributes(LX5KDBXmlParser *parser, u8 element, LX5KDBXmlLevel *level) {
  // The closing token is left for the caller, which can still tell the two forms apart. The first
  // error ends the loop, and values stored before it stay in place.
  while (parser->token != LX5KDBXmlTokClose && parser->token != LX5KDBXmlTokEmptyClose) {
    LX5STATUS status = _LX5KDB_XmlReadAttribute(parser, element, level);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}
