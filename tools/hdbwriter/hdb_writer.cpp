// Building an hdb image: header word, top-level directory, texts, constants, coded shapes
// and components, per-prototype tables, the Unicode set, the maps and both cluster trees.
#include "hdb_writer.h"

#include <algorithm>

#include "hdb_layout.h"
#include "hdb_statistics.h"

namespace kv4hdb {
namespace {

// The first byte of a coded stroke tells its kind: 0 to 120 is a point count, and 121 or more
// starts a component reference. That is why a stroke can hold at most 120 points.
const uint8_t kFirstComponentCode = 121;
const uint32_t kMemberEscape = 0xFFFF;
// The parent word of a root. Node numbers share the same 16 bits, so a linked tree must stay below
// this many nodes.
const uint32_t kNoParent = 0xFFFF;
const size_t kUnicodeSetBytes = 65536 / 8;

// The closing zero byte also means that an empty text still fills one byte.
std::vector<uint8_t> Text(const std::string &text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// Members below 65535 take one word. Larger ones take the escape word and then the distance from
// 65535: 65535 becomes FFFF 0000, and 70000 becomes FFFF followed by 4465. Lengths in words and
// counts of members can therefore differ.
void PutMember(std::vector<uint8_t> *out, uint32_t member) {
  if (member < kMemberEscape) {
    PutU16(out, member);
  } else {
    PutU16(out, kMemberEscape);
    PutU16(out, member - 65535);
  }
}

// Builds one image and is then used up, since Build moves its blobs into the layout. The Add
// methods put blobs into layout_ and their names into top_ in call order, so the order of calls in
// Build is the order of the directory. Offsets between blobs are kept as fixups until Link. The
// database is held by reference and must outlive the builder.
class Builder {
 public:
  explicit Builder(const Database &db) : db_(db) {
    constants_ = RequiredConstants(db);
    // Values given in the database replace the computed ones. The encoding below reads the merged
    // values, so an override changes the coding and not just the CONSTANTS section.
    for (const auto &constant : db.constants) constants_[constant.first] = constant.second;
    for (const Prototype &prototype : db.prototypes) pointCounts_.push_back(PointCount(db, prototype));
  }

  std::string Build(std::vector<uint8_t> *image) {
    if (db_.prototypes.size() >= 0xFFFFFFFFu) return "too many prototypes";
    // The class index is written as it is into CATANDATTRIB_LIST, where it selects an entry of
    // CATEGORY and ATTRIBUTE, so it must name an existing class.
    for (size_t p = 0; p < db_.prototypes.size(); ++p) {
      if (db_.prototypes[p].classIndex >= db_.classes.size())
        return "prototype " + std::to_string(p) + " names class " +
               std::to_string(db_.prototypes[p].classIndex) + ", but there are " +
               std::to_string(db_.classes.size());
    }
    for (const Database::LeadingEntry &entry : db_.leadingEntries) {
      if (entry.section.empty()) {
        DirectoryItem item;
        item.name = entry.name;
        item.value = entry.value;
        top_.push_back(item);
      } else {
        // Passing true for leading makes the entry ignore the omit, zero and lastSection settings,
        // which apply to the regular sections.
        AddSection(entry.name, entry.section, true);
      }
    }
    AddSection("COPYRIGHT", Text(db_.copyright));
    AddSection("VERSION", db_.version);
    AddSection("LABEL", Text(db_.label));
    AddConstants();
    AddSection("VERSION_STR", Text(db_.versionText));
    AddComponents();
    AddCharacters();
    AddGroups();
    AddPerPrototypeTables();
    AddUnicodeSet();
    AddTree("DENSE_CLUSTER_TREE", db_.dense);
    AddTree("SPARSE_CLUSTER_TREE", db_.sparse);
    // The maps carry no count: a reader bounds each by the next section, so they follow the
    // trees' inner blobs and each other.
    AddMap("TRAD2SIMP", db_.trad2simp);
    AddMap("SIMP2TRAD", db_.simp2trad);
    // The steps above only record an error and return, so one test here covers them all, before
    // anything is linked.
    if (!error_.empty()) return error_;

    Blob header;
    PutU8(&header.bytes, db_.kind);
    PutU8(&header.bytes, db_.headerByte1);
    PutU8(&header.bytes, db_.formatVersion);
    PutU8(&header.bytes, db_.flavour);
    AppendDirectory(&header, top_);
    // The header is added last, when the directory is complete, but must come first in the image.
    // With blobs 0 to 3, the header as 4 and blob 1 chosen as last, the order is 4, 0, 2, 3, 1.
    std::vector<int> order;
    order.push_back(layout_.Add(std::move(header)));
    for (int id = 0; id < (int)layout_.Count() - 1; ++id) {
      if (id != last_) order.push_back(id);
    }
    if (last_ >= 0) order.push_back(last_);
    return layout_.Link(order, image);
  }

 private:
  // at() throws for an unknown name. The names asked for in this class are all supplied by
  // RequiredConstants.
  uint32_t Constant(const std::string &name) const { return constants_.at(name); }

  bool Listed(const std::string &name) const { return db_.omit.count(name) == 0; }

  // A blob of its own with a top-level entry naming it (or an entry with offset 0).
  int AddBlob(const std::string &name, Blob blob, bool leading = false) {
    // An omitted section gets neither a directory entry nor a blob, and -1 stands for "no blob". A
    // zeroed one keeps its entry but loses its contents.
    if (!leading && !Listed(name)) return -1;
    DirectoryItem item;
    item.name = name;
    if (!leading && db_.zero.count(name) != 0) {
      top_.push_back(item);
      return -1;
    }
    item.kind = DirectoryItem::kTarget;
    item.target = layout_.Add(std::move(blob));
    top_.push_back(item);
    if (!leading && name == db_.lastSection) last_ = item.target;
    return item.target;
  }

  int AddSection(const std::string &name, std::vector<uint8_t> bytes, bool leading = false) {
    Blob blob;
    blob.bytes = std::move(bytes);
    return AddBlob(name, std::move(blob), leading);
  }

  void AddConstants() {
    std::vector<DirectoryItem> items;
    for (const auto &constant : constants_) {
      // Omission only hides the constant from the written section. Constant() still finds its
      // value, so the coding does not change.
      if (db_.omitConstants.count(constant.first) != 0) continue;
      DirectoryItem item;
      item.name = constant.first;
      item.value = constant.second;
      items.push_back(item);
    }
    Blob blob;
    AppendDirectory(&blob, items);
    AddBlob("CONSTANTS", std::move(blob));
  }

  // The bytes of strokes: count and codes, or a component reference of one or two bytes.
  bool StrokeBytes(const std::vector<Stroke> &strokes, bool allowComponents,
                   std::vector<uint8_t> *out) {
    const uint32_t firstTwoByte = Constant("FIRSTTWOBYTEINDEX");
    for (const Stroke &stroke : strokes) {
      if (stroke.component >= 0) {
        // Components may hold points only. PointCount relies on this, as it expands a reference
        // just one level deep.
        if (!allowComponents) return Fail("a component holds a component reference");
        if ((size_t)stroke.component >= db_.components.size())
          return Fail("reference to component " + std::to_string(stroke.component) +
                      " of " + std::to_string(db_.components.size()));
        // With the default FIRSTTWOBYTEINDEX of 250, components 0 to 128 become the single bytes
        // 121 to 249. Component 129 has code 250 and is written as 250 0; component 385 has code
        // 506, which is 256 over, and is written as 251 0.
        const uint32_t code = (uint32_t)stroke.component + kFirstComponentCode;
        if (code < firstTwoByte && code <= 255) {
          out->push_back((uint8_t)code);
          continue;
        }
        const uint32_t over = code - firstTwoByte;
        const uint32_t first = firstTwoByte + over / 256;
        // The subtraction above wraps when firstTwoByte is larger than code, so that case is
        // refused before its result is used. A first byte above 255 does not fit, and one below
        // 121 would read as a point count.
        if (firstTwoByte > code || first > 255 || first < kFirstComponentCode)
          return Fail("component " + std::to_string(stroke.component) +
                      " cannot be referenced with FIRSTTWOBYTEINDEX " +
                      std::to_string(firstTwoByte));
        out->push_back((uint8_t)first);
        out->push_back((uint8_t)(over % 256));
        continue;
      }
      if (stroke.codes.size() >= kFirstComponentCode)
        return Fail("a stroke of " + std::to_string(stroke.codes.size()) +
                    " points, more than 120");
      out->push_back((uint8_t)stroke.codes.size());
      out->insert(out->end(), stroke.codes.begin(), stroke.codes.end());
    }
    return true;
  }

  // [L][strokes]; L counts itself and the strokes.
  bool ShapeBytes(const std::vector<Stroke> &strokes, bool allowComponents,
                  std::vector<uint8_t> *out) {
    // The body is built apart because its length must be written before it, and so that a failed
    // shape leaves nothing in out.
    std::vector<uint8_t> body;
    if (!StrokeBytes(strokes, allowComponents, &body)) return false;
    if (body.size() + 1 > 255) return Fail("a coded shape longer than 255 bytes");
    out->push_back((uint8_t)(body.size() + 1));
    out->insert(out->end(), body.begin(), body.end());
    return true;
  }

  // An offset table (word 0: entries + 1) whose entries point into a data blob.
  void AddOffsetTable(const std::string &name, const std::vector<int64_t> &entryAt, int data) {
    Blob table;
    PutU32(&table.bytes, (uint32_t)entryAt.size() + 1);
    for (int64_t at : entryAt) {
      // The fixup is recorded before the placeholder word is written, so the current size is
      // exactly that word's position. Entry i stands at byte 4 * (i + 1), and a negative position
      // leaves its word 0.
      if (at >= 0) table.fixups.push_back({table.bytes.size(), data, (uint32_t)at});
      PutU32(&table.bytes, 0);
    }
    AddBlob(name, std::move(table));
  }

  // A table of coded records in one data blob: entry i names record i, or is 0 for an
  // item without one. encode appends an item's record and says whether it wrote one;
  // false from it is an error already reported.
  template <typename Item, typename Encode>
  void AddRecordTable(const std::string &name, const std::vector<Item> &items, Encode encode) {
    Blob data;
    std::vector<int64_t> entryAt;
    for (const Item &item : items) {
      const int64_t start = (int64_t)data.bytes.size();
      bool written = false;
      // Leaving without a section is enough here: encode has already set error_, so Build returns
      // the error instead of an image.
      if (!encode(item, &data.bytes, &written)) return;
      entryAt.push_back(written ? start : -1);
    }
    // Keeps the data blob from being empty when no item wrote a record.
    if (data.bytes.empty()) data.bytes.push_back(0);
    int id = layout_.Add(std::move(data));
    AddOffsetTable(name, entryAt, id);
  }

  void AddComponents() {
    // Alternatives one after the other, each [L][strokes], then 0.
    AddRecordTable("COMPONENTS", db_.components,
                   [this](const Component &component, std::vector<uint8_t> *out, bool *written) {
                     if (component.alternatives.empty()) return true;
                     for (const std::vector<Stroke> &alternative : component.alternatives) {
                       if (!ShapeBytes(alternative, false, out)) return false;
                     }
                     // The zero stands where the next length would be. A length counts itself and
                     // is at least 1, so zero can only mean the end. Alternatives 12 34 and 56 are
                     // written as 04 02 12 34, 03 01 56, 00.
                     out->push_back(0);
                     *written = true;
                     return true;
                   });
  }

  void AddCharacters() {
    AddRecordTable("CHARACTERS", db_.prototypes,
                   [this](const Prototype &prototype, std::vector<uint8_t> *out, bool *written) {
                     // A prototype without strokes gets offset 0 in the table, so the entry
                     // numbers still match the prototype numbers.
                     if (prototype.strokes.empty()) return true;
                     if (!ShapeBytes(prototype.strokes, true, out)) return false;
                     out->push_back(0);
                     *written = true;
                     return true;
                   });
  }

  void AddGroups() {
    if (db_.groups.empty()) return;
    std::vector<uint8_t> ends, vector;
    for (const std::vector<uint32_t> &group : db_.groups) {
      for (uint32_t member : group) PutMember(&vector, member);
      // Ends are counted in 16-bit words, not in members, because large members take two words.
      // Groups {5, 70000} and {7} give the ends 3 and 4; each group starts where the one before it
      // ends.
      PutU32(&ends, (uint32_t)(vector.size() / 2));
    }
    AddSection("INDEXLIST_OFFSET_END", ends);
    if (vector.empty()) vector.assign(2, 0);
    AddSection("INDEXLIST_VECTOR", vector);
  }

  void AddPerPrototypeTables() {
    const size_t n = db_.prototypes.size();
    std::vector<uint8_t> classes, units, box((n + 1) / 2, 0), rotation, derotation;
    for (size_t p = 0; p < n; ++p) {
      const Prototype &prototype = db_.prototypes[p];
      classes.push_back(prototype.classIndex);
      PutU16(&units, prototype.character);
      // Two box classes share a byte, the even prototype in the high half: classes 3 and 5 give
      // 0x35. With an odd number of prototypes the last low half stays 0.
      box[p / 2] |= (uint8_t)(p % 2 == 0 ? (prototype.boxClass & 15) << 4 : prototype.boxClass & 15);
      // Prototypes before ROTATION_IDX_START have no entry, so entry i belongs to prototype
      // ROTATION_IDX_START + i.
      if (p >= Constant("ROTATION_IDX_START")) rotation.push_back(prototype.rotation);
      derotation.push_back(prototype.derotationMean);
    }
    std::vector<uint8_t> categories, attributes;
    for (const CharacterClass &cls : db_.classes) {
      PutU32(&categories, cls.categoryMask);
      PutU16(&attributes, cls.attribute);
    }
    // A section needs a byte to stand at; empty tables get one.
    auto nonEmpty = [](std::vector<uint8_t> bytes) {
      if (bytes.empty()) bytes.push_back(0);
      return bytes;
    };
    AddSection("CATANDATTRIB_LIST", nonEmpty(classes));
    AddSection("CATEGORY", nonEmpty(categories));
    if (!db_.writingStyle.empty()) AddSection("WRITING_STYLE", db_.writingStyle);
    if (db_.writeBox && !box.empty()) AddSection("BOX", box);
    if (db_.writeRotation && !rotation.empty()) AddSection("ROTATION", rotation);
    if (db_.writeDerotationMean && !derotation.empty()) AddSection("DEROTATION_MEAN", derotation);
    AddSection("UNICODE", nonEmpty(units));
    AddSection("ATTRIBUTE", nonEmpty(attributes));
    if (!db_.type.empty()) AddSection("TYPE", db_.type);
  }

  void AddUnicodeSet() {
    std::vector<uint8_t> set(kUnicodeSetBytes, 0);
    // One bit for each 16-bit unit, lowest bit first: U+4E01 sets bit 1 of byte 2496. Characters
    // shared by several prototypes set the same bit again without harm.
    auto mark = [&set](uint16_t unit) { set[unit / 8] |= (uint8_t)(1u << (unit % 8)); };
    for (const Prototype &prototype : db_.prototypes) mark(prototype.character);
    for (uint16_t unit : db_.extraUnicodes) mark(unit);
    AddSection("UNICODE_VECTOR", set);
  }

  void AddMap(const std::string &name, std::vector<std::pair<uint16_t, uint16_t>> pairs) {
    if (pairs.empty()) return;
    // The pairs are taken by value, so sorting leaves the database as it was. The stable sort
    // keeps pairs with the same source character in their given order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<uint8_t> bytes;
    for (const auto &pair : pairs) {
      PutU16(&bytes, pair.first);
      PutU16(&bytes, pair.second);
    }
    AddSection(name, bytes);
  }

  uint32_t MemberPointCount(uint32_t member, bool linked) const {
    // In a linked tree, members from N_KEYS_IN_DB upward name groups: with 1000 keys, member 1002
    // is group 2. A group is measured by its first member. Empty groups and unknown members count
    // as 0 points and so sort to the front.
    if (linked && member >= Constant("N_KEYS_IN_DB")) {
      const size_t group = member - Constant("N_KEYS_IN_DB");
      if (group >= db_.groups.size() || db_.groups[group].empty()) return 0;
      member = db_.groups[group][0];
    }
    return member < pointCounts_.size() ? pointCounts_[member] : 0;
  }

  // CLUSTER_KEY_INDICES and CLUSTER_KEY_INDICES_TBL of a cluster.
  void KeyLists(const Cluster &cluster, bool linked, std::vector<uint8_t> *keys,
                std::vector<uint8_t> *table) {
    std::vector<uint32_t> members = cluster.members;
    std::vector<uint16_t> words = cluster.keyTable;
    if (cluster.computeKeyTable) {
      // The table below is a set of start positions by point count, so it only makes sense for
      // members sorted that way. When the table is not computed, members and words are written
      // exactly as given.
      std::stable_sort(members.begin(), members.end(), [&](uint32_t a, uint32_t b) {
        return MemberPointCount(a, linked) < MemberPointCount(b, linked);
      });
      words.clear();
      if (!members.empty()) {
        const uint32_t lowest = std::min<uint32_t>(MemberPointCount(members.front(), linked), 255);
        const uint32_t highest = std::min<uint32_t>(MemberPointCount(members.back(), linked), 255);
        // The first word packs the lowest count into its low byte and the highest into its high
        // byte, hence the cap at 255. One word follows for each count in between, giving the first
        // member with at least that many points. Counts 3, 3, 5 give 0x0503, then 0, 2, 2.
        words.push_back((uint16_t)(lowest | highest << 8));
        size_t first = 0;
        for (uint32_t count = lowest; count <= highest; ++count) {
          while (first < members.size() && MemberPointCount(members[first], linked) < count) ++first;
          words.push_back((uint16_t)first);
        }
      }
    }
    PutU32(keys, (uint32_t)members.size());
    for (uint32_t member : members) PutMember(keys, member);
    PutU32(table, (uint32_t)words.size());
    for (uint16_t word : words) PutU16(table, word);
  }

  void AddTree(const std::string &name, const ClusterTree &tree) {
    std::vector<DirectoryItem> items;
    auto listed = [&tree](const std::string &entry) { return tree.omit.count(entry) == 0; };
    auto inlineItem = [&](const std::string &entry, std::vector<uint8_t> bytes) {
      if (!listed(entry)) return;
      DirectoryItem item;
      item.name = entry;
      item.kind = DirectoryItem::kInline;
      item.bytes = std::move(bytes);
      items.push_back(item);
    };
    inlineItem("CLUSTER_TYPE", {tree.type});
    const bool linked = tree.type == 2;
    // A tree that is not linked writes its first cluster alone, as one record.
    if (!linked) {
      std::vector<uint8_t> keys, table;
      if (!tree.clusters.empty()) {
        KeyLists(tree.clusters[0], false, &keys, &table);
      } else {
        PutU32(&keys, 0);
        PutU32(&table, 0);
      }
      Blob record;
      PutU32(&record.bytes, 0);
      // The record starts with three words, so the keys begin at byte 12 and the table right after
      // them. Three small members take 4 + 6 bytes, which puts the table at byte 22.
      record.fixups.push_back({record.bytes.size(), Fixup::kSelf, 12});
      PutU32(&record.bytes, 0);
      record.fixups.push_back({record.bytes.size(), Fixup::kSelf, (uint32_t)(12 + keys.size())});
      PutU32(&record.bytes, 0);
      record.bytes.insert(record.bytes.end(), keys.begin(), keys.end());
      record.bytes.insert(record.bytes.end(), table.begin(), table.end());
      if (listed("CLUSTERS")) {
        DirectoryItem item;
        item.name = "CLUSTERS";
        item.kind = DirectoryItem::kTarget;
        item.target = layout_.Add(std::move(record));
        items.push_back(item);
      }
    } else {
      const size_t nodes = tree.clusters.size();
      if (nodes == 0 || nodes >= kNoParent) {
        Fail(name + ": a linked tree needs 1 to 65534 nodes");
        return;
      }
      std::vector<int64_t> nodeAt;
      Blob nodeData;
      std::vector<std::vector<uint16_t>> children(nodes);
      std::vector<uint8_t> parents;
      for (size_t n = 0; n < nodes; ++n) {
        const Cluster &cluster = tree.clusters[n];
        // A parent may come later in the list, because the child lists were sized for all nodes
        // beforehand. It must exist, though, and a node cannot be its own parent.
        if (cluster.parent >= (int)nodes || cluster.parent == (int)n) {
          Fail(name + ": node " + std::to_string(n) + " has parent " + std::to_string(cluster.parent));
          return;
        }
        PutU16(&parents, cluster.parent < 0 ? kNoParent : (uint32_t)cluster.parent);
        if (cluster.parent >= 0) children[(size_t)cluster.parent].push_back((uint16_t)n);
        std::vector<uint8_t> keys, table, feature, mean, deviation;
        KeyLists(cluster, true, &keys, &table);
        // The three statistics fields take 5, 8 and 8 bytes whatever their values are. BuildImage
        // depends on this when it fills them in after a first build.
        PutU32(&feature, 0);
        PutU8(&feature, cluster.chosenFeature);
        PutU32(&mean, 0);
        PutU16(&mean, cluster.meanNumerator);
        PutU16(&mean, cluster.meanDenominator);
        PutU32(&deviation, 0);
        PutU16(&deviation, cluster.stdNumerator);
        PutU16(&deviation, cluster.stdDenominator);
        std::vector<DirectoryItem> node(5);
        const char *names[5] = {"CLUSTER_KEY_INDICES", "CLUSTER_KEY_INDICES_TBL",
                                "CLUSTER_CHOSEN_FEATURES", "CLUSTER_FEATURE_MEANS",
                                "CLUSTER_FEATURE_STD"};
        std::vector<uint8_t> *contents[5] = {&keys, &table, &feature, &mean, &deviation};
        for (int i = 0; i < 5; ++i) {
          node[(size_t)i].name = names[i];
          node[(size_t)i].kind = DirectoryItem::kInline;
          node[(size_t)i].bytes = *contents[i];
        }
        Blob nodeBlob;
        AppendDirectory(&nodeBlob, node);
        PadTo4(&nodeData.bytes);
        nodeAt.push_back((int64_t)nodeData.bytes.size());
        // Fixups made for the node alone count from its own start. Moving it behind earlier nodes
        // shifts both the place to patch and the place it points to: for a node starting at 40,
        // position 8 becomes 48 and target 60 becomes 100.
        for (Fixup fixup : nodeBlob.fixups) {
          fixup.at += nodeData.bytes.size();
          fixup.addend += (uint32_t)nodeData.bytes.size();
          nodeData.fixups.push_back(fixup);
        }
        nodeData.bytes.insert(nodeData.bytes.end(), nodeBlob.bytes.begin(), nodeBlob.bytes.end());
      }
      const int nodeBlob = layout_.Add(std::move(nodeData));
      Blob table;
      PutU32(&table.bytes, (uint32_t)nodes + 1);
      for (int64_t at : nodeAt) {
        table.fixups.push_back({table.bytes.size(), nodeBlob, (uint32_t)at});
        PutU32(&table.bytes, 0);
      }
      std::vector<uint8_t> upTo, childList;
      uint32_t total = 0;
      // Children are stored parent by parent, with running totals to find them. If node 0 has
      // children 1 and 2 and node 1 has child 3, the list is 1, 2, 3 and the totals are 2, 3, 3,
      // 3; a node's children start at the total of the node before it.
      for (size_t n = 0; n < nodes; ++n) {
        for (uint16_t child : children[n]) PutU16(&childList, child);
        total += (uint32_t)children[n].size();
        PutU16(&upTo, total);
      }
      auto target = [&](const std::string &entry, Blob blob) {
        if (!listed(entry)) return;
        DirectoryItem item;
        item.name = entry;
        item.kind = DirectoryItem::kTarget;
        item.target = layout_.Add(std::move(blob));
        items.push_back(item);
      };
      target("DCS_CLUSTERS", std::move(table));
      inlineItem("CLUSTER_PARENT_INDICES", parents);
      inlineItem("NCHILDREN_UPTO_CLUSTER", upTo);
      if (!childList.empty()) inlineItem("CLUSTER_CHILD_INDICES", childList);
    }
    Blob directory;
    AppendDirectory(&directory, items);
    AddBlob(name, std::move(directory));
  }

  // Keeps the first error, since later ones may only follow from it, and returns false so that
  // callers can report and leave in one statement.
  bool Fail(const std::string &message) {
    if (error_.empty()) error_ = message;
    return false;
  }

  const Database &db_;
  std::map<std::string, uint32_t> constants_;
  std::vector<uint32_t> pointCounts_;  // of each prototype
  Layout layout_;
  std::vector<DirectoryItem> top_;
  int last_ = -1;
  std::string error_;
};

}  // namespace

// A component reference counts as the points of its first alternative. References that cannot be
// resolved add nothing here; StrokeBytes reports those out of range.
uint32_t PointCount(const Database &db, const Prototype &prototype) {
  uint32_t count = 0;
  for (const Stroke &stroke : prototype.strokes) {
    if (stroke.component < 0) {
      count += (uint32_t)stroke.codes.size();
      continue;
    }
    if ((size_t)stroke.component >= db.components.size()) continue;
    const Component &component = db.components[(size_t)stroke.component];
    if (component.alternatives.empty()) continue;
    for (const Stroke &part : component.alternatives[0]) count += (uint32_t)part.codes.size();
  }
  return count;
}

std::map<std::string, uint32_t> RequiredConstants(const Database &db) {
  // The maxima start at 1, so they are never 0 even for an empty database. A component reference
  // counts as one stroke, and its points enter the maximum per character but not the maximum per
  // stroke.
  uint32_t strokes = 1, points = 1, strokePoints = 1;
  for (const Prototype &prototype : db.prototypes) {
    strokes = std::max<uint32_t>(strokes, (uint32_t)prototype.strokes.size());
    points = std::max(points, PointCount(db, prototype));
    for (const Stroke &stroke : prototype.strokes)
      strokePoints = std::max<uint32_t>(strokePoints, (uint32_t)stroke.codes.size());
  }
  uint32_t categoryMask = 0;
  for (const CharacterClass &cls : db.classes) categoryMask |= cls.categoryMask;
  const uint32_t n = (uint32_t)db.prototypes.size();
  return {
      {"MAXNSTRK", strokes},
      {"MAXNPTSPERCHAR", points},
      {"MAXNPTSPERSTROKE", strokePoints},
      {"FIRSTTWOBYTEINDEX", 250},
      {"LATINLIMIT", 0},
      {"CATEGORYMASK", categoryMask},
      {"WRITINGSTYLE_MASK", 0},
      {"LENGTH_LIMIT", 0},
      {"N_UNICODES_IN_DB", n},
      {"N_KEYS_IN_DB", n},
      {"ROTATION_IDX_START", 0},
  };
}

// Returns an empty string on success, otherwise an error message. A database with neither ink nor
// statistics to compute is built directly; otherwise a copy is completed first, as the caller's
// database must not change.
std::string BuildImage(const Database &db, std::vector<uint8_t> *image,
                       const std::vector<std::vector<uint8_t>> *features) {
  bool anyInk = false;
  for (const Prototype &prototype : db.prototypes) anyInk = anyInk || !prototype.ink.empty();
  if (!anyInk && !NeedsTreeStatistics(db)) return Builder(db).Build(image);
  Database coded = db;
  for (size_t p = 0; p < coded.prototypes.size(); ++p) {
    Prototype &prototype = coded.prototypes[p];
    if (prototype.ink.empty()) continue;
    const std::string where = "prototype " + std::to_string(p);
    // Builder makes the same check, but it runs later, and the class is needed here for coding the
    // ink.
    if (prototype.classIndex >= coded.classes.size()) return where + " names a missing class";
    const CharacterClass &cls = coded.classes[prototype.classIndex];
    bool rawStyle = false;
    prototype.strokes.clear();
    const std::string error = CodeInk(prototype.ink, cls.categoryMask, &prototype.strokes, &rawStyle);
    if (!error.empty()) return where + ": " + error;
    // The search compares only prototypes of the input's coding style.
    if (rawStyle != ((cls.attribute & 0x10) != 0))
      return where + " codes in the " + (rawStyle ? "raw" : "simplified") + " style, but class " +
             std::to_string(prototype.classIndex) + (rawStyle ? " lacks" : " has") +
             " the raw-style attribute 0x10";
  }
  if (NeedsTreeStatistics(coded) && features != nullptr) {
    // Vectors are matched to prototypes by index, so the counts must agree. Given vectors also
    // save the first build, as the statistics then need no image.
    if (features->size() != coded.prototypes.size())
      return std::to_string(features->size()) + " feature vectors for " +
             std::to_string(coded.prototypes.size()) + " prototypes";
    ApplyTreeStatistics(&coded, *features);
  } else if (NeedsTreeStatistics(coded)) {
    // The statistics are fixed-size fields: the first image has the final layout.
    std::vector<uint8_t> first;
    // This build also brings up errors in the database itself before any statistics are computed
    // from it.
    std::string error = Builder(coded).Build(&first);
    if (error.empty()) error = ComputeTreeStatistics(&coded, first);
    if (!error.empty()) return error;
  }
  return Builder(coded).Build(image);
}

}  // namespace kv4hdb
