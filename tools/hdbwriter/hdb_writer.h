// The hdb writer: a description of a handwriting database (classes, prototypes with their
// coded shapes, components, maps and cluster trees) turned into an image the engine binds.
#ifndef KV4_TOOLS_HDB_WRITER_H
#define KV4_TOOLS_HDB_WRITER_H

#include <cstdint>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kv4hdb {

// A prototype's class: the category mask and attribute word of the characters in it.
struct CharacterClass {
  uint32_t categoryMask = 0;
  uint16_t attribute = 0;
};

// One stroke of a coded shape: its point codes (low nibble x, high nibble y), or a
// reference to a component when component is 0 or more.
struct Stroke {
  std::vector<uint8_t> codes;
  int component = -1;
};

// A pen point of ink, in screen coordinates (y grows downwards).
struct InkPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct Prototype {
  uint16_t character = 0;
  std::vector<Stroke> strokes;  // no strokes: the prototype has no shape (entry 0)
  // Ink to be coded into strokes by the engine's own arc coder, the way a written symbol of
  // the prototype's class is coded: one arc per pen stroke.
  std::vector<std::vector<InkPoint>> ink;
  uint8_t classIndex = 0;
  uint8_t boxClass = 0;        // 4-bit size class
  uint8_t rotation = 0;        // written for prototypes at or after ROTATION_IDX_START
  uint8_t derotationMean = 0;  // mean writing angle, 255 = 360 degrees
};

// A component: one or more alternatives, each a list of strokes without references.
struct Component {
  std::vector<std::vector<Stroke>> alternatives;  // none: the table entry is 0
};

// A cluster of a tree: its members (prototype indexes, or in a linked tree group
// numbers + N_KEYS_IN_DB) and, in a linked tree, its parent, the feature that chooses
// between its children and the statistics of the feature its parent chose.
struct Cluster {
  std::vector<uint32_t> members;
  int parent = -1;
  uint8_t chosenFeature = 0;
  uint16_t meanNumerator = 0, meanDenominator = 1;
  uint16_t stdNumerator = 0, stdDenominator = 1;
  // Computed from the prototypes of the node's subtree instead: the feature that best
  // tells its first child from its last (unless chooseFeature is false: then chosenFeature
  // stands), and the mean and deviation of its parent's feature over the node's
  // prototypes, as the engine measures the features.
  bool computeStatistics = false;
  bool chooseFeature = true;
  // The point-count window: computed from the members' point counts unless given (the u16
  // words after the length word).
  bool computeKeyTable = true;
  std::vector<uint16_t> keyTable;
};

// A cluster tree: type 2 holds linked nodes; any other type one CLUSTERS record over
// clusters[0].
struct ClusterTree {
  uint8_t type = 1;
  std::vector<Cluster> clusters;
  std::set<std::string> omit;  // names of the tree's directory left out
};

struct Database {
  uint8_t kind = 'S';
  uint8_t headerByte1 = 0;
  uint8_t formatVersion = 55;
  uint8_t flavour = 'F';
  std::string copyright = "kv4 handwriting database";
  std::string label = "kv4";
  std::string versionText = "kv4 hdb 1";
  std::vector<uint8_t> version = {1, 0, 0, 0};

  std::vector<CharacterClass> classes;
  std::vector<Prototype> prototypes;
  std::vector<Component> components;
  std::vector<std::vector<uint32_t>> groups;  // prototype groups named by linked-tree members
  std::vector<std::pair<uint16_t, uint16_t>> trad2simp, simp2trad;
  std::vector<uint16_t> extraUnicodes;  // set in the 65,536-bit set beside the prototypes'
  std::vector<uint8_t> writingStyle, type;  // optional sections, written when not empty
  bool writeBox = true;
  bool writeRotation = true;
  bool writeDerotationMean = true;
  ClusterTree dense, sparse;

  // Constants: the eleven required ones are computed (CATEGORYMASK the classes' masks,
  // counts from the prototypes); these replace or add values, and omitted names are left
  // out, required or not.
  std::map<std::string, uint32_t> constants;
  std::set<std::string> omitConstants;

  // Edits of the top-level directory for tests of damaged images: entries put before the
  // standard ones (a section of these bytes, or a plain value), names left out, names
  // written with offset 0, and the section placed at the end of the image.
  struct LeadingEntry {
    std::string name;
    std::vector<uint8_t> section;
    uint32_t value = 0;  // written when section is empty
  };
  std::vector<LeadingEntry> leadingEntries;
  std::set<std::string> omit;
  std::set<std::string> zero;
  std::string lastSection = "UNICODE_VECTOR";
};

// The defaults of the eleven required constants for this database.
std::map<std::string, uint32_t> RequiredConstants(const Database &db);

// Number of point codes of a prototype, components counted with their first alternative.
uint32_t PointCount(const Database &db, const Prototype &prototype);

// Builds the image. Returns an empty string on success, else what the format cannot hold.
// Prototypes given as ink are coded first (CodeInk); computed tree statistics are measured
// on a first image of the database, or taken from features when given (the shape feature
// vectors of the prototypes, as PrototypeFeatures measures them).
std::string BuildImage(const Database &db, std::vector<uint8_t> *image,
                       const std::vector<std::vector<uint8_t>> *features = nullptr);

// Codes ink with the engine's arc coder as a symbol written in a session of the given
// category mask, after the engine's point rules. Returns an empty string, or why it cannot.
// rawStyle tells whether it was coded point by point (the class attribute bit 0x10);
// writingAngle, when given, receives the angle the engine measures the ink written at.
std::string CodeInk(const std::vector<std::vector<InkPoint>> &ink, uint32_t categoryMask,
                    std::vector<Stroke> *strokes, bool *rawStyle, int32_t *writingAngle = nullptr);

// The shape feature vector of every prototype of a built image, as the engine computes it
// for a written symbol (all 0xFF for a prototype without points), measured on threads
// threads (0: one per processor). Returns an empty string, or why the image cannot be read.
std::string PrototypeFeatures(const std::vector<uint8_t> &image,
                              std::vector<std::vector<uint8_t>> *features, unsigned threads = 0);

// Reads pen strokes from the rest of a line: strokes separated by "/", each its points
// "x,y" (whole numbers when asked); empty strokes are dropped. False for a malformed point.
bool ParsePointStrokes(std::istream &in, bool wholeNumbers,
                       std::vector<std::vector<std::pair<double, double>>> *strokes);

// Reads the text form of a database (see kv4-hdb-build's usage). Returns an empty string
// or a message naming the line.
std::string ParseDatabase(const std::string &text, Database *db);

}  // namespace kv4hdb

#endif
