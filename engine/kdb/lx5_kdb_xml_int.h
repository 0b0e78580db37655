// Engine-internal parts of the XML keyboard reader: tokens, tag and attribute names, the
// parse state with its inherited levels, and the steps from document to loaded page.
#ifndef KV4_LX5_KDB_XML_INT_H
#define KV4_LX5_KDB_XML_INT_H

#include "kdb/lx5_kdb.h"

enum LX5KDBXmlTokenKind : u8 {
  LX5KDBXmlTokError = 0,  // unreadable; every later request fails too
  LX5KDBXmlTokEnd,
  LX5KDBXmlTokEquals,
  LX5KDBXmlTokClose,       // ">"
  LX5KDBXmlTokEmptyClose,  // "/>"
  LX5KDBXmlTokTag,         // "<" and a known tag name
  LX5KDBXmlTokValue,       // a quoted value, decoded into the token buffer
  LX5KDBXmlTokName,        // an attribute name, known or not
};

enum LX5KDBXmlTag : u8 {
  LX5KDBXmlTagKeyboard,
  LX5KDBXmlTagKeyboardEnd,
  LX5KDBXmlTagRow,
  LX5KDBXmlTagRowEnd,
  LX5KDBXmlTagKey,
  LX5KDBXmlTagFreeRow,
  LX5KDBXmlTagFreeRowEnd,
  LX5KDBXmlTagSpacer,
  LX5KDBXmlTagCount,
};

// The attributes, in the order of their table (kdb_xml_attr.cpp).
enum LX5KDBXmlAttr : i8 {
  LX5KDBXmlAttrUnknown = -1,
  LX5KDBXmlAttrAddAltChars = 0,
  LX5KDBXmlAttrPage,
  LX5KDBXmlAttrDefaultLayoutWidth,
  LX5KDBXmlAttrDefaultLayoutHeight,
  LX5KDBXmlAttrHorizontalMargin,
  LX5KDBXmlAttrHorizontalGap,
  LX5KDBXmlAttrKeyTop,
  LX5KDBXmlAttrKeyLeft,
  LX5KDBXmlAttrKeyWidth,
  LX5KDBXmlAttrKeyHeight,
  LX5KDBXmlAttrCaption,
  LX5KDBXmlAttrCodes,
  LX5KDBXmlAttrShiftedCodes,
  LX5KDBXmlAttrKeyLabel,
  LX5KDBXmlAttrShiftedKeyLabel,
  LX5KDBXmlAttrMultitap,
  LX5KDBXmlAttrShiftedMultitap,
  LX5KDBXmlAttrMultitapCodes,
  LX5KDBXmlAttrShiftedMultitapCodes,
  LX5KDBXmlAttrFunctionKey,
  LX5KDBXmlAttrExtraChars,
  LX5KDBXmlAttrShiftedExtraChars,
  LX5KDBXmlAttrExtraCodes,
  LX5KDBXmlAttrShiftedExtraCodes,
  LX5KDBXmlAttrKeyType,
  LX5KDBXmlAttrVersionMajor,
  LX5KDBXmlAttrVersionMinor,
  LX5KDBXmlAttrTouchFactor,
  LX5KDBXmlAttrVerticalMargin,
  LX5KDBXmlAttrVerticalGap,
  LX5KDBXmlAttrSpacerSize,
  LX5KDBXmlAttrPrimaryId,
  LX5KDBXmlAttrSecondaryId,
  LX5KDBXmlAttrTapmemo,
  LX5KDBXmlAttrSecondSwitch,
  LX5KDBXmlAttrCount,
};

// The elements, as bits of an attribute's allowed set.
enum LX5KDBXmlElement : u8 {
  LX5KDBXmlElKeyboard = 1,
  LX5KDBXmlElRow = 2,
  LX5KDBXmlElFreeRow = 4,
  LX5KDBXmlElSpacerRow = 8,
  LX5KDBXmlElSpacerKey = 16,
  LX5KDBXmlElKey = 32,
};

// Boolean attribute values as the block keeps them.
enum { LX5KDBXmlAbsent = 0, LX5KDBXmlFalse = 1, LX5KDBXmlTrue = 2 };

// The longest number list and text value any attribute takes.
enum { LX5KDBXmlValueUnits = 100 };

// An attribute value judged by its kind.
struct LX5KDBXmlValue {
  u32 number;           // page number, number16, number8; key type 1..5; boolean 1 or 2
  LX5KDBXmlSize size;   // size and decimal (unit 0 for a decimal)
  u16 units[LX5KDBXmlValueUnits];  // text, number list, function-key symbol
  u32 count;
};

// The values an element passes on to what it holds, and what it received itself.
struct LX5KDBXmlLevel {
  uint64_t own;  // bit per attribute given on this element
  u32 page;
  u32 addAltChars;  // LX5KDBXmlAbsent, False or True
  LX5KDBXmlSize horizontalGap;
  LX5KDBXmlSize verticalGap;
  LX5KDBXmlSize keyTop;
  LX5KDBXmlSize keyLeft;
  LX5KDBXmlSize keyWidth;
  LX5KDBXmlSize keyHeight;
  LX5KDBXmlSize spacerSize;
};

// True when the element of the level received the attribute itself.
inline bool _LX5KDB_XmlGiven(const LX5KDBXmlLevel &level, LX5KDBXmlAttr attr) {
  return (level.own >> attr) & 1;
}

// Character lists of the key being read, in the attribute buffers of the record.
enum LX5KDBXmlKeyList : u8 {
  LX5KDBXmlListCaption,
  LX5KDBXmlListLabel,
  LX5KDBXmlListShiftedLabel,
  LX5KDBXmlListCodes,  // the code list or the function code
  LX5KDBXmlListShiftedCodes,
  LX5KDBXmlListExtra,
  LX5KDBXmlListShiftedExtra,
  LX5KDBXmlListMultitap,
  LX5KDBXmlListShiftedMultitap,
  LX5KDBXmlKeyListCount,
};

struct LX5KDBXmlParser {
  LX5KDBInfo *kdb;
  LX5KDBXmlResult *block;  // the work area
  const u8 *pos;
  const u8 *end;
  i32 line;
  LX5KDBXmlTokenKind token;
  u8 tag;   // LX5KDBXmlTag of a tag token
  i8 attr;  // LX5KDBXmlAttr of a name token
  i32 unrecognised;
  u16 callerWidth;
  u16 callerHeight;
  u32 page;  // requested
  u16 defaultWidth;
  u16 defaultHeight;
  LX5KDBXmlRowRecord *currentRow;  // the row being read, null when it is not stored
  LX5KDBXmlLevel keyboard;
  LX5KDBXmlLevel row;
  LX5KDBXmlLevel key;
  u32 keyType;  // of the key being read
  u32 listCounts[LX5KDBXmlKeyListCount];
};

// Reads the next token into the parser; false once the text cannot be read on.
bool _LX5KDB_XmlNextToken(LX5KDBXmlParser *parser);

// The attribute whose name hashes to hash, LX5KDBXmlAttrUnknown for none.
i8 _LX5KDB_XmlAttributeOfHash(u32 hash);
// The attribute buffer of a key list (LX5KDBXmlKeyList).
u16 *_LX5KDB_XmlAttrBuffer(LX5KDBInfo *kdb, u32 list);
// Reads one attribute of an element (name, "=", value) and the token after it; an unknown
// name is counted and passed over. 74, 75, 76 or 78 on failure.
LX5STATUS _LX5KDB_XmlReadAttribute(LX5KDBXmlParser *parser, u8 element, LX5KDBXmlLevel *level);

// Reads the attributes of an element up to its ">" or "/>".
LX5STATUS _LX5KDB_XmlReadAttributes(LX5KDBXmlParser *parser, u8 element, LX5KDBXmlLevel *level);

// Parses the document from its first token into the work area.
LX5STATUS _LX5KDB_XmlParseDocument(LX5KDBXmlParser *parser);
// Reads one key element from its tag, checks it and, when its row is stored, stores it.
LX5STATUS _LX5KDB_XmlParseKey(LX5KDBXmlParser *parser, bool freeRow);
// Appends a key record of the type to the row being read, when that row is stored (else key
// is null); 58 when the page has its 70 keys.
LX5STATUS _LX5KDB_XmlAppendKey(LX5KDBXmlParser *parser, i32 line, u32 type, LX5KDBXmlKey **key);
// Builds the character lists of the key just stored from the attribute buffers.
LX5STATUS _LX5KDB_XmlAddChars(LX5KDBXmlParser *parser, LX5KDBXmlKey *key, u32 addAltChars);
// Removes from each letter key's main list the first characters of the other letter keys.
void _LX5KDB_XmlPruneAltChars(LX5KDBInfo *kdb, LX5KDBXmlResult *block);

// Turns the stored rows and keys into boxes; 79, 81 or 82 for pages it cannot lay out.
LX5STATUS _LX5KDB_XmlLayout(LX5KDBXmlResult *block);
// Copies the block with its pointers moved into the copy.
void _LX5KDB_XmlCopyResult(const LX5KDBXmlResult *block, LX5KDBXmlResult *copy);
// Describes the page through the load calls; the failing key's source line in errorLine.
LX5STATUS _LX5KDB_XmlLoadResult(LX5KDBInfo *kdb, const LX5KDBXmlResult *block,
                                i32 *errorLine);

#endif
