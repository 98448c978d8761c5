// The coordinates of an axis kept by the counter: a loop that comes back to the
// same column (row) again and again reads its coordinate instead of working it out
// with a division at every point. The table holds f(0), f(1), ... f(last), made by
// the very routine a point would call, so a point reads the value its own counter
// gives; it is made again only where its inputs differ from those it was made for.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rt {

template <class Value>
class AxisTable {
public:
    // The longest axis kept; a longer one keeps no table and every value is worked out.
    static constexpr double kMostKept = 65536;

    // f(k) for the whole counters k = 0, 1, ... up to `last`, made where `last` or the
    // inputs (f's parameters besides the counter, compared bit for bit) differ from
    // those of the table held.
    template <class F>
    void make(double last, std::initializer_list<double> inputs, F&& f) {
        if (std::bit_cast<uint64_t>(last) == std::bit_cast<uint64_t>(last_) && same(inputs)) return;
        last_ = last;
        inputs_.assign(inputs.begin(), inputs.end());
        at_.clear();
        if (last >= 0 && last <= kMostKept)
            for (double k = 0; k <= last; k += 1) at_.push_back(f(k));
    }
    // The value kept for counter c; null where c is not one of the table's whole counters.
    const Value* find(double c) const {
        if (!(c >= 0 && c < static_cast<double>(at_.size()))) return nullptr;
        const auto k = static_cast<size_t>(c);
        return static_cast<double>(k) == c ? &at_[k] : nullptr;
    }
    // The same for a counter known to be whole.
    const Value* find_whole(long k) const {
        return k >= 0 && static_cast<size_t>(k) < at_.size() ? &at_[static_cast<size_t>(k)] : nullptr;
    }
    // The values kept, f(0) .. f(last) in order, for a routine that takes the axis
    // whole; empty where the table keeps none.
    const std::vector<Value>& values() const { return at_; }

private:
    // Element by element, inline: a loop may ask at every point.
    bool same(std::initializer_list<double> inputs) const {
        if (inputs.size() != inputs_.size()) return false;
        const double* held = inputs_.data();
        for (double v : inputs)
            if (std::bit_cast<uint64_t>(v) != std::bit_cast<uint64_t>(*held++)) return false;
        return true;
    }
    double last_ = -1;
    std::vector<double> inputs_;
    std::vector<Value> at_;
};

}  // namespace rt
