#include "shell/ui_tasks.hpp"

#include <chrono>

namespace cjb::shell {
namespace {

constexpr wchar_t kChannelClass[] = L"CjbUiTasks";
// lParam: a std::function<void()> owned by the message.
constexpr UINT kPostedTask = WM_APP + 1;
// lParam: a SentTask on the sender's stack. The reply is 1 when it ran.
constexpr UINT kSentTask = WM_APP + 2;

// How long close() waits for posters and senders on their way in: they are
// between two atomic operations and a PostMessage or SendMessage, so this is
// only a bound for a thread that the system holds up.
constexpr auto kCloseWait = std::chrono::milliseconds(250);

bool register_channel_class(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(instance, kChannelClass, &wc)) return true;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = kChannelClass;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace

void answer_sent_messages() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

std::unique_ptr<UiTasks> UiTasks::open(HINSTANCE instance) {
    if (!register_channel_class(instance, window_proc)) return nullptr;
    std::unique_ptr<UiTasks> self(new UiTasks());
    self->thread_ = GetCurrentThreadId();
    self->window_ = CreateWindowExW(0, kChannelClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    instance, nullptr);
    if (!self->window_) return nullptr;
    SetWindowLongPtrW(self->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self.get()));
    return self;
}

UiTasks::~UiTasks() { close(); }

bool UiTasks::enter() {
    in_flight_.fetch_add(1);
    if (!closed_.load()) return true;
    leave();
    return false;
}

bool UiTasks::post(std::function<void()> task) {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    if (!enter()) return false;
    const bool queued =
        PostMessageW(window_, kPostedTask, 0, reinterpret_cast<LPARAM>(owned.get())) != FALSE;
    if (queued) owned.release();  // the channel's thread deletes it
    leave();
    return queued;
}

bool UiTasks::send_task(const SentTask& task) {
    if (on_own_thread()) {
        if (closed_.load()) return false;
        task.run(task.task);
        return true;
    }
    if (!enter()) return false;
    const bool ran = SendMessageW(window_, kSentTask, 0, reinterpret_cast<LPARAM>(&task)) == 1;
    leave();
    return ran;
}

void UiTasks::close() {
    if (!on_own_thread() || closed_.exchange(true)) return;
    // Whoever got in before the close is answered, here or in the peeks
    // below, and finds the channel closed.
    const auto deadline = std::chrono::steady_clock::now() + kCloseWait;
    while (in_flight_.load() > running_sent_ && std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
        answer_sent_messages();
    }
    MSG message;
    while (PeekMessageW(&message, window_, kPostedTask, kPostedTask, PM_REMOVE)) {
        delete reinterpret_cast<std::function<void()>*>(message.lParam);
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

LRESULT CALLBACK UiTasks::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<UiTasks*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case kPostedTask: {
            std::unique_ptr<std::function<void()>> task(
                reinterpret_cast<std::function<void()>*>(lparam));
            if (self) self->on_posted(std::move(task));
            return 0;
        }
        case kSentTask:
            return self ? self->on_sent(*reinterpret_cast<const SentTask*>(lparam)) : 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void UiTasks::on_posted(std::unique_ptr<std::function<void()>> task) {
    if (!closed_.load()) (*task)();
}

LRESULT UiTasks::on_sent(const SentTask& task) {
    if (closed_.load()) return 0;
    ++running_sent_;
    task.run(task.task);
    --running_sent_;
    return 1;
}

}  // namespace cjb::shell
