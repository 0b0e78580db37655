// The result block of the XML keyboard reader: the rows and keys of the requested page with
// their given sizes, the boxes the layout step computed and every key's character lists.
#ifndef KV4_LX5_KDB_XML_H
#define KV4_LX5_KDB_XML_H

#include "core/lx5_types.h"

enum {
  LX5KDBXmlMaxRows = 8,
  LX5KDBXmlMaxKeys = 70,
  LX5KDBXmlPoolUnits = 2048,
};

// Units of a given size.
enum {
  LX5KDBXmlUnitNone = 0,     // not given
  LX5KDBXmlUnitPercent = 1,  // percent of the layout width or height
  LX5KDBXmlUnitLayout = 2,   // layout units
};

// Row kinds.
enum {
  LX5KDBXmlFreeRow = 1,
  LX5KDBXmlRow = 2,
  LX5KDBXmlSpacerRow = 3,
};

// XML key types: 1 regional .. 5 function key (load type + 1), and the spacer key.
enum {
  LX5KDBXmlKeyRegional = 1,
  LX5KDBXmlKeyNonRegional = 2,
  LX5KDBXmlKeySymbol = 3,
  LX5KDBXmlKeyString = 4,
  LX5KDBXmlKeyFunction = 5,
  LX5KDBXmlKeySpacer = 6,
};

// A size as the document gives it.
struct LX5KDBXmlSize {
  f32 value;
  u32 unit;
};

// A counted list inside the block's character pool.
struct LX5KDBXmlList {
  u32 count;
  u16 *chars;
};

// The `XML KDB key record`.
struct LX5KDBXmlKey {
  // Layout units, set by the layout step.
  i32 x;
  i32 y;
  i32 width;
  i32 freeTop;
  i32 freeLeft;
  i32 height;
  i32 leftGap;
  i32 rightGap;
  i32 sourceLine;  // line of the key's first attribute (or of its end)
  LX5KDBXmlSize keyTop;
  LX5KDBXmlSize keyLeft;
  LX5KDBXmlSize keyWidth;
  LX5KDBXmlSize keyHeight;
  LX5KDBXmlSize spacerSize;
  LX5KDBXmlSize horizontalGap;
  u32 type;  // LX5KDBXmlKey...
  LX5KDBXmlList caption;
  LX5KDBXmlList label;
  LX5KDBXmlList shiftedLabel;
  LX5KDBXmlList chars;  // main characters, loaded with the key
  LX5KDBXmlList shiftedChars;
  LX5KDBXmlList extra;
  LX5KDBXmlList shiftedExtra;
  LX5KDBXmlList multitap;
  LX5KDBXmlList shiftedMultitap;
};

// The `XML KDB row record`.
struct LX5KDBXmlRowRecord {
  u32 kind;  // LX5KDBXml...Row
  // Layout units, set by the layout step.
  i32 height;
  i32 topGap;
  i32 bottomGap;
  LX5KDBXmlSize keyHeight;
  LX5KDBXmlSize spacerSize;
  LX5KDBXmlSize verticalGap;
  u32 keyCount;
  LX5KDBXmlKey *keys;
};

// The `XML KDB result block`; pointers point into the block itself.
struct LX5KDBXmlResult {
  u8 freeLayout;       // the page uses free rows
  u8 altCharsAdded;    // some key received alternative characters
  u8 primaryId;
  u8 secondaryId;
  u8 versionMajor;
  u8 versionMinor;
  u16 layoutWidth;     // the caller's, else the document's default
  u16 layoutHeight;
  u16 highestPage;     // highest page number seen in the document
  i32 verticalMargin;  // layout units, set by the layout step
  i32 horizontalMargin;
  LX5KDBXmlSize verticalMarginSize;
  LX5KDBXmlSize horizontalMarginSize;
  u32 secondSwitch;   // 0 absent, 1 "false", 2 "true"
  u32 tapmemoSwitch;  // 0 absent, 1 "false", 2 "true"
  f32 touchFactor;
  u32 rowCount;
  LX5KDBXmlRowRecord *rows;
  u32 keyCount;  // key and spacer elements stored
  LX5KDBXmlKey keys[LX5KDBXmlMaxKeys];
  u32 rowsStored;  // row elements stored, spacer rows included
  LX5KDBXmlRowRecord rowRecords[LX5KDBXmlMaxRows];
  u32 poolLength;
  u16 pool[LX5KDBXmlPoolUnits];
};

#endif
