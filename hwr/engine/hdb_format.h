// Engine-internal view of an hdb image: little-endian reads, the bound database that the
// reader fills, the cluster tree records, and the reader's functions.
#ifndef KV4_HWR_HDB_FORMAT_H
#define KV4_HWR_HDB_FORMAT_H

#include <stdint.h>
#include <string.h>

#include "core/lx5_types.h"

enum { HdbFormatVersion = 55 };

// Top-level sections in the order the bound database keeps them.
enum HdbSection {
  HdbCopyright,
  HdbVersion,
  HdbVersionStr,
  HdbLabel,
  HdbConstants,
  HdbComponents,
  HdbCharacters,
  HdbIndexListVector,
  HdbIndexListOffsetEnd,
  HdbCatAndAttribList,
  HdbCategory,
  HdbWritingStyle,
  HdbBox,
  HdbRotation,
  HdbDerotationMean,
  HdbUnicode,
  HdbAttribute,
  HdbType,
  HdbTrad2Simp,
  HdbSimp2Trad,
  HdbUnicodeVector,
  HdbSectionCount
};

// Constants that a database may leave out (bound as -1), read by the confusable rules.
enum HdbOptionalConstant {
  HdbEarthL,
  HdbSpeakingsL,
  HdbSpeakingsL2,
  HdbSpeakingsL3,
  HdbThreeDropsI,
  HdbThreeDropsL,
  HdbThreeDropsL2,
  HdbThreeDropsL3,
  HdbThreeDropsLD,
  HdbThreeDropsLD2,
  HdbOptionalConstantCount
};

enum {
  HdbUnicodeVectorBytes = 65536 / 8,  // one bit per UTF-16 unit
  HdbFirstComponentCode = 121,        // count bytes from here on are component references
  HdbTreeTypeLinked = 2,              // cluster tree with explicit parent and child links
  HdbClusterStatBytes = 8,            // u32 tag word, u16 numerator, u16 denominator
  HdbChosenFeatureBytes = 5,          // u32 tag word, feature number
};

// One cluster tree as bound by the reader; offsets from the start of the image, 0 = absent.
// The search keeps its own per-search words in the members the reader leaves alone.
typedef struct VarnekClusterTree {
  u32 clusters;  // CLUSTERS record, trees of other types than 2
  u32 type;
  u32 linkedWord;  // cleared for types other than 2
  u32 searchWord;
  u32 parentIndices;
  u32 childCountsUpTo;  // NCHILDREN_UPTO_CLUSTER
  u32 childIndices;
  u8 searchBytes[12];
  u32 dcsClusters;
  u32 nodeCount;  // nodes of a type-2 tree, counted while checking it
} VarnekClusterTree;

// The reader's output. Sections are kept as offsets into the image (0 = absent) so that
// every later read can be checked against imageSize.
typedef struct VarnekBoundDatabase {
  const u8 *image;
  u32 imageSize;
  u32 directory;  // the top-level tag directory
  u32 sections[HdbSectionCount];
  u32 unsetWord;
  VarnekClusterTree dense;
  VarnekClusterTree sparse;
  i16 optionalConstants[HdbOptionalConstantCount];
  u8 kind;
  u32 maxStrokes;  // MAXNSTRK
  u32 prototypeCount;
  u32 maxPointsPerChar;
  u32 maxPointsPerStroke;
  u32 firstTwoByteIndex;
  u32 latinLimit;
  u32 categoryMask;
  u32 writingStyleMask;
  u32 lengthLimit;
  u32 unicodesInDb;
  u32 keysInDb;
  u32 rotationIndexStart;
  // Counted while checking: entries of CATEGORY and ATTRIBUTE, and of the COMPONENTS table.
  u32 classCount;
  u32 componentCount;
} VarnekBoundDatabase;

// Little-endian words at any offset; a little-endian host reads them in one load.
inline u16 hdbU16(const u8 *image, u32 offset) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  u16 word;
  memcpy(&word, image + offset, sizeof(word));
  return word;
#else
  return (u16)(image[offset] | (image[offset + 1] << 8));
#endif
}

inline u32 hdbU32(const u8 *image, u32 offset) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  u32 word;
  memcpy(&word, image + offset, sizeof(word));
  return word;
#else
  return (u32)image[offset] | ((u32)image[offset + 1] << 8) | ((u32)image[offset + 2] << 16) |
         ((u32)image[offset + 3] << 24);
#endif
}

// True when length bytes from offset lie inside an image of size bytes.
inline bool hdbFits(u32 size, u32 offset, u32 length) {
  return offset <= size && length <= size - offset;
}

// True when count entries of unitBytes each from offset lie inside the image.
inline bool hdbFitsArray(u32 size, u32 offset, uint64_t count, u32 unitBytes) {
  return offset <= size && count * unitBytes <= (uint64_t)(size - offset);
}

// The language that a database kind letter serves ('P' and unknown letters: 0).
i32 hdbKindLanguage(u8 kind);

// 3 null image, 11 too short or a bad kind or flavour letter, 1002 another format version.
int checkDatabaseHeader(const void *image, u32 size);

// The value of the first entry of the directory at offset directory whose name is name;
// 0 with found 0 when there is none. Never reads outside the image.
u32 findDatabaseTag(const u8 *image, u32 size, u32 directory, const char *name, i32 *found);

// The offset of the named section (0 when the entry is missing or holds 0); found tells
// whether the entry exists. Offsets at or past the image end are returned as they stand:
// the reader refuses them when it binds.
u32 findDatabaseSection(const VarnekBoundDatabase *db, u32 directory, const char *name,
                        i32 *found);

// Where the section at offset ends: the next section of the top-level directory after it,
// or the end of the image. The format records no section sizes; tables without a count of
// their own are bounded by this.
u32 hdbSectionEnd(const VarnekBoundDatabase *db, u32 offset);

// True when the directory at offset lies wholly inside the image: its count, and every
// entry's value and zero-terminated name.
bool hdbDirectoryFits(const u8 *image, u32 size, u32 directory);

// Fills a cluster tree record from the tree section; clears ok for a missing or zero type
// or a missing required name.
void bindClusterTree(VarnekBoundDatabase *db, u32 treeSection, VarnekClusterTree *tree,
                     i32 *ok);

// Binds the image of size bytes: 0, a header status, or 11.
int parseStaticDatabase(VarnekBoundDatabase *db, const void *image, u32 size);

// Checks that every table, shape and tree the engine reads lies inside the image and holds
// what its counts promise; 0 or 11. Runs at the end of parseStaticDatabase.
int checkDatabaseContents(VarnekBoundDatabase *db);

// The character of prototype index (index below the prototype count).
inline u16 hdbPrototypeUnit(const VarnekBoundDatabase *db, u32 index) {
  return hdbU16(db->image, db->sections[HdbUnicode] + 2 * index);
}

// The category mask of the class of prototype index.
inline u32 hdbPrototypeCategory(const VarnekBoundDatabase *db, u32 index) {
  u8 cls = db->image[db->sections[HdbCatAndAttribList] + index];
  return hdbU32(db->image, db->sections[HdbCategory] + 4 * (u32)cls);
}

// The attribute word of the class of prototype index.
inline u16 hdbPrototypeAttribute(const VarnekBoundDatabase *db, u32 index) {
  u8 cls = db->image[db->sections[HdbCatAndAttribList] + index];
  return hdbU16(db->image, db->sections[HdbAttribute] + 2 * (u32)cls);
}

// The 4-bit size class of prototype index (even ones in the high nibble); a database
// without BOX has every prototype in class 0.
inline u32 hdbPrototypeBoxClass(const VarnekBoundDatabase *db, u32 index) {
  if (db->sections[HdbBox] == 0) return 0;
  const u8 pair = db->image[db->sections[HdbBox] + index / 2];
  return index % 2 == 0 ? pair >> 4 : pair & 15u;
}

#endif
