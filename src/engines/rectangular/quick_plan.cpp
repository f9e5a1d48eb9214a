#include "engines/rectangular/quick_plan.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

using i64 = std::int64_t;
constexpr i64 gone = std::numeric_limits<i64>::max();

// The pieces one sheet kind takes, one way each, tallest across the strips
// first; a tree over them holds the least extent along the strips of every
// range of places whose kind has pieces left, so that the first place in a
// range with a piece short enough is found in logarithmic time however
// many kinds there are.
class t_piece_places {
public:
  struct t_place {
    int kind = 0;
    int option = 0;  // in the frame's options
    i64 a = 0, b = 0;
  };

  t_piece_places(const std::vector<t_staged_option>& options, const std::vector<std::int32_t>& counts)
  {
    // The way that leaves the strip lowest; the options come widest first.
    std::vector<int> chosen(counts.size(), -1);
    for (std::size_t j = 0; j < options.size(); ++j) {
      const auto k = static_cast<std::size_t>(options[j].kind);
      if (counts[k] > 0 && (chosen[k] < 0 || options[j].b < options[static_cast<std::size_t>(chosen[k])].b))
        chosen[k] = static_cast<int>(j);
    }
    for (std::size_t k = 0; k < chosen.size(); ++k)
      if (chosen[k] >= 0) {
        const auto& o = options[static_cast<std::size_t>(chosen[k])];
        places_.push_back({static_cast<int>(k), chosen[k], o.a, o.b});
      }
    std::stable_sort(places_.begin(), places_.end(),
                     [](const t_place& x, const t_place& y) { return x.b != y.b ? x.b > y.b : x.a > y.a; });
    size_ = 1;
    while (size_ < places_.size())
      size_ *= 2;
    least_.assign(2 * size_, gone);
    for (std::size_t p = 0; p < places_.size(); ++p)
      least_[size_ + p] = places_[p].a;
    for (std::size_t n = size_; n-- > 1;)
      least_[n] = std::min(least_[2 * n], least_[2 * n + 1]);
  }

  std::size_t size() const { return places_.size(); }
  const t_place& place(std::size_t p) const { return places_[p]; }

  // The kind at place p has no piece left.
  void remove(std::size_t p)
  {
    std::size_t n = size_ + p;
    least_[n] = gone;
    for (n /= 2; n >= 1; n /= 2)
      least_[n] = std::min(least_[2 * n], least_[2 * n + 1]);
  }

  // The first place whose piece is at most h high.
  std::size_t from_height(i64 h) const
  {
    const auto it = std::partition_point(places_.begin(), places_.end(), [&](const t_place& x) { return x.b > h; });
    return static_cast<std::size_t>(it - places_.begin());
  }

  // The first place in [lo, hi) with pieces left whose extent along lies
  // within the allowed set: at most `most`, and not strictly between
  // `band_low` and `band_high` (where the remainder beside it would be no
  // use to a saw); hi when there is none.
  std::size_t first(std::size_t lo, std::size_t hi, i64 most, i64 band_low, i64 band_high) const
  {
    while (lo < hi) {
      const std::size_t p = first_at_most(1, 0, size_, lo, hi, most);
      if (p >= hi)
        return hi;
      const i64 a = places_[p].a;
      if (!(a > band_low && a < band_high))
        return p;
      lo = p + 1;
    }
    return hi;
  }

private:
  std::size_t first_at_most(std::size_t n, std::size_t nl, std::size_t nr, std::size_t lo, std::size_t hi,
                            i64 most) const
  {
    if (nr <= lo || nl >= hi || least_[n] > most)
      return hi;
    if (nr - nl == 1)
      return nl;
    const std::size_t mid = (nl + nr) / 2;
    const std::size_t left = first_at_most(2 * n, nl, mid, lo, hi, most);
    return left < hi ? left : first_at_most(2 * n + 1, mid, nr, lo, hi, most);
  }

  std::vector<t_place> places_;
  std::size_t size_ = 1;
  std::vector<i64> least_;
};

// A range of heights [low, high] across the strips.
struct t_heights {
  i64 low, high;
};

// Lays the sheets of one sheet kind out, one after another, while it has
// sheets left and takes a piece.
class t_sheet_filler {
public:
  t_sheet_filler(const t_tree_problem& problem, int sheet_kind, std::vector<std::int32_t>& counts)
      : problem_(problem), sheet_kind_(sheet_kind), counts_(counts)
  {
    const auto& sheet = problem.sheets[static_cast<std::size_t>(sheet_kind)];
    direction_ = problem.directions.empty() ? 0 : problem.directions.front();
    frame_ = make_staged_frame(sheet.shape, problem.settings, direction_);
    std::vector<t_staged_kind> kinds = problem.kinds;
    for (std::size_t k = 0; k < kinds.size(); ++k)
      kinds[k].count = counts[k];
    list_staged_options(kinds, sheet.plain, sheet.turned, frame_, options_);
    places_ = std::make_unique<t_piece_places>(options_, counts);
  }

  // One sheet; false when it takes no piece.
  bool fill(t_tree_sheet& out)
  {
    const auto& f = frame_;
    t_staged_strips strips;
    i64 depth = 0;  // across the strips laid, kerfs between them included
    while (true) {
      const i64 v0 = strips.empty() ? 0 : depth + f.kerf;
      // The strip's depth and its opening piece's extent along must each
      // leave a remainder a saw can make.
      const t_heights near{f.lv - f.kerf - v0, f.lv - v0};
      const t_heights far{1, f.lv + f.fv - std::max(f.kerf + f.bv, f.fv) - v0};
      const std::size_t p = find({near, far}, 0);
      if (p == none())
        break;
      const i64 h = places_->place(p).b;
      strips.push_back({});
      i64 length = stack(strips.back(), p, h);
      // Beside it, the tallest pieces left whose stacks leave a remainder
      // up to the strip a saw can make, within the trim tolerance of two
      // stages.
      const auto& s = problem_.settings;
      const i64 lowest = s.stages <= 2 && s.trim_tolerance >= 0 ? std::max<i64>(1, h - s.trim_tolerance) : 1;
      const t_heights close{std::max(lowest, h - f.kerf), h};
      const t_heights below{lowest, h - f.kerf - f.bv};
      while (true) {
        const std::size_t q = find({close, below}, length + f.kerf);
        if (q == none())
          break;
        length += f.kerf + stack(strips.back(), q, h);
      }
      depth = v0 + h;
    }
    if (strips.empty())
      return false;
    out = t_tree_sheet{};
    out.sheet_kind = sheet_kind_;
    out.direction = direction_;
    emit_staged_strips(f, options_, strips, out.layout);
    out.strips = std::move(strips);
    return true;
  }

private:
  std::size_t none() const { return places_->size(); }

  // The first place, in the first of the two height ranges that has one,
  // whose piece fits along from `start` leaving a remainder a saw can make.
  std::size_t find(const std::vector<t_heights>& ranges, i64 start) const
  {
    const auto& f = frame_;
    const i64 most = f.lu - start;
    const i64 band_low = f.lu + f.fu - std::max(f.kerf + f.bu, f.fu) - start;
    const i64 band_high = f.lu - f.kerf - start;
    if (most <= 0)
      return none();
    for (const auto& r : ranges) {
      if (r.high < r.low)
        continue;
      const std::size_t lo = places_->from_height(r.high), hi = places_->from_height(r.low - 1);
      const std::size_t p = places_->first(lo, hi, most, band_low, band_high);
      if (p < hi)
        return p;
    }
    return none();
  }

  // A stack of the kind at place p in a strip h high: with three stages as
  // many of its pieces as the strip's height takes with a remainder a saw
  // can make, else one. Returns its extent along the strip.
  i64 stack(t_staged_strip& strip, std::size_t p, i64 h)
  {
    const auto& f = frame_;
    const auto& place = places_->place(p);
    auto& count = counts_[static_cast<std::size_t>(place.kind)];
    i64 pieces = 1;
    if (problem_.settings.stages > 2) {
      pieces = std::min<i64>(count, (h + f.kerf) / (place.b + f.kerf));
      while (pieces > 1 && !staged_remainder_ok(h - (pieces * (place.b + f.kerf) - f.kerf), 0, f.kerf, f.bv))
        --pieces;
    }
    t_staged_stack stacked;
    stacked.options.assign(static_cast<std::size_t>(pieces), place.option);
    strip.stacks.push_back(std::move(stacked));
    count -= static_cast<std::int32_t>(pieces);
    if (count <= 0)
      places_->remove(p);
    return place.a;
  }

  const t_tree_problem& problem_;
  int sheet_kind_;
  std::vector<std::int32_t>& counts_;
  int direction_ = 0;
  t_staged_frame frame_;
  std::vector<t_staged_option> options_;
  std::unique_ptr<t_piece_places> places_;
};

}  // namespace

void complete_staged_plan(const t_tree_problem& problem, t_tree_solution& plan)
{
  std::vector<std::int32_t> counts(problem.kinds.size());
  for (std::size_t k = 0; k < counts.size(); ++k)
    counts[k] = std::max(problem.kinds[k].count, 0);
  std::vector<std::int32_t> used(problem.sheets.size(), 0);
  for (const auto& sheet : plan.sheets) {
    used[static_cast<std::size_t>(sheet.sheet_kind)] += 1;
    for (const auto& piece : sheet.layout.pieces)
      counts[static_cast<std::size_t>(piece.kind)] -= 1;
  }
  // A later group takes only what the earlier ones leave; the sheet kinds
  // of a group are used up in their order.
  for (std::size_t s = 0; s < problem.sheets.size(); ++s) {
    if (std::none_of(counts.begin(), counts.end(), [](std::int32_t c) { return c > 0; }))
      break;
    if (used[s] >= problem.sheets[s].available)
      continue;
    t_sheet_filler filler(problem, static_cast<int>(s), counts);
    t_tree_sheet sheet;
    while (used[s] < problem.sheets[s].available && filler.fill(sheet)) {
      plan.sheets.push_back(std::move(sheet));
      used[s] += 1;
    }
  }
  count_tree_solution(plan, problem.sheets);
}
