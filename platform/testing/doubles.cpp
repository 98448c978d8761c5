/*
 * Scripted dialogs install themselves as the program's dialogs for their lifetime, answer prompts
 * from a queue in order and record every call. RunAtYield hooks the yield counter so that a
 * handler fires once at a chosen call.
 */
#include "platform/testing/doubles.h"

#include <chrono>
#include <memory>
#include <thread>

namespace rt::doubles {

ScriptedDialogs::ScriptedDialogs(std::deque<std::string> a) : answers(std::move(a)) { set_dialogs(this); }
ScriptedDialogs::~ScriptedDialogs() { set_dialogs(nullptr); }

std::string ScriptedDialogs::input_box(const std::string& prompt, const std::string& title, const std::string& def,
                                       int x_twips, int y_twips) {
    asked.push_back({prompt, title, def, x_twips, y_twips});
    if (answers.empty()) return "";
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedDialogs::message_box(const std::string& text, const std::string&) { messages.push_back(text); }

RunAtYield::RunAtYield(long k, std::function<void()> handler) : ran_(std::make_shared<bool>(false)) {
    // The target is fixed now: with 10 calls counted and k = 2, the handler runs when the hook is
    // given n = 12.
    const long target = do_events_count() + k;
    // The flag is shared, so the hook can mark it from its own copy and ran() reads that same
    // flag.
    auto ran = ran_;
    set_do_events_hook([target, ran, h = std::move(handler)](long n) {
        if (n != target || *ran) return;
        *ran = true;
        note_handler_run();
        h();
    });
}

RunAtYield::~RunAtYield() { set_do_events_hook(nullptr); }

void wait_until_dispatch_due() {
    const auto& y = detail::yield_state;
    while (detail::coarse_now_ns() - y.last_dispatch_ns < detail::kDispatchEveryNs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace rt::doubles
