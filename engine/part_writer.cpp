#include "engine/part_writer.hpp"

#include <system_error>
#include <utility>

#include "engine/part_names.hpp"
#include "services/text.hpp"

namespace cjb {

std::string JobFailure::message() const {
    if (path.empty() && reason.empty()) return heading;
    return concatenate({heading, path, "\r\n", reason});
}

namespace {
std::string reason_of(const std::optional<FileError>& error) {
    return error ? error->reason : std::string("未知错误");
}
}  // namespace

JobFailure read_failure(std::string_view path, const std::optional<FileError>& error) {
    return {"无法读取文件：", std::string(path), reason_of(error)};
}

JobFailure write_failure(std::string_view path, const std::optional<FileError>& error) {
    return {"无法写入文件：", std::string(path), reason_of(error)};
}

PartWriter::PartWriter(FileScope& files, std::string base, std::int64_t lines_per_part)
    : files_(files), base_(std::move(base)), lines_per_part_(lines_per_part) {}

PartWriter::~PartWriter() {
    stop_thread();
    if (current_) close_file(current_);
}

bool PartWriter::begin() {
    part_number_ = 1;
    line_counter_ = 0;
    return open_part();
}

// Empties (or creates) the part file of the current number and opens it.
bool PartWriter::open_part() {
    current_path_ = part_file_name(base_, part_number_);
    if (!write_whole_file(current_path_, {})) return fail(current_path_, last_file_error());
    current_ = files_.open_file(current_path_, AccessMode::write, SharingMode::read_write);
    if (!current_) return fail(current_path_, last_file_error());
    return true;
}

bool PartWriter::switch_part() {
    if (failure_) return false;
    const FileNumber full = std::exchange(current_, 0);
    if (std::optional<FileError> error = close_file(full)) return fail(current_path_, error);
    ++part_number_;
    return open_part();
}

bool PartWriter::write_now(std::string_view bytes) {
    if (failure_) return false;
    if (!write_bytes(current_, bytes)) return fail(current_path_, file_error(current_));
    return true;
}

bool PartWriter::next_part() {
    line_counter_ = 0;
    if (thread_.joinable()) return queue({{}, true});
    return switch_part();
}

bool PartWriter::write(std::string_view bytes) { return settle() && write_now(bytes); }

bool PartWriter::write_behind(std::string_view bytes) {
    // A small job is over before a thread would pay for itself.
    if (!thread_.joinable() && !no_thread_ && (handed_over_ += bytes.size()) < kWorthAThread)
        return write_now(bytes);
    if (!thread_.joinable() && !no_thread_) {
        try {
            quit_ = false;
            thread_ = std::thread([this] { write_steps(); });
        } catch (const std::system_error&) {
            no_thread_ = true;
        }
    }
    if (no_thread_) return write_now(bytes);
    return queue({bytes, false});
}

bool PartWriter::queue(Step step) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queued_ < kQueued || failed_; });
        if (!failed_) {
            steps_[(first_ + queued_) % kQueued] = step;
            ++queued_;
            changed_.notify_all();
            return true;
        }
    }
    return settle();  // false, with the failure known
}

bool PartWriter::settle() {
    if (thread_.joinable()) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queued_ == 0; });
    }
    return !failure_;
}

// The writer's thread: does the queued steps in order; after a failure it
// drops the rest.
void PartWriter::write_steps() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return queued_ > 0 || quit_; });
        if (queued_ == 0) return;
        const Step step = steps_[first_];
        lock.unlock();
        const bool done = !failed_ && (step.next_part ? switch_part() : write_now(step.bytes));
        lock.lock();
        if (!done) failed_ = true;
        first_ = (first_ + 1) % kQueued;
        --queued_;
        changed_.notify_all();
    }
}

void PartWriter::stop_thread() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        changed_.notify_all();
    }
    thread_.join();
}

bool PartWriter::end() {
    settle();
    stop_thread();
    const FileNumber last = std::exchange(current_, 0);
    if (!last) return !failure_;
    if (std::optional<FileError> error = close_file(last)) return fail(current_path_, error);
    return !failure_;
}

bool PartWriter::fail(std::string_view path, const std::optional<FileError>& error) {
    if (!failure_) failure_ = write_failure(path, error);
    return false;
}

}  // namespace cjb
