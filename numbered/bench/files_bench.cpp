// The numbered service's read_line and write_line against bare block read()
// and write() of the same bytes, and a line-by-line copy against a plain one. The input is made at
// start-up: lines of 0 to 25 words, some of them GBK text, ending in CR LF,
// in a temporary folder that is removed at the end.
//
//   files_bench [--size-mib=N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "numbered/files/numbered_files.hpp"

namespace {

constexpr std::size_t kBlock = 256 * 1024;  // the bare loops' block, as the service's

std::filesystem::path g_folder;
std::string g_input;               // the input's path
std::string g_output;              // where the writing benchmarks write
std::vector<std::string> g_lines;  // the input's lines, without their ends
std::string g_bytes;               // the input's bytes
std::size_t g_size_mib = 256;

void make_input() {
    const char* words[] = {"the",
                           "split",
                           "0123456789",
                           "x",
                           "line",
                           "\xD6\xD0\xCE\xC4",
                           "\xB2\xE2\xCA\xD4\xD0\xD0",
                           "alpha",
                           "beta",
                           "\xB7\xD6\xB8\xF4"};
    std::mt19937 random(42);
    while (g_bytes.size() < g_size_mib * 1024 * 1024) {
        std::string line;
        for (int w = static_cast<int>(random() % 26); w > 0; --w) {
            line += words[random() % std::size(words)];
            if (w > 1) line += ' ';
        }
        g_bytes += line;
        g_bytes += "\r\n";
        g_lines.push_back(std::move(line));
    }
    if (!cjb::write_whole_file(g_input, {g_bytes})) std::abort();
}

void set_counters(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes.size()));
    state.counters["lines"] = static_cast<double>(g_lines.size());
}

void BM_BareRead(benchmark::State& state) {
    std::vector<char> block(kBlock);
    for (auto _ : state) {
        const int fd = ::open(g_input.c_str(), O_RDONLY);
        std::size_t total = 0;
        for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        if (total != g_bytes.size()) state.SkipWithError("short read");
        benchmark::DoNotOptimize(total);
    }
    set_counters(state);
}

// The least any line reader does: the bare reads, and memchr for every line
// end.
void BM_BareReadFindingLineEnds(benchmark::State& state) {
    std::vector<char> block(kBlock);
    for (auto _ : state) {
        const int fd = ::open(g_input.c_str(), O_RDONLY);
        std::size_t count = 0;
        for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) {
            const char* p = block.data();
            const char* end = p + n;
            while ((p = static_cast<const char*>(
                        std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
                ++p;
                ++count;
            }
        }
        ::close(fd);
        if (count != g_lines.size()) state.SkipWithError("wrong line count");
    }
    set_counters(state);
}

// A reader's loop: is_at_end, then read_line into a new text.
void BM_ReadLine(benchmark::State& state) {
    for (auto _ : state) {
        const cjb::FileNumber n = cjb::open_file(g_input, cjb::AccessMode::read);
        std::size_t count = 0;
        while (!cjb::is_at_end(n)) {
            std::string line = cjb::read_line(n);
            benchmark::DoNotOptimize(line.data());
            ++count;
        }
        cjb::close_file(n);
        if (count != g_lines.size()) state.SkipWithError("wrong line count");
    }
    set_counters(state);
}

// The same, reading every line into one reused text.
void BM_ReadLineReused(benchmark::State& state) {
    for (auto _ : state) {
        const cjb::FileNumber n = cjb::open_file(g_input, cjb::AccessMode::read);
        std::size_t count = 0;
        std::string line;
        while (!cjb::is_at_end(n)) {
            cjb::read_line(n, line);
            benchmark::DoNotOptimize(line.data());
            ++count;
        }
        cjb::close_file(n);
        if (count != g_lines.size()) state.SkipWithError("wrong line count");
    }
    set_counters(state);
}

void BM_BareWrite(benchmark::State& state) {
    for (auto _ : state) {
        const int fd = ::open(g_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::size_t at = 0; at < g_bytes.size(); at += kBlock) {
            const std::size_t n = std::min(kBlock, g_bytes.size() - at);
            if (::write(fd, g_bytes.data() + at, n) != static_cast<ssize_t>(n))
                state.SkipWithError("write");
        }
        ::close(fd);
    }
    set_counters(state);
}

// A part file's life: created empty, opened, one write_line per line, closed.
void BM_WriteLine(benchmark::State& state) {
    for (auto _ : state) {
        cjb::write_whole_file(g_output, {});
        const cjb::FileNumber n = cjb::open_file(g_output);
        for (const std::string& line : g_lines) cjb::write_line(n, line);
        if (cjb::close_file(n)) state.SkipWithError("write failed");
    }
    set_counters(state);
}

void BM_BareCopy(benchmark::State& state) {
    std::vector<char> block(kBlock);
    for (auto _ : state) {
        const int in = ::open(g_input.c_str(), O_RDONLY);
        const int out = ::open(g_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (ssize_t n; (n = ::read(in, block.data(), block.size())) > 0;)
            if (::write(out, block.data(), static_cast<std::size_t>(n)) != n)
                state.SkipWithError("write");
        ::close(in);
        ::close(out);
    }
    set_counters(state);
}

// A copy line by line into one file.
void BM_LineCopy(benchmark::State& state) {
    for (auto _ : state) {
        cjb::write_whole_file(g_output, {});
        const cjb::FileNumber in = cjb::open_file(g_input);
        const cjb::FileNumber out = cjb::open_file(g_output);
        std::string line;
        while (!cjb::is_at_end(in)) {
            cjb::read_line(in, line);
            cjb::write_line(out, line);
        }
        cjb::close_file(in);
        if (cjb::close_file(out)) state.SkipWithError("write failed");
    }
    set_counters(state);
}

// Wall-clock time: writing to the page cache may wait without using the CPU.
#define CJB_FILE_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
CJB_FILE_BENCHMARK(BM_BareRead);
CJB_FILE_BENCHMARK(BM_BareReadFindingLineEnds);
CJB_FILE_BENCHMARK(BM_ReadLine);
CJB_FILE_BENCHMARK(BM_ReadLineReused);
CJB_FILE_BENCHMARK(BM_BareWrite);
CJB_FILE_BENCHMARK(BM_WriteLine);
CJB_FILE_BENCHMARK(BM_BareCopy);
CJB_FILE_BENCHMARK(BM_LineCopy);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size-mib=", 11) == 0) {
            g_size_mib = std::strtoul(argv[i] + 11, nullptr, 10);
            for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    g_folder = std::filesystem::temp_directory_path() / ("cjb-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_folder);
    g_input = (g_folder / "input.txt").string();
    g_output = (g_folder / "output.txt").string();
    make_input();
    benchmark::AddCustomContext("input", std::to_string(g_bytes.size()) + " bytes, " +
                                             std::to_string(g_lines.size()) + " lines");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_folder);
}
