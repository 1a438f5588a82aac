#include "engine/part_files.hpp"

#include <mutex>
#include <set>
#include <utility>

#include "services/file.hpp"

namespace cjb {
namespace {

// The part names claimed by the jobs running in this process: each as the
// name of its part 0, which no job writes.
std::mutex g_claims_mutex;
std::set<std::string>& claims() {
    static std::set<std::string> running;
    return running;
}

}  // namespace

std::unique_ptr<PartNamesClaim> PartNamesClaim::claim(PartNames names) {
    std::unique_ptr<PartNamesClaim> held(new PartNamesClaim(std::move(names)));
    std::lock_guard lock(g_claims_mutex);
    if (!claims().insert(part_file_name(held->names_, 0)).second) return nullptr;
    return held;
}

PartNamesClaim::~PartNamesClaim() {
    std::lock_guard lock(g_claims_mutex);
    claims().erase(part_file_name(names_, 0));
}

PartFiles::PartFiles(PartNames names) : names_(std::move(names)) {}

bool PartFiles::create_first_part() {
    const auto turn = turns_.turn();
    number_ = 1;
    return open_current();
}

bool PartFiles::start_parts_with(std::string_view prologue) {
    const auto turn = turns_.turn();
    prologue_ = prologue;
    return write(prologue_);
}

bool PartFiles::next_part() {
    const auto turn = turns_.turn();
    if (failure_) return false;
    if (!close_whole()) return false;
    ++number_;
    return open_current() && write(prologue_);
}

bool PartFiles::write(std::string_view bytes) {
    const auto turn = turns_.turn();
    if (failure_) return false;
    if (bytes.empty() || current_.write(bytes)) return true;
    return fail(current_.error());
}

bool PartFiles::close_current_part() {
    const auto turn = turns_.turn();
    if (!current_.is_open()) return !failure_;
    return close_whole() && !failure_;
}

std::int32_t PartFiles::whole_parts() const {
    const auto turn = turns_.turn();
    return whole_;
}

std::optional<UnfinishedPart> PartFiles::remove_unfinished() {
    const auto turn = turns_.turn();
    if (!ours_) return std::nullopt;
    ours_ = false;
    static_cast<void>(current_.close());
    return UnfinishedPart{number_, current_path_, !remove_file(current_path_)};
}

const std::optional<JobFailure>& PartFiles::failure() const {
    const auto turn = turns_.turn();
    return failure_;
}

// Closes the current part, which holds all its bytes: whole, unless the
// close fails (a write the system held back fails then).
bool PartFiles::close_whole() {
    if (std::optional<FileError> error = current_.close()) return fail(error);
    ++whole_;
    ours_ = false;
    return true;
}

// Empties (or creates) the part file of the current number and opens it.
bool PartFiles::open_current() {
    current_path_ = part_file_name(names_, number_);
    File emptied = File::open(current_path_,
                              {FileAccess::write, FileSharing::none, FileCreation::create_always});
    ours_ = emptied.is_open();
    if (std::optional<FileError> error = emptied.close()) return fail(error);
    current_ = File::open(current_path_, {FileAccess::write, FileSharing::read_write});
    if (!current_.is_open()) return fail(current_.error());
    return true;
}

bool PartFiles::fail(const std::optional<FileError>& error) {
    if (!failure_) failure_ = write_failure(current_path_, error);
    return false;
}

}  // namespace cjb
