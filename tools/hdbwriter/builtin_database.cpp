// Making a built-in database from a stroke source: the glyphs written several times and
// coded on worker threads, a class per category and attribute, the maps and the trees.
#include "builtin_database.h"

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <map>

#include "hwr_core.h"
#include "parallel.h"

namespace kv4hdb {
namespace {

// Turns a stroke source into the prototypes, classes and cluster trees of a database. CodeWritings
// codes the writings in parallel, each glyph into a slot of its own; MakeBuiltinDatabase then
// merges them on one thread in source order, so prototype indexes follow the source and not the
// scheduling. Refused writings and repeats within a character are counted and dropped. The trees
// come last, because they need features that are measured on an image of the prototypes.
const uint8_t kDegreesByte = 255;  // DEROTATION_MEAN holds angle * 255 / 360
const size_t kFewStrokes = 2;      // glyphs of at most this many strokes code in either style

// The outcome of coding one writing. CodeWritings sets coded exactly when refusal is empty, and
// angle is that of the glyph's first writing.
struct Writing {
  bool coded = false;
  std::string refusal;
  std::vector<Stroke> strokes;
  bool raw = false;
  int32_t angle = 0;
};

// Every writing of every glyph, coded on worker threads taking glyphs in turn.
std::vector<std::vector<Writing>> CodeWritings(const StrokeSource &source, const BuiltinOptions &options,
                                               uint32_t mask) {
  std::vector<std::vector<Writing>> out(source.glyphs.size());
  ParallelFor(source.glyphs.size(), options.threads, [&](size_t g, unsigned) {
    const SourceGlyph &glyph = source.glyphs[g];
    // With variants 1 and fewStrokeVariants 6, a two-stroke glyph gets six writings and a
    // three-stroke glyph one.
    out[g].resize(glyph.strokes.size() <= kFewStrokes ? std::max(options.variants, options.fewStrokeVariants)
                                                      : options.variants);
    for (uint32_t v = 0; v < out[g].size(); ++v) {
      Writing &w = out[g][v];
      // The seed hangs on glyph and writing alone, not on the thread. Glyph 2, writing 3 uses 131;
      // the numbers of two glyphs cannot meet while each has at most 64 writings.
      const uint64_t seed = v == 0 ? 0 : WritingSeed(glyph.character, (uint32_t)(g * 64 + v), kVariantSalt);
      const Ink ink = WriteStrokes(glyph.strokes, VariantDeformations(), seed, options.box);
      // The writing angle is the character's, measured once on the writing as drawn.
      w.refusal = CodeInk(ink, mask, &w.strokes, &w.raw, v == 0 ? &w.angle : nullptr);
      w.coded = w.refusal.empty();
      // Writing 0 is handled first within the same task, so its angle is already there.
      if (v > 0) w.angle = out[g][0].angle;
    }
  });
  return out;
}

std::string Unit(uint16_t character) {
  char text[8];
  snprintf(text, sizeof(text), "U+%04X", character);
  return text;
}

bool SameStrokes(const std::vector<Stroke> &a, const std::vector<Stroke> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].codes != b[i].codes) return false;
  }
  return true;
}

}  // namespace

// Ignores the result of addCategoryBits, so MakeBuiltinDatabase checks each category before
// calling this.
uint32_t SourceCategoryMask(const StrokeSource &source) {
  uint32_t mask = 0;
  for (const SourceGlyph &glyph : source.glyphs) addCategoryBits(glyph.category, &mask);
  for (int32_t category : source.categories) addCategoryBits(category, &mask);
  return mask;
}

std::string MakeBuiltinDatabase(const StrokeSource &source, const BuiltinOptions &options,
                                Database *db, std::vector<std::vector<uint8_t>> *features,
                                BuiltinReport *report) {
  *report = BuiltinReport();
  if (options.variants == 0) return "no writings of a glyph asked for";
  db->kind = source.kind;
  db->versionText = source.versionText;
  if (!source.copyright.empty()) db->copyright = source.copyright;
  db->trad2simp = source.trad2simp;
  db->simp2trad = source.simp2trad;
  db->classes.clear();
  db->prototypes.clear();

  std::map<std::pair<uint32_t, uint16_t>, uint8_t> classIndex;
  // Finds or adds the class of a mask and attribute. A class index is one byte, so a 257th class
  // makes it return false.
  auto classOf = [&](uint32_t mask, uint16_t attribute, uint8_t *index) {
    const auto key = std::make_pair(mask, attribute);
    auto found = classIndex.find(key);
    if (found != classIndex.end()) {
      *index = found->second;
      return true;
    }
    if (db->classes.size() >= 256) return false;
    *index = (uint8_t)db->classes.size();
    classIndex[key] = *index;
    db->classes.push_back({mask, attribute});
    return true;
  };

  // Checked before any coding, so that the mask below and the later unchecked addCategoryBits call
  // work on known categories.
  for (const SourceGlyph &glyph : source.glyphs) {
    uint32_t bits = 0;
    if (addCategoryBits(glyph.category, &bits) != VARNEK_OK)
      return "category " + std::to_string(glyph.category) + " of " + Unit(glyph.character) +
             " has no mask bits";
  }
  for (int32_t category : source.categories) {
    uint32_t bits = 0;
    if (addCategoryBits(category, &bits) != VARNEK_OK)
      return "declared category " + std::to_string(category) + " has no mask bits";
  }
  const uint32_t mask = SourceCategoryMask(source);
  db->constants["CATEGORYMASK"] = mask;
  auto start = std::chrono::steady_clock::now();
  auto lap = [&start]() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - start).count();
    start = now;
    return seconds;
  };
  const std::vector<std::vector<Writing>> writings = CodeWritings(source, options, mask);
  report->codingSeconds = lap();

  db->prototypes.push_back(Prototype());  // the placeholder, in class 0

  report->glyphs = source.glyphs.size();
  // Holds indexes rather than pointers, since db->prototypes grows and may move its elements.
  std::map<uint16_t, std::vector<size_t>> byCharacter;  // prototypes of each character so far
  for (size_t g = 0; g < source.glyphs.size(); ++g) {
    const SourceGlyph &glyph = source.glyphs[g];
    uint32_t bits = 0;
    addCategoryBits(glyph.category, &bits);
    for (const Writing &w : writings[g]) {
      if (!w.coded) {
        if (report->refused++ == 0) report->firstRefusal = Unit(glyph.character) + ": " + w.refusal;
        continue;
      }
      // Spans all glyphs of the character, so a second glyph that codes alike adds nothing even if
      // its category differs.
      std::vector<size_t> &earlier = byCharacter[glyph.character];
      const bool seen = std::any_of(earlier.begin(), earlier.end(), [&](size_t p) {
        return SameStrokes(db->prototypes[p].strokes, w.strokes);
      });
      if (seen) {
        ++report->repeated;
        continue;
      }
      // The style and size marks are part of the class key, so writings of one category can land
      // in several classes.
      const uint16_t attribute = (uint16_t)(glyph.prior | (w.raw ? HwrRawStyle : 0) | (glyph.small ? HwrSmallMark : 0));
      Prototype prototype;
      prototype.character = glyph.character;
      prototype.strokes = w.strokes;
      if (!classOf(bits, attribute, &prototype.classIndex)) return "more than 256 classes";
      prototype.boxClass = glyph.boxClass;
      // Integer division truncates: 90 degrees gives 63, and 360 would give 255.
      prototype.derotationMean = (uint8_t)(w.angle * kDegreesByte / 360);
      earlier.push_back(db->prototypes.size());
      db->prototypes.push_back(std::move(prototype));
      report->rawStyle += w.raw;
    }
  }
  // Without any class, the placeholder's class 0 would not exist.
  if (db->classes.empty()) return "no glyph could be coded: " + report->firstRefusal;
  report->prototypes = db->prototypes.size();
  if (db->prototypes.size() > HwrSubsetPrototypes)
    return std::to_string(db->prototypes.size()) + " prototypes, more than a symbol subset can name";

  // Trees from the features of a first image with one cluster of everything.
  for (ClusterTree *tree : {&db->dense, &db->sparse}) {
    tree->type = 1;
    tree->clusters.assign(1, Cluster());
  }
  // The trees need features, the features need an image and an image needs trees; the one-cluster
  // trees break that circle. This image is local, so the caller builds the final one from db.
  std::vector<uint8_t> firstImage;
  std::string error = BuildImage(*db, &firstImage);
  if (!error.empty()) return error;
  error = PrototypeFeatures(firstImage, features, options.threads);
  if (!error.empty()) return error;
  report->featureSeconds = lap();
  BuildClusterTrees(db, *features, options.trees, options.threads);
  report->treeSeconds = lap();
  return "";
}

}  // namespace kv4hdb
