// A check of a rule that keeps an object to one thread at a time: each step
// takes a turn for as long as it runs, and a thread that finds another one's
// turn in progress ends the program with a message that names the rule. A
// step may call the object's other steps on its own turn. Only builds with
// the checks have it (services/checks.hpp); elsewhere it is nothing and
// costs nothing.
#pragma once

#include "services/checks.hpp"

#if CJB_CHECKS
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#endif

namespace cjb {

class OneThreadAtATime {
public:
    // `rule` is the rule, as the message tells it; a static text.
    explicit OneThreadAtATime([[maybe_unused]] const char* rule) noexcept {
#if CJB_CHECKS
        rule_ = rule;
#endif
    }
    OneThreadAtATime(const OneThreadAtATime&) = delete;
    OneThreadAtATime& operator=(const OneThreadAtATime&) = delete;

    // One step's turn, taken when it is made and given back when it goes.
    //
    // The turns synchronize nothing (relaxed order): were they to, a
    // hand-off missing between two turns that happen not to overlap would
    // look to ThreadSanitizer like one that is there, and neither it nor
    // this check would see it.
    class [[maybe_unused]] Turn {
    public:
#if CJB_CHECKS
        explicit Turn(OneThreadAtATime& check) : check_(check) {
            const std::thread::id me = std::this_thread::get_id();
            if (check_.inside_.load(std::memory_order_relaxed) == me) {
                nested_ = true;
                return;
            }
            std::thread::id nobody;
            if (!check_.inside_.compare_exchange_strong(nobody, me, std::memory_order_relaxed))
                breach(check_.rule_);
        }
        ~Turn() {
            if (!nested_) check_.inside_.store(std::thread::id(), std::memory_order_relaxed);
        }
#else
        explicit Turn(OneThreadAtATime&) {}
#endif
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

#if CJB_CHECKS
    private:
        [[noreturn]] static void breach(const char* rule) {
            std::fprintf(stderr, "Two threads at once: %s\n", rule);
            std::fflush(stderr);
            std::abort();
        }

        OneThreadAtATime& check_;
        bool nested_ = false;
#endif
    };

    Turn turn() { return Turn(*this); }

#if CJB_CHECKS
private:
    const char* rule_ = nullptr;
    std::atomic<std::thread::id> inside_{};
#endif
};

}  // namespace cjb
