// Rows of a pass computed ahead a group at a time, on all cores.
//
// Where a row's maths is too short to be worth sharing out on its own (a few hundred
// positions of under a microsecond each), a pass computes its rows a group at a time
// instead: the next group on the pool while this one is applied in order. Each row
// is computed for the inputs it will get if the pass goes on undisturbed: its key
// (the counter's range, the running sums and random draws taken ahead in order,
// everything its steps read). As the pass reaches a row, the inputs it really has
// are compared with the key; a row whose inputs turned out otherwise (a handler ran
// at the yield before it and changed them) is laid out and computed again, from its
// own inputs, with the rows after it.
//
// The program's Group holds the rows' inputs and results:
//
//     void lay_out(const Key& first, int most);  // GUI thread: up to `most` rows from `first` on
//     long rows() const;
//     const Key& key(long row) const;
//     long steps() const;                        // the work items of all its rows
//     void compute(long lo, long hi);            // any thread: items [lo, hi), only their own slots
//     std::optional<Key> after() const;          // the row after the last; none past the pass's end
//
//     rt::RowsAhead<Key, Group> rows(16, 80);    // 16 rows a group, about 80 ns an item
//     auto [group, row] = rows.take(key);        // computed; apply row `row` of `group` in order
//
// A group computed ahead holds the pool until a take() goes past the group in hand,
// or a yield runs handlers, or settle() (a parallel_for meanwhile runs on its caller
// alone): a Group's after() gives none after the pass's last row, so that nothing is
// left out on the pool when the pass ends. While it computes, the rows of the group
// in hand are applied: nothing a group reads may change then but through a yield
// that runs handlers, or after settle().
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/parallel.h"
#include "platform/work_ahead.h"

namespace rt {

template <class Key, class Group>
class RowsAhead {
public:
    RowsAhead(int rows_per_group, double ns_per_step) : most_(rows_per_group), step_ns_(ns_per_step) {}
    RowsAhead(const RowsAhead&) = delete;
    RowsAhead& operator=(const RowsAhead&) = delete;

    struct Taken {
        Group& group;
        long row;
    };
    // The row with this key, computed: from the group in hand, from the one computed
    // ahead, or laid out and computed now.
    Taken take(const Key& key) {
        // The group ahead goes on computing while this one's rows are applied.
        Group& now = groups_[now_];
        if (row_ + 1 < now.rows() && now.key(row_ + 1) == key) {
            ++row_;
            return {now, row_};
        }
        job_.finish();
        Group& next = groups_[now_ ^ 1];
        if (ahead_ && next.rows() > 0 && next.key(0) == key) {
            now_ ^= 1;
        } else {
            Group& g = groups_[now_];
            g.lay_out(key, most_);
            parallel_for(0, g.steps(), chunk_for_cost(step_ns_), [&g](long lo, long hi) { g.compute(lo, hi); });
        }
        row_ = 0;
        Group& g = groups_[now_];
        Group& ahead = groups_[now_ ^ 1];
        ahead_ = false;
        if (const std::optional<Key> after = g.after()) {
            ahead.lay_out(*after, most_);
            compute_.group = &ahead;
            job_.start(0, ahead.steps(), chunk_for_cost(step_ns_), compute_);
            ahead_ = true;
        }
        return {g, 0};
    }
    // Waits for the group on the pool, as a yield that runs handlers does. A group
    // reads its keys and what they point to: call it before such a thing changes
    // (a picture its rows read) where no such yield came first; the next take()
    // compares the keys as ever.
    void settle() { job_.finish(); }

private:
    struct Compute {
        Group* group;
        void operator()(long lo, long hi) const { group->compute(lo, hi); }
    };
    int most_;
    double step_ns_;
    Group groups_[2];  // the one applied, the one computed ahead
    int now_ = 0;
    long row_ = 0;
    bool ahead_ = false;  // the other group holds the rows after this one's
    Compute compute_{nullptr};
    AheadJob job_;  // last, so that it finishes before the groups go
};

}  // namespace rt
