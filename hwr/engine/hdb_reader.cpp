// The hdb reader: header check, tag directory lookups, cluster tree binding and the binding
// of a whole image into a bound database.
#include <string.h>

#include "hdb_format.h"
#include "lx5_hwr.h"

namespace {

// Names of the top-level sections, in the order of HdbSection.
const char *const kSectionNames[HdbSectionCount] = {
    "COPYRIGHT",        "VERSION",          "VERSION_STR",         "LABEL",
    "CONSTANTS",        "COMPONENTS",       "CHARACTERS",          "INDEXLIST_VECTOR",
    "INDEXLIST_OFFSET_END", "CATANDATTRIB_LIST", "CATEGORY",        "WRITING_STYLE",
    "BOX",              "ROTATION",         "DEROTATION_MEAN",     "UNICODE",
    "ATTRIBUTE",        "TYPE",             "TRAD2SIMP",           "SIMP2TRAD",
    "UNICODE_VECTOR",
};

// Indexed by HdbOptionalConstant: entry i fills optionalConstants[i], so this list and the enum
// must change together.
const char *const kOptionalConstantNames[HdbOptionalConstantCount] = {
    "EARTH_L",      "SPEAKINGS_L",   "SPEAKINGS_L2",  "SPEAKINGS_L3",  "THREEDROPS_I",
    "THREEDROPS_L", "THREEDROPS_L2", "THREEDROPS_L3", "THREEDROPS_LD", "THREEDROPS_LD2",
};

// One directory entry: its value and name, and where the next entry starts.
struct DirectoryEntry {
  u32 value;
  // Points into the image itself, so it is valid only as long as the image is.
  const char *name;
  u32 next;
};

// Reads the entry at pos; false when any part of it lies outside the image.
bool ReadEntry(const u8 *image, u32 size, u32 pos, DirectoryEntry *entry) {
  // Once these 8 bytes fit, size - (pos + 4) below cannot wrap around.
  if (!hdbFits(size, pos, 8)) return false;  // value and at least one padded name word
  const u8 *name = image + pos + 4;
  const void *zero = memchr(name, 0, size - (pos + 4));
  if (zero == nullptr) return false;
  // The name with its terminator, rounded up to a multiple of 4: "BOX" takes (3 + 1 + 3) & ~3 = 4
  // bytes, while "TYPE" needs a word more for its zero and takes 8.
  u32 padded = ((u32)((const u8 *)zero - name) + 1 + 3) & ~3u;
  if (!hdbFits(size, pos + 4, padded)) return false;
  entry->value = hdbU32(image, pos);
  entry->name = (const char *)name;
  entry->next = pos + 4 + padded;
  return true;
}

}  // namespace

i32 hdbKindLanguage(u8 kind) {
  switch (kind) {
    case 'S': return 1;
    case 'T': return 87;
    case 'H': return 88;
    case 'J': return 16;
    case 'K': return 18;
    default: return 0;
  }
}

int checkDatabaseHeader(const void *image, u32 size) {
  if (image == nullptr) return VARNEK_ERR_NO_STATIC_DB;
  // The flavour, kind and version tests below read bytes 0 to 3.
  if (size < 4) return VARNEK_ERR_BAD_STATIC_DB;
  const u8 *header = (const u8 *)image;
  const u8 flavour = header[3];
  if (flavour != 'S' && flavour != 's' && flavour != 'F' && flavour != 'f')
    return VARNEK_ERR_BAD_STATIC_DB;
  // strchr also matches the terminating zero of its string, so a zero kind byte has to be refused
  // separately.
  if (header[0] == 0 || strchr("HSTPJK", header[0]) == nullptr) return VARNEK_ERR_BAD_STATIC_DB;
  // Tested last, so an image with wrong letters is reported as bad whatever its version byte
  // holds.
  if (header[2] != HdbFormatVersion) return VARNEK_ERR_DB_VERSION;
  return VARNEK_OK;
}

bool hdbDirectoryFits(const u8 *image, u32 size, u32 directory) {
  // Offset 0 stands for an absent directory; the image header lies there.
  if (directory == 0 || !hdbFits(size, directory, 4)) return false;
  u32 count = hdbU32(image, directory);
  u32 pos = directory + 4;
  // The count needs no limit of its own: an entry takes at least 8 bytes, so a count too large for
  // the image fails in ReadEntry when pos reaches the end.
  for (u32 i = 0; i < count; ++i) {
    DirectoryEntry entry;
    if (!ReadEntry(image, size, pos, &entry)) return false;
    pos = entry.next;
  }
  return true;
}

// The value 0 is ambiguous by itself; found separates an entry that holds 0 from a missing one.
u32 findDatabaseTag(const u8 *image, u32 size, u32 directory, const char *name, i32 *found) {
  *found = 0;
  if (image == nullptr || directory == 0 || name == nullptr) return 0;
  if (!hdbFits(size, directory, 4)) return 0;
  u32 count = hdbU32(image, directory);
  u32 pos = directory + 4;
  for (u32 i = 0; i < count; ++i) {
    DirectoryEntry entry;
    // A broken entry hides the ones after it, since the next position is known only from a
    // complete entry.
    if (!ReadEntry(image, size, pos, &entry)) return 0;
    if (strcmp(entry.name, name) == 0) {
      *found = 1;
      return entry.value;
    }
    pos = entry.next;
  }
  return 0;
}

// Takes the smallest entry value above offset, as the directory need not be sorted: with values
// 100, 400 and 250, the section at 100 ends at 250. Sections that share an offset get the same
// end, because equal values are skipped.
u32 hdbSectionEnd(const VarnekBoundDatabase *db, u32 offset) {
  u32 end = db->imageSize;
  if (!hdbFits(db->imageSize, db->directory, 4)) return end;
  const u32 count = hdbU32(db->image, db->directory);
  u32 pos = db->directory + 4;
  for (u32 i = 0; i < count; ++i) {
    DirectoryEntry entry;
    // A damaged directory still gives an answer: the nearest end found so far, at worst the image
    // end.
    if (!ReadEntry(db->image, db->imageSize, pos, &entry)) break;
    if (entry.value > offset && entry.value < end) end = entry.value;
    pos = entry.next;
  }
  return end;
}

u32 findDatabaseSection(const VarnekBoundDatabase *db, u32 directory, const char *name,
                        i32 *found) {
  return findDatabaseTag(db->image, db->imageSize, directory, name, found);
}

// Expects a zeroed record, as it writes only the members that belong to the tree's type. ok is
// only ever cleared here, so one flag can gather the failures of several trees.
void bindClusterTree(VarnekBoundDatabase *db, u32 treeSection, VarnekClusterTree *tree,
                     i32 *ok) {
  if (!hdbDirectoryFits(db->image, db->imageSize, treeSection)) {
    *ok = 0;
    return;
  }
  i32 found;
  u32 typeAt = findDatabaseSection(db, treeSection, "CLUSTER_TYPE", &found);
  // A type entry that is missing or points nowhere counts as type 0.
  u8 type = typeAt != 0 && typeAt < db->imageSize ? db->image[typeAt] : 0;
  tree->type = type;
  if (type == 0) {
    *ok = 0;
    return;
  }
  if (type == HdbTreeTypeLinked) {
    tree->dcsClusters = findDatabaseSection(db, treeSection, "DCS_CLUSTERS", &found);
    tree->parentIndices = findDatabaseSection(db, treeSection, "CLUSTER_PARENT_INDICES", &found);
    tree->childIndices = findDatabaseSection(db, treeSection, "CLUSTER_CHILD_INDICES", &found);
    tree->childCountsUpTo = findDatabaseSection(db, treeSection, "NCHILDREN_UPTO_CLUSTER", &found);
    // The parent and child tables may be absent at this stage; LinkedTreeFits demands both as soon
    // as the tree has any children.
    if (tree->dcsClusters == 0 || tree->childCountsUpTo == 0) *ok = 0;
  } else {
    tree->clusters = findDatabaseSection(db, treeSection, "CLUSTERS", &found);
    tree->linkedWord = 0;
    if (tree->clusters == 0) *ok = 0;
  }
}

// Keeps a pointer to the image instead of copying it, so the image must outlive db. A header
// failure leaves db untouched, while later failures leave it partly filled; use it only after
// VARNEK_OK.
int parseStaticDatabase(VarnekBoundDatabase *db, const void *image, u32 size) {
  int status = checkDatabaseHeader(image, size);
  if (status != VARNEK_OK) return status;
  // Zero means absent for offsets, so whatever is not bound below reads as missing.
  memset(db, 0, sizeof(*db));
  db->image = (const u8 *)image;
  db->imageSize = size;
  // The top-level directory follows the four header bytes directly.
  db->directory = 4;
  if (!hdbDirectoryFits(db->image, size, db->directory)) return VARNEK_ERR_BAD_STATIC_DB;

  // Missing sections and trees only clear ok, and binding goes on until the test near the end.
  i32 ok = 1;
  i32 found;
  const HdbSection firstRequired[] = {HdbCopyright, HdbVersion, HdbLabel, HdbConstants,
                                      HdbVersionStr};
  for (HdbSection section : firstRequired) {
    db->sections[section] = findDatabaseSection(db, db->directory, kSectionNames[section], &found);
    if (db->sections[section] == 0) ok = 0;
  }
  db->kind = db->image[0];

  // Every required constant is looked up before a missing one refuses the image.
  u32 constants = db->sections[HdbConstants];
  // A missing CONSTANTS section passes here, but lookups in directory 0 find nothing, so it is
  // refused through constantsOk.
  if (constants != 0 && !hdbDirectoryFits(db->image, size, constants)) return VARNEK_ERR_BAD_STATIC_DB;
  struct Required {
    const char *name;
    u32 *value;
  } const required[] = {
      {"MAXNSTRK", &db->maxStrokes},
      {"MAXNPTSPERCHAR", &db->maxPointsPerChar},
      {"MAXNPTSPERSTROKE", &db->maxPointsPerStroke},
      {"FIRSTTWOBYTEINDEX", &db->firstTwoByteIndex},
      {"LATINLIMIT", &db->latinLimit},
      {"CATEGORYMASK", &db->categoryMask},
      {"WRITINGSTYLE_MASK", &db->writingStyleMask},
      {"LENGTH_LIMIT", &db->lengthLimit},
      {"N_UNICODES_IN_DB", &db->unicodesInDb},
      {"N_KEYS_IN_DB", &db->keysInDb},
      {"ROTATION_IDX_START", &db->rotationIndexStart},
  };
  bool constantsOk = true;
  // Presence is judged by found and not by the value, so a required constant may be 0, unlike a
  // required section offset.
  for (const Required &constant : required) {
    *constant.value = findDatabaseTag(db->image, size, constants, constant.name, &found);
    if (!found) constantsOk = false;
  }
  for (int i = 0; i < HdbOptionalConstantCount; ++i) {
    u32 value = findDatabaseTag(db->image, size, constants, kOptionalConstantNames[i], &found);
    // Only the low 16 bits are kept, so a stored 65535 reads as -1, the same as a missing
    // constant.
    db->optionalConstants[i] = found ? (i16)value : (i16)-1;
  }
  if (!constantsOk) return VARNEK_ERR_BAD_STATIC_DB;

  struct Binding {
    HdbSection section;
    bool required;
  } const bindings[] = {
      {HdbComponents, true},      {HdbCharacters, true},     {HdbIndexListOffsetEnd, false},
      {HdbIndexListVector, false}, {HdbCatAndAttribList, true}, {HdbCategory, true},
      {HdbWritingStyle, false},   {HdbBox, false},           {HdbRotation, false},
      {HdbDerotationMean, false}, {HdbUnicode, true},        {HdbAttribute, true},
      {HdbType, false},           {HdbUnicodeVector, true},  {HdbTrad2Simp, false},
      {HdbSimp2Trad, false},
  };
  // An optional section that is missing stays 0, which later reads test for.
  for (const Binding &binding : bindings) {
    db->sections[binding.section] =
        findDatabaseSection(db, db->directory, kSectionNames[binding.section], &found);
    if (binding.required && db->sections[binding.section] == 0) ok = 0;
  }

  u32 dense = findDatabaseSection(db, db->directory, "DENSE_CLUSTER_TREE", &found);
  if (dense != 0) bindClusterTree(db, dense, &db->dense, &ok);
  else ok = 0;
  u32 sparse = findDatabaseSection(db, db->directory, "SPARSE_CLUSTER_TREE", &found);
  if (sparse != 0) bindClusterTree(db, sparse, &db->sparse, &ok);
  else ok = 0;

  // Must come before the contents check, which uses the required offsets without testing for 0 and
  // would take the header for a table.
  if (!ok) return VARNEK_ERR_BAD_STATIC_DB;
  // Relies on the constants bound above, such as keysInDb and firstTwoByteIndex, and fills in the
  // prototype, component, class and node counts.
  return checkDatabaseContents(db);
}
