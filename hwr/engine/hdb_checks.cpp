// The reader's content checks: every table, coded shape, component and cluster tree of a
// bound image must lie inside it, so that later reads need no checks of their own.
#include <string.h>

#include "hdb_format.h"
#include "lx5_hwr.h"

namespace {

const u32 kNoParent = 0xFFFF;
const u16 kMemberEscape = 0xFFFF;

// An offset table: word 0 holds the entry count + 1, entry i stands at word i + 1.
bool OffsetTableFits(const VarnekBoundDatabase *db, u32 offset, u32 *entries) {
  if (!hdbFits(db->imageSize, offset, 4)) return false;
  u32 words = hdbU32(db->image, offset);
  if (words == 0 || !hdbFitsArray(db->imageSize, offset, words, 4)) return false;
  *entries = words - 1;
  return true;
}

u32 OffsetTableEntry(const VarnekBoundDatabase *db, u32 table, u32 index) {
  return hdbU32(db->image, table + 4 * (index + 1));
}

// Strokes from pos up to end: each a count byte and that many point codes, or (when
// components are allowed) a component reference of one or two bytes naming a known component.
bool StrokesFit(const VarnekBoundDatabase *db, uint64_t pos, uint64_t end, bool components) {
  const int64_t firstTwoByte = db->firstTwoByteIndex;
  while (pos < end) {
    const u8 count = db->image[pos];
    if (count < HdbFirstComponentCode) {
      pos += 1 + (uint64_t)count;
      continue;
    }
    if (!components) return false;
    int64_t index;
    if (count < firstTwoByte) {
      index = count - HdbFirstComponentCode;
      pos += 1;
    } else {
      if (pos + 1 >= end) return false;
      index = (count - firstTwoByte) * 256 + db->image[pos + 1] + firstTwoByte -
              HdbFirstComponentCode;
      pos += 2;
    }
    if (index < 0 || index >= (int64_t)db->componentCount) return false;
  }
  return pos == end;
}

// A coded shape [L][strokes] with the byte at L inside the image.
bool CodedShapeFits(const VarnekBoundDatabase *db, u32 offset) {
  if (!hdbFits(db->imageSize, offset, 1)) return false;
  const u32 length = db->image[offset];
  if (!hdbFits(db->imageSize, offset, length + 1)) return false;
  return StrokesFit(db, (uint64_t)offset + 1, (uint64_t)offset + length, true);
}

// A component record: alternatives laid out like coded shapes, chained by the byte at each
// alternative's L, strokes only.
bool ComponentFits(const VarnekBoundDatabase *db, u32 offset) {
  u32 pos = offset;
  for (;;) {
    if (!hdbFits(db->imageSize, pos, 1)) return false;
    const u32 length = db->image[pos];
    if (length == 0) return true;
    if (!hdbFits(db->imageSize, pos, length + 1)) return false;
    if (!StrokesFit(db, (uint64_t)pos + 1, (uint64_t)pos + length, false)) return false;
    pos += length;
    if (db->image[pos] == 0) return true;
  }
}

// A group of prototypes named by a member at or above N_KEYS_IN_DB: entries of
// INDEXLIST_VECTOR up to the group's end in INDEXLIST_OFFSET_END (u32 per group).
bool GroupFits(const VarnekBoundDatabase *db, u32 group) {
  const u32 ends = db->sections[HdbIndexListOffsetEnd];
  const u32 vector = db->sections[HdbIndexListVector];
  if (ends == 0 || vector == 0) return false;
  if (!hdbFitsArray(db->imageSize, ends, (uint64_t)group + 1, 4)) return false;
  const u32 start = group == 0 ? 0 : hdbU32(db->image, ends + 4 * (group - 1));
  const u32 end = hdbU32(db->image, ends + 4 * group);
  if (start > end || !hdbFitsArray(db->imageSize, vector, end, 2)) return false;
  for (u32 k = start; k < end; ++k) {
    u32 member = hdbU16(db->image, vector + 2 * k);
    if (member == kMemberEscape) {
      if (++k >= end) return false;
      member = hdbU16(db->image, vector + 2 * k) + 65535u;
    }
    if (member >= db->prototypeCount) return false;
  }
  return true;
}

bool MemberFits(const VarnekBoundDatabase *db, u32 member, bool linkedTree) {
  if (linkedTree && member >= db->keysInDb) return GroupFits(db, member - db->keysInDb);
  return member < db->prototypeCount;
}

// CLUSTER_KEY_INDICES: u32 member count, then u16 members (0xFFFF: the next u16 + 65535).
bool MemberListFits(const VarnekBoundDatabase *db, u32 offset, bool linkedTree, u32 *members) {
  if (!hdbFits(db->imageSize, offset, 4)) return false;
  const u32 count = hdbU32(db->image, offset);
  u32 pos = offset + 4;
  for (u32 i = 0; i < count; ++i) {
    if (!hdbFits(db->imageSize, pos, 2)) return false;
    u32 member = hdbU16(db->image, pos);
    pos += 2;
    if (member == kMemberEscape) {
      if (!hdbFits(db->imageSize, pos, 2)) return false;
      member = hdbU16(db->image, pos) + 65535u;
      pos += 2;
    }
    if (!MemberFits(db, member, linkedTree)) return false;
  }
  *members = count;
  return true;
}

// CLUSTER_KEY_INDICES_TBL: u32 count of the u16 that follow; from 3 on they hold the
// point-count window m0 | m1 << 8, an optional 0xFFFF, and one member index per point count
// from m0 to m1, none beyond the member count.
bool KeyTableFits(const VarnekBoundDatabase *db, u32 offset, u32 members) {
  if (!hdbFits(db->imageSize, offset, 4)) return false;
  const u32 length = hdbU32(db->image, offset);
  if (length < 3) return true;
  if (!hdbFitsArray(db->imageSize, offset + 4, length, 2)) return false;
  const u16 window = hdbU16(db->image, offset + 4);
  const u32 lowest = window & 0xFF;
  const u32 highest = window >> 8;
  u32 first = offset + 6;
  u32 available = length - 1;
  if (hdbU16(db->image, first) == kMemberEscape) {
    first += 2;
    --available;
  }
  if (highest < lowest || available < highest - lowest + 1) return false;
  for (u32 k = 0; k <= highest - lowest; ++k) {
    if (hdbU16(db->image, first + 2 * k) > members) return false;
  }
  return true;
}

bool SectionFits(const VarnekBoundDatabase *db, u32 directory, const char *name, u32 length) {
  i32 found;
  u32 at = findDatabaseSection(db, directory, name, &found);
  return at == 0 || hdbFits(db->imageSize, at, length);
}

// A cluster's keys and window, from the record's offsets.
bool ClusterKeysFit(const VarnekBoundDatabase *db, u32 keys, u32 table, bool linkedTree) {
  u32 members = 0;
  if (keys != 0 && !MemberListFits(db, keys, linkedTree, &members)) return false;
  return table == 0 || KeyTableFits(db, table, members);
}

// A node of a type-2 tree: a tag directory of its per-cluster sections.
bool NodeFits(const VarnekBoundDatabase *db, u32 node) {
  if (!hdbDirectoryFits(db->image, db->imageSize, node)) return false;
  i32 found;
  u32 keys = findDatabaseSection(db, node, "CLUSTER_KEY_INDICES", &found);
  u32 table = findDatabaseSection(db, node, "CLUSTER_KEY_INDICES_TBL", &found);
  return ClusterKeysFit(db, keys, table, true) &&
         SectionFits(db, node, "CLUSTER_CHOSEN_FEATURES", HdbChosenFeatureBytes) &&
         SectionFits(db, node, "CLUSTER_FEATURE_MEANS", HdbClusterStatBytes) &&
         SectionFits(db, node, "CLUSTER_FEATURE_STD", HdbClusterStatBytes);
}

bool LinkedTreeFits(const VarnekBoundDatabase *db, VarnekClusterTree *tree) {
  u32 nodes;
  if (!OffsetTableFits(db, tree->dcsClusters, &nodes) || nodes == 0) return false;
  for (u32 n = 0; n < nodes; ++n) {
    u32 node = OffsetTableEntry(db, tree->dcsClusters, n);
    if (node != 0 && !NodeFits(db, node)) return false;
  }
  if (!hdbFitsArray(db->imageSize, tree->childCountsUpTo, nodes, 2)) return false;
  u32 children = 0;
  for (u32 n = 0; n < nodes; ++n) {
    u32 upTo = hdbU16(db->image, tree->childCountsUpTo + 2 * n);
    if (upTo < children) return false;
    children = upTo;
  }
  if (tree->parentIndices != 0) {
    if (!hdbFitsArray(db->imageSize, tree->parentIndices, nodes, 2)) return false;
    for (u32 n = 0; n < nodes; ++n) {
      u32 parent = hdbU16(db->image, tree->parentIndices + 2 * n);
      if (parent != kNoParent && parent >= nodes) return false;
    }
  }
  if (children > 0) {
    // The descent reads both links of every child.
    if (tree->childIndices == 0 || tree->parentIndices == 0) return false;
    if (!hdbFitsArray(db->imageSize, tree->childIndices, children, 2)) return false;
    for (u32 c = 0; c < children; ++c) {
      if (hdbU16(db->image, tree->childIndices + 2 * c) >= nodes) return false;
    }
  }
  tree->nodeCount = nodes;
  return true;
}

bool TreeFits(const VarnekBoundDatabase *db, VarnekClusterTree *tree) {
  if (tree->type == HdbTreeTypeLinked) return LinkedTreeFits(db, tree);
  if (!hdbFits(db->imageSize, tree->clusters, 12)) return false;
  return ClusterKeysFit(db, hdbU32(db->image, tree->clusters + 4),
                        hdbU32(db->image, tree->clusters + 8), false);
}

}  // namespace

int checkDatabaseContents(VarnekBoundDatabase *db) {
  const u32 size = db->imageSize;
  const u32 *sections = db->sections;
  for (int i = 0; i < HdbSectionCount; ++i) {
    if (sections[i] >= size) return VARNEK_ERR_BAD_STATIC_DB;  // absent ones hold 0
  }
  const u32 versionText = sections[HdbVersionStr];
  if (memchr(db->image + versionText, 0, size - versionText) == nullptr)
    return VARNEK_ERR_BAD_STATIC_DB;

  u32 prototypes, components;
  if (!OffsetTableFits(db, sections[HdbCharacters], &prototypes) ||
      !OffsetTableFits(db, sections[HdbComponents], &components))
    return VARNEK_ERR_BAD_STATIC_DB;
  db->prototypeCount = prototypes;
  db->componentCount = components;
  for (u32 c = 0; c < components; ++c) {
    u32 record = OffsetTableEntry(db, sections[HdbComponents], c);
    if (record != 0 && !ComponentFits(db, record)) return VARNEK_ERR_BAD_STATIC_DB;
  }
  for (u32 p = 0; p < prototypes; ++p) {
    u32 shape = OffsetTableEntry(db, sections[HdbCharacters], p);
    if (shape != 0 && !CodedShapeFits(db, shape)) return VARNEK_ERR_BAD_STATIC_DB;
  }

  // Per-prototype tables, and the class tables as far as the prototypes' classes reach.
  if (!hdbFitsArray(size, sections[HdbCatAndAttribList], prototypes, 1) ||
      !hdbFitsArray(size, sections[HdbUnicode], prototypes, 2))
    return VARNEK_ERR_BAD_STATIC_DB;
  u32 classes = 0;
  for (u32 p = 0; p < prototypes; ++p) {
    u32 cls = db->image[sections[HdbCatAndAttribList] + p];
    if (cls + 1 > classes) classes = cls + 1;
  }
  db->classCount = classes;
  if (!hdbFitsArray(size, sections[HdbCategory], classes, 4) ||
      !hdbFitsArray(size, sections[HdbAttribute], classes, 2) ||
      !hdbFits(size, sections[HdbUnicodeVector], HdbUnicodeVectorBytes))
    return VARNEK_ERR_BAD_STATIC_DB;
  if (sections[HdbBox] != 0 && !hdbFitsArray(size, sections[HdbBox], (prototypes + 1) / 2, 1))
    return VARNEK_ERR_BAD_STATIC_DB;
  if (sections[HdbDerotationMean] != 0 &&
      !hdbFitsArray(size, sections[HdbDerotationMean], prototypes, 1))
    return VARNEK_ERR_BAD_STATIC_DB;
  if (sections[HdbRotation] != 0 && db->rotationIndexStart < prototypes &&
      !hdbFitsArray(size, sections[HdbRotation], prototypes - db->rotationIndexStart, 1))
    return VARNEK_ERR_BAD_STATIC_DB;

  if (!TreeFits(db, &db->dense) || !TreeFits(db, &db->sparse)) return VARNEK_ERR_BAD_STATIC_DB;
  return VARNEK_OK;
}
