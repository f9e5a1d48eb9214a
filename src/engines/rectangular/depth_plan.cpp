#include "engines/rectangular/depth_plan.h"

#include <algorithm>
#include <memory>

#include "engines/rectangular/staged_dive.h"

namespace {

using i64 = std::int64_t;

// Deep pieces dealt at most; beyond that the groups grow too many.
constexpr std::size_t most_deep = 24;
// Groups of deep pieces listed at most, and partitions of the deep pieces
// kept for the packing of the long pieces.
constexpr std::size_t most_groups = 4096;
constexpr std::size_t most_partitions = 1 << 16;
// Nodes of the packing of the long pieces tried per partition.
constexpr i64 nodes_per_partition = 4096;
// Groups looked at while dealing that cost one unit of work.
constexpr i64 looks_per_unit = 16;
// Awkward pieces in one group at most.
constexpr int most_awkward = 3;

struct t_piece {
  int option = 0;
  i64 a = 0, b = 0;  // extents along the strip and across it, each with a kerf
};

// Deep pieces standing side by side in one strip of a sheet, and what that
// leaves for the long pieces: those no longer than `column` may stand in the
// column beside them (under the group's long piece, when it has one), the
// others go outside the strip; together they take at most `total`, outside
// at most `outside`.
struct t_group {
  std::vector<int> members;  // indices into the deep pieces
  int wide = -1;             // the member that is also long, if any
  // Per member: the deep member whose stack it goes under, or -1 for a
  // stack of its own.
  std::vector<int> under;
  i64 column = 0, total = 0, outside = 0;
};

// A dealing of all deep pieces into groups, one sheet each.
struct t_partition {
  std::vector<int> groups;
  i64 capacity = 0;  // depth left for the long pieces on all sheets
  i64 need = 0;      // depth of the long pieces and of the awkward ones left out
};

// The sheets a packing fills: what a group leaves, or a whole sheet.
struct t_bin {
  int group = -1;
  i64 column = 0, total = 0, outside = 0;
};

// The deeper piece first, then the longer, then the earlier option.
bool deeper_first(const t_piece& x, const t_piece& y)
{
  if (x.b != y.b)
    return x.b > y.b;
  if (x.a != y.a)
    return x.a > y.a;
  return x.option < y.option;
}

class t_builder {
public:
  t_builder(const t_tree_problem& problem, i64 sheets, i64 budget, const std::atomic<bool>* stop)
      : multi_(problem), sheets_(sheets), budget_(budget), stop_(stop)
  {}

  bool run(t_tree_solution& plan)
  {
    if (sheets_ < 1 || multi_.directions.size() != 1 || multi_.sheets.size() != 1)
      return false;
    tree_ = std::make_unique<t_staged_tree>(multi_);
    direction_ = multi_.directions.front();
    if (!classify())
      return false;
    list_groups();
    if (groups_.empty())
      return false;
    deal();
    for (const auto& partition : partitions_) {
      if (spent())
        break;
      std::vector<std::vector<int>> packed;
      std::vector<t_bin> bins;
      if (!pack(partition, bins, packed))
        continue;
      t_tree_solution made;
      if (lay_out(bins, packed, made)) {
        plan = std::move(made);
        return true;
      }
    }
    return false;
  }

private:
  bool spent() const { return work_ >= budget_ || (stop_ != nullptr && stop_->load()); }

  // Splits the pieces into deep ones, long ones and the rest; false when a
  // piece takes the sheet more than one way or not at all.
  bool classify()
  {
    const auto& frame = tree_->frame(0, direction_);
    const auto& options = tree_->options(0, direction_);
    kerf_ = frame.kerf;
    length_ = frame.lu + kerf_;
    depth_ = frame.lv + kerf_;
    std::vector<int> option_of(multi_.kinds.size(), -1);
    for (std::size_t j = 0; j < options.size(); ++j) {
      auto& at = option_of[static_cast<std::size_t>(options[j].kind)];
      if (at >= 0)
        return false;
      at = static_cast<int>(j);
    }
    for (std::size_t k = 0; k < multi_.kinds.size(); ++k) {
      if (multi_.kinds[k].count <= 0)
        continue;
      if (option_of[k] < 0)
        return false;
      const auto& o = options[static_cast<std::size_t>(option_of[k])];
      const t_piece piece{option_of[k], o.a + kerf_, o.b + kerf_};
      const bool deep = 2 * o.b + kerf_ > frame.lv, wide = 2 * o.a + kerf_ > frame.lu;
      for (std::int32_t c = 0; c < multi_.kinds[k].count; ++c)
        (deep ? deep_ : wide ? long_ : rest_).push_back(piece);
    }
    if (deep_.empty() || deep_.size() > most_deep || long_.empty())
      return false;
    std::stable_sort(deep_.begin(), deep_.end(), deeper_first);
    std::stable_sort(long_.begin(), long_.end(), deeper_first);
    // The rest go in later, the largest first.
    std::stable_sort(rest_.begin(), rest_.end(), [](const t_piece& x, const t_piece& y) {
      if (x.a * x.b != y.a * y.b)
        return x.a * x.b > y.a * y.b;
      return x.option < y.option;
    });
    long_depth_ = 0;
    shortest_long_ = long_.front().a;
    for (const auto& p : long_) {
      long_depth_ += p.b;
      shortest_long_ = std::min(shortest_long_, p.a);
    }
    // Pieces too long to stand beside any long piece: they may stand beside
    // the deep pieces of a group, or else take depth as the long ones do.
    required_ = deep_.size();
    std::vector<t_piece> others;
    for (const auto& p : rest_)
      (p.a + shortest_long_ > length_ ? deep_ : others).push_back(p);
    rest_ = std::move(others);
    std::stable_sort(deep_.begin() + static_cast<std::ptrdiff_t>(required_), deep_.end(), deeper_first);
    return true;
  }

  // Every set of deep pieces that fits side by side across the sheet.
  void list_groups()
  {
    const std::size_t n = deep_.size();
    std::vector<int> members;
    auto add = [&](auto&& self, std::size_t from, i64 width, int awkward) -> void {
      if (groups_.size() >= most_groups)
        return;
      t_group g;
      if (!members.empty() && static_cast<std::size_t>(members.front()) < required_ && make_group(members, g))
        groups_.push_back(std::move(g));
      for (std::size_t i = from; i < n; ++i) {
        // Awkward pieces may go under a deep one, so only the deep ones
        // count for the width here.
        const bool deep = i < required_;
        if ((deep && width + deep_[i].a > length_) || (!deep && awkward >= most_awkward))
          continue;
        // Equal pieces: a set takes the first of them that it lacks.
        if (i > from && deep_[i].option == deep_[i - 1].option)
          continue;
        members.push_back(static_cast<int>(i));
        self(self, i + 1, width + (deep ? deep_[i].a : 0), awkward + (deep ? 0 : 1));
        members.pop_back();
      }
    };
    add(add, 0, 0, 0);
    if (groups_.size() >= most_groups)
      groups_.clear();
  }

  // The group of these members, each awkward one beside the deep ones or
  // under one of them, whichever leaves the long pieces most depth; false
  // when they fit no way.
  bool make_group(const std::vector<int>& members, t_group& best) const
  {
    std::vector<int> deep, awkward;
    for (const int i : members)
      (static_cast<std::size_t>(i) < required_ ? deep : awkward).push_back(i);
    // Each awkward member: -1 beside, else the index into `deep`.
    std::vector<int> slot(awkward.size(), -1);
    bool found = false;
    i64 best_value = -1;
    while (true) {
      t_group g;
      if (shape_group(members, deep, awkward, slot, g)) {
        const i64 value = g.total;
        if (!found || value > best_value) {
          best = std::move(g);
          best_value = value;
          found = true;
        }
      }
      std::size_t k = 0;
      while (k < slot.size() && slot[k] + 1 >= static_cast<int>(deep.size())) {
        slot[k] = -1;
        ++k;
      }
      if (k == slot.size())
        break;
      slot[k] += 1;
    }
    return found;
  }

  bool shape_group(const std::vector<int>& members, const std::vector<int>& deep, const std::vector<int>& awkward,
                   const std::vector<int>& slot, t_group& g) const
  {
    g.members = members;
    g.under.assign(members.size(), -1);
    std::vector<i64> below(deep.size(), 0);
    i64 width = 0, strip = 0;
    for (const int i : deep) {
      const auto& p = deep_[static_cast<std::size_t>(i)];
      width += p.a;
      strip = std::max(strip, p.b);
      if (2 * (p.a - kerf_) + kerf_ > length_ - kerf_)
        g.wide = i;
    }
    for (std::size_t k = 0; k < awkward.size(); ++k) {
      const auto& p = deep_[static_cast<std::size_t>(awkward[k])];
      if (slot[k] < 0) {
        width += p.a;
        strip = std::max(strip, p.b);
        continue;
      }
      const auto d = static_cast<std::size_t>(slot[k]);
      if (p.a > deep_[static_cast<std::size_t>(deep[d])].a)
        return false;
      below[d] += p.b;
      const auto at = std::find(members.begin(), members.end(), awkward[k]) - members.begin();
      g.under[static_cast<std::size_t>(at)] = deep[d];
    }
    bool under_wide = false;
    for (std::size_t d = 0; d < deep.size(); ++d) {
      strip = std::max(strip, deep_[static_cast<std::size_t>(deep[d])].b + below[d]);
      under_wide = under_wide || (deep[d] == g.wide && below[d] > 0);
    }
    if (width > length_ || strip > depth_)
      return false;
    g.outside = depth_ - strip;
    if (g.wide >= 0) {
      const auto& w = deep_[static_cast<std::size_t>(g.wide)];
      g.column = under_wide ? 0 : length_ - width + w.a;
      g.total = depth_ - w.b;
    } else {
      g.column = length_ - width;
      g.total = depth_;
    }
    if (g.column < shortest_long_) {
      g.column = 0;
      g.total = g.outside;
    }
    return true;
  }

  // The partitions of the deep pieces into at most that many groups that
  // leave the long pieces enough depth, those leaving the most first.
  void deal()
  {
    const std::size_t n = deep_.size();
    // Groups by their first member; equal pieces make groups with the same
    // sizes, so a group may stand for any of its equal members.
    std::vector<std::vector<int>> starting(n);
    for (std::size_t g = 0; g < groups_.size(); ++g)
      starting[static_cast<std::size_t>(groups_[g].members.front())].push_back(static_cast<int>(g));
    std::vector<int> count(n, 0), first(n, 0);
    // Equal pieces share one count, held by the first of them.
    for (std::size_t i = 0; i < n; ++i) {
      first[i] = i > 0 && deep_[i].option == deep_[i - 1].option ? first[i - 1] : static_cast<int>(i);
      count[static_cast<std::size_t>(first[i])] += 1;
    }
    std::vector<int> chosen;
    // A group fits when no kind of piece is in it more often than left.
    auto fits = [&](const t_group& g) {
      for (const int i : g.members) {
        const int f = first[static_cast<std::size_t>(i)];
        const auto same = std::count_if(g.members.begin(), g.members.end(),
                                        [&](int j) { return first[static_cast<std::size_t>(j)] == f; });
        if (same > count[static_cast<std::size_t>(f)])
          return false;
      }
      return true;
    };
    auto take = [&](const t_group& g, int sign) {
      for (const int i : g.members)
        count[static_cast<std::size_t>(first[static_cast<std::size_t>(i)])] -= sign;
    };
    auto search = [&](auto&& self, i64 capacity) -> void {
      if (partitions_.size() >= most_partitions || spent())
        return;
      work_ += 1;
      std::size_t lead = n;
      for (std::size_t i = 0; i < required_ && lead == n; ++i)
        if (first[i] == static_cast<int>(i) && count[i] > 0)
          lead = i;
      const auto used = static_cast<i64>(chosen.size());
      if (lead == n) {
        const i64 total = capacity + (sheets_ - used) * depth_;
        i64 need = long_depth_;
        for (std::size_t i = required_; i < n; ++i)
          if (first[i] == static_cast<int>(i))
            need += count[i] * deep_[i].b;
        if (total >= need)
          partitions_.push_back({chosen, total, need});
        return;
      }
      if (used >= sheets_)
        return;
      for (const int g : starting[lead]) {
        // Looking at a group is work too: a lead may start thousands of
        // groups of which few fit.
        if (spent())
          return;
        const auto& group = groups_[static_cast<std::size_t>(g)];
        if (++looked_ % looks_per_unit == 0)
          work_ += 1;
        if (!fits(group))
          continue;
        // The capacity of the sheets still free is the most the others can
        // give; a partition that cannot reach the long pieces' depth stops.
        if (capacity + group.total + (sheets_ - used - 1) * depth_ < long_depth_)
          continue;
        take(group, 1);
        chosen.push_back(g);
        self(self, capacity + group.total);
        chosen.pop_back();
        take(group, -1);
      }
    };
    // Capacities count the groups' totals; sheets without a group add a
    // whole depth each at the end.
    search(search, 0);
    std::stable_sort(partitions_.begin(), partitions_.end(), [](const t_partition& x, const t_partition& y) {
      return x.capacity - x.need > y.capacity - y.need;
    });
  }

  // Packs the long pieces' depths into the sheets of a partition: sheet by
  // sheet, each filled with a set of the pieces left whose unused depth
  // stays within what the whole plan may leave unused.
  bool pack(const t_partition& partition, std::vector<t_bin>& bins, std::vector<std::vector<int>>& packed)
  {
    bins.clear();
    for (const int g : partition.groups) {
      const auto& group = groups_[static_cast<std::size_t>(g)];
      bins.push_back({g, group.column, group.total, group.outside});
    }
    // The most constrained sheets first.
    std::stable_sort(bins.begin(), bins.end(), [](const t_bin& x, const t_bin& y) {
      if (x.total != y.total)
        return x.total < y.total;
      return x.column < y.column;
    });
    while (static_cast<i64>(bins.size()) < sheets_)
      bins.push_back({-1, length_, depth_, depth_});
    const i64 slack = partition.capacity - partition.need;
    if (slack < 0)
      return false;
    // The long pieces and the awkward ones no group holds.
    items_ = long_;
    std::vector<int> used(deep_.size(), 0);
    for (const int g : partition.groups)
      for (const int i : groups_[static_cast<std::size_t>(g)].members)
        used[static_cast<std::size_t>(i)] += 1;
    for (std::size_t i = required_; i < deep_.size(); ++i) {
      // Equal pieces: a group may name any of them.
      std::size_t f = i;
      while (f > required_ && deep_[f - 1].option == deep_[i].option)
        --f;
      if (f != i)
        continue;
      int all = 0, taken = 0;
      for (std::size_t j = i; j < deep_.size() && deep_[j].option == deep_[i].option; ++j) {
        all += 1;
        taken += used[j];
      }
      for (int c = taken; c < all; ++c)
        items_.push_back(deep_[i]);
    }
    std::stable_sort(items_.begin(), items_.end(), deeper_first);
    bins_ = &bins;
    packed_ = &packed;
    left_.assign(items_.size(), 1);
    remaining_ = items_.size();
    packed.assign(bins.size(), {});
    nodes_ = 0;
    return fill(0, slack);
  }

  bool fill(std::size_t bi, i64 slack)
  {
    if (remaining_ == 0)
      return true;
    if (bi == bins_->size())
      return false;
    (*packed_)[bi].clear();
    return choose(bi, 0, 0, 0, slack);
  }

  // Extends the set of bin `bi` by pieces from `from` on, the fullest sets
  // first; then closes the bin and fills the next.
  bool choose(std::size_t bi, std::size_t from, i64 used, i64 out, i64 slack)
  {
    if (++nodes_ > nodes_per_partition || spent())
      return false;
    work_ += 1;
    const auto& bin = (*bins_)[bi];
    auto& set = (*packed_)[bi];
    // The first piece of a whole sheet is the deepest left: whole sheets
    // are alike, so any plan can be ordered that way.
    const bool lead = bin.group < 0 && set.empty();
    int last_tried = -1;
    for (std::size_t i = from; i < items_.size(); ++i) {
      if (left_[i] == 0)
        continue;
      const auto& p = items_[i];
      // Equal pieces: only the first of them left is tried at one place.
      if (last_tried >= 0 && items_[static_cast<std::size_t>(last_tried)].option == p.option)
        continue;
      if (used + p.b > bin.total)
        continue;
      const bool outside = p.a > bin.column;
      if (outside && out + p.b > bin.outside)
        continue;
      last_tried = static_cast<int>(i);
      left_[i] = 0;
      remaining_ -= 1;
      set.push_back(static_cast<int>(i));
      const bool done = choose(bi, i + 1, used + p.b, out + (outside ? p.b : 0), slack);
      if (done)
        return true;
      set.pop_back();
      left_[i] = 1;
      remaining_ += 1;
      if (nodes_ > nodes_per_partition || lead)
        return false;
    }
    const i64 waste = bin.total - used;
    if (waste > slack || (lead && set.empty()))
      return false;
    return fill(bi + 1, slack - waste);
  }

  // The strips of every sheet, then the other pieces wherever they fit.
  bool lay_out(const std::vector<t_bin>& bins, const std::vector<std::vector<int>>& packed, t_tree_solution& made)
  {
    const auto& frame = tree_->frame(0, direction_);
    const auto& options = tree_->options(0, direction_);
    std::vector<t_staged_strips> sheets;
    for (std::size_t s = 0; s < bins.size(); ++s) {
      const auto& bin = bins[s];
      t_staged_strips strips;
      // The column beside the deep pieces takes only what the depth outside
      // the strip cannot, the narrowest first: room beside the deep pieces
      // and beside the strips of long pieces takes the other pieces.
      std::vector<int> outside, column, flexible;
      i64 out_depth = 0;
      for (const int i : packed[s]) {
        const auto& p = items_[static_cast<std::size_t>(i)];
        if (bin.group >= 0 && p.a <= bin.column) {
          flexible.push_back(i);
        } else {
          outside.push_back(p.option);
          out_depth += p.b;
        }
      }
      std::stable_sort(flexible.begin(), flexible.end(), [&](int x, int y) {
        return items_[static_cast<std::size_t>(x)].a < items_[static_cast<std::size_t>(y)].a;
      });
      i64 flexible_depth = 0;
      for (const int i : flexible)
        flexible_depth += items_[static_cast<std::size_t>(i)].b;
      for (const int i : flexible) {
        const auto& p = items_[static_cast<std::size_t>(i)];
        if (out_depth + flexible_depth > bin.outside) {
          column.push_back(p.option);
        } else {
          outside.push_back(p.option);
          out_depth += p.b;
        }
        flexible_depth -= p.b;
      }
      if (bin.group >= 0) {
        const auto& group = groups_[static_cast<std::size_t>(bin.group)];
        t_staged_strip strip;
        t_staged_stack beside;
        beside.options = column;
        for (std::size_t m = 0; m < group.members.size(); ++m) {
          const int i = group.members[m];
          if (group.under[m] >= 0)
            continue;
          t_staged_stack stack;
          stack.options.push_back(deep_[static_cast<std::size_t>(i)].option);
          for (std::size_t u = 0; u < group.members.size(); ++u)
            if (group.under[u] == i)
              stack.options.push_back(deep_[static_cast<std::size_t>(group.members[u])].option);
          if (i == group.wide) {
            stack.options.insert(stack.options.end(), column.begin(), column.end());
            beside.options.clear();
          }
          strip.stacks.push_back(std::move(stack));
        }
        if (!beside.options.empty())
          strip.stacks.push_back(std::move(beside));
        order_strip(options, strip);
        strips.push_back(std::move(strip));
      }
      for (const int j : outside) {
        t_staged_strip strip;
        strip.stacks.push_back(t_staged_stack{{j}});
        strips.push_back(std::move(strip));
      }
      if (!staged_strips_valid(frame, options, multi_.settings, strips)) {
        return false;
      }
      sheets.push_back(std::move(strips));
    }
    for (const auto& p : rest_) {
      if (spent())
        return false;
      bool placed = false;
      for (std::size_t s = 0; s < sheets.size() && !placed; ++s) {
        work_ += 1;
        auto trial = sheets[s];
        if (insert_staged_piece(frame, options, multi_.settings, trial, p.option) &&
            staged_strips_valid(frame, options, multi_.settings, trial)) {
          sheets[s] = std::move(trial);
          placed = true;
        }
      }
      if (!placed) {
        return false;
      }
    }
    made = t_tree_solution{};
    for (auto& strips : sheets) {
      if (strips.empty())
        continue;
      t_tree_sheet sheet;
      sheet.sheet_kind = 0;
      sheet.direction = direction_;
      sheet.strips = std::move(strips);
      emit_staged_strips(frame, options, sheet.strips, sheet.layout);
      made.sheets.push_back(std::move(sheet));
    }
    count_tree_solution(made, multi_.sheets);
    return true;
  }

  // Pieces in a stack widest first, stacks in a strip deepest first: a stack
  // is as wide as its first piece and a strip as deep as its first stack.
  void order_strip(const std::vector<t_staged_option>& options, t_staged_strip& strip) const
  {
    auto option = [&](int j) -> const t_staged_option& { return options[static_cast<std::size_t>(j)]; };
    auto stack_depth = [&](const t_staged_stack& stack) {
      i64 d = 0;
      for (const int j : stack.options)
        d += option(j).b + kerf_;
      return d;
    };
    for (auto& stack : strip.stacks)
      std::stable_sort(stack.options.begin(), stack.options.end(),
                       [&](int x, int y) { return option(x).a > option(y).a; });
    std::stable_sort(strip.stacks.begin(), strip.stacks.end(),
                     [&](const t_staged_stack& x, const t_staged_stack& y) { return stack_depth(x) > stack_depth(y); });
  }

  t_tree_problem multi_;
  i64 sheets_ = 0, budget_ = 0;
  const std::atomic<bool>* stop_ = nullptr;
  std::unique_ptr<t_staged_tree> tree_;
  int direction_ = 0;
  i64 kerf_ = 0, length_ = 0, depth_ = 0;
  // Deep pieces, then the awkward ones from required_ on.
  std::vector<t_piece> deep_, long_, rest_, items_;
  std::size_t required_ = 0;
  i64 long_depth_ = 0, shortest_long_ = 0;
  std::vector<t_group> groups_;
  std::vector<t_partition> partitions_;
  i64 work_ = 0;
  // Groups looked at while dealing, counted in units of looks_per_unit.
  i64 looked_ = 0;
  // State of the packing.
  const std::vector<t_bin>* bins_ = nullptr;
  std::vector<std::vector<int>>* packed_ = nullptr;
  std::vector<char> left_;
  std::size_t remaining_ = 0;
  i64 nodes_ = 0;
};

}  // namespace

bool plan_around_deep_pieces(const t_tree_problem& problem, std::int64_t sheets, std::int64_t work,
                             const std::atomic<bool>* stop, t_tree_solution& plan)
{
  t_builder builder(problem, sheets, work, stop);
  return builder.run(plan);
}
