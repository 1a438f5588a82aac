// split_headless: one split job without the window, for benchmarks and
// checks by the developers. It runs the same engine code as a click on a
// split button; the path box and the line-count box become arguments.
//
//   split_headless --method stream|whole --lines TEXT [--progress] PATH
//
// TEXT is read as the line-count box's text is. With --progress, how far the
// job has come goes to standard error as the window would show it, one
// "NN% (DONE of TOTAL bytes)" line per update. PATH is used as given,
// relative to the folder the tool runs in. Exit status: 0 after a job that
// did its whole work (nothing printed); 1 when PATH names nothing (nothing
// is created), when the job refused to start or when it stopped at a failure
// (the message, in UTF-8, on standard error); 2 for bad arguments.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/split_jobs.hpp"
#include "services/codepage.hpp"
#include "services/file.hpp"

namespace {

class ArgumentWindow final : public cjb::JobWindow {
public:
    ArgumentWindow(std::string path, std::string lines, bool progress)
        : path_(std::move(path)), lines_(std::move(lines)), progress_(progress) {}

    std::string read_path() override { return path_; }
    std::string read_line_count() override { return lines_; }
    void set_button_enabled(cjb::SplitMethod, bool) override {}
    void show_progress(cjb::SplitMethod, const cjb::JobProgress& progress) override {
        if (!progress_) return;
        std::fprintf(stderr, "%d%% (%llu of %llu bytes)\n", progress.percent,
                     static_cast<unsigned long long>(progress.done),
                     static_cast<unsigned long long>(progress.total));
    }
    void report_failure(const cjb::JobFailure& failure) override {
        // The path is printed as given; the texts of the program are GBK.
        std::fprintf(stderr, "%s%s\n", cjb::gbk_to_utf8(failure.heading).c_str(), failure.path.c_str());
        if (!failure.reason.empty()) std::fprintf(stderr, "%s\n", cjb::gbk_to_utf8(failure.reason).c_str());
    }

private:
    std::string path_;
    std::string lines_;
    bool progress_;
};

int usage() {
    std::fputs("usage: split_headless --method stream|whole --lines TEXT [--progress] PATH\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<cjb::SplitMethod> method;
    std::optional<std::string> lines;
    std::optional<std::string> path;
    bool progress = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--method" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            if (value == "stream") method = cjb::SplitMethod::streaming;
            else if (value == "whole") method = cjb::SplitMethod::whole_file;
            else return usage();
        } else if (arg == "--progress") {
            progress = true;
        } else if (arg == "--lines" && i + 1 < argc) {
            lines = argv[++i];
        } else if (!path && !(arg.size() > 1 && arg.starts_with("--"))) {
            path = std::string(arg);
        } else {
            return usage();
        }
    }
    if (!method || !lines || !path) return usage();
    if (!cjb::file_exists(*path)) {
        std::fprintf(stderr, "%s%s\n", cjb::gbk_to_utf8("找不到文件：").c_str(), path->c_str());
        return 1;
    }
    ArgumentWindow window(*path, *lines, progress);
    return cjb::run_split_job(window, *method).outcome == cjb::JobOutcome::done ? 0 : 1;
}
