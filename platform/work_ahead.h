// Work computed ahead on all cores, applied in order: the one executor the drawing
// loops share.
//
// A drawing loop steps positions in order: each reads what the positions before it
// left (values kept after a failure, running sums, random draws, the canvas). Most
// of a position's maths reads none of that: it follows from the inputs its row
// starts with. That part is a pure function of the row's inputs and the position,
// worked out ahead on the pool a group of rows at a time; the loop then steps the
// positions in order with the terms worked out for them. A pure function that would
// need a value the position before leaves says so ("not known ahead"), and the step
// works that position out itself, in order, through the same pure functions. So the
// picture is the position-by-position one: the pool computes exactly what the step
// would at that position, with the same operations in the same order.
//
// A program gives the executor a Work:
//
//     struct Work {
//         // The optional parts below that the Work has (rt::AheadHooks).
//         static constexpr rt::AheadHooks kHooks{.shared = ..., .rows_per_group = ..., ...};
//         struct Inputs {                  // everything a row's positions read
//             ...
//             rt::Draws draws;             // with kHooks.draws: positions take random draws
//             auto fields() const;         // std::tie of them, for the comparison
//         };
//         struct Terms { ... };            // what the pure function works out for a position
//         struct Shared { ... };           // with kHooks.shared: made once a group, read by every row of it
//         static constexpr int kRowsPerGroup = ...;   // with kHooks.rows_per_group instead:
//                                                     // int rows_per_group(const Shared&, const Inputs& first) const
//         double position_ns([const Shared&,] const Inputs&) const;  // about what a position costs
//
//         // GUI thread, as a group is laid out: the row's positions (positions.add() each,
//         // with what the row's start does not give, running sums taken in order), and
//         // the inputs of the row after it if the pass goes on undisturbed; none past
//         // the pass's last row.
//         std::optional<Inputs> lay_out(const Inputs& row, rt::Positions<Terms>& positions) const;
//         void share(const Inputs& first, Shared& s) const;    // with kHooks.shared, GUI thread
//         // Any thread: the terms of positions [lo, hi) of the row, each only in its own slot.
//         void work_out([const Shared&,] const Inputs& row, long lo, long hi, Terms* at) const;
//         static bool known(const Terms&);                    // false: not known ahead
//     };
//
//     rt::WorkAhead<Work> ahead(work);
//     for each row, after its yield:
//         const auto row = ahead.take(inputs);     // the row's inputs as they are now
//         for each position p of the row, in order:
//             if (const Terms* t = row.terms(p)) step from t;
//             else step in order, working the terms out itself;
//
// Each row is worked out for the inputs it gets if the pass goes on undisturbed. A
// row is taken only where the inputs it has are those it was worked out for, bit for
// bit, and no handler ran since it was laid out (a handler may change what the pure
// function reads through the inputs, a picture or a table they point to); otherwise
// it is laid out and worked out again from the inputs it has, with the rows after it.
// Where a job would take one thread (rt::job_threads), nothing is worked out ahead
// unless the Work says that its terms in groups are worth it even then
// (kHooks.groups_on_one_thread): every position is stepped in order, each through
// the pure functions as it comes.
//
// A group worked out ahead holds the pool until a take() goes past the group in hand,
// or a handler runs, or settle(): nothing a group reads may change meanwhile but in a
// handler, or after settle().
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/parallel.h"
#include "platform/random.h"

namespace rt {

namespace detail {
template <class T>
bool same_input(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T> || (std::is_array_v<T> && std::is_trivially_copyable_v<T>))
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    else
        return a == b;
}
}  // namespace detail

// Whether two sets of inputs (std::tie of their fields) are the same: floating-point
// values and tables of them equal to the bit, since inputs that hold -0 where the
// work was done for 0, or a NaN, must not pass for the same; other fields by ==.
template <class Tuple>
bool same_inputs(const Tuple& a, const Tuple& b) {
    return [&]<size_t... k>(std::index_sequence<k...>) {
        return (detail::same_input(std::get<k>(a), std::get<k>(b)) && ...);
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// The program's random draws that positions take, taken ahead. A row's positions
// draw from the generator in order, `each` draws a position whatever else they do:
// position p draws from the state at(p). The step of a position worked out ahead
// must find the generator there; the executor checks it.
struct Draws {
    uint64_t start = 0;  // the generator's state at the row's start
    uint64_t each = 0;
    uint64_t at(long position) const {
        return Random::state_after(start, each * static_cast<uint64_t>(position));
    }
    // The draws of the row after `positions` of them.
    Draws after(long positions) const { return {at(positions), each}; }
    bool operator==(const Draws&) const = default;
};

// Where the generator is not where a position's draws were taken ahead from: the
// program made other draws than it stated, and no picture after it is the in-order one.
[[noreturn]] void draws_differ(const char* where);

// A group's positions as its rows are laid out.
template <class Terms>
class Positions {
public:
    explicit Positions(std::vector<Terms>& at) : at_(at) {}
    // The next position's slot. It holds what an earlier group left there: the layout
    // and the pure function write every field a step reads.
    Terms& add() {
        if (n_ == static_cast<long>(at_.size())) at_.emplace_back();
        return at_[static_cast<size_t>(n_++)];
    }
    // The next `n` positions' slots, where the layout writes nothing into them.
    void add(long n) {
        n_ += std::max(n, 0L);
        if (n_ > static_cast<long>(at_.size())) at_.resize(static_cast<size_t>(n_));
    }
    long count() const { return n_; }
    // Room for `n` positions in all, made at once: the slots are not moved and
    // copied as the group grows to them.
    void reserve(long n) { at_.reserve(static_cast<size_t>(std::max(n, 0L))); }

private:
    std::vector<Terms>& at_;
    long n_ = 0;
};

// The optional parts a Work of WorkAhead has, as it says in its kHooks. The executor
// checks them against the Work both ways: a part said but missing or of another
// form, or one there but not said (a name misspelt), fails to build rather than
// change what runs.
struct AheadHooks {
    bool shared = false;                // struct Shared, made by share() as each group is laid out
    bool rows_per_group = false;        // a group's rows by rows_per_group(), not kRowsPerGroup
    bool groups_on_one_thread = false;  // groups worked out where jobs take one thread too
    bool draws = false;                 // Inputs::draws: the random draws the row's positions take
};

namespace work_detail {
struct NoShared {};
template <class Work>
struct shared_of {
    using type = NoShared;
};
template <class Work>
    requires requires { typename Work::Shared; }
struct shared_of<Work> {
    using type = typename Work::Shared;
};
template <class Work>
using Shared = typename shared_of<Work>::type;

template <class W>
concept says_ahead_hooks = requires {
    { W::kHooks } -> std::convertible_to<AheadHooks>;
};
// What every Work of WorkAhead has: with a Shared, position_ns and work_out take it first.
template <class W>
concept ahead_work = requires(const W& w, const typename W::Inputs& in, Positions<typename W::Terms>& positions,
                              const typename W::Terms& t) {
    in.fields();
    { w.lay_out(in, positions) } -> std::same_as<std::optional<typename W::Inputs>>;
    { W::known(t) } -> std::convertible_to<bool>;
} && (W::kHooks.shared ? requires(const W& w, const Shared<W>& s, const typename W::Inputs& in, typename W::Terms* at) {
    { w.position_ns(s, in) } -> std::convertible_to<double>;
    w.work_out(s, in, 0L, 0L, at);
} : requires(const W& w, const typename W::Inputs& in, typename W::Terms* at) {
    { w.position_ns(in) } -> std::convertible_to<double>;
    w.work_out(in, 0L, 0L, at);
});
template <class W>
concept names_shared = requires { typename W::Shared; };
template <class W>
concept names_share = requires { &W::share; };
template <class W>
concept shares = requires(const W& w, const typename W::Inputs& in, typename W::Shared& s) { w.share(in, s); };
template <class W>
concept names_rows_per_group = requires { &W::rows_per_group; };
template <class W>
concept sizes_groups = requires(const W& w, const Shared<W>& s, const typename W::Inputs& in) {
    { w.rows_per_group(s, in) } -> std::convertible_to<int>;
};
template <class W>
concept fixed_groups = requires {
    { W::kRowsPerGroup } -> std::convertible_to<int>;
};
template <class W>
concept names_row_draws = requires { &W::Inputs::draws; };
template <class W>
concept row_draws = std::same_as<std::remove_cvref_t<decltype(std::declval<typename W::Inputs&>().draws)>, Draws>;
}  // namespace work_detail

template <class Work>
class WorkAhead {
    static_assert(work_detail::says_ahead_hooks<Work>,
                  "WorkAhead: the Work says which optional parts it has: static constexpr rt::AheadHooks kHooks");
    static constexpr AheadHooks kHooks = Work::kHooks;

public:
    using Inputs = typename Work::Inputs;
    using Terms = typename Work::Terms;
    using Shared = work_detail::Shared<Work>;

    // `work` lives as long as the executor; what it reads as it works positions out
    // changes only in handlers.
    explicit WorkAhead(const Work& work) : work_(work) {
        // Here rather than in the class, where a Work nested in a class still being
        // defined may not yet have its members' types.
        static_assert(work_detail::ahead_work<Work>,
                      "WorkAhead: the Work has Inputs (with fields()), Terms, lay_out(const Inputs&, Positions<Terms>&) "
                      "const, static known(const Terms&), and position_ns and work_out(..., long lo, long hi, Terms*) "
                      "const, both taking const Shared& first where kHooks.shared says");
        static_assert(kHooks.shared == work_detail::names_shared<Work> && kHooks.shared == work_detail::names_share<Work>,
                      "WorkAhead: kHooks.shared says whether the Work has struct Shared and share()");
        static_assert(!kHooks.shared || work_detail::shares<Work>,
                      "WorkAhead: with kHooks.shared, the Work has void share(const Inputs& first, Shared&) const");
        static_assert(kHooks.rows_per_group == work_detail::names_rows_per_group<Work>,
                      "WorkAhead: kHooks.rows_per_group says whether the Work has rows_per_group()");
        static_assert(kHooks.rows_per_group ? work_detail::sizes_groups<Work> && !work_detail::fixed_groups<Work>
                                            : work_detail::fixed_groups<Work>,
                      "WorkAhead: a group's rows come from static constexpr int kRowsPerGroup, or with "
                      "kHooks.rows_per_group from int rows_per_group(const Shared&, const Inputs& first) const alone");
        static_assert(kHooks.draws == work_detail::names_row_draws<Work>,
                      "WorkAhead: kHooks.draws says whether the Work's Inputs have draws");
        static_assert(!kHooks.draws || work_detail::row_draws<Work>, "WorkAhead: Inputs::draws is an rt::Draws");
        std::vector<std::vector<Terms>>& spare = spare_slots();
        for (Group& g : groups_) {
            if (spare.empty()) break;
            g.at.swap(spare.back());
            spare.pop_back();
        }
    }
    ~WorkAhead() {
        try {
            job_.finish();
        } catch (...) {
            // As the job's own: nowhere to report it once the executor goes.
        }
        std::vector<std::vector<Terms>>& spare = spare_slots();
        for (Group& g : groups_)
            if (g.at.capacity() > 0 && spare.size() < 2) spare.push_back(std::move(g.at));
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    class Row {
    public:
        // The positions laid out for the row; 0 where it was not worked out ahead.
        long positions() const { return end_ - first_; }
        // The terms of position p worked out ahead; null where they are not known
        // ahead, or where the row was not worked out ahead.
        const Terms* terms(long p) const {
            if (p >= end_ - first_) return nullptr;
            const Terms& t = group_->at[static_cast<size_t>(first_ + p)];
            if (!Work::known(t)) return nullptr;
            if constexpr (kHooks.draws) {
                if (draws_->each != 0 && rng().state() != draws_->at(p)) draws_differ("a position worked out ahead");
            }
            return &t;
        }
        // What the group shares, made for this row's group; null where not worked out ahead.
        const Shared* shared() const { return group_ ? &group_->shared : nullptr; }

    private:
        friend class WorkAhead;
        const typename WorkAhead::Group* group_ = nullptr;
        const Draws* draws_ = nullptr;
        long first_ = 0, end_ = 0;
    };

    // The row with these inputs: from the group in hand, from the one worked out
    // meanwhile, or laid out and worked out now; none worked out where jobs take one
    // thread (see computes_ahead).
    Row take(const Inputs& inputs) {
        if (!computes_ahead()) {
            job_.finish();
            ahead_ = false;
            groups_[now_].keys.clear();
            return Row{};
        }
        const long handlers = handler_generation();
        Group& now = groups_[now_];
        if (row_ + 1 < now.rows() && now.handlers == handlers && same(now.keys[row_ + 1], inputs)) {
            ++row_;
            return row_of(now, row_);
        }
        job_.finish();
        Group& next = groups_[now_ ^ 1];
        if (ahead_ && next.rows() > 0 && next.handlers == handlers && same(next.keys[0], inputs)) {
            now_ ^= 1;
        } else {
            Group& g = groups_[now_];
            lay_out(g, inputs);
            parallel_for(0, g.used, chunk_for_cost(g.ns), [&g, this](long lo, long hi) { work_out(g, lo, hi); });
        }
        row_ = 0;
        Group& g = groups_[now_];
        Group& ahead = groups_[now_ ^ 1];
        ahead_ = false;
        if (g.next && job_threads() > 1) {
            lay_out(ahead, *g.next);
            compute_ = {this, &ahead};
            job_.start(0, ahead.used, chunk_for_cost(ahead.ns), compute_);
            ahead_ = true;
        }
        return row_of(g, 0);
    }
    // Waits for the group on the pool, as a handler does: call it before something a
    // group reads changes outside a handler (a picture its rows read). The next
    // take() compares the inputs as ever.
    void settle() { job_.finish(); }

    // Whether rows are worked out ahead at all: where a job takes more than one
    // thread, or the Work's groups are worth it on one.
    static bool computes_ahead() { return kHooks.groups_on_one_thread || job_threads() > 1; }

private:
    struct Group {
        std::vector<Inputs> keys;  // a row's inputs
        std::vector<long> first;   // a row's first position, and the end
        std::vector<Terms> at;     // the first `used` of them; never shrunk
        long used = 0;
        long handlers = 0;         // the handlers run as it was laid out
        double ns = 0;             // about what a position costs
        Shared shared;
        std::optional<Inputs> next;  // the row after the last, if the pass goes on undisturbed
        long rows() const { return static_cast<long>(keys.size()); }
    };
    struct Compute {
        WorkAhead* self;
        Group* group;
        void operator()(long lo, long hi) const { self->work_out(*group, lo, hi); }
    };

    // Slots an executor leaves to the next one of its Work (GUI thread only): a
    // loop may make an executor a picture or a window, and memory fresh from the
    // system costs a fault a page.
    static std::vector<std::vector<Terms>>& spare_slots() {
        static std::vector<std::vector<Terms>> spare;
        return spare;
    }

    static bool same(const Inputs& a, const Inputs& b) { return same_inputs(a.fields(), b.fields()); }

    Row row_of(const Group& g, long row) const {
        Row r;
        r.group_ = &g;
        if constexpr (kHooks.draws) r.draws_ = &g.keys[static_cast<size_t>(row)].draws;
        r.first_ = g.first[static_cast<size_t>(row)];
        r.end_ = g.first[static_cast<size_t>(row) + 1];
        return r;
    }

    void lay_out(Group& g, const Inputs& first) {
        if constexpr (kHooks.shared) work_.share(first, g.shared);
        g.handlers = handler_generation();
        if constexpr (kHooks.shared)
            g.ns = work_.position_ns(g.shared, first);
        else
            g.ns = work_.position_ns(first);
        g.keys.clear();
        g.first.clear();
        Positions<Terms> positions(g.at);
        std::optional<Inputs> row = first;
        // A group holds the row it starts with at least: take() hands that row out.
        const int most = std::max(1, rows_per_group(g, first));
        for (int r = 0; row && r < most; ++r) {
            g.keys.push_back(*row);
            g.first.push_back(positions.count());
            row = work_.lay_out(g.keys.back(), positions);
        }
        g.first.push_back(positions.count());
        g.used = positions.count();
        g.next = std::move(row);
    }
    int rows_per_group(const Group& g, const Inputs& first) const {
        if constexpr (kHooks.rows_per_group)
            return work_.rows_per_group(g.shared, first);
        else
            return Work::kRowsPerGroup;
    }

    void work_out(Group& g, long lo, long hi) const {
        auto row = std::upper_bound(g.first.begin(), g.first.end(), lo) - g.first.begin() - 1;
        for (; lo < hi; ++row) {
            const long first = g.first[static_cast<size_t>(row)];
            const long end = std::min(hi, g.first[static_cast<size_t>(row) + 1]);
            if (end > lo) {
                const Inputs& inputs = g.keys[static_cast<size_t>(row)];
                if constexpr (kHooks.shared)
                    work_.work_out(g.shared, inputs, lo - first, end - first, g.at.data() + first);
                else
                    work_.work_out(inputs, lo - first, end - first, g.at.data() + first);
            }
            lo = std::max(lo, end);
        }
    }

    const Work& work_;
    Group groups_[2];  // the one applied, the one worked out ahead
    int now_ = 0;
    long row_ = 0;
    bool ahead_ = false;  // the other group holds the rows after this one's
    Compute compute_{nullptr, nullptr};
    AheadJob job_;              // last, so that it finishes before the groups go
};

// Draws of the program's generator that a position handed in takes, taken ahead: as
// the loop hands the position in, the generator moves on past them, so that the
// loop's own draws after it need not wait for the position's step. The step runs
// with the generator set back to `from`, and must leave it `count` draws on.
struct TakenDraws {
    uint64_t from = 0, count = 0;
};
// The next `count` draws of the program's generator, passed over for a position to take later.
inline TakenDraws take_draws(Random& g, uint64_t count) {
    const TakenDraws d{g.state(), count};
    g.set_state(Random::state_after(d.from, count));
    return d;
}
inline TakenDraws take_draws(uint64_t count) { return take_draws(rng(), count); }

// A position handed in and what is worked out ahead for it, side by side: a step
// reads both, and finds the one and the first fields of the other in one cache line.
// A slot larger than a line starts one; smaller ones are packed.
template <class Queued, class Terms>
inline constexpr size_t kSlotAlign =
    sizeof(Queued) + sizeof(Terms) > 64 ? 64 : std::max(alignof(Queued), alignof(Terms));
template <class Queued, class Terms>
struct alignas(kSlotAlign<Queued, Terms>) WorkSlot {
    Queued queued;
    Terms terms;
};

// Asks for every cache line of a slot ahead of its use: for a loop that reads a few
// fields from all over each slot, written on other cores, in an order the machine's
// own prefetching does not follow.
template <class Slot>
void prefetch_slot(const Slot& slot) {
    for (size_t at = 0; at < sizeof(Slot); at += 64) __builtin_prefetch(reinterpret_cast<const char*>(&slot) + at);
}

// The optional parts a Work of WorkQueue has, as it says in its kHooks; checked
// against the Work both ways, as AheadHooks are.
struct QueueHooks {
    bool chain = false;          // chain(): a stage between the pool's work and the steps
    bool next_batch = false;     // next_batch(), as each batch goes to the pool
    bool across_yields = false;  // positions handed in across the loop's yields
    bool draws = false;          // Queued::draws: the random draws a position takes
};

namespace work_detail {
template <class W>
using slot_of = WorkSlot<typename W::Queued, typename W::Terms>;
template <class W>
concept says_queue_hooks = requires {
    { W::kHooks } -> std::convertible_to<QueueHooks>;
};
// What every Work of WorkQueue has.
template <class W>
concept queue_work = requires(W& w, const W& cw, slot_of<W>* batch, const typename W::Queued& q,
                              const typename W::Terms* t) {
    { cw.position_ns() } -> std::convertible_to<double>;
    cw.work_out(batch, 0L, 0L);
    { W::known(*t) } -> std::convertible_to<bool>;
    w.step(q, t);
};
template <class W>
concept names_chain = requires { &W::chain; };
template <class W>
concept chains = requires(W& w, slot_of<W>* batch) { w.chain(batch, 0L); };
template <class W>
concept names_next_batch = requires { &W::next_batch; };
template <class W>
concept notes_next_batch = requires(W& w) { w.next_batch(); };
template <class W>
concept names_queued_draws = requires { &W::Queued::draws; };
template <class W>
concept queued_draws =
    std::same_as<std::remove_cvref_t<decltype(std::declval<typename W::Queued&>().draws)>, TakenDraws>;
}  // namespace work_detail

// Positions a loop hands in one at a time, where no row's inputs give them (a scan
// that draws its order as it goes, a ring walked edge by edge), worked out ahead in
// batches on the pool and stepped in order. A full batch goes to the pool while the
// batch before it is stepped; flush() steps everything handed in, and is called
// before anything that reads what the steps leave (a yield, a draw of the loop's own
// whose place the positions' draws are not known to keep, the end).
//
//     struct Work {
//         // The optional parts below that the Work has (rt::QueueHooks).
//         static constexpr rt::QueueHooks kHooks{.chain = ..., .next_batch = ..., ...};
//         struct Queued {                  // what the loop hands in for a position
//             ...
//             rt::TakenDraws draws;        // with kHooks.draws: positions take random draws
//         };
//         struct Terms { ... };
//         double position_ns() const;      // about what a position's work out costs
//         // Any thread: the terms of batch positions [lo, hi), each only in its own
//         // slot; it may read the queued part of any slot of the batch.
//         void work_out(rt::WorkSlot<Queued, Terms>* batch, long lo, long hi) const;
//         static bool known(const Terms&);                  // false: not known ahead
//         void step(const Queued&, const Terms*);           // GUI thread, in order; null: not worked out
//         // With kHooks.chain, run where a pass is chained: the batch's positions in
//         // order on a worker, one stage after work_out and ahead of the steps, on a
//         // state of its own.
//         void chain(rt::WorkSlot<Queued, Terms>* batch, long n);
//         // With kHooks.next_batch: GUI thread, as each batch goes to the pool, with no
//         // stage running: what the batch's work_out may read of the chain's state,
//         // taken as it stands (the chain goes on with the batch before it meanwhile).
//         void next_batch();
//     };
//
// With kHooks.across_yields, positions are handed in across the loop's yields: the
// queue steps what it holds before handlers run, so a yield needs no flush: a handler
// finds what the steps leave, and no step after it gets terms worked out before it. A
// LateWrite the steps hold is made before the queue, so that it writes after the
// queue's last steps.
//
// Where a handler ran between a position's handing in and its step, the step gets
// no terms: what the pure function read may have changed. Where jobs take one
// thread, each position is stepped as it is handed in.
template <class Work>
class WorkQueue {
    static_assert(work_detail::says_queue_hooks<Work>,
                  "WorkQueue: the Work says which optional parts it has: static constexpr rt::QueueHooks kHooks");
    static constexpr QueueHooks kHooks = Work::kHooks;

public:
    using Queued = typename Work::Queued;
    using Terms = typename Work::Terms;
    using Slot = WorkSlot<Queued, Terms>;

    // Batches of `batch` positions; `chained`: a third stage, Work::chain, between the
    // pool's work and the steps.
    WorkQueue(Work& work, long batch, bool chained = false) : work_(work) {
        // Here rather than in the class, as WorkAhead's.
        static_assert(work_detail::queue_work<Work>,
                      "WorkQueue: the Work has Queued, Terms, position_ns() const, "
                      "work_out(WorkSlot<Queued, Terms>*, long lo, long hi) const, static known(const Terms&) and "
                      "step(const Queued&, const Terms*)");
        static_assert(kHooks.chain == work_detail::names_chain<Work>,
                      "WorkQueue: kHooks.chain says whether the Work has chain()");
        static_assert(!kHooks.chain || work_detail::chains<Work>,
                      "WorkQueue: with kHooks.chain, the Work has void chain(WorkSlot<Queued, Terms>*, long n)");
        static_assert(kHooks.next_batch == work_detail::names_next_batch<Work>,
                      "WorkQueue: kHooks.next_batch says whether the Work has next_batch()");
        static_assert(!kHooks.next_batch || work_detail::notes_next_batch<Work>,
                      "WorkQueue: with kHooks.next_batch, the Work has void next_batch()");
        static_assert(kHooks.draws == work_detail::names_queued_draws<Work>,
                      "WorkQueue: kHooks.draws says whether the Work's Queued has draws");
        static_assert(!kHooks.draws || work_detail::queued_draws<Work>, "WorkQueue: Queued::draws is an rt::TakenDraws");
        restart(batch, chained);
        if constexpr (kHooks.across_yields) before_handlers_.emplace([this] { flush(); });
    }
    ~WorkQueue() {
        job_.finish();
        std::vector<Batch>& spare = spare_batches();
        for (int n = 0; n < 3 && spare.size() < 3; ++n) {
            if (batches_[n].positions.empty()) continue;
            spare.emplace_back();
            spare.back().positions.swap(batches_[n].positions);
        }
    }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void push(const Queued& q) {
        if (!ahead_) {
            step(q, nullptr);
            return;
        }
        Batch& b = *stage_[0];
        if (b.n == 0) b.handlers = handler_generation();
        b.positions[static_cast<size_t>(b.n++)].queued = q;
        if (b.n == size_) hand_over();
    }
    // A position that takes draws() draws of the program's generator: passed over as
    // it is handed in (q.draws = take_draws(draws())) where positions are worked out
    // ahead; where each is stepped as it is handed in, taken in their place, and
    // neither counted nor checked (q.draws unset).
    template <class Count>
    void push(Queued q, Count&& draws)
        requires(kHooks.draws)
    {
        if (!ahead_) {
            work_.step(q, nullptr);
            return;
        }
        q.draws = take_draws(rng_, draws());
        push(q);
    }
    // Steps every position handed in.
    void flush() {
        if (!ahead_) return;
        for (int n = 0; n < stages_; ++n) hand_over();
        job_.finish();
    }
    // Whether positions are worked out ahead: where a job takes more than one thread.
    static bool computes_ahead() { return job_threads() > 1; }
    // Another pass, everything handed in before stepped: batches of `batch` positions,
    // chained or not, worked out ahead where a job takes more than one thread now. A
    // queue that serves pass after pass keeps the room of its batches.
    void restart(long batch, bool chained) {
        for (const Batch& b : batches_)
            if (b.n > 0) {
                flush();
                break;
            }
        job_.finish();
        size_ = std::max(1L, batch);
        stages_ = chained ? 3 : 2;
        ahead_ = computes_ahead();
        // Every batch is empty: the stages start again from the first batches, so that
        // the pass uses batches_[0, stages_) whatever the passes before turned round.
        for (int n = 0; n < 3; ++n) {
            order_[n] = n;
            stage_[n] = &batches_[n];
        }
        if (!ahead_) return;
        std::vector<Batch>& spare = spare_batches();
        for (int n = 0; n < stages_; ++n) {
            Batch& b = batches_[n];
            if (b.positions.empty() && !spare.empty()) {
                b.positions.swap(spare.back().positions);
                spare.pop_back();
            }
            if (static_cast<long>(b.positions.size()) >= size_) continue;
            b.positions.resize(static_cast<size_t>(size_));
        }
    }
    // Whether this pass works positions out ahead (decided as it started).
    bool ahead() const { return ahead_; }

private:
    struct Batch {
        std::vector<Slot> positions;
        long n = 0;
        long handlers = 0;  // the handlers run as its first position was handed in
    };
    // Batches a queue leaves to the next one of its kind (GUI thread only): a loop
    // makes a queue a picture, and memory fresh from the system costs a fault a page.
    static std::vector<Batch>& spare_batches() {
        static std::vector<Batch> spare;
        return spare;
    }
    struct Job {
        WorkQueue* self;
        // Chained, index -1 stands for the chain of the batch computed before.
        void operator()(long lo, long hi) const {
            if (lo < 0) {
                if constexpr (kHooks.chain) {
                    Batch& b = *self->stage_[2];
                    self->work_.chain(b.positions.data(), b.n);
                }
                lo = 0;
            }
            Batch& b = *self->stage_[1];
            if (hi > lo) self->work_.work_out(b.positions.data(), lo, hi);
        }
    };

    void step(const Queued& q, const Terms* t) {
        if constexpr (kHooks.draws) {
            rng_.set_state(q.draws.from);
            work_.step(q, t);
            if (rng_.state() != Random::state_after(q.draws.from, q.draws.count)) draws_differ("a position handed in");
        } else {
            work_.step(q, t);
        }
    }
    void step_batch(const Batch& b) {
        const bool fresh = b.handlers == handler_generation();
        [[maybe_unused]] uint64_t loop_state = 0;
        if constexpr (kHooks.draws) loop_state = rng_.state();
        for (long k = 0; k < b.n; ++k) {
            // Written on other cores, a slot's first line is a miss each: asked for a
            // few positions ahead, it is on its way by the time the step reads it.
            if (k + kSlotsAhead < b.n) __builtin_prefetch(&b.positions[static_cast<size_t>(k + kSlotsAhead)]);
            const Slot& slot = b.positions[static_cast<size_t>(k)];
            step(slot.queued, fresh && Work::known(slot.terms) ? &slot.terms : nullptr);
        }
        // Back where the loop is: its draws go on from there.
        if constexpr (kHooks.draws) rng_.set_state(loop_state);
    }
    // The batch handed in goes to the pool, each batch in flight one stage on, and the
    // last is stepped while the pool works on the others.
    void hand_over() {
        job_.finish();
        const int done = order_[stages_ - 1];
        for (int n = stages_ - 1; n > 0; --n) order_[n] = order_[n - 1];
        order_[0] = done;
        for (int n = 0; n < stages_; ++n) stage_[n] = &batches_[order_[n]];
        const long count = stage_[1]->n;
        if constexpr (kHooks.next_batch) work_.next_batch();
        if (stages_ == 3) {
            // The chain is a chunk of its own; the batch, a few chunks for each other
            // thread: with one chunk a thread, a thread that the machine held up would
            // hold up the whole batch.
            const long chunks = std::max(1, job_threads() - 1) * 4L;
            const long chunk = std::max(1L, (size_ + chunks - 1) / chunks);
            job_.start(-chunk, count, chunk, body_);
        } else {
            job_.start(0, count, chunk_for_cost(work_.position_ns()), body_);
        }
        Batch& last = *stage_[0];
        step_batch(last);
        last.n = 0;
    }

    static constexpr long kSlotsAhead = 8;

    Work& work_;
    Random& rng_ = rng();  // the program's generator, whose draws positions take
    long size_ = 1;
    int stages_ = 2;
    bool ahead_ = false;
    // The batches in flight by stage: handed in, worked out on the pool, chained;
    // stage_ points at them by the order_ of the last hand-over.
    Batch batches_[3];
    int order_[3] = {0, 1, 2};
    Batch* stage_[3] = {&batches_[0], &batches_[1], &batches_[2]};
    Job body_{this};
    std::optional<BeforeHandlers> before_handlers_;  // with kHooks.across_yields
    AheadJob job_;  // last, so that it finishes before the batches go
};

// The fields of the last position stepped from its terms, written only where
// something reads them: a loop that steps positions worked out ahead may leave the
// fields a position sets unwritten, and hold the position instead. They are written
// before a position is stepped in order (it reads them), before handlers run, and
// as the holder goes.
class LateWrite {
public:
    // write(position) writes the fields position leaves.
    explicit LateWrite(std::function<void(long)> write)
        : write_(std::move(write)), before_handlers_([this] { this->write(); }) {}
    ~LateWrite() { write(); }
    LateWrite(const LateWrite&) = delete;
    LateWrite& operator=(const LateWrite&) = delete;

    void hold(long position) { held_ = position; }
    // The position held; -1 where none is.
    long held() const { return held_; }
    void write() {
        if (held_ >= 0) write_(std::exchange(held_, -1));
    }

private:
    std::function<void(long)> write_;
    long held_ = -1;
    BeforeHandlers before_handlers_;
};

}  // namespace rt
