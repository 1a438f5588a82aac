/*
 * Composes the text of a fatal failure in a fixed buffer, hands it to the installed presenter or
 * else to show_failure, and ends the process through end_program, which calls the optional end
 * handler and then std::_Exit. Both hooks are atomics that may be set at any time and are read
 * once per use. The global new and delete run on malloc and free, so a failed allocation takes
 * this same fatal path.
 */
#include "services/fatal.hpp"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace cjb {
namespace {

std::atomic<ProgramEndHandler> g_end_handler{nullptr};
std::atomic<FailurePresenter> g_presenter{nullptr};

// Writes into a fixed buffer and drops whatever does not fit, so composing never allocates; size_
// never exceeds capacity_, which keeps the subtraction in put from wrapping.
class FixedWriter {
public:
    FixedWriter(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void put(std::string_view s) {
        const std::size_t n = std::min(s.size(), capacity_ - size_);
        std::memcpy(out_ + size_, s.data(), n);
        size_ += n;
    }
    std::size_t size() const { return size_; }

private:
    char* out_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

}  // namespace

// Returns the bytes written, at most capacity and with no terminating zero; the code line appears
// only for a nonzero code and the message line only for a non-empty message.
std::size_t compose_failure_text(std::string_view message, std::int32_t code, char* out,
                                 std::size_t capacity) {
    FixedWriter w(out, capacity);
    w.put("运行时出错!\r\n\r\n");
    if (code != 0) {
        char digits[16];
        // Sixteen bytes hold any int32 with its sign plus the zero snprintf adds.
        const int n = std::snprintf(digits, sizeof digits, "%" PRId32, code);
        w.put("错误代码：");
        w.put(std::string_view(digits, static_cast<std::size_t>(n)));
        w.put("\r\n\r\n");
    }
    if (!message.empty()) {
        w.put("错误信息：");
        w.put(message);
        w.put("\r\n");
    }
    return w.size();
}

std::string compose_failure_text(std::string_view message, std::int32_t code) {
    // Room for the message plus 64 bytes for the fixed parts and digits, then cut down to what was
    // written.
    std::string out(message.size() + 64, '\0');
    out.resize(compose_failure_text(message, code, out.data(), out.size()));
    return out;
}

void fatal_failure(std::string_view message, std::int32_t code) {
    // Composed on the stack: this path may run because the heap is exhausted.
    char text[4096];
    const std::size_t n = compose_failure_text(message, code, text, sizeof text);
    // Read once; with none set, show_failure presents the text.
    FailurePresenter presenter = g_presenter.load();
    (presenter ? presenter : show_failure)(text, n);
    end_program(fatal_exit_code);
}

void allocation_failed(std::size_t bytes) {
    char message[64];
    const int n = std::snprintf(message, sizeof message, "分配 %" PRIu64 " 字节内存失败!",
                                static_cast<std::uint64_t>(bytes));
    fatal_failure(std::string_view(message, static_cast<std::size_t>(n)));
}

void write_failure_to_stderr(const char* text, std::size_t length) {
    std::fwrite(text, 1, length, stderr);
    std::fflush(stderr);
}

void set_failure_presenter(FailurePresenter presenter) { g_presenter.store(presenter); }

void set_program_end_handler(ProgramEndHandler handler) { g_end_handler.store(handler); }

void end_program(int exit_code) {
    if (ProgramEndHandler handler = g_end_handler.load()) handler(exit_code);
    // std::_Exit skips atexit handlers and static destructors, and it still ends the process if
    // the handler returns.
    std::_Exit(exit_code);
}

}  // namespace cjb

// Every allocation of the program goes through these: one that the heap
// cannot meet is a fatal failure naming the size asked for, never an
// exception that a worker thread would let escape. The nothrow forms keep
// their contract and return null.
void* operator new(std::size_t bytes) {
    // A zero-byte request asks malloc for one byte so the result is not null; a failed request
    // ends the program in allocation_failed instead of throwing.
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    cjb::allocation_failed(bytes);
}
void* operator new[](std::size_t bytes) { return ::operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return std::malloc(bytes ? bytes : 1);
}
// Every delete frees with std::free, matching the malloc behind each new.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
