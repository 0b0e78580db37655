// Synthetic gesture traces: a smooth finger path through key centres (with loops and
// excursions where asked), sampled at rising times, optionally missing each point by a
// fixed-seed jitter and each sample by touch noise, in the form the trace input takes.
#ifndef KV4_TESTS_GESTURE_PATH_H
#define KV4_TESTS_GESTURE_PATH_H

#include <cmath>
#include <random>
#include <vector>

#include "kdb/lx5_kdb.h"

namespace kv4gesture {

struct Point {
  float x;
  float y;
};

// The centre of the first key of the page that carries the character (unshifted), or
// false when none does.
inline bool KeyCentre(const LX5KDBPage &page, char16_t c, Point *out) {
  for (u32 k = 0; k < page.keyCount && k < (u32)LX5KDBMaxKeys; ++k) {
    const LX5KDBKey &key = page.keys[k];
    for (u32 i = 0; i < key.chars.count; ++i) {
      if (key.chars.chars[i] == c) {
        *out = Point{(float)key.centreX, (float)key.centreY};
        return true;
      }
    }
  }
  return false;
}

// A gesture drawn point by point: the path runs smoothly (Catmull-Rom) through every
// control point in order.
class Gesture {
 public:
  Gesture &Through(Point p) {
    points_.push_back(p);
    return *this;
  }
  Gesture &Through(float x, float y) { return Through(Point{x, y}); }

  // The key centres of the word's letters, a repeated letter once.
  bool Word(const LX5KDBPage &page, const std::u16string &word) {
    for (size_t i = 0; i < word.size(); ++i) {
      if (i > 0 && word[i] == word[i - 1]) continue;
      Point p;
      if (!KeyCentre(page, word[i], &p)) return false;
      Through(p);
    }
    return true;
  }

  // Closed loops of radius r from the last control point and back to it, their centre r
  // away in the direction (dx, dy) (a unit vector; upward by default), as a finger circles
  // a key.
  Gesture &Loop(float r, float dx = 0.0f, float dy = -1.0f, int turns = 1) {
    const Point c = points_.back();
    const Point centre{c.x + r * dx, c.y + r * dy};
    for (int i = 1; i < 8 * turns; ++i) {
      const float a = (float)i * 3.14159265f / 4.0f;
      // From c, turning round the centre.
      const float ux = -dx, uy = -dy;
      Through(centre.x + r * (ux * std::cos(a) - uy * std::sin(a)),
              centre.y + r * (ux * std::sin(a) + uy * std::cos(a)));
    }
    return Through(c);
  }

  // Every control point moved by an offset of about `jitter` units (fixed seed).
  Gesture &Jitter(float jitter, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> offset(0.0f, jitter);
    for (Point &p : points_) {
      p.x += offset(random);
      p.y += offset(random);
    }
    return *this;
  }

  // Samples `step` units apart along the smooth path, a finger moving `speed` units per
  // millisecond from time `start`.
  void Sample(std::vector<Point> *samples, std::vector<i32> *times, float step = 4.0f,
              float speed = 0.5f, i32 start = 1000) const {
    samples->clear();
    times->clear();
    if (points_.empty()) return;
    float length = 0.0f;
    Point last = points_[0];
    samples->push_back(last);
    times->push_back(start);
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
      const Point p0 = points_[i == 0 ? 0 : i - 1], p1 = points_[i], p2 = points_[i + 1];
      const Point p3 = points_[i + 2 < points_.size() ? i + 2 : i + 1];
      const int pieces = 64;
      for (int k = 1; k <= pieces; ++k) {
        const float t = (float)k / (float)pieces, t2 = t * t, t3 = t2 * t;
        auto spline = [&](float a, float b, float c, float d) {
          return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                         (-a + 3 * b - 3 * c + d) * t3);
        };
        const Point q{spline(p0.x, p1.x, p2.x, p3.x), spline(p0.y, p1.y, p2.y, p3.y)};
        const float d = std::hypot(q.x - last.x, q.y - last.y);
        length += d;
        last = q;
        if (std::hypot(q.x - samples->back().x, q.y - samples->back().y) >= step ||
            (i + 2 == points_.size() && k == pieces)) {
          samples->push_back(q);
          times->push_back(start + (i32)(length / speed));
        }
      }
    }
  }

  // The samples in screen units of a keyboard whose layout starts at (ox, oy) on screen.
  void Screen(std::vector<LX5KDBTraceSample> *out, std::vector<i32> *times, u32 ox = 0, u32 oy = 0,
              float step = 4.0f, float speed = 0.5f) const {
    std::vector<Point> samples;
    Sample(&samples, times, step, speed);
    out->clear();
    for (const Point &p : samples) {
      const float x = p.x + (float)ox, y = p.y + (float)oy;
      out->push_back(LX5KDBTraceSample{x > 0 ? (u32)(x + 0.5f) : 0u, y > 0 ? (u32)(y + 0.5f) : 0u});
    }
  }

  // Every sample moved by Gaussian noise of `sigma` units on each axis (fixed seed), as a
  // touch panel reports a finger, kept at 0 or more.
  static void Noise(std::vector<LX5KDBTraceSample> *samples, float sigma, unsigned seed) {
    if (sigma <= 0.0f) return;
    std::mt19937 random(seed);
    std::normal_distribution<float> offset(0.0f, sigma);
    for (LX5KDBTraceSample &s : *samples) {
      const float x = (float)s.x + offset(random), y = (float)s.y + offset(random);
      s.x = x > 0 ? (u32)(x + 0.5f) : 0u;
      s.y = y > 0 ? (u32)(y + 0.5f) : 0u;
    }
  }

  const std::vector<Point> &Points() const { return points_; }

 private:
  std::vector<Point> points_;
};

}  // namespace kv4gesture

#endif
