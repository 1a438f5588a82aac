// split_headless: one split job without the window, for benchmarks and
// checks by the developers. It runs the same engine code as a click on a
// split button; the path box and the line-count box become arguments.
//
//   split_headless --method stream|whole --lines|--size|--parts TEXT [--table] [--progress] [--words] PATH
//
// TEXT is read as the count box's text is, in the unit its option names:
// lines (records) a part, megabytes a part, or a number of parts. --table is the header
// checkbox ticked: the first record is every part's header, and TEXT counts
// records; when the input ends inside a quoted field, what the window's box
// would say of it goes to standard error (in UTF-8), and the exit status is
// still 0. With --progress, how far the
// job has come goes to standard error as the window would show it, one
// "NN% (DONE of TOTAL bytes)" line per update. With --words, a job that did
// its whole work prints to standard error the words the window's balloon
// would show (its title, then its text). PATH is used as the path box's text
// is (blanks and one pair of quotes around it taken off), relative to the
// folder the tool runs in. Exit status: 0 after a job that
// did its whole work (nothing printed); 1 when PATH is refused as the
// window's click refuses it (empty, naming nothing, a wildcard or a folder:
// nothing is created), when the job refused to start (a disk without room
// for the parts among the reasons) or when it stopped at a failure (the
// message, in UTF-8, on standard error, with what became of the part it was
// writing); 2 for bad arguments. It never asks before a great many parts.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input_path.hpp"
#include "engine/split_jobs.hpp"
#include "services/codepage.hpp"
#include "shell/job_end_words.hpp"

namespace {

class ArgumentWindow final : public cjb::JobWindow {
public:
    ArgumentWindow(std::string path, std::string count, cjb::PartUnit unit, bool table,
                   bool progress, bool words)
        : path_(std::move(path)),
          count_(std::move(count)),
          unit_(unit),
          table_(table),
          progress_(progress),
          words_(words) {}

    cjb::JobInputs read_inputs() override { return {path_, count_, table_, unit_}; }
    // The driver never asks: it is run by developers who chose the count.
    bool confirm_many_parts(std::int64_t) override { return true; }
    // Nothing stops the driver's job but the end of the process.
    void report_stopped(const cjb::JobSummary&) override {}
    void set_button_enabled(cjb::SplitMethod, bool) override {}
    void show_progress(cjb::SplitMethod, const cjb::JobProgress& progress) override {
        if (!progress_) return;
        std::fprintf(stderr, "%d%% (%llu of %llu bytes)\n", progress.percent,
                     static_cast<unsigned long long>(progress.done),
                     static_cast<unsigned long long>(progress.total));
    }
    void report_failure(const cjb::JobFailure& failure) override {
        // The path is printed as given; the texts of the program are GBK.
        std::fprintf(stderr, "%s%s\n", cjb::gbk_to_utf8(failure.heading).c_str(),
                     failure.path.c_str());
        if (!failure.reason.empty())
            std::fprintf(stderr, "%s\n", cjb::gbk_to_utf8(failure.reason).c_str());
        if (failure.sharing_conflict)
            std::fprintf(stderr, "%s\n", cjb::gbk_to_utf8(cjb::kCloseTheOtherProgram).c_str());
        if (failure.unfinished) {
            // Its path, as the failure's, as given.
            const cjb::UnfinishedPart& part = *failure.unfinished;
            const std::string words = cjb::unfinished_part_words({part.number, "", part.removed});
            std::fprintf(stderr, "%s%s\n", cjb::gbk_to_utf8(words).c_str(),
                         part.removed ? "" : part.path.c_str());
        }
    }
    void report_done(const cjb::JobSummary& summary) override {
        if (const std::optional<std::string> open = cjb::shell::unclosed_quote_words(summary))
            std::fprintf(stderr, "%s\n", cjb::gbk_to_utf8(*open).c_str());
        if (!words_) return;
        const cjb::shell::BalloonWords words = cjb::shell::words_for(summary);
        std::string text = words.text;
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.replace(at, 2, "\n");
        std::fprintf(stderr, "%s\n%s\n", cjb::gbk_to_utf8(words.title).c_str(),
                     cjb::gbk_to_utf8(text).c_str());
    }

private:
    std::string path_;
    std::string count_;
    cjb::PartUnit unit_;
    bool table_;
    bool progress_;
    bool words_;
};

int usage() {
    std::fputs(
        "usage: split_headless --method stream|whole --lines|--size|--parts TEXT [--table] "
        "[--progress] "
        "[--words] PATH\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<cjb::SplitMethod> method;
    std::optional<std::string> count;
    cjb::PartUnit unit = cjb::PartUnit::lines;
    std::optional<std::string> path;
    bool progress = false;
    bool words = false;
    bool table = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--method" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            if (value == "stream")
                method = cjb::SplitMethod::streaming;
            else if (value == "whole")
                method = cjb::SplitMethod::whole_file;
            else
                return usage();
        } else if (arg == "--progress") {
            progress = true;
        } else if (arg == "--table") {
            table = true;
        } else if (arg == "--words") {
            words = true;
        } else if ((arg == "--lines" || arg == "--size" || arg == "--parts") && i + 1 < argc &&
                   !count) {
            unit = arg == "--size"    ? cjb::PartUnit::megabytes
                   : arg == "--parts" ? cjb::PartUnit::files
                                      : cjb::PartUnit::lines;
            count = argv[++i];
        } else if (!path && !(arg.size() > 1 && arg.starts_with("--"))) {
            path = std::string(arg);
        } else {
            return usage();
        }
    }
    if (!method || !count || !path) return usage();
    ArgumentWindow window(*path, *count, unit, table, progress, words);
    // Refused as the window's click refuses it: nothing typed, a path that
    // names nothing (a wildcard among them) or a folder.
    if (const std::optional<cjb::JobFailure> refusal =
            cjb::refuse_input(cjb::path_as_used(*path))) {
        window.report_failure(*refusal);
        return 1;
    }
    return cjb::run_split_job(window, *method).outcome == cjb::JobOutcome::done ? 0 : 1;
}
