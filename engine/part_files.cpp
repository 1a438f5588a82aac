#include "engine/part_files.hpp"

#include <mutex>
#include <set>
#include <utility>

#include "engine/part_names.hpp"

namespace cjb {
namespace {

// The base names claimed by the jobs running in this process.
std::mutex g_claims_mutex;
std::set<std::string>& claims() {
    static std::set<std::string> running;
    return running;
}

}  // namespace

std::unique_ptr<BaseNameClaim> BaseNameClaim::claim(std::string base) {
    std::unique_ptr<BaseNameClaim> held(new BaseNameClaim(base));
    std::lock_guard lock(g_claims_mutex);
    if (!claims().insert(std::move(base)).second) return nullptr;
    return held;
}

BaseNameClaim::~BaseNameClaim() {
    std::lock_guard lock(g_claims_mutex);
    claims().erase(base_);
}

PartFiles::PartFiles(std::string base) : base_(std::move(base)) {}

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
    if (std::optional<FileError> error = current_.close()) return fail(error);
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
    if (std::optional<FileError> error = current_.close()) return fail(error);
    return !failure_;
}

const std::optional<JobFailure>& PartFiles::failure() const {
    const auto turn = turns_.turn();
    return failure_;
}

// Empties (or creates) the part file of the current number and opens it.
bool PartFiles::open_current() {
    current_path_ = part_file_name(base_, number_);
    File emptied = File::open(current_path_, {FileAccess::write, FileSharing::none,
                                              FileCreation::create_always});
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
