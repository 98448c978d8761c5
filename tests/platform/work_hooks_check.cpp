// Compiled, not run: each case (-DCASE_<name>) is a Work whose optional parts
// disagree with what its kHooks says, and must fail to build with the executor's
// message for it (the tests' list pairs each case with that message). With no case
// it builds.
#include <optional>
#include <tuple>

#include "platform/work_ahead.h"

namespace {

// Rows is the ahead-style Work that WorkAhead<Rows> is built from below. Each CASE_ macro swaps in
// exactly one mismatch between the optional members and kHooks, and the rest stays as in the
// building version.
struct Rows {
    struct Inputs {
        long row = 0;
#if defined(CASE_row_draws_unsaid)
        rt::Draws draws;
#endif
        auto fields() const { return std::tie(row); }
    };
    struct Terms {
        double value;
    };
#if defined(CASE_kHooks_missing)
#elif defined(CASE_share_misspelt)
    // The shared hook is switched on, but its member is spelt shares, so the declared hook has no
    // matching member.
    static constexpr rt::AheadHooks kHooks{.shared = true};
    struct Shared {};
    void shares(const Inputs&, Shared&) const {}
#elif defined(CASE_rows_per_group_misspelt)
    static constexpr rt::AheadHooks kHooks{.rows_per_group = true};
    int rows_per_groups(const rt::work_detail::NoShared&, const Inputs&) const { return 4; }
#else
    // Reached by the no-case build and by CASE_row_draws_unsaid. CASE_kHooks_missing leaves Rows
    // with no kHooks at all.
    static constexpr rt::AheadHooks kHooks{};
#endif
#if !defined(CASE_rows_per_group_misspelt)
    static constexpr int kRowsPerGroup = 4;
#endif
#if defined(CASE_share_misspelt)
    double position_ns(const Shared&, const Inputs&) const { return 100; }
    void work_out(const Shared&, const Inputs&, long, long, Terms*) const {}
#else
    double position_ns(const Inputs&) const { return 100; }
    void work_out(const Inputs&, long, long, Terms*) const {}
#endif
    // Always returns nullopt, so the executor is never given further Inputs from here.
    std::optional<Inputs> lay_out(const Inputs&, rt::Positions<Terms>&) const { return std::nullopt; }
    static bool known(const Terms&) { return true; }
};

// Points is the queue-style Work for WorkQueue<Points>. Queued carries TakenDraws, so every
// building kHooks sets draws.
struct Points {
    struct Queued {
        double number;
        rt::TakenDraws draws;
    };
    struct Terms {
        double value;
    };
#if defined(CASE_chain_misspelt)
    static constexpr rt::QueueHooks kHooks{.chain = true, .draws = true};
    // chain is declared in kHooks but the member is spelt chian.
    void chian(rt::WorkSlot<Queued, Terms>*, long) {}
#elif defined(CASE_chain_unsaid)
    // chain has the slot-and-long form used by the other cases, but kHooks does not declare it.
    static constexpr rt::QueueHooks kHooks{.draws = true};
    void chain(rt::WorkSlot<Queued, Terms>*, long) {}
#elif defined(CASE_chain_of_another_form)
    static constexpr rt::QueueHooks kHooks{.chain = true, .draws = true};
    // chain is declared, but this overload takes only the slot and drops the long.
    void chain(rt::WorkSlot<Queued, Terms>*) {}
#elif defined(CASE_next_batch_misspelt)
    static constexpr rt::QueueHooks kHooks{.next_batch = true, .draws = true};
    // next_batch is declared, but the member is spelt next_bacth.
    void next_bacth() {}
#elif defined(CASE_queued_draws_unsaid)
    // The hooks are empty while Queued still holds TakenDraws.
    static constexpr rt::QueueHooks kHooks{};
#else
    static constexpr rt::QueueHooks kHooks{.draws = true};
#endif
    double position_ns() const { return 100; }
    void work_out(rt::WorkSlot<Queued, Terms>*, long, long) const {}
    static bool known(const Terms&) { return true; }
    void step(const Queued&, const Terms*) {}
};

}  // namespace

// Only constructing both executors is needed to compile their checks. The function is built but
// never called.
void make_executors() {
    Rows rows;
    rt::WorkAhead<Rows> ahead(rows);
    Points points;
    rt::WorkQueue<Points> queue(points, 16);
}
