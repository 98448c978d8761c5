// The executor of work computed ahead. No Qt here: this test also runs under ThreadSanitizer.
#include "platform/work_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/parallel.h"
#include "platform/random.h"
#include "pool_threads.h"

using namespace rt;

namespace {

using pool_test::Threads;

// A handler as the window runs one: what is out on the pool finishes first.
void run_handler() {
    finish_ahead_work();
    ++detail::handler_runs;
}

double maths(long i) {
    const double a = 0.001 * static_cast<double>(i) - 3.7;
    return std::sin(a) * std::cos(1.3 * a) + std::pow(std::fabs(a) + 0.5, 0.37) - std::exp(-a * a) * std::log1p(i);
}

// A pass of rows whose positions read the row's inputs: a running phase taken in
// order as the rows are laid out, a step and a scale that a handler may change at the
// yield before a row, and a table the inputs point to that a handler may change too.
// Positions whose value is negative are "not known ahead": the step works them out.
constexpr long kPassRows = 40, kRowWidth = 300;

struct Pass {
    struct Inputs {
        long row = 0;
        double phase = 0, step = 0, scale = 0;
        const std::vector<double>* table = nullptr;
        Draws draws;
        auto fields() const { return std::tie(row, phase, step, scale, table, draws); }
    };
    struct Terms {
        double phase, value;
    };
    static constexpr int kRowsPerGroup = 16;
    mutable std::atomic<int> layouts{0};
    double position_ns(const Inputs&) const { return 300; }
    std::optional<Inputs> lay_out(const Inputs& row, Positions<Terms>& positions) const {
        ++layouts;
        Inputs next = row;
        for (long x = 0; x < kRowWidth; ++x) positions.add().phase = next.phase += next.step;
        next.draws = row.draws.after(kRowWidth);
        if (++next.row >= kPassRows) return std::nullopt;
        return next;
    }
    static double value(const Inputs& k, long x, double phase) {
        return k.scale * maths(k.row * kRowWidth + x) * (*k.table)[static_cast<size_t>(x % 7)] + std::sin(phase);
    }
    void work_out(const Inputs& row, long lo, long hi, Terms* at) const {
        for (long x = lo; x < hi; ++x) at[x].value = value(row, x, at[x].phase);
    }
    static bool known(const Terms& t) { return t.value >= 0; }
};

// The pass position by position, and through the executor; the handler at the yield
// before row r. Positions take one draw each.
template <class Handler>
std::vector<double> pass_in_order(Handler&& handler) {
    std::vector<double> out;
    std::vector<double> table(7, 1.0);
    double phase = 0.25, step = 0.001, scale = 1;
    for (long r = 0; r < kPassRows; ++r) {
        handler(r, step, scale, table);
        for (long x = 0; x < kRowWidth; ++x) out.push_back(Pass::value({r, 0, step, scale, &table, {}}, x, phase += step));
    }
    return out;
}

template <class Handler>
std::vector<double> pass_ahead(Pass& work, Handler&& handler) {
    std::vector<double> out;
    std::vector<double> table(7, 1.0);
    double phase = 0.25, step = 0.001, scale = 1;
    WorkAhead<Pass> ahead(work);
    Random& g = rng();
    g.reset();
    for (long r = 0; r < kPassRows; ++r) {
        handler(r, step, scale, table);
        const Pass::Inputs in{r, phase, step, scale, &table, {g.state(), 1}};
        const auto row = ahead.take(in);
        for (long x = 0; x < kRowWidth; ++x) {
            phase += step;
            const Pass::Terms* t = row.terms(x);
            out.push_back(t ? t->value : Pass::value(in, x, phase));
            g.rnd();
        }
    }
    return out;
}

}  // namespace

TEST(WorkAhead, RowsInGroupsAreTheInOrderPassAndAHandlerHasThemWorkedOutAgain) {
    // Changes at rows 7 and 23 to the inputs; at row 30 to the table they point to.
    auto handler = [](long r, double& step, double& scale, std::vector<double>& table) {
        if (r != 7 && r != 23 && r != 30) return;
        run_handler();
        if (r == 7) step = 0.003;
        if (r == 23) scale = -2.5;
        if (r == 30) table[3] = 0.5;
    };
    auto none = [](long, double&, double&, std::vector<double>&) {};
    for (bool handlers : {false, true}) {
        const std::vector<double> in_order = handlers ? pass_in_order(handler) : pass_in_order(none);
        for (int threads : {1, 2, 8}) {
            Threads t(threads);
            Pass work;
            const std::vector<double> ahead = handlers ? pass_ahead(work, handler) : pass_ahead(work, none);
            ASSERT_EQ(ahead.size(), in_order.size());
            EXPECT_EQ(std::memcmp(ahead.data(), in_order.data(), ahead.size() * sizeof(double)), 0)
                << threads << " threads, handlers " << handlers;
            // The rows laid out. One thread lays out none; otherwise, undisturbed, groups
            // from rows 0, 16 and 32; with the handlers, from 0, 16, then 7 and 23 (the
            // group after it), 23 and 39, 30.
            if (threads == 1) EXPECT_EQ(work.layouts, 0);
            else EXPECT_EQ(work.layouts, handlers ? 16 + 16 + 16 + 16 + 16 + 1 + 10 : 40) << threads << " threads";
        }
    }
}

TEST(WorkAhead, PositionsReservedTogetherStayWhereTheyWereMadeAsTheGroupGrows) {
    std::vector<double> at;
    Positions<double> positions(at);
    positions.reserve(kRowWidth);
    const double* first = &positions.add();
    for (long x = 1; x < kRowWidth; ++x) positions.add() = static_cast<double>(x);
    EXPECT_EQ(positions.count(), kRowWidth);
    EXPECT_EQ(at.data(), first);
    EXPECT_EQ(at[kRowWidth - 1], kRowWidth - 1);
}

namespace {
// Rows whose positions are all known ahead, four a group.
struct Rows {
    struct Inputs {
        long row = 0;
        auto fields() const { return std::tie(row); }
    };
    struct Terms {
        long row;
    };
    static constexpr int kRowsPerGroup = 4;
    double position_ns(const Inputs&) const { return 1000; }
    std::optional<Inputs> lay_out(const Inputs& in, Positions<Terms>& positions) const {
        for (long x = 0; x < kRowWidth; ++x) positions.add();
        if (in.row + 1 >= 2 * kRowsPerGroup) return std::nullopt;
        return Inputs{in.row + 1};
    }
    void work_out(const Inputs& in, long lo, long hi, Terms* at) const {
        for (long x = lo; x < hi; ++x) at[x].row = in.row;
    }
    static bool known(const Terms&) { return true; }
};
}  // namespace

TEST(WorkAhead, AnExecutorTakesTheSlotsOfTheOneGoneBeforeIt) {
    Threads t(8);
    Rows work;
    // Where each group's slots start, in a pass of two groups.
    auto slots_of_a_pass = [&work] {
        WorkAhead<Rows> ahead(work);
        std::set<const Rows::Terms*> at;
        for (long r = 0; r < 2 * Rows::kRowsPerGroup; ++r) {
            const auto row = ahead.take({r});
            EXPECT_EQ(row.terms(kRowWidth - 1)->row, r);
            if (r % Rows::kRowsPerGroup == 0) at.insert(row.terms(0));
        }
        return at;
    };
    const std::set<const Rows::Terms*> first = slots_of_a_pass();
    // Memory the system would hand out again, taken meanwhile.
    std::vector<std::vector<Rows::Terms>> meanwhile(4, std::vector<Rows::Terms>(4 * kRowWidth));
    EXPECT_EQ(slots_of_a_pass(), first);
}

TEST(WorkAhead, AStepThatFindsTheGeneratorElsewhereThanItsDrawsStops) {
    Threads t(8);
    Pass work;
    std::vector<double> table(7, 1.0);  // before the executor: its job out reads the table
    WorkAhead<Pass> ahead(work);
    rng().reset();
    const auto row = ahead.take({0, 0.25, 0.001, 1, &table, {rng().state(), 1}});
    EXPECT_NE(row.terms(0), nullptr);
    rng().rnd();
    rng().rnd();  // one draw too many before position 1
    EXPECT_THROW(row.terms(1), std::logic_error);
}

namespace {
// Positions handed in one at a time: a function of the queued number, not known
// ahead where the number is negative; chained, the running sum of those known, taken
// in order on a worker. A step takes one draw.
double root_of(double number) { return std::sqrt(number) + maths(static_cast<long>(number)); }

struct Sum {
    struct Queued {
        double number;
        TakenDraws draws;
    };
    struct Terms {
        double root, chained;
    };
    double position_ns() const { return 200; }
    void work_out(WorkSlot<Queued, Terms>* batch, long lo, long hi) const {
        for (long k = lo; k < hi; ++k) {
            const double number = batch[k].queued.number;
            batch[k].terms.root = number < 0 ? -1 : root_of(number);
        }
    }
    static bool known(const Terms& t) { return t.root >= 0; }
    void chain(WorkSlot<Queued, Terms>* batch, long n) {
        for (long k = 0; k < n; ++k) {
            Terms& t = batch[k].terms;
            t.chained = chained_sum += std::max(0.0, t.root);
        }
    }
    void step(const Queued& q, const Terms* t) {
        roots.push_back(t ? t->root : q.number < 0 ? -1 : root_of(q.number));
        known_sum += std::max(0.0, roots.back());
        if (chained && t) EXPECT_EQ(t->chained, known_sum);
        in_order += t ? 0 : 1;
        draws.push_back(rng().rnd());
    }
    bool chained = false;
    double chained_sum = 0, known_sum = 0;
    std::vector<double> roots, draws;
    long in_order = 0;
};
}  // namespace

TEST(WorkQueue, PositionsHandedInAreSteppedInOrderWithTheirDrawsAndTheLoopsOwnDrawsKeepTheirPlaces) {
    // The loop hands in 5000 positions, and draws once itself after every tenth; every
    // draw lands where the one-by-one loop makes it.
    struct Run {
        std::vector<double> roots, draws, own;
        long in_order;
    };
    auto run = [](int threads, bool chained, bool handler_midway) {
        Threads t(threads);
        Sum work;
        work.chained = chained;
        Run r;
        rng().reset();
        {
            WorkQueue<Sum> queue(work, 512, chained);
            for (long k = 0; k < 5000; ++k) {
                queue.push({k % 97 == 0 ? -1.0 : static_cast<double>(k), take_draws(1)});
                if (k % 10 == 9) r.own.push_back(rng().rnd());
                if (handler_midway && k == 2500) run_handler();
            }
            queue.flush();
        }
        r.roots = work.roots;
        r.draws = work.draws;
        r.in_order = work.in_order;
        return r;
    };
    const Run one = run(1, false, false);
    EXPECT_EQ(one.roots.size(), 5000u);
    EXPECT_EQ(one.in_order, 5000);
    for (int threads : {2, 8})
        for (bool chained : {false, true})
            for (bool handler : {false, true}) {
                const Run ahead = run(threads, chained, handler);
                const std::string what = std::to_string(threads) + " threads, chained " + std::to_string(chained) +
                                         ", handler " + std::to_string(handler);
                EXPECT_EQ(ahead.roots, one.roots) << what;
                EXPECT_EQ(ahead.draws, one.draws) << what;
                EXPECT_EQ(ahead.own, one.own) << what;
                // The positions not known ahead; after a handler, those of the batches it met too.
                if (!handler) EXPECT_EQ(ahead.in_order, 52) << what;
                else EXPECT_GT(ahead.in_order, 52) << what;
            }
}

namespace {
// Positions handed in across yields: a number times a scale that a handler may change
// at a yield. What the steps leave (the values, the last number) is read only by
// handlers, so the loop never flushes before its yields.
struct Scaled {
    struct Queued {
        double number;
    };
    struct Terms {
        double value;
    };
    static constexpr bool kAcrossYields = true;
    double position_ns() const { return 200; }
    void work_out(WorkSlot<Queued, Terms>* batch, long lo, long hi) const {
        for (long k = lo; k < hi; ++k) batch[k].terms.value = root_of(batch[k].queued.number) * scale;
    }
    static bool known(const Terms&) { return true; }
    void step(const Queued& q, const Terms* t) {
        values.push_back(t ? t->value : root_of(q.number) * scale);
        last = q.number;
    }
    double scale = 1, last = -1;
    std::vector<double> values;
};
}  // namespace

TEST(WorkQueue, PositionsHandedInAcrossYieldsAreSteppedBeforeEachHandler) {
    // A handler at every 700th yield finds every position before it stepped, and
    // changes the scale that the positions after it read.
    auto run = [](int threads) {
        Threads t(threads);
        Scaled work;
        WorkQueue<Scaled> queue(work, 256);
        for (long k = 0; k < 5000; ++k) {
            if (k % 700 == 699) {
                run_handler();
                EXPECT_EQ(work.last, static_cast<double>(k - 1)) << threads << " threads, at " << k;
                work.scale += 0.5;
            }
            queue.push({static_cast<double>(k)});
        }
        queue.flush();
        return work.values;
    };
    const std::vector<double> one = run(1);
    ASSERT_EQ(one.size(), 5000u);
    for (int threads : {2, 8}) EXPECT_EQ(run(threads), one) << threads << " threads";
}

namespace {
// Sum, where each batch's work_out also reads the chain's running sum as it stood when
// the batch went to the pool.
struct NotedSum : Sum {
    struct Terms : Sum::Terms {
        double seen;
    };
    void work_out(WorkSlot<Queued, Terms>* batch, long lo, long hi) const {
        for (long k = lo; k < hi; ++k) {
            const double number = batch[k].queued.number;
            batch[k].terms.root = number < 0 ? -1 : root_of(number);
            batch[k].terms.seen = at_hand_over;
        }
    }
    static bool known(const Terms& t) { return Sum::known(t); }
    void chain(WorkSlot<Queued, Terms>* batch, long n) {
        for (long k = 0; k < n; ++k) {
            Terms& t = batch[k].terms;
            t.chained = chained_sum += std::max(0.0, t.root);
        }
        chained_count += n;
    }
    void next_batch() {
        at_hand_over = chained_sum;
        counts_at_hand_over.push_back(chained_count);
    }
    void step(const Queued& q, const Terms* t) {
        if (chained && t) {
            // What the chain had summed when the batch went out: whole batches, all before this one's.
            const long batch = static_cast<long>(roots.size()) / size;
            bool whole_batches_before = false;
            for (long b = 0; b < batch; ++b) whole_batches_before |= prefix[static_cast<size_t>(b * size)] == t->seen;
            EXPECT_TRUE(whole_batches_before || (batch == 0 && t->seen == 0)) << roots.size();
        }
        prefix.push_back(known_sum);
        Sum::step(q, t);
    }
    long size = 1;
    double at_hand_over = 0;
    long chained_count = 0;
    std::vector<long> counts_at_hand_over;
    std::vector<double> prefix;  // known_sum before each position
};
}  // namespace

TEST(WorkQueue, OneQueueServesPassAfterPassAndABatchReadsTheChainAsItWentOut) {
    // Passes of other sizes, chained or not, on other thread counts, through one queue:
    // each steps what the one-by-one loop does.
    struct Pass {
        int threads;
        long batch;
        bool chained;
    };
    const Pass passes[] = {{8, 700, true}, {1, 300, false}, {2, 256, false}, {8, 1500, true}, {8, 100, false}};
    NotedSum work;
    WorkQueue<NotedSum> queue(work, 1);
    for (const Pass& p : passes) {
        const std::string what = std::to_string(p.threads) + " threads, batch " + std::to_string(p.batch);
        Threads t(p.threads);
        const NotedSum fresh;
        static_cast<Sum&>(work) = fresh;
        work.chained = p.chained;
        work.size = p.batch;
        work.prefix.clear();
        work.counts_at_hand_over.clear();
        work.chained_count = 0;
        work.at_hand_over = 0;
        rng().reset();
        queue.restart(p.batch, p.chained);
        EXPECT_EQ(queue.ahead(), p.threads > 1) << what;
        // The draws passed over as the queue hands positions in, or taken in place.
        for (long k = 0; k < 3000; ++k) queue.push({k % 97 == 0 ? -1.0 : static_cast<double>(k), {}}, [] { return 1u; });
        queue.flush();
        std::vector<double> draws(3000);
        rng().reset();
        for (double& d : draws) d = rng().rnd();
        EXPECT_EQ(work.roots.size(), 3000u) << what;
        EXPECT_EQ(work.draws, draws) << what;
        EXPECT_EQ(work.in_order, p.threads > 1 ? 31 : 3000) << what;
        if (p.chained) {
            // The chain was never more than a batch behind the hand-over of the next.
            ASSERT_FALSE(work.counts_at_hand_over.empty()) << what;
            for (size_t b = 0; b < work.counts_at_hand_over.size(); ++b)
                EXPECT_GE(work.counts_at_hand_over[b], std::min<long>(3000, (static_cast<long>(b) - 1) * p.batch)) << what;
        }
    }
}

TEST(LateWrite, AHeldPositionIsWrittenBeforeHandlersAndAsTheHolderGoes) {
    std::vector<long> written;
    {
        LateWrite late([&](long p) { written.push_back(p); });
        late.hold(3);
        late.hold(4);  // only the last is due
        EXPECT_TRUE(written.empty());
        EXPECT_EQ(late.held(), 4);
        run_handler();
        EXPECT_EQ(written, std::vector<long>{4});
        EXPECT_EQ(late.held(), -1);
        late.write();  // nothing held
        late.hold(9);
        {
            LateWrite inner([&](long p) { written.push_back(100 + p); });
            inner.hold(1);
            run_handler();  // both, the inner one first
        }
        EXPECT_EQ(written, (std::vector<long>{4, 101, 9}));
        late.hold(12);
    }
    EXPECT_EQ(written, (std::vector<long>{4, 101, 9, 12}));
}

TEST(Parallel, AJobTakesTheCoresOtherProgramsLeave) {
    // threads, cores, runnable, own awake -> threads the job takes
    const int cases[][5] = {
        {8, 8, 1, 0, 8},    // only the caller runs
        {8, 8, 5, 0, 4},    // four busy loops
        {8, 8, 5, 4, 8},    // the four are this pool's own workers
        {8, 8, 13, 0, 1},   // twelve: the caller alone
        {4, 8, 1, 0, 4},    // never more than the pool
        {8, 8, 0, 0, 8},    // a count that missed the caller
    };
    for (const auto& c : cases)
        EXPECT_EQ(usable_threads(c[0], c[1], c[2], c[3]), c[4]) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
}
