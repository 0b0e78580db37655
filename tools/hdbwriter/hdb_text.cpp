// The text form of an hdb database: one item a line (header letters, texts, constants,
// classes, components, prototypes, maps, trees and their nodes), read into a Database.
#include <cstdlib>
#include <sstream>

#include "hdb_writer.h"

namespace kv4hdb {
namespace {

// Base 0 lets strtoull read decimal, 0x hex and leading-zero octal, so "010" is 8. A minus sign
// has to be refused by hand because strtoull would wrap "-1" to a huge value, and an overflowing
// number comes back as the largest value, which the limit then rejects. *out is written only on
// success.
bool ParseNumber(const std::string &token, uint64_t limit, uint32_t *out) {
  if (token.empty()) return false;
  char *end = nullptr;
  unsigned long long value = std::strtoull(token.c_str(), &end, 0);
  if (*end != '\0' || token[0] == '-' || value > limit) return false;
  *out = (uint32_t)value;
  return true;
}

// U+XXXX or a number.
bool ParseUnit(const std::string &token, uint16_t *out) {
  uint32_t value;
  // "U+4E00" becomes "0x4E00", so the digits after the prefix are hex, while "19968" without a
  // prefix names the same character. A bare "4E00" fails, since parsing stops at the E.
  bool ok = token.size() > 2 && (token[0] == 'U' || token[0] == 'u') && token[1] == '+'
                ? ParseNumber("0x" + token.substr(2), 0xFFFF, &value)
                : ParseNumber(token, 0xFFFF, &value);
  if (ok) *out = (uint16_t)value;
  return ok;
}

// Strokes separated by "/": hex point codes, or "@n" for component n; "-" for none.
bool ParseStrokes(std::istringstream &in, std::vector<Stroke> *strokes, std::string *rest) {
  std::string token;
  Stroke stroke;
  bool any = false;
  // Closes the open stroke. It is pushed only if something was read into it, so leading, doubled
  // or trailing separators add no empty strokes.
  auto finish = [&]() {
    if (any) strokes->push_back(stroke);
    stroke = Stroke();
    any = false;
  };
  while (in >> token) {
    // Tells the caller that another alternative follows on the same line. The stream is left just
    // behind the bar, so the next call carries on from there.
    if (token == "|") {
      *rest = "|";
      break;
    }
    if (token == "-") continue;
    if (token == "/") {
      finish();
      continue;
    }
    uint32_t value;
    if (token[0] == '@') {
      if (!ParseNumber(token.substr(1), 0x7FFFFFFF, &value)) return false;
      // A reference is a stroke by itself, so the open stroke is closed before it and the
      // reference right after it. "12 34 @5 56" gives three strokes even without slashes: points
      // 12 34, component 5, point 56. Whether component 5 exists is checked when the image is
      // built.
      finish();
      stroke.component = (int)value;
      any = true;
      finish();
      continue;
    }
    if (!ParseNumber("0x" + token, 0xFF, &value)) return false;
    stroke.codes.push_back((uint8_t)value);
    any = true;
  }
  finish();
  return true;
}

// Pen strokes separated by "/", each its points as x,y (signed decimal).
bool ParseInk(std::istringstream &in, std::vector<std::vector<InkPoint>> *ink) {
  std::vector<std::vector<std::pair<double, double>>> strokes;
  if (!ParsePointStrokes(in, true, &strokes)) return false;
  for (const auto &stroke : strokes) {
    std::vector<InkPoint> arc;
    for (const auto &p : stroke) arc.push_back({(int32_t)p.first, (int32_t)p.second});
    ink->push_back(arc);
  }
  // Ink without a single point is an error, unlike "-" for coded strokes, which is a valid empty
  // list.
  return !ink->empty();
}

// Drops the blanks between the item name and its text but keeps inner and trailing ones. A line
// with nothing after the name gives an empty text.
std::string RestOfLine(std::istringstream &in) {
  std::string rest;
  std::getline(in, rest);
  size_t start = rest.find_first_not_of(" \t");
  return start == std::string::npos ? "" : rest.substr(start);
}

// "3/4" gives 3 and 4, and a plain "7" gives 7 over 1. Both parts must fit 16 bits, and neither
// output changes unless both parse.
bool ParseRatio(const std::string &token, uint16_t *numerator, uint16_t *denominator) {
  size_t slash = token.find('/');
  uint32_t a, b = 1;
  if (slash == std::string::npos) {
    if (!ParseNumber(token, 0xFFFF, &a)) return false;
  } else if (!ParseNumber(token.substr(0, slash), 0xFFFF, &a) ||
             !ParseNumber(token.substr(slash + 1), 0xFFFF, &b)) {
    return false;
  }
  *numerator = (uint16_t)a;
  *denominator = (uint16_t)b;
  return true;
}

}  // namespace

// Appends the strokes read until the stream ends. Strokes without points are dropped, and on
// failure the strokes finished before the bad token stay in the list.
bool ParsePointStrokes(std::istream &in, bool wholeNumbers,
                       std::vector<std::vector<std::pair<double, double>>> *strokes) {
  std::string token;
  std::vector<std::pair<double, double>> stroke;
  auto number = [wholeNumbers](const std::string &text, double *out) {
    char *end = nullptr;
    *out = wholeNumbers ? (double)std::strtol(text.c_str(), &end, 10) : std::strtod(text.c_str(), &end);
    // The emptiness test is needed because parsing "" also ends at the terminator, which would let
    // ",5" pass as a point. With wholeNumbers, "1.5" fails because strtol stops at the dot.
    return !text.empty() && *end == '\0';
  };
  while (in >> token) {
    if (token == "/") {
      if (!stroke.empty()) strokes->push_back(stroke);
      stroke.clear();
      continue;
    }
    const size_t comma = token.find(',');
    double x, y;
    if (comma == std::string::npos || !number(token.substr(0, comma), &x) || !number(token.substr(comma + 1), &y))
      return false;
    stroke.push_back({x, y});
  }
  if (!stroke.empty()) strokes->push_back(stroke);
  return true;
}

// Returns an empty string on success, otherwise a message with the line number; db then keeps what
// the earlier lines put in. Prototypes, components, classes and nodes are numbered from 0 by their
// order in the text. References between them are not checked here, so a node may name a parent
// that comes later.
std::string ParseDatabase(const std::string &text, Database *db) {
  std::istringstream lines(text);
  std::string line;
  size_t number = 0;
  auto fail = [&number](const std::string &what) {
    return "line " + std::to_string(number) + ": " + what;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Giving each line its own stream keeps an item with too few fields from reading on into the
    // next line.
    std::istringstream in(line);
    std::string item;
    if (!(in >> item) || item[0] == '#') continue;
    uint32_t a, b, c, d;
    std::string t1, t2;
    if (item == "kind" || item == "flavour") {
      if (!(in >> t1) || t1.size() != 1) return fail(item + " takes one letter");
      (item == "kind" ? db->kind : db->flavour) = (uint8_t)t1[0];
    } else if (item == "copyright") {
      db->copyright = RestOfLine(in);
    } else if (item == "label") {
      db->label = RestOfLine(in);
    } else if (item == "version-text") {
      db->versionText = RestOfLine(in);
    } else if (item == "constant") {
      if (!(in >> t1 >> t2) || !ParseNumber(t2, 0xFFFFFFFF, &a))
        return fail("constant takes a name and a number");
      // A repeated name replaces the earlier value. These values later override the ones computed
      // from the database.
      db->constants[t1] = a;
    } else if (item == "class") {
      if (!(in >> t1 >> t2) || !ParseNumber(t1, 0xFFFFFFFF, &a) || !ParseNumber(t2, 0xFFFF, &b))
        return fail("class takes a category mask and an attribute word");
      db->classes.push_back({a, (uint16_t)b});
    } else if (item == "component") {
      Component component;
      // Starting with "|" makes the loop run at least once. "12 | 34" gives two alternatives, and
      // a component with only "-" gets one empty alternative rather than none.
      std::string rest = "|";
      while (rest == "|") {
        rest.clear();
        std::vector<Stroke> alternative;
        if (!ParseStrokes(in, &alternative, &rest)) return fail("bad stroke code");
        component.alternatives.push_back(alternative);
      }
      db->components.push_back(component);
    } else if (item == "prototype" || item == "ink") {
      Prototype prototype;
      std::string box, rotation, derotation, cls;
      if (!(in >> t1 >> cls >> box >> rotation >> derotation) || !ParseUnit(t1, &prototype.character) ||
          !ParseNumber(cls, 255, &a) || !ParseNumber(box, 15, &b) ||
          !ParseNumber(rotation, 255, &c) || !ParseNumber(derotation, 255, &d))
        return fail(item + " takes a character, class, box class, rotation, mean angle and strokes");
      prototype.classIndex = (uint8_t)a;
      prototype.boxClass = (uint8_t)b;
      prototype.rotation = (uint8_t)c;
      prototype.derotationMean = (uint8_t)d;
      // Ink is stored as points here and turned into coded strokes by BuildImage, which needs the
      // category mask of the prototype's class.
      if (item == "ink") {
        if (!ParseInk(in, &prototype.ink)) return fail("ink takes points x,y with strokes separated by /");
      } else {
        std::string rest;
        // A leftover "|" is refused because only components can have alternatives.
        if (!ParseStrokes(in, &prototype.strokes, &rest) || !rest.empty())
          return fail("bad stroke code");
      }
      db->prototypes.push_back(prototype);
    } else if (item == "map") {
      uint16_t from, to;
      if (!(in >> t1 >> t2) || (t1 != "t2s" && t1 != "s2t") || !ParseUnit(t2, &from) ||
          !(in >> t2) || !ParseUnit(t2, &to))
        return fail("map takes t2s or s2t and two characters");
      (t1 == "t2s" ? db->trad2simp : db->simp2trad).push_back({from, to});
    } else if (item == "tree" || item == "node") {
      if (!(in >> t1) || (t1 != "dense" && t1 != "sparse")) return fail(item + " names dense or sparse");
      ClusterTree &tree = t1 == "dense" ? db->dense : db->sparse;
      if (item == "tree") {
        if (!(in >> t2) || !ParseNumber(t2, 255, &a)) return fail("tree takes a type");
        tree.type = (uint8_t)a;
        continue;
      }
      Cluster cluster;
      std::string parent, feature, mean, deviation;
      const char *usage =
          "node takes a parent (or -), a feature, a mean and a deviation (or auto), then members";
      if (!(in >> parent >> feature) || (parent != "-" && !ParseNumber(parent, 0xFFFE, &a)))
        return fail(usage);
      cluster.parent = parent != "-" ? (int32_t)a : -1;
      // With "auto" no mean or deviation is read, so each later token is a member: "node dense -
      // auto 0 1 2" is a root with members 0, 1 and 2.
      if (feature == "auto") {
        cluster.computeStatistics = true;
      } else if (!ParseNumber(feature, 255, &b) || !(in >> mean >> deviation) ||
                 !ParseRatio(mean, &cluster.meanNumerator, &cluster.meanDenominator) ||
                 !ParseRatio(deviation, &cluster.stdNumerator, &cluster.stdDenominator)) {
        return fail(usage);
      } else {
        cluster.chosenFeature = (uint8_t)b;
      }
      while (in >> t2) {
        if (!ParseNumber(t2, 0xFFFFFFFE, &a)) return fail("bad member " + t2);
        cluster.members.push_back(a);
      }
      tree.clusters.push_back(cluster);
    } else {
      return fail("unknown item \"" + item + "\"");
    }
  }
  // A tree given no nodes is one cluster of every prototype.
  for (ClusterTree *tree : {&db->dense, &db->sparse}) {
    if (!tree->clusters.empty()) continue;
    Cluster all;
    for (uint32_t p = 0; p < db->prototypes.size(); ++p) all.members.push_back(p);
    tree->clusters.push_back(all);
  }
  return "";
}

}  // namespace kv4hdb
