// Tracing a stroke's middle line from its outline: the outline filled on a fine grid, thinned
// to a line of cells, the longest way along it, smoothed and cut down to its corners.
#include "outline_paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <queue>
#include <vector>

namespace kv4bench {
namespace {

using kv4hdb::PathPoint;

const double kTop = 900.0;         // hanzi-writer-data's y grows upwards from -124 to 900
const double kCell = 4.0;          // units per grid cell
const int kCurveSteps = 8;         // straight pieces per curve of an outline
const int kSmoothing = 2;          // cells on either side averaged along the traced line
const double kCornerTolerance = 6.0;  // units a point may stray from the line kept for it

// The text between the brackets of "name": [ ... ], nested brackets included.
std::string ArrayOf(const std::string &json, const std::string &name) {
  const size_t key = json.find("\"" + name + "\"");
  if (key == std::string::npos) return "";
  const size_t open = json.find('[', key);
  if (open == std::string::npos) return "";
  int depth = 0;
  for (size_t i = open; i < json.size(); ++i) {
    if (json[i] == '[') ++depth;
    if (json[i] == ']' && --depth == 0) return json.substr(open + 1, i - open - 1);
  }
  return "";
}

std::vector<std::string> Strings(const std::string &array) {
  std::vector<std::string> out;
  for (size_t i = array.find('"'); i != std::string::npos; i = array.find('"', i + 1)) {
    const size_t end = array.find('"', i + 1);
    if (end == std::string::npos) break;
    out.push_back(array.substr(i + 1, end - i - 1));
    i = end;
  }
  return out;
}

// The first point of each median: [[[x, y], ...], ...].
std::vector<PathPoint> MedianStarts(const std::string &array) {
  std::vector<PathPoint> out;
  int depth = 0;
  bool first = false;  // the next point opened is a median's first
  for (size_t i = 0; i < array.size(); ++i) {
    if (array[i] == '[') {
      ++depth;
      if (depth == 1) first = true;
      if (depth == 2 && first) {
        first = false;
        char *end = nullptr;
        const double x = std::strtod(array.c_str() + i + 1, &end);
        const double y = std::strtod(end + 1, &end);
        out.push_back({x, kTop - y});
      }
    } else if (array[i] == ']') {
      --depth;
    }
  }
  return out;
}

// An SVG path of M, L, Q, C and Z commands as one closed polygon, y downwards.
std::vector<PathPoint> Polygon(const std::string &path) {
  std::vector<PathPoint> out;
  const char *at = path.c_str();
  auto number = [&at]() {
    while (*at == ' ' || *at == ',') ++at;
    char *end = nullptr;
    const double v = std::strtod(at, &end);
    at = end;
    return v;
  };
  auto point = [&]() {
    const double x = number();
    return PathPoint{x, kTop - number()};
  };
  PathPoint current;
  while (*at != '\0') {
    while (*at == ' ') ++at;
    const char command = *at;
    if (command == '\0') break;
    ++at;
    if (command == 'M' || command == 'L') {
      current = point();
      out.push_back(current);
    } else if (command == 'Q') {
      const PathPoint c = point(), e = point();
      for (int k = 1; k <= kCurveSteps; ++k) {
        const double t = (double)k / kCurveSteps, u = 1 - t;
        out.push_back({u * u * current.x + 2 * u * t * c.x + t * t * e.x,
                       u * u * current.y + 2 * u * t * c.y + t * t * e.y});
      }
      current = e;
    } else if (command == 'C') {
      const PathPoint c1 = point(), c2 = point(), e = point();
      for (int k = 1; k <= kCurveSteps; ++k) {
        const double t = (double)k / kCurveSteps, u = 1 - t;
        out.push_back({u * u * u * current.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * e.x,
                       u * u * u * current.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * e.y});
      }
      current = e;
    } else if (command != 'Z' && !std::isspace((unsigned char)command)) {
      return {};
    }
  }
  return out;
}

struct Grid {
  int width = 0, height = 0;
  double left = 0, top = 0;
  std::vector<unsigned char> cells;
  unsigned char &At(int x, int y) { return cells[(size_t)y * width + x]; }
  bool Set(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && cells[(size_t)y * width + x] != 0;
  }
  PathPoint Centre(int x, int y) const { return {left + (x + 0.5) * kCell, top + (y + 0.5) * kCell}; }
};

// The polygon filled (even-odd) at the cells' centres, with a free border of two cells.
Grid Fill(const std::vector<PathPoint> &polygon) {
  Grid g;
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const PathPoint &p : polygon) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  g.left = minX - 2 * kCell, g.top = minY - 2 * kCell;
  g.width = (int)std::ceil((maxX - minX) / kCell) + 4;
  g.height = (int)std::ceil((maxY - minY) / kCell) + 4;
  g.cells.assign((size_t)g.width * g.height, 0);
  std::vector<double> crossings;
  for (int y = 0; y < g.height; ++y) {
    const double cy = g.top + (y + 0.5) * kCell;
    crossings.clear();
    for (size_t i = 0; i < polygon.size(); ++i) {
      const PathPoint &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
      if ((a.y <= cy) != (b.y <= cy)) crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      for (int x = 0; x < g.width; ++x) {
        const double cx = g.left + (x + 0.5) * kCell;
        if (cx >= crossings[i] && cx < crossings[i + 1]) g.At(x, y) = 1;
      }
    }
  }
  return g;
}

// Zhang and Suen's thinning: border cells peeled off in two alternating passes until the
// shape is a line one cell wide.
void Thin(Grid *g) {
  static const int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  std::vector<size_t> peel;
  for (bool changed = true; changed;) {
    changed = false;
    for (int pass = 0; pass < 2; ++pass) {
      peel.clear();
      for (int y = 1; y + 1 < g->height; ++y) {
        for (int x = 1; x + 1 < g->width; ++x) {
          if (!g->Set(x, y)) continue;
          bool n[8];
          int count = 0, rises = 0;
          for (int k = 0; k < 8; ++k) count += n[k] = g->Set(x + kDx[k], y + kDy[k]);
          for (int k = 0; k < 8; ++k) rises += !n[k] && n[(k + 1) % 8];
          if (count < 2 || count > 6 || rises != 1) continue;
          // n[0] north, n[2] east, n[4] south, n[6] west.
          if (pass == 0 ? (n[0] && n[2] && n[4]) || (n[2] && n[4] && n[6])
                        : (n[0] && n[2] && n[6]) || (n[0] && n[4] && n[6]))
            continue;
          peel.push_back((size_t)y * g->width + x);
        }
      }
      for (size_t at : peel) g->cells[at] = 0;
      changed = changed || !peel.empty();
    }
  }
}

// The cells farthest from start along the line, with the way back to start.
int Farthest(const Grid &g, int start, std::vector<int> *from) {
  from->assign(g.cells.size(), -1);
  std::queue<int> queue;
  queue.push(start);
  (*from)[(size_t)start] = start;
  int last = start;
  while (!queue.empty()) {
    last = queue.front();
    queue.pop();
    const int x = last % g.width, y = last / g.width;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int next = (y + dy) * g.width + x + dx;
        if ((dx != 0 || dy != 0) && g.Set(x + dx, y + dy) && (*from)[(size_t)next] < 0) {
          (*from)[(size_t)next] = last;
          queue.push(next);
        }
      }
    }
  }
  return last;
}

// Douglas and Peucker's simplification of points first .. last: the corners stay.
void KeepCorners(const std::vector<PathPoint> &points, size_t first, size_t last, std::vector<bool> *keep) {
  if (last <= first + 1) return;
  const PathPoint &a = points[first], &b = points[last];
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  double farthest = -1.0;
  size_t at = first;
  for (size_t i = first + 1; i < last; ++i) {
    const PathPoint &p = points[i];
    const double d = length > 0 ? std::fabs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / length
                                : std::hypot(p.x - a.x, p.y - a.y);
    if (d > farthest) farthest = d, at = i;
  }
  if (farthest <= kCornerTolerance) return;
  (*keep)[at] = true;
  KeepCorners(points, first, at, keep);
  KeepCorners(points, at, last, keep);
}

std::vector<PathPoint> Trace(const std::vector<PathPoint> &polygon, const PathPoint &start) {
  Grid g = Fill(polygon);
  Thin(&g);
  int any = -1;
  for (size_t i = 0; i < g.cells.size() && any < 0; ++i) {
    if (g.cells[i] != 0) any = (int)i;
  }
  if (any < 0) return {};
  // The longest way along the thinned line: from the cell farthest from any cell to the
  // cell farthest from it.
  std::vector<int> from;
  const int a = Farthest(g, any, &from);
  const int b = Farthest(g, a, &from);
  std::vector<PathPoint> cells;
  for (int c = b;; c = from[(size_t)c]) {
    cells.push_back(g.Centre(c % g.width, c / g.width));
    if (c == a) break;
  }
  std::vector<PathPoint> line(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const size_t lo = i >= (size_t)kSmoothing ? i - kSmoothing : 0;
    const size_t hi = std::min(cells.size() - 1, i + kSmoothing);
    PathPoint sum;
    for (size_t k = lo; k <= hi; ++k) sum.x += cells[k].x, sum.y += cells[k].y;
    line[i] = {sum.x / (double)(hi - lo + 1), sum.y / (double)(hi - lo + 1)};
  }
  if (std::hypot(line.back().x - start.x, line.back().y - start.y) <
      std::hypot(line.front().x - start.x, line.front().y - start.y))
    std::reverse(line.begin(), line.end());
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  KeepCorners(line, 0, line.size() - 1, &keep);
  std::vector<PathPoint> out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (keep[i]) out.push_back(line[i]);
  }
  return out;
}

}  // namespace

std::string TraceOutlineStrokes(const std::string &path, kv4hdb::StrokePaths *strokes) {
  strokes->clear();
  std::ifstream in(path);
  if (!in) return "cannot read " + path;
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> outlines = Strings(ArrayOf(json, "strokes"));
  const std::vector<PathPoint> starts = MedianStarts(ArrayOf(json, "medians"));
  if (outlines.empty() || outlines.size() != starts.size()) return path + ": no strokes with medians";
  for (size_t s = 0; s < outlines.size(); ++s) {
    const std::vector<PathPoint> polygon = Polygon(outlines[s]);
    if (polygon.size() < 3) return path + ": stroke " + std::to_string(s + 1) + " has no outline";
    std::vector<PathPoint> line = Trace(polygon, starts[s]);
    if (line.empty()) return path + ": stroke " + std::to_string(s + 1) + " is empty";
    strokes->push_back(line);
  }
  return "";
}

}  // namespace kv4bench
