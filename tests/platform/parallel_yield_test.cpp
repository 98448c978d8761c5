// Work computed ahead across yields, and the handler count that tells it a handler ran.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/form.h"
#include "platform/parallel.h"
#include "platform/picture.h"
#include "post_click.h"
#include "platform/testing/doubles.h"

using namespace rt;

TEST(HandlerGeneration, MovesWithEveryHandlerDispatchedAtAYieldAndOnlyThen) {
    Form form("test");
    int clicks = 0, downs = 0;
    QPushButton* b = form.add_button("go", 10, 10, 60, 20, [&] { ++clicks; });
    Picture pic(50, 40);
    PictureView* v = form.add_view(pic, 100, 100);
    v->set_mouse_down([&](int, int, double, double) { ++downs; });
    form.show();
    do_events(true);

    long g = handler_generation();
    for (int k = 0; k < 50; ++k) do_events(true);
    EXPECT_EQ(handler_generation(), g);  // nothing pending, no handler

    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    do_events(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(handler_generation(), g + 1);

    post_click(v);
    do_events_wait(50);
    for (int k = 0; k < 20 && downs == 0; ++k) do_events_wait(5);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(handler_generation(), g + 2);

    post_click(b);
    present();  // holds the click back and posts it again
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(handler_generation(), g + 2);
    do_events(true);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(handler_generation(), g + 3);

    {
        doubles::RunAtYield hook(2, [] {});
        do_events();
        EXPECT_EQ(handler_generation(), g + 3);
        do_events();
        EXPECT_EQ(handler_generation(), g + 4);
    }
}

// A loop that yields at every position, with the maths of all its positions computed
// ahead: a handler at the k-th yield changes what the maths read, and the loop
// computes again from there. The result is the sequential one for every k.
namespace {
struct Row {
    double gain = 1.0;
    std::vector<double> out;
};

double term(long x, double gain) { return std::sin(gain * 0.01 * static_cast<double>(x)) * std::exp(-1e-4 * x); }

void sequential(Row& r, long n) {
    r.out.assign(n, 0);
    for (long x = 0; x < n; ++x) {
        r.out[x] = term(x, r.gain);
        do_events();
    }
}

void computed_ahead(Row& r, long n) {
    r.out.assign(n, 0);
    std::vector<double> ahead(n);
    long from = 0;  // computed ahead from here on
    long generation = 0;
    for (long x = 0; x < n; ++x) {
        if (x == 0 || handler_generation() != generation) {
            from = x;
            generation = handler_generation();
            const double gain = r.gain;  // what this batch reads, fixed on the GUI thread
            parallel_for_each(from, n, chunk_for_cost(50), [&](long i) { ahead[i] = term(i, gain); });
        }
        r.out[x] = ahead[x];
        do_events();
    }
}
}  // namespace

TEST(HandlerGeneration, WorkComputedAheadAcrossYieldsIsComputedAgainAfterAHandler) {
    constexpr long n = 3000;
    set_pool_threads(8);
    for (long k : {1L, 2L, 777L, 2999L, 3000L, 5000L}) {
        Row want, got;
        {
            doubles::RunAtYield hook(k, [&] { want.gain = 3.0; });
            sequential(want, n);
        }
        {
            doubles::RunAtYield hook(k, [&] { got.gain = 3.0; });
            computed_ahead(got, n);
        }
        EXPECT_EQ(std::memcmp(want.out.data(), got.out.data(), n * sizeof(double)), 0) << "k " << k;
        if (k < n) {
            EXPECT_NE(want.out[n - 1], term(n - 1, 1.0));
        }
    }
    set_pool_threads(0);
}

TEST(AheadJob, AYieldThatRunsHandlersFinishesTheJobOutFirstAndKeepsItsExceptionForFinish) {
    set_pool_threads(8);
    Form form("test");
    std::vector<double> slot(20000, 0);
    bool whole_at_click = false;
    QPushButton* b = form.add_button("go", 10, 10, 60, 20, [&] {
        // A handler may change what the job reads: by now the job has let go of it.
        whole_at_click = std::all_of(slot.begin(), slot.end(), [](double v) { return v != 0; });
    });
    form.show();
    do_events(true);
    bool fail = false;
    auto compute = [&](long lo, long hi) {
        for (long x = lo; x < hi; ++x) slot[x] = std::sin(0.001 * x) + std::cos(0.002 * x) + 3;
        if (fail && lo == 0) throw std::runtime_error("chunk 0");
    };
    // Once through each way a yield runs handlers; the second job throws.
    for (bool wait : {false, true}) {
        fail = wait;
        std::fill(slot.begin(), slot.end(), 0);
        whole_at_click = false;
        AheadJob job;
        job.start(0, static_cast<long>(slot.size()), 100, compute);
        QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        if (wait) do_events_wait(1);
        else do_events(true);
        if (fail) {
            EXPECT_THROW(job.finish(), std::runtime_error);
        } else {
            EXPECT_TRUE(whole_at_click);
            EXPECT_NO_THROW(job.finish());
        }
        job.finish();  // nothing out, nothing kept
    }
    set_pool_threads(0);
}
