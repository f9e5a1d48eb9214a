#include "engines/true_shape/rectangle_tiling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace {

// A level stretch of the skyline: the filled area reaches `height` from
// `left` to `right`.
struct t_stretch {
  double left = 0, right = 0, height = 0;
};

// Lengths that sides of distinct unused pieces add up to, in steps of
// `step`. When every length is a whole number of steps (sides on a grid,
// such as whole millimetres), a sum is one bit. Otherwise a length l is
// possible only when bit floor(l / step) or one beside it is set: each side
// sets both the step below and above its length, so the set holds every
// true sum (and some more).
class t_side_sums {
public:
  void reset(double step, bool on_grid, double longest)
  {
    step_ = step;
    on_grid_ = on_grid;
    bits_.assign(static_cast<size_t>(longest / step + 0.5) / 64 + 2, 0);
    bits_[0] = 1;
  }

  // The shifts that a side sets.
  void shifts_of(double side, std::vector<size_t>& shifts) const
  {
    if (on_grid_) {
      shifts.push_back(static_cast<size_t>(std::llround(side / step_)));
    } else {
      shifts.push_back(static_cast<size_t>(std::floor(side / step_)));
      shifts.push_back(shifts.back() + 1);
    }
  }

  // Adds a piece that may cover a length with one of its sides, given by
  // their shifts.
  void add(const std::vector<size_t>& shifts)
  {
    before_ = bits_;
    for (size_t shift : shifts)
      or_shifted(shift);
  }

  bool holds(double l) const
  {
    if (on_grid_) {
      const auto at = static_cast<int64_t>(std::llround(l / step_));
      return at >= 0 && at < static_cast<int64_t>(bits_.size()) * 64 && ((bits_[size_t(at) / 64] >> (at % 64)) & 1u);
    }
    const auto at = static_cast<int64_t>(std::floor(l / step_));
    for (int64_t b = at - 1; b <= at + 2; ++b)
      if (b >= 0 && b < static_cast<int64_t>(bits_.size()) * 64 && ((bits_[size_t(b) / 64] >> (b % 64)) & 1u))
        return true;
    return false;
  }

private:
  double step_ = 1;
  bool on_grid_ = false;
  std::vector<uint64_t> bits_, before_;

  // bits |= before << shift
  void or_shifted(size_t shift)
  {
    const size_t words = shift / 64, bits = shift % 64;
    for (size_t w = bits_.size(); w-- > words;) {
      uint64_t v = before_[w - words] << bits;
      if (bits && w - words >= 1)
        v |= before_[w - words - 1] >> (64 - bits);
      bits_[w] |= v;
    }
  }
};

// The largest grid on which all the lengths lie (whole multiples of it, up
// to the rounding of numbers given to a few decimals), tried in decimal
// units from the lengths' own size down; 0 when there is none fine enough
// to count in. Lengths a little off the grid would add up to a wrong step
// over many pieces, so they count as off it.
double common_grid(const std::vector<double>& lengths, double longest, double tolerance)
{
  constexpr double most_steps = 1 << 16;
  constexpr double off_grid = 1e-6;  // of a unit
  for (double unit = std::pow(10.0, std::floor(std::log10(longest))); longest / unit <= most_steps; unit /= 10) {
    if (unit < 4 * tolerance)
      break;
    int64_t divisor = 0;
    bool whole = true;
    for (double l : lengths) {
      const double n = l / unit;
      if (std::fabs(n - std::round(n)) > off_grid) {
        whole = false;
        break;
      }
      divisor = std::gcd(divisor, static_cast<int64_t>(std::llround(n)));
    }
    if (whole && divisor > 0)
      return unit * static_cast<double>(divisor);
  }
  return 0;
}

// A candidate for the lowest corner.
struct t_option {
  int32_t piece = -1;
  int32_t orientation = -1;
  int fit = 0;
};

// States remembered as searched without a tiling, at most (some tens of
// megabytes).
constexpr size_t most_states = size_t(1) << 19;

class t_tiler {
public:
  t_tiler(double width, double height, const std::vector<t_tiling_piece>& pieces, const t_tiling_limits& limits)
      : width_(width), height_(height), pieces_(pieces), limits_(limits)
  {
    const double longest = std::max(width, height);
    tolerance_ = std::max(limits.tolerance, 1e-12 * longest);
    for (size_t i = 0; i < pieces.size(); ++i) {
      std::vector<double> sides;
      double shortest = std::numeric_limits<double>::max(), area = 0;
      for (const t_point& s : pieces[i].sizes) {
        for (double v : {s.x, s.y}) {
          shortest = std::min(shortest, v);
          if (v <= longest + tolerance_ &&
              std::none_of(sides.begin(), sides.end(), [&](double u) { return std::fabs(u - v) <= tolerance_; }))
            sides.push_back(v);
        }
        area = s.x * s.y;
      }
      sides_.push_back(std::move(sides));
      shortest_.push_back(shortest);
      area_.push_back(area);
      order_.push_back(static_cast<int32_t>(i));
    }
    std::vector<double> lengths{width, height};
    for (const std::vector<double>& sides : sides_)
      lengths.insert(lengths.end(), sides.begin(), sides.end());
    step_ = common_grid(lengths, longest, tolerance_);
    on_grid_ = step_ > 0;
    // Coarse steps only make the sums hold more lengths, never fewer.
    if (!on_grid_)
      step_ = std::max(4.0 * tolerance_, longest / 4000.0);
    t_side_sums probe;
    probe.reset(step_, on_grid_, longest);
    for (const std::vector<double>& sides : sides_) {
      shifts_.emplace_back();
      for (double v : sides)
        probe.shifts_of(v, shifts_.back());
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      for (double v : sides_[i])
        all_sides_.emplace_back(v, static_cast<int32_t>(i));
      kind_.push_back(static_cast<int32_t>(i));
      for (size_t j = 0; j < i && pieces[i].group >= 0; ++j)
        if (pieces[j].group == pieces[i].group) {
          kind_.back() = static_cast<int32_t>(j);
          break;
        }
    }
    std::sort(all_sides_.begin(), all_sides_.end());
    for (size_t i = 0; i < pieces.size(); ++i)
      for (const t_point& z : pieces[i].sizes)
        all_sizes_.push_back({z, static_cast<int32_t>(i)});
    std::sort(all_sizes_.begin(), all_sizes_.end(), [](const t_sized& a, const t_sized& b) {
      return a.size.x < b.size.x || (a.size.x == b.size.x && a.size.y < b.size.y);
    });
    // Of interchangeable pieces the first unused one is always taken, so
    // the same count of a kind used gives the same key.
    for (size_t i = 0; i < pieces.size(); ++i)
      piece_keys_.push_back(mixed(i + 1));
    // Larger pieces first among equal fits.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int32_t a, int32_t b) { return area_[size_t(a)] > area_[size_t(b)]; });
    used_.assign(pieces.size(), 0);
  }

  t_tiling_outcome run()
  {
    t_tiling_outcome outcome;
    if (width_ <= tolerance_ || height_ <= tolerance_)
      return outcome;
    sheet_area_ = width_ * height_;
    double total = 0;
    for (double a : area_)
      total += a;
    if (total < sheet_area_ * (1 - 1e-9))
      return outcome;
    for (int allowance = 0;; ++allowance) {
      cut_ = false;
      skyline_.assign(1, {0, width_, 0});
      placed_.clear();
      corners_ = {{0, 0}, {width_, 0}, {width_, height_}, {0, height_}};
      sums_.assign(1, {});
      side_sums(sums_[0]);
      search(allowance);
      if (halted_ || found_ || !cut_)
        break;
    }
    outcome.nodes = nodes_;
    outcome.work = work_;
    if (found_)
      outcome.placements = std::move(found_placements_);
    return outcome;
  }

private:
  double width_, height_;
  const std::vector<t_tiling_piece>& pieces_;
  const t_tiling_limits& limits_;
  double tolerance_ = 0;
  double step_ = 1;
  bool on_grid_ = false;
  double sheet_area_ = 0;
  std::vector<std::vector<double>> sides_;             // per piece: its distinct side lengths
  std::vector<std::vector<size_t>> shifts_;            // per piece: what its sides set in the sums
  std::vector<std::pair<double, int32_t>> all_sides_;  // every side with its piece, by length
  struct t_sized {
    t_point size;
    int32_t piece;
  };
  std::vector<t_sized> all_sizes_;  // every orientation with its piece, by width
  std::vector<int32_t> kind_;       // per piece: the first piece of its group
  std::vector<double> shortest_;    // per piece: its shortest side
  std::vector<double> area_;
  std::vector<int32_t> order_;
  std::vector<char> used_;
  std::vector<char> kinds_seen_;
  std::vector<uint64_t> piece_keys_;
  uint64_t used_key_ = 0;
  // States searched without a tiling, with the deviations they were allowed.
  std::unordered_map<uint64_t, int> failed_;
  std::vector<t_stretch> skyline_;
  std::vector<t_tiling_placement> placed_;
  std::vector<t_point> corners_;   // of the sheet and of the placed pieces
  std::vector<t_side_sums> sums_;  // per depth: the sums of the unused pieces' sides
  std::vector<t_tiling_placement> found_placements_;
  uint64_t nodes_ = 0;
  uint64_t work_ = 0;
  bool halted_ = false;
  bool cut_ = false;
  bool found_ = false;

  void side_sums(t_side_sums& sums) const
  {
    sums.reset(step_, on_grid_, std::max(width_, height_));
    for (size_t i = 0; i < pieces_.size(); ++i)
      if (!used_[i])
        sums.add(shifts_[i]);
  }

  bool same(double a, double b) const { return std::fabs(a - b) <= tolerance_; }

  bool halt()
  {
    return count_corner(nodes_, work_, {limits_.nodes, limits_.work, limits_.sure_nodes}, limits_.stop, limits_.report,
                        halted_);
  }

  // Whether a free length can still be covered exactly by sides of unused
  // pieces, the shortest of which is `shortest`.
  bool coverable(double length, double shortest, const t_side_sums& sums) const
  {
    return length <= tolerance_ || (length >= shortest - tolerance_ && sums.holds(length));
  }

  // Every line across the free part of the sheet must be covered exactly
  // by the pieces it crosses: each column from the skyline up to the top,
  // and at the height of each stretch, each free run between higher
  // ground (or the sheet's sides).
  bool skyline_coverable(const t_side_sums& sums) const
  {
    double shortest = std::numeric_limits<double>::max();
    for (size_t i = 0; i < pieces_.size(); ++i)
      if (!used_[i])
        shortest = std::min(shortest, shortest_[i]);
    for (const t_stretch& s : skyline_)
      if (!coverable(height_ - s.height, shortest, sums))
        return false;
    for (const t_stretch& level : skyline_) {
      if (level.height >= height_ - tolerance_)
        continue;
      double run_left = -1;
      for (size_t i = 0; i <= skyline_.size(); ++i) {
        const bool free = i < skyline_.size() && skyline_[i].height <= level.height + tolerance_;
        if (free && run_left < 0)
          run_left = skyline_[i].left;
        if (!free && run_left >= 0) {
          if (!coverable(skyline_[i - 1].right - run_left, shortest, sums))
            return false;
          run_left = -1;
        }
      }
    }
    return true;
  }

  // The corners already there that a piece in the corner of stretch s can
  // meet: those over the stretch, at or above its height.
  void corners_over(const t_stretch& s, std::vector<t_point>& near) const
  {
    near.clear();
    for (const t_point& c : corners_)
      if (c.x >= s.left - tolerance_ && c.x <= s.right + tolerance_ && c.y >= s.height - tolerance_)
        near.push_back(c);
  }

  // Whether an unused piece other than `piece` has a side of length l.
  bool other_has(double l, int32_t piece) const
  {
    auto it = std::lower_bound(all_sides_.begin(), all_sides_.end(),
                               std::make_pair(l - tolerance_, std::numeric_limits<int32_t>::min()));
    for (; it != all_sides_.end() && it->first <= l + tolerance_; ++it)
      if (it->second != piece && !used_[size_t(it->second)])
        return true;
    return false;
  }

  // Whether an unused piece other than `piece` has an orientation of the
  // given width and height.
  bool other_has_size(double w, double h, int32_t piece) const
  {
    auto it = std::lower_bound(all_sizes_.begin(), all_sizes_.end(), w - tolerance_,
                               [](const t_sized& a, double v) { return a.size.x < v; });
    for (; it != all_sizes_.end() && it->size.x <= w + tolerance_; ++it)
      if (same(it->size.y, h) && it->piece != piece && !used_[size_t(it->piece)])
        return true;
    return false;
  }

  // How exactly a piece fits the corner of stretch s, the way a jigsaw
  // goes together (see the exact fill): most of all its width closes the
  // stretch; then its other corners land on corners already there; then
  // one other unused piece closes what it leaves of the stretch with its
  // top level with this one, or what it leaves of the left wall with its
  // sides in line with this one (pieces cut from one sheet pair up so);
  // then what it leaves of the stretch is at least a side of another
  // unused piece.
  int fit_of(int32_t piece, const t_point& size, const t_stretch& s, double left_wall, bool walled_to_top,
             const std::vector<t_point>& near) const
  {
    const double rest = s.right - s.left - size.x;
    const bool closes = rest <= tolerance_;
    int flush = walled_to_top && same(s.height + size.y, height_) ? 1 : 0;
    for (const t_point& q : {t_point{s.left + size.x, s.height}, t_point{s.left + size.x, s.height + size.y},
                             t_point{s.left, s.height + size.y}})
      if (std::any_of(near.begin(), near.end(), [&](const t_point& c) { return same(c.x, q.x) && same(c.y, q.y); }))
        ++flush;
    const double up = left_wall - s.height - size.y;
    const int pairs = (!closes && other_has_size(rest, size.y, piece) ? 1 : 0) +
                      (up > tolerance_ && other_has_size(size.x, up, piece) ? 1 : 0);
    const bool next = closes || other_has(rest, piece);
    return (closes ? 1 << 8 : 0) + std::min(flush, 15) * 8 + pairs * 2 + (next ? 1 : 0);
  }

  // Puts the piece into the lowest corner (stretch k); the stretch and the
  // corners as they were are kept by the caller.
  void place(size_t k, int32_t piece, int32_t orientation)
  {
    const t_point size = pieces_[size_t(piece)].sizes[size_t(orientation)];
    const t_stretch s = skyline_[k];
    double top = s.height + size.y;
    if (same(top, height_))
      top = height_;
    double right = s.left + size.x;
    const bool closes = same(right, s.right);
    if (closes)
      right = s.right;
    placed_.push_back({piece, orientation, {s.left, s.height}});
    corners_.push_back({right, s.height});
    corners_.push_back({right, top});
    corners_.push_back({s.left, top});
    std::vector<t_stretch> line;
    line.reserve(skyline_.size() + 1);
    line.insert(line.end(), skyline_.begin(), skyline_.begin() + static_cast<std::ptrdiff_t>(k));
    const auto add = [&](t_stretch t) {
      if (!line.empty() && same(line.back().height, t.height))
        line.back().right = t.right;
      else
        line.push_back(t);
    };
    add({s.left, right, top});
    if (!closes)
      add({right, s.right, s.height});
    for (size_t i = k + 1; i < skyline_.size(); ++i)
      add(skyline_[i]);
    skyline_ = std::move(line);
  }

  static uint64_t mixed(uint64_t x)
  {
    x += 0x9e3779b97f4a7c15u;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
  }

  // A key of the state: the pieces used and the skyline they make.
  uint64_t state_key() const
  {
    uint64_t key = used_key_;
    const double grain = 4 * tolerance_;
    for (const t_stretch& s : skyline_)
      key = mixed(key ^ mixed(static_cast<uint64_t>(std::llround(s.left / grain)) * 0x100000001b3u ^
                              static_cast<uint64_t>(std::llround(s.height / grain))));
    return key;
  }

  // Search below the current state with the given deviations allowed; true
  // ends the search (a tiling found, or the budget spent). Different
  // orders of the same pieces often come to the same state (pieces of one
  // height side by side, or filled stretches that do not touch): a state
  // that had no tiling within as many deviations is not searched again.
  bool search(int allowance)
  {
    if (skyline_.size() == 1 && skyline_[0].height >= height_) {
      found_ = true;
      found_placements_ = placed_;
      return true;
    }
    const uint64_t key = state_key();
    const auto seen = failed_.find(key);
    if (seen != failed_.end() && seen->second >= allowance) {
      cut_ = true;  // it may have left choices for a larger allowance
      return false;
    }
    if (halt())
      return true;
    const bool end = search_corner(allowance);
    if (!end && failed_.size() < most_states) {
      const auto [at, added] = failed_.emplace(key, allowance);
      if (!added)
        at->second = std::max(at->second, allowance);
    }
    return end;
  }

  bool search_corner(int allowance)
  {
    const size_t depth = placed_.size();
    const t_side_sums& sums = sums_[depth];
    // The shortest side among the unused pieces, and the next one of
    // another piece, for the piece that takes a corner itself.
    const t_shortest_unused shortest = shortest_unused(shortest_, used_);
    // Whether the piece in that orientation may go into the left corner of
    // stretch s: it fits under the top and leaves lengths that other
    // pieces can still cover.
    const auto may_go = [&](const t_stretch& s, int32_t i, const t_point& size) {
      if (size.x > s.right - s.left + tolerance_ || s.height + size.y > height_ + tolerance_)
        return false;
      const double others = shortest.besides(static_cast<size_t>(i));
      return coverable(s.right - s.left - size.x, others, sums) && coverable(height_ - s.height - size.y, others, sums);
    };
    // Every stretch lower than its neighbours (or the sheet's sides) must
    // get a piece in its left corner, standing on it against the left
    // wall, and no wider than the stretch. The one with the fewest pieces
    // that may go there is filled first (lowest, then leftmost among
    // equals): a stretch that nothing fits ends the branch at once, and
    // one that a single piece fits costs no choice.
    size_t k = skyline_.size();
    size_t fewest = std::numeric_limits<size_t>::max();
    for (size_t j = 0; j < skyline_.size(); ++j) {
      const t_stretch& s = skyline_[j];
      if ((j > 0 && skyline_[j - 1].height < s.height) ||
          (j + 1 < skyline_.size() && skyline_[j + 1].height < s.height))
        continue;
      work_ += pieces_.size();
      size_t count = 0;
      kinds_seen_.assign(pieces_.size(), 0);
      for (size_t i = 0; i < pieces_.size() && count < fewest; ++i) {
        if (used_[i] || kinds_seen_[size_t(kind_[i])])
          continue;
        kinds_seen_[size_t(kind_[i])] = 1;
        for (const t_point& size : pieces_[i].sizes)
          if (may_go(s, static_cast<int32_t>(i), size))
            ++count;
      }
      if (count < fewest || (count == fewest && s.height < skyline_[k].height - tolerance_)) {
        fewest = count;
        k = j;
      }
      if (fewest == 0)
        return false;
    }
    const t_stretch s = skyline_[k];
    const double left_wall = k == 0 ? height_ : skyline_[k - 1].height;
    const bool walled_to_top = left_wall >= height_;
    std::vector<t_option> options;
    kinds_seen_.assign(pieces_.size(), 0);
    std::vector<t_point> near;
    corners_over(s, near);
    for (const int32_t i : order_) {
      if (used_[size_t(i)])
        continue;
      // One of interchangeable pieces is enough.
      if (kinds_seen_[size_t(kind_[size_t(i)])])
        continue;
      kinds_seen_[size_t(kind_[size_t(i)])] = 1;
      const std::vector<t_point>& sizes = pieces_[size_t(i)].sizes;
      for (size_t o = 0; o < sizes.size(); ++o)
        if (may_go(s, i, sizes[o]))
          options.push_back({i, static_cast<int32_t>(o), fit_of(i, sizes[o], s, left_wall, walled_to_top, near)});
    }
    std::stable_sort(options.begin(), options.end(),
                     [](const t_option& a, const t_option& b) { return a.fit > b.fit; });
    if (sums_.size() <= depth + 1)
      sums_.resize(depth + 2);
    const std::vector<t_stretch> line = skyline_;
    int cost = 0;
    work_ += pieces_.size() + corners_.size();
    for (const t_option& option : options) {
      if (cost > allowance) {
        cut_ = true;
        return false;
      }
      // The sums of the sides left and the lines across the skyline.
      work_ += pieces_.size() + skyline_.size() * skyline_.size();
      place(k, option.piece, option.orientation);
      used_[size_t(option.piece)] = 1;
      used_key_ ^= piece_keys_[size_t(option.piece)];
      side_sums(sums_[depth + 1]);
      bool end = false;
      if (skyline_coverable(sums_[depth + 1])) {
        end = search(allowance - cost);
        // Any other choice here is one deviation from the first.
        cost = 1;
      }
      used_[size_t(option.piece)] = 0;
      used_key_ ^= piece_keys_[size_t(option.piece)];
      placed_.pop_back();
      corners_.resize(corners_.size() - 3);
      skyline_ = line;
      if (end)
        return true;
    }
    return false;
  }
};

}  // namespace

bool count_corner(uint64_t& nodes, uint64_t work, const t_corner_bound& bound, const std::atomic<bool>* stop,
                  const std::function<void()>& report, bool& halted)
{
  ++nodes;
  if ((nodes & 63u) == 0) {
    if (report)
      report();
    if (stop && stop->load())
      halted = true;
  }
  if (nodes > bound.nodes || (bound.work != 0 && nodes > bound.sure_nodes && work > bound.work))
    halted = true;
  return halted;
}

t_shortest_unused shortest_unused(const std::vector<double>& sides, const std::vector<char>& used)
{
  t_shortest_unused s;
  s.shortest = s.next = std::numeric_limits<double>::max();
  for (size_t i = 0; i < sides.size(); ++i) {
    if (used[i])
      continue;
    if (sides[i] < s.shortest) {
      s.next = s.shortest;
      s.shortest = sides[i];
      s.piece = static_cast<int32_t>(i);
    } else {
      s.next = std::min(s.next, sides[i]);
    }
  }
  return s;
}

t_tiling_outcome tile_rectangle_sheet(double width, double height, const std::vector<t_tiling_piece>& pieces,
                                      const t_tiling_limits& limits)
{
  if (pieces.empty() || limits.nodes == 0)
    return {};
  t_tiler tiler(width, height, pieces, limits);
  return tiler.run();
}
