// The structure of an XML keyboard description: the keyboard element and its header, rows,
// free rows and spacer rows with their inherited sizes, and spacer keys inside rows.
#include "kdb/lx5_kdb_xml_int.h"

namespace {

const f32 kDefaultTouchFactor = 0.8f;

// Passes a token of the kind; false when another one stands there.
bool Accept(LX5KDBXmlParser *parser, LX5KDBXmlTokenKind kind) {
  if (parser->token != kind) return false;
  _LX5KDB_XmlNextToken(parser);
  return true;
}

bool AtTag(const LX5KDBXmlParser *parser, LX5KDBXmlTag tag) {
  return parser->token == LX5KDBXmlTokTag && parser->tag == tag;
}

// Passes a closing tag and its ">".
LX5STATUS CloseElement(LX5KDBXmlParser *parser, LX5KDBXmlTag endTag) {
  if (!AtTag(parser, endTag)) return LX5_ERR_KDB_SYNTAX;
  _LX5KDB_XmlNextToken(parser);
  return Accept(parser, LX5KDBXmlTokClose) ? LX5_OK : LX5_ERR_KDB_SYNTAX;
}

// A new level below the given one: the same values, nothing received yet.
LX5KDBXmlLevel Inherit(const LX5KDBXmlLevel &from) {
  LX5KDBXmlLevel level = from;
  level.own = 0;
  return level;
}

// Fills parser->keyboard, the level that ParseRow later inherits from, and settles the layout size
// before the first row is read.
LX5STATUS ReadKeyboardHeader(LX5KDBXmlParser *parser) {
  LX5STATUS status = _LX5KDB_XmlReadAttributes(parser, LX5KDBXmlElKeyboard, &parser->keyboard);
  if (status != LX5_OK) return status;
  auto given = [&](LX5KDBXmlAttr attr) { return _LX5KDB_XmlGiven(parser->keyboard, attr); };
  // Both ids are required, while width and height, and likewise tapmemo and touch factor, come as
  // a pair or not at all: a width without a height compares true with false and fails.
  if (!given(LX5KDBXmlAttrPrimaryId) || !given(LX5KDBXmlAttrSecondaryId) ||
      given(LX5KDBXmlAttrDefaultLayoutWidth) != given(LX5KDBXmlAttrDefaultLayoutHeight) ||
      given(LX5KDBXmlAttrTapmemo) != given(LX5KDBXmlAttrTouchFactor)) {
    return LX5_ERR_XML_ATTR_MISSING;
  }
  LX5KDBXmlResult *block = parser->block;
  if (given(LX5KDBXmlAttrTouchFactor) && block->touchFactor > 1.0f) return LX5_ERR_XML_VALUE;
  if (!given(LX5KDBXmlAttrTouchFactor)) block->touchFactor = kDefaultTouchFactor;
  // One non-zero value from the caller is enough to replace the description's default size as a
  // whole; the other value is then taken as it stands, even 0.
  if (parser->callerWidth != 0 || parser->callerHeight != 0) {
    block->layoutWidth = parser->callerWidth;
    block->layoutHeight = parser->callerHeight;
  } else {
    block->layoutWidth = parser->defaultWidth;
    block->layoutHeight = parser->defaultHeight;
  }
  return Accept(parser, LX5KDBXmlTokClose) ? LX5_OK : LX5_ERR_KDB_SYNTAX;
}

// Appends a row record when the element belongs to the requested page.
LX5STATUS StoreRow(LX5KDBXmlParser *parser, u32 kind, const LX5KDBXmlLevel &level) {
  // Cleared first, so keys of a row on another page find no current row: they are still parsed and
  // checked, but _LX5KDB_XmlAppendKey stores nothing for them.
  parser->currentRow = nullptr;
  if (level.page != parser->page) return LX5_OK;
  LX5KDBXmlResult *block = parser->block;
  if (block->rowsStored == LX5KDBXmlMaxRows) return LX5_ERR_XML_TOO_MANY_ROWS;
  LX5KDBXmlRowRecord *row = &block->rowRecords[block->rowsStored++];
  // rowsStored counts the records used, rowCount the rows still in the layout; RemoveSpacers later
  // lowers rowCount alone.
  ++block->rowCount;
  row->kind = kind;
  // Rows are parsed one after another and keys are appended to one shared array, so a row's keys
  // lie together from here: after a first row of 10 keys the second starts at keys[10].
  row->keys = &block->keys[block->keyCount];
  if (kind == LX5KDBXmlRow) {
    row->keyHeight = level.keyHeight;
    row->verticalGap = level.verticalGap;
  } else if (kind == LX5KDBXmlSpacerRow) {
    row->spacerSize = level.spacerSize;
  }
  parser->currentRow = row;
  return LX5_OK;
}

LX5STATUS ParseSpacerKey(LX5KDBXmlParser *parser) {
  // Starts zeroed instead of inherited, so nothing from the row or the keyboard is taken for the
  // spacer's size.
  LX5KDBXmlLevel level = {};
  _LX5KDB_XmlNextToken(parser);
  const i32 line = parser->line;
  LX5STATUS status = _LX5KDB_XmlReadAttributes(parser, LX5KDBXmlElSpacerKey, &level);
  LX5KDBXmlKey *key = nullptr;
  if (status == LX5_OK) status = _LX5KDB_XmlAppendKey(parser, line, LX5KDBXmlKeySpacer, &key);
  if (status != LX5_OK) return status;
  if (key != nullptr) key->spacerSize = level.spacerSize;
  return Accept(parser, LX5KDBXmlTokEmptyClose) ? LX5_OK : LX5_ERR_KDB_SYNTAX;
}

// A row holds keys and spacer keys, a free row keys only.
LX5STATUS ParseRow(LX5KDBXmlParser *parser, u32 kind) {
  const bool freeRow = kind == LX5KDBXmlFreeRow;
  parser->row = Inherit(parser->keyboard);
  // A row that names no page gets the requested one and is therefore stored whichever page is
  // loaded.
  parser->row.page = parser->page;
  _LX5KDB_XmlNextToken(parser);
  LX5STATUS status = _LX5KDB_XmlReadAttributes(
      parser, freeRow ? LX5KDBXmlElFreeRow : LX5KDBXmlElRow, &parser->row);
  if (status == LX5_OK) status = StoreRow(parser, kind, parser->row);
  if (status != LX5_OK) return status;
  if (!Accept(parser, LX5KDBXmlTokClose)) return LX5_ERR_KDB_SYNTAX;
  for (;;) {
    if (AtTag(parser, LX5KDBXmlTagKey)) {
      status = _LX5KDB_XmlParseKey(parser, freeRow);
    } else if (!freeRow && AtTag(parser, LX5KDBXmlTagSpacer)) {
      status = ParseSpacerKey(parser);
    } else {
      // Anything else ends the row, and CloseElement decides whether it is the right closing tag;
      // a spacer inside a free row thus ends as a syntax error.
      break;
    }
    if (status != LX5_OK) return status;
  }
  return CloseElement(parser, freeRow ? LX5KDBXmlTagFreeRowEnd : LX5KDBXmlTagRowEnd);
}

LX5STATUS ParseSpacerRow(LX5KDBXmlParser *parser) {
  LX5KDBXmlLevel level = {};
  level.page = parser->page;
  _LX5KDB_XmlNextToken(parser);
  LX5STATUS status = _LX5KDB_XmlReadAttributes(parser, LX5KDBXmlElSpacerRow, &level);
  if (status == LX5_OK) status = StoreRow(parser, LX5KDBXmlSpacerRow, level);
  if (status != LX5_OK) return status;
  return Accept(parser, LX5KDBXmlTokEmptyClose) ? LX5_OK : LX5_ERR_KDB_SYNTAX;
}

}  // namespace

LX5STATUS _LX5KDB_XmlAppendKey(LX5KDBXmlParser *parser, i32 line, u32 type, LX5KDBXmlKey **key) {
  *key = nullptr;
  LX5KDBXmlRowRecord *row = parser->currentRow;
  // Not an error: the row belongs to another page, and callers must test the key for null.
  if (row == nullptr) return LX5_OK;
  LX5KDBXmlResult *block = parser->block;
  if (block->keyCount == LX5KDBXmlMaxKeys) return LX5_ERR_TOO_MANY_KEYS;
  *key = &block->keys[block->keyCount++];
  ++row->keyCount;
  (*key)->sourceLine = line;
  (*key)->type = type;
  return LX5_OK;
}

LX5STATUS _LX5KDB_XmlParseDocument(LX5KDBXmlParser *parser) {
  if (!AtTag(parser, LX5KDBXmlTagKeyboard)) return LX5_ERR_KDB_SYNTAX;
  _LX5KDB_XmlNextToken(parser);
  LX5STATUS status = ReadKeyboardHeader(parser);
  // Ordinary and free rows may follow each other here; a page that mixes them is refused later by
  // the layout's Check.
  while (status == LX5_OK) {
    if (AtTag(parser, LX5KDBXmlTagRow)) {
      status = ParseRow(parser, LX5KDBXmlRow);
    } else if (AtTag(parser, LX5KDBXmlTagFreeRow)) {
      status = ParseRow(parser, LX5KDBXmlFreeRow);
    } else if (AtTag(parser, LX5KDBXmlTagSpacer)) {
      status = ParseSpacerRow(parser);
    } else {
      break;
    }
  }
  if (status != LX5_OK) return status;
  status = CloseElement(parser, LX5KDBXmlTagKeyboardEnd);
  if (status != LX5_OK) return status;
  // CloseElement has already read one token past the end tag, so an unreadable token is told apart
  // here from readable content after the document.
  if (parser->token == LX5KDBXmlTokError) return LX5_ERR_KDB_SYNTAX;
  if (parser->token != LX5KDBXmlTokEnd) return LX5_ERR_XML_TRAILING;
  // Waits for the last key, because pruning compares the lists with the first characters of the
  // whole page.
  if (parser->block->altCharsAdded) _LX5KDB_XmlPruneAltChars(parser->kdb, parser->block);
  return LX5_OK;
}
