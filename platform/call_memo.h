// The checked maths of numeric.h, each libm call made once per argument where a
// routine makes it again: at one position, or at the next one down a column where
// the argument depends only on the column.
//
// Each kind of call keeps a small table of its last arguments and results on the
// calling thread. A call whose argument has exactly the bits of one in the table
// returns the kept result, which is the result libm gives for those bits, so a
// picture is the same to the bit with and without the table. Each thread has its
// own tables, so work on a pool shares nothing.
//
// The calls libm really makes, and the positions a picture visits, are tallied on
// the calling thread: a benchmark reads them as the picture's counted work. A call
// taken over from another thread (take_call) is answered without libm here.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/numeric.h"

namespace rt::memo {

enum kind : int {
    sin_call,
    cos_call,
    tan_call,
    log_call,
    exp_call,
    atan_call,
    sqrt_call,
    pow_call,
    sincos_call,
    position,
    kinds
};

namespace detail {
constexpr int kTableKinds = 5;  // sin, cos, tan, log, exp
constexpr int kSlotBits = 6;

struct entry {
    uint64_t arg;
    double value;
};

}  // namespace detail

// A kept call as another thread made it, to be put into this thread's tables.
struct kept_call {
    uint64_t arg;
    double value;
    int kind;
};

// While one is set on a thread (record_calls), the calls of the kinds the tables
// keep are noted there too, the first `capacity` of them.
struct call_record {
    kept_call* calls;
    int capacity;
    int count = 0;
};

namespace detail {

struct tables {
    // An empty slot holds a signalling NaN that no computation makes; were it to come,
    // every call kept here maps a NaN to a NaN, which is what the slot says.
    static constexpr uint64_t kEmpty = 0x7ff4000000000badull;
    entry slot[kTableKinds][1 << kSlotBits];
    uint64_t tally[kinds];
    call_record* record = nullptr;
    constexpr tables() : slot{}, tally{} {
        for (auto& table : slot)
            for (auto& e : table) e = {kEmpty, std::numeric_limits<double>::quiet_NaN()};
    }
};

// Initial-exec: the programs are executables, so a thread's tables are one offset away.
inline thread_local constinit tables state __attribute__((tls_model("initial-exec")));

inline entry& slot_of(int kind, uint64_t bits) {
    return state.slot[kind][(bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
}

[[gnu::noinline]] inline void note(int kind, uint64_t arg, double value) {
    call_record& r = *state.record;
    if (r.count < r.capacity) r.calls[r.count++] = {arg, value, kind};
}

[[gnu::cold, gnu::noinline]] inline double not_finite() { return Real::fail().v; }

template <int K, class F>
[[gnu::always_inline]] inline Real kept(Real a, F f) {
    const uint64_t bits = std::bit_cast<uint64_t>(a.v);
    entry& e = slot_of(K, bits);
    if (e.arg != bits) {
        ++state.tally[K];
        // checked() as a branch that is seldom taken: a select would put the test on
        // the path of every result a routine waits for (a call is never made a select).
        double v = f(a.v);
        if (!std::isfinite(v)) [[unlikely]]
            v = not_finite();
        e = {bits, v};
    }
    if (state.record) [[unlikely]]
        note(K, bits, e.value);
    return Real(e.value);
}
}  // namespace detail

// Function objects rather than functions, so that a `using rt::memo::sn;` wins over
// the rt::sn that argument-dependent lookup would otherwise also find for a Real.
inline constexpr struct {
    [[gnu::always_inline]] Real operator()(Real a) const {
        return detail::kept<sin_call>(a, [](double v) { return std::sin(v); });
    }
} sn;
inline constexpr struct {
    [[gnu::always_inline]] Real operator()(Real a) const {
        return detail::kept<cos_call>(a, [](double v) { return std::cos(v); });
    }
} cs;
inline constexpr struct {
    [[gnu::always_inline]] Real operator()(Real a) const {
        return detail::kept<tan_call>(a, [](double v) { return std::tan(v); });
    }
} tn;
inline constexpr struct {
    [[gnu::always_inline]] Real operator()(Real a) const {
        return detail::kept<exp_call>(a, [](double v) { return std::exp(v); });
    }
} ex;
inline constexpr struct {
    [[gnu::always_inline]] Real operator()(Real a) const {
        if (a.v <= 0) return Real::fail();
        return detail::kept<log_call>(a, [](double v) { return std::log(v); });
    }
} ln;
// Calls whose arguments rarely come again, or that cost little: only tallied.
inline constexpr struct {
    [[gnu::always_inline]] Real operator()(Real a) const {
        ++detail::state.tally[atan_call];
        return rt::atn(a);
    }
} atn;
inline constexpr struct {
    [[gnu::always_inline]] Real operator()(Real a) const {
        if (a.v < 0) return Real::fail();
        ++detail::state.tally[sqrt_call];
        return checked(std::sqrt(a.v));
    }
} sqr;
inline constexpr struct {
    [[gnu::always_inline]] Real operator()(Real a, Real b) const {
        if (a.failed() || b.failed() || (a.v < 0 && b.v != std::floor(b.v))) return Real::fail();
        ++detail::state.tally[pow_call];
        return checked(std::pow(a.v, b.v));
    }
} pw;
// Puts the sine and the cosine of `a` into the tables with one sincos call (which
// gives bit for bit libm's sin and cos), where neither is there: for a routine that
// takes both, so that sn and cs of it are answered from the tables.
inline void sin_cos_ahead(Real a) {
    if (a.failed()) return;
    const uint64_t bits = std::bit_cast<uint64_t>(a.v);
    detail::entry& s = detail::slot_of(sin_call, bits);
    detail::entry& c = detail::slot_of(cos_call, bits);
    if (s.arg == bits || c.arg == bits) return;
    double sv = 0, cv = 0;
    ::sincos(a.v, &sv, &cv);
    ++detail::state.tally[sincos_call];
    s = {bits, checked(sv).v};
    c = {bits, checked(cv).v};
}
inline void count_position() { ++detail::state.tally[position]; }
// Calls of a kind made outside these functions (several at once, in vector lanes).
inline void count(kind k, int n) { detail::state.tally[k] += static_cast<uint64_t>(n); }

// Notes the kept calls this thread makes into `r` until record_calls(nullptr): work
// that runs a position's maths ahead on another thread hands them over that way.
inline void record_calls(call_record* r) { detail::state.record = r; }
// Puts a call noted on another thread into this thread's tables, so that the call
// made here again is answered from them with the same bits.
inline void take_call(const kept_call& c) { detail::slot_of(c.kind, c.arg) = {c.arg, c.value}; }

// The calling thread's tally of one kind, and a fresh start of all.
inline uint64_t tally(kind k) { return detail::state.tally[k]; }
inline void reset_tally() {
    for (auto& t : detail::state.tally) t = 0;
}

}  // namespace rt::memo
