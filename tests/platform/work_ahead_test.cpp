// The executor of work computed ahead. No Qt here: this test also runs under ThreadSanitizer.
#include "platform/work_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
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
    static constexpr AheadHooks kHooks{.draws = true};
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
    static constexpr AheadHooks kHooks{};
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
    static constexpr QueueHooks kHooks{.chain = true, .draws = true};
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
    static constexpr QueueHooks kHooks{.across_yields = true};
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
    static constexpr QueueHooks kHooks{.chain = true, .next_batch = true, .draws = true};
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

namespace {
// A pass through an executor that serves pass after pass: the pool's size, the
// batch or row size, chained (or, of rows, a group of one), and how many positions
// or rows it has.
struct PassShape {
    int threads;
    long size;
    bool chained;
    long count;
};
std::string describe(const PassShape& p) {
    return std::to_string(p.threads) + " threads, size " + std::to_string(p.size) + (p.chained ? ", chained" : "") +
           ", " + std::to_string(p.count) + " long";
}

// A sequence of passes: the fixed ones first, then drawn ones. Each is a row of its
// own, so that each starts in a process whose executors have left no spare memory.
constexpr int kFixedSequences = 2, kDrawnSequences = 16;
std::vector<PassShape> sequence(int row) {
    // A chained pass's batches turned round, then an unchained pass of larger batches.
    if (row == 0) return {{8, 300, true, 3000}, {8, 2000, false, 3000}};
    if (row == 1)
        return {{8, 700, true, 3000}, {1, 300, false, 3000}, {2, 256, false, 3000}, {8, 1500, true, 3000},
                {8, 100, false, 3000}, {3, 4000, true, 9}};
    // 1 to 8 threads, sizes from 1 to several thousand (fewer positions where they
    // are small, so that a pass stays quick), chained or not, empty and short passes.
    // Not the program's generator: its few states would make sequences meet.
    std::mt19937_64 bits(static_cast<uint64_t>(row));
    auto rnd = [&bits] { return static_cast<double>(bits() >> 11) * 0x1p-53; };
    auto below = [&rnd](long n) { return static_cast<long>(rnd() * static_cast<double>(n)); };
    std::vector<PassShape> out;
    for (int k = 0; k < 12; ++k) {
        PassShape p;
        p.threads = 1 + static_cast<int>(below(8));
        p.size = std::max(1L, static_cast<long>(std::exp(rnd() * std::log(6000.0))));
        p.chained = rnd() < 0.5;
        const double shape = rnd();
        p.count = shape < 0.1 ? 0 : shape < 0.25 ? below(20) : below(std::min(6000L, 40 * p.size));
        out.push_back(p);
    }
    return out;
}
std::string sequence_name(const ::testing::TestParamInfo<int>& info) {
    return info.param < kFixedSequences ? "fixed_" + std::to_string(info.param)
                                        : "drawn_" + std::to_string(info.param - kFixedSequences);
}

class PassAfterPass : public ::testing::TestWithParam<int> {};
}  // namespace

TEST_P(PassAfterPass, OneQueueStepsEachPassAsTheLoopDoesAndABatchReadsTheChainAsItWentOut) {
    // The queue is made again after the sixth pass, taking over the batches of the one before.
    const std::vector<PassShape> passes = sequence(GetParam());
    NotedSum work;
    std::optional<WorkQueue<NotedSum>> queue;
    queue.emplace(work, 1);
    for (size_t k = 0; k < passes.size(); ++k) {
        const PassShape& p = passes[k];
        const std::string what = "pass " + std::to_string(k) + ": " + describe(p);
        Threads t(p.threads);
        if (k == 6) {
            queue.reset();
            queue.emplace(work, 1);
        }
        const NotedSum fresh;
        static_cast<Sum&>(work) = fresh;
        work.chained = p.chained;
        work.size = p.size;
        work.prefix.clear();
        work.counts_at_hand_over.clear();
        work.chained_count = 0;
        work.at_hand_over = 0;
        rng().reset();
        queue->restart(p.size, p.chained);
        EXPECT_EQ(queue->ahead(), p.threads > 1) << what;
        // The draws passed over as the queue hands positions in, or taken in place.
        for (long k = 0; k < p.count; ++k)
            queue->push({k % 97 == 0 ? -1.0 : static_cast<double>(k), {}}, [] { return 1u; });
        queue->flush();
        std::vector<double> draws(static_cast<size_t>(p.count)), roots;
        rng().reset();
        for (double& d : draws) d = rng().rnd();
        for (long k = 0; k < p.count; ++k) roots.push_back(k % 97 == 0 ? -1 : root_of(static_cast<double>(k)));
        EXPECT_EQ(work.roots, roots) << what;
        EXPECT_EQ(work.draws, draws) << what;
        EXPECT_EQ(work.in_order, p.threads > 1 ? (p.count + 96) / 97 : p.count) << what;
        if (p.chained && p.threads > 1 && p.count > 0) {
            // The chain was never more than a batch behind the hand-over of the next.
            ASSERT_FALSE(work.counts_at_hand_over.empty()) << what;
            for (size_t b = 0; b < work.counts_at_hand_over.size(); ++b)
                EXPECT_GE(work.counts_at_hand_over[b], std::min(p.count, (static_cast<long>(b) - 1) * p.size))
                    << what;
        }
    }
}

namespace {
// Rows of a pass whose shape the inputs give: its rows, their widths (some empty) and
// the rows a group holds. Positions at x % 13 == 5 are not known ahead.
struct Shaped {
    struct Inputs {
        long pass = 0, row = 0, rows = 0, width = 0, group = 1;
        auto fields() const { return std::tie(pass, row, rows, width, group); }
    };
    struct Terms {
        double value;
    };
    static constexpr AheadHooks kHooks{.shared = true, .rows_per_group = true};
    struct Shared {
        long group = 1;
    };
    void share(const Inputs& first, Shared& s) const { s.group = first.group; }
    int rows_per_group(const Shared& s, const Inputs&) const { return static_cast<int>(s.group); }
    double position_ns(const Shared&, const Inputs&) const { return 300; }
    static long width_of(const Inputs& in) { return in.row % 5 == 3 ? 0 : in.width + in.row % 3; }
    std::optional<Inputs> lay_out(const Inputs& row, Positions<Terms>& positions) const {
        positions.add(width_of(row));
        if (row.row + 1 >= row.rows) return std::nullopt;
        Inputs next = row;
        ++next.row;
        return next;
    }
    static double value(const Inputs& in, long x) { return maths(in.pass * 7919 + in.row * 131 + x); }
    void work_out(const Shared&, const Inputs& row, long lo, long hi, Terms* at) const {
        for (long x = lo; x < hi; ++x) at[x].value = x % 13 == 5 ? -1e300 : value(row, x);
    }
    static bool known(const Terms& t) { return t.value != -1e300; }
};
}  // namespace

TEST_P(PassAfterPass, OneExecutorGivesEachPassTheTermsOfItsOwnRows) {
    // A pass's size is its rows' width, a tenth of its count its rows, chained a group
    // of one row. The executor is made again after the sixth pass, taking over the
    // slots of the one before.
    const std::vector<PassShape> passes = sequence(GetParam());
    Shaped work;
    std::optional<WorkAhead<Shaped>> ahead;
    ahead.emplace(work);
    for (size_t k = 0; k < passes.size(); ++k) {
        const PassShape& p = passes[k];
        const std::string what = "pass " + std::to_string(k) + ": " + describe(p);
        Threads t(p.threads);
        if (k == 6) {
            ahead.reset();
            ahead.emplace(work);
        }
        // A group of none still holds the row it starts with.
        const long rows = p.count / 10, width = std::min(p.size, 3000L), group = p.chained ? 1 : p.count % 17;
        for (long r = 0; r < rows; ++r) {
            const Shaped::Inputs in{static_cast<long>(k), r, rows, width, group};
            const auto row = ahead->take(in);
            ASSERT_EQ(row.positions(), p.threads > 1 ? Shaped::width_of(in) : 0) << what << ", row " << r;
            for (long x = 0; x < row.positions(); ++x) {
                const Shaped::Terms* terms = row.terms(x);
                ASSERT_EQ(terms != nullptr, x % 13 != 5) << what << ", row " << r << ", x " << x;
                if (terms) ASSERT_EQ(terms->value, Shaped::value(in, x)) << what << ", row " << r << ", x " << x;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, PassAfterPass, ::testing::Range(0, kFixedSequences + kDrawnSequences),
                         sequence_name);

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
