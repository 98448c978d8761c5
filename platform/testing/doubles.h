// Test doubles: scripted dialogs and a hook that runs a handler at the k-th yield.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/form.h"

namespace rt::doubles {

// Answers input boxes from a script and records every dialog. Installed for its
// lifetime.
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        std::string prompt, title, def;
        int x_twips, y_twips;
    };
    explicit ScriptedDialogs(std::deque<std::string> answers = {});
    ~ScriptedDialogs() override;
    std::string input_box(const std::string& prompt, const std::string& title, const std::string& def, int x_twips,
                          int y_twips) override;
    void message_box(const std::string& text, const std::string& title) override;

    std::deque<std::string> answers;  // an exhausted script answers "" (cancel)
    std::vector<Asked> asked;
    std::vector<std::string> messages;
};

// Runs `handler` once, inside the k-th do_events() call from now (k = 1: the next).
// Removed again when it has run or when the object goes.
class RunAtYield {
public:
    RunAtYield(long k, std::function<void()> handler);
    ~RunAtYield();
    bool ran() const { return *ran_; }

private:
    std::shared_ptr<bool> ran_;
};

// Sleeps until the next do_events() is due to dispatch. The yield reads a clock
// that steps every few milliseconds, so a fixed short sleep may not be enough.
void wait_until_dispatch_due();

}  // namespace rt::doubles
