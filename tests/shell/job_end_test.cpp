// What the user is told at a click and at the end of a job, in the real
// window: a path that names no file and a refused line count are refused in
// a box with the warning icon, after which the focus is in the box to mend
// with its text selected; a failure keeps its box, which after a sharing
// conflict says what to do; a job that did its whole work shows a balloon
// from its button (through fake balloons), one per button; the count of a
// job that starts is kept, in its unit, and the unit; a job reads the unit
// and the header checkbox once, when it starts. A job of more than a
// thousand parts asks first (是/否), and a disk without room is told in a
// warning box before the job.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/split_runner.hpp"
#include "services/codepage.hpp"
#include "services/file.hpp"
#include "shell/settings.hpp"
#include "shell/split_buttons.hpp"
#include "shell/taskbar.hpp"
#include "shell/window_text.hpp"
#include "shell/window_description.hpp"
#include "support/split_model.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/file_fixture.hpp"
#include "unit/slow_disk.hpp"

namespace cjb::shell {
namespace {

using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::StartsWith;
using tests::BoxWatcher;
using tests::pump_until;

// A path in GBK, as the program holds it, for the standard library.
std::filesystem::path on_disk(const std::string& gbk) { return std::filesystem::path(widen(gbk)); }

std::string utf8_of(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

class JobEndTest : public tests::WindowForJobsTest {
protected:
    void SetUp() override {
        tests::WindowForJobsTest::SetUp();
        if (HasFatalFailure()) return;
        wire_buttons(runner_);
    }

    HWND control(ControlId id) const { return window_->control(id); }
    // A file of the test's folder by its name in GBK.
    std::string read(const std::string& name) const {
        std::ifstream in(on_disk(folder_.path(name)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::wstring text_of(ControlId id) const { return window_text(control(id)); }
    void type(ControlId id, const std::string& gbk) {
        SetWindowTextW(control(id), widen(gbk).c_str());
    }
    // Chooses `unit` in the unit list, which tells the window as it does
    // when the user chooses.
    void choose(PartUnit unit) {
        const HWND list = control(ControlId::unit_list);
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(unit_choice(unit)), 0);
        SendMessageW(hwnd_, WM_COMMAND,
                     MAKEWPARAM(static_cast<int>(ControlId::unit_list), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }
    // The contents of the parts of `stem`.txt, part 1 on, as far as they go.
    std::vector<std::string> parts_of(const std::string& stem) const {
        std::vector<std::string> parts;
        for (int k = 1;; ++k) {
            const std::string part = stem + "—" + std::to_string(k) + ".txt";
            if (!std::filesystem::exists(on_disk(folder_.path(part)))) return parts;
            parts.push_back(read(part));
        }
        return parts;
    }

    // Clicks the button, runs what the click posted (a box is shown there
    // and closed by the watcher), and waits until no job runs.
    void click(SplitMethod method) {
        SendMessageW(control(button_of(method)), BM_CLICK, 0, 0);
        ASSERT_TRUE(pump_until([&] { return !runner_.busy(); }, 60s)) << "the job did not end";
        run_posted();
    }

    // Whether the focus is in `box` with all of its text selected.
    ::testing::AssertionResult focus_in_with_text_selected(ControlId box) const {
        const HWND focus = GetFocus();
        if (focus != control(box))
            return ::testing::AssertionFailure() << "the focus is on " << GetDlgCtrlID(focus);
        DWORD from = 0, to = 0;
        SendMessageW(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                     reinterpret_cast<LPARAM>(&to));
        const auto length = static_cast<DWORD>(GetWindowTextLengthW(focus));
        if (from != 0 || to != length)
            return ::testing::AssertionFailure()
                   << "selected " << from << " to " << to << " of " << length;
        return ::testing::AssertionSuccess();
    }

    cjb::testing::TempFolder folder_;
    SplitJobRunner runner_;  // destroyed first: its jobs use the rest
};

TEST_F(JobEndTest, AClickOnAPathThatNamesNoFileIsRefusedAndTheFocusGoesToThePathBox) {
    folder_.write("in.txt", "1\r\n2\r\n");
    std::filesystem::create_directory(folder_.fs("sub"));
    const std::string missing = folder_.path("missing.txt");
    struct Case {
        const char* name;
        std::string typed;
        std::string shown;  // the path box afterwards: the path as used
        std::string text;   // the box's
    };
    const Case cases[] = {
        {"empty", "", "", "请先选择要分隔的文件。"},
        {"blanks only", "   ", "", "请先选择要分隔的文件。"},
        {"a missing file", missing, missing, "找不到要分隔的文件：" + missing},
        {"a missing file, quoted", " \"" + missing + "\" ", missing,
         "找不到要分隔的文件：" + missing},
        {"a wildcard", folder_.path("*.txt"), folder_.path("*.txt"),
         "找不到要分隔的文件：" + folder_.path("*.txt")},
        {"a folder", folder_.path("sub"), folder_.path("sub"),
         "这是一个文件夹，请选择要分隔的文件：" + folder_.path("sub")},
    };
    for (const Case& c : cases) {
        for (const SplitMethod method : {SplitMethod::whole_file, SplitMethod::streaming}) {
            SCOPED_TRACE(std::string(c.name) +
                         (method == SplitMethod::whole_file ? ", method one" : ", method two"));
            type(ControlId::path_box, c.typed);
            type(ControlId::line_count_box, "2");
            SetFocus(control(button_of(method)));
            std::vector<tests::SeenBox> seen;
            {
                BoxWatcher watcher;
                click(method);
                seen = watcher.seen();
            }
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_TRUE(tests::is_refusal_box(seen[0], hwnd_, widen(main_caption)));
            EXPECT_EQ(utf8_of(seen[0].text), gbk_to_utf8(c.text));
            EXPECT_EQ(text_of(ControlId::path_box), widen(c.shown));
            EXPECT_TRUE(focus_in_with_text_selected(ControlId::path_box));
            EXPECT_TRUE(IsWindowEnabled(control(button_of(method))));
            EXPECT_FALSE(settings_key_.dword(L"LinesPerPart").has_value())
                << "a count kept without a job";
            EXPECT_TRUE(balloons_.shown.empty());
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.fs("")), {}), 2);
}

TEST_F(JobEndTest, ARefusedLineCountPutsTheFocusInTheCountBox) {
    folder_.write("in.txt", "1\r\n2\r\n");
    SendMessageW(hwnd_, taskbar_button_created_message(), 0, 0);
    for (const char* count : {"0", "3,000", "12345678901234567890"}) {
        SCOPED_TRACE(count);
        type(ControlId::path_box, folder_.path("in.txt"));
        type(ControlId::line_count_box, count);
        std::vector<tests::SeenBox> seen;
        {
            BoxWatcher watcher;
            click(SplitMethod::streaming);
            seen = watcher.seen();
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(tests::is_refusal_box(seen[0], hwnd_, widen(main_caption)));
        EXPECT_EQ(seen[0].text, L"每个文件的行数必须是 1 到 2147483647 之间的整数。");
        EXPECT_TRUE(focus_in_with_text_selected(ControlId::line_count_box));
        EXPECT_FALSE(settings_key_.dword(L"LinesPerPart").has_value());
        EXPECT_FALSE(std::filesystem::exists(on_disk(folder_.path("in—1.txt"))));
    }
    EXPECT_THAT(taskbar_.calls, ::testing::Not(::testing::Contains("state error")))
        << "a refusal turned the taskbar red";
}

// A count refused in each unit: the words say that unit's range, the focus
// goes to the count box, and nothing is kept or made.
TEST_F(JobEndTest, ARefusedCountSaysTheRangeOfItsUnit) {
    folder_.write("in.txt", "1\r\n2\r\n");
    type(ControlId::path_box, folder_.path("in.txt"));
    struct Case {
        PartUnit unit;
        const char* count;
        const wchar_t* words;
    };
    const wchar_t* size_words = L"每个文件的大小必须是 1 到 1048576 之间的整数（MB）。";
    const wchar_t* files_words = L"文件的个数必须是 1 到 100000 之间的整数。";
    const Case cases[] = {
        {PartUnit::megabytes, "0", size_words},
        {PartUnit::megabytes, "1048577", size_words},
        {PartUnit::megabytes, "2.5", size_words},
        {PartUnit::files, "100001", files_words},
        {PartUnit::files, "", files_words},
        {PartUnit::files, "1,000", files_words},
        {PartUnit::lines, "2147483648", L"每个文件的行数必须是 1 到 2147483647 之间的整数。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(unit_choice(c.unit)) + " \"" + c.count + "\"");
        choose(c.unit);
        type(ControlId::line_count_box, c.count);
        std::vector<tests::SeenBox> seen;
        {
            BoxWatcher watcher;
            click(SplitMethod::whole_file);
            seen = watcher.seen();
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(tests::is_refusal_box(seen[0], hwnd_, widen(main_caption)));
        EXPECT_EQ(seen[0].text, c.words);
        EXPECT_TRUE(focus_in_with_text_selected(ControlId::line_count_box));
        for (const wchar_t* kept : {L"LinesPerPart", L"MegabytesPerPart", L"NumberOfParts"}) {
            EXPECT_FALSE(settings_key_.dword(kept).has_value()) << "kept " << utf8_of(kept);
        }
        EXPECT_FALSE(std::filesystem::exists(on_disk(folder_.path("in—1.txt"))));
    }
}

// A job that starts keeps its count in the unit chosen, and the unit: the
// next start shows both. Each unit's parts are the model's.
TEST_F(JobEndTest, AJobKeepsTheCountInItsUnitAndTheUnit) {
    std::string lines;
    for (int k = 1; k <= 9; ++k) lines += "line " + std::to_string(k) + "\r\n";
    folder_.write("in.txt", lines);
    type(ControlId::path_box, folder_.path("in.txt"));
    struct Case {
        PartUnit unit;
        const char* count;
        model::PartRule rule;
        const wchar_t* value;
        DWORD kept;
    };
    const Case cases[] = {
        {PartUnit::files, "３", {model::Unit::files, 3}, L"NumberOfParts", 3},
        {PartUnit::megabytes, " 1 ", {model::Unit::megabytes, 1}, L"MegabytesPerPart", 1},
        {PartUnit::lines, "4", {model::Unit::lines, 4}, L"LinesPerPart", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8_of(c.value));
        choose(c.unit);
        type(ControlId::line_count_box, c.count);
        click(SplitMethod::streaming);
        EXPECT_EQ(parts_of("in"), model::parts(lines, model::LineEnds::lf, c.rule));
        EXPECT_EQ(settings_key_.dword(c.value), std::optional<DWORD>(c.kept));
        EXPECT_EQ(settings_key_.dword(L"PartUnit"), std::optional<DWORD>(unit_choice(c.unit)));
        const Settings next(settings_key_.path());
        EXPECT_EQ(next.part_unit(), c.unit);
        EXPECT_EQ(next.count_of(c.unit), static_cast<std::int64_t>(c.kept));
        for (int k = 1; k <= 4; ++k)
            std::filesystem::remove(on_disk(folder_.path("in—" + std::to_string(k) + ".txt")));
    }
}

// Another program holds the input: the failure box as always, with the
// advice on a line of its own.
TEST_F(JobEndTest, AFailureBoxAfterASharingConflictSaysToCloseTheOtherProgram) {
    folder_.write("held.txt", "1\r\n2\r\n");
    File held = File::open(folder_.path("held.txt"), {FileAccess::read_write, FileSharing::none});
    ASSERT_TRUE(held.is_open());
    type(ControlId::path_box, folder_.path("held.txt"));
    type(ControlId::line_count_box, "1");
    std::vector<tests::SeenBox> seen;
    {
        BoxWatcher watcher;
        click(SplitMethod::whole_file);
        seen = watcher.seen();
    }
    static_cast<void>(held.close());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(tests::is_failure_box(seen[0], hwnd_, widen(main_caption)));
    EXPECT_THAT(utf8_of(seen[0].text),
                StartsWith(gbk_to_utf8("无法读取文件：" + folder_.path("held.txt") + "\r\n")));
    EXPECT_THAT(utf8_of(seen[0].text),
                EndsWith("\r\n" + gbk_to_utf8("请先关闭正在使用它的程序，再试一次。")));
}

// Each job that did its whole work has a balloon from its own button: the
// words of its end, and part 1 for a click to select. Two jobs at once have
// one each. The count of a job that started is kept.
TEST_F(JobEndTest, AJobThatDidItsWholeWorkShowsABalloonFromItsButton) {
    folder_.write("a.txt", cjb::testing::lines_of_mib(4));
    folder_.write("b.txt", "1\r\n2\r\n3\r\n");
    {
        // Writes that take their time: the first job still runs when the
        // second starts.
        const cjb::testing::SlowDisk disk(20ms);
        type(ControlId::line_count_box, "20000");
        type(ControlId::path_box, folder_.path("a.txt"));
        SendMessageW(control(ControlId::whole_file_button), BM_CLICK, 0, 0);
        ASSERT_FALSE(IsWindowEnabled(control(ControlId::whole_file_button))) << "no job started";
        // The job reads the path box when it begins: then the box may change.
        ASSERT_TRUE(pump_until(
            [&] { return std::filesystem::exists(on_disk(folder_.path("a—1.txt"))); }, 30s));
        type(ControlId::line_count_box, "2");
        type(ControlId::path_box, folder_.path("b.txt"));
        SendMessageW(control(ControlId::streaming_button), BM_CLICK, 0, 0);
        ASSERT_FALSE(IsWindowEnabled(control(ControlId::streaming_button))) << "no second job";
        ASSERT_TRUE(pump_until([&] { return !runner_.busy(); }, 60s));
    }
    run_posted();
    ASSERT_EQ(balloons_.shown.size(), 2u);
    // The short job ends first.
    const auto& b = balloons_.shown[0];
    EXPECT_EQ(b.button, ControlId::streaming_button);
    EXPECT_EQ(gbk_to_utf8(b.words.title), gbk_to_utf8("分隔完成"));
    EXPECT_EQ(b.words.icon, BalloonIcon::info);
    EXPECT_EQ(gbk_to_utf8(b.words.text), gbk_to_utf8("已生成 2 个文件：b—1.txt 到 b—2.txt"));
    EXPECT_EQ(b.selected, folder_.path("b—1.txt"));
    const auto& a = balloons_.shown[1];
    EXPECT_EQ(a.button, ControlId::whole_file_button);
    EXPECT_EQ(gbk_to_utf8(a.words.text), gbk_to_utf8("已生成 4 个文件：a—1.txt 到 a—4.txt"));
    EXPECT_EQ(a.selected, folder_.path("a—1.txt"));
    // The count of the job that started last.
    EXPECT_EQ(settings_key_.dword(L"LinesPerPart"), std::optional<DWORD>(2));
}

// The header checkbox shows the choice kept at start, and each click keeps
// the new one.
TEST_F(JobEndTest, TheHeaderCheckboxShowsTheKeptChoiceAndKeepsEachClick) {
    const HWND box = control(ControlId::header_checkbox);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "ticked with nothing kept";
    const DWORD on = 1;
    ASSERT_TRUE(settings_key_.set(L"FirstLineIsHeader", REG_DWORD, &on, sizeof on));
    Settings kept(settings_key_.path());
    wire_header_checkbox(*window_, *access_, kept);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    for (const DWORD expected : {0u, 1u, 0u}) {
        SendMessageW(box, BM_CLICK, 0, 0);
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), expected ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(settings_key_.dword(L"FirstLineIsHeader"), std::optional<DWORD>(expected));
        EXPECT_EQ(kept.first_line_is_header(), expected == 1);
    }
}

// A job reads the checkbox once, when it starts: a click on it meanwhile is
// for the next job.
TEST_F(JobEndTest, AJobReadsTheHeaderCheckboxOnceWhenItStarts) {
    std::string table = "id,name\r\n";
    for (int k = 1; k <= 6; ++k)
        table += std::to_string(k) + ",\"row\n" + std::to_string(k) + "\"\r\n";
    folder_.write("t.csv", table);
    type(ControlId::path_box, folder_.path("t.csv"));
    type(ControlId::line_count_box, "2");
    const HWND box = control(ControlId::header_checkbox);
    SendMessageW(box, BM_CLICK, 0, 0);
    ASSERT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    {
        auto held = cjb::testing::BlockedWrite::from_write(1);
        SendMessageW(control(ControlId::streaming_button), BM_CLICK, 0, 0);
        ASSERT_TRUE(pump_until([&] { return held.blocked(); }, 30s)) << "the job wrote nothing";
        SendMessageW(box, BM_CLICK, 0, 0);  // cleared while the job runs
        held.release();
        ASSERT_TRUE(pump_until([&] { return !runner_.busy(); }, 60s)) << "the job did not end";
    }
    run_posted();
    for (const char* part : {"t—1.csv", "t—2.csv", "t—3.csv"}) {
        SCOPED_TRACE(part);
        EXPECT_THAT(read(part), StartsWith("id,name\r\n"));
    }
    EXPECT_FALSE(std::filesystem::exists(on_disk(folder_.path("t—4.csv"))));
    // The next job finds the box cleared: plain lines, two to a part.
    click(SplitMethod::streaming);
    EXPECT_EQ(read("t—1.txt"), "id,name\r\n1,\"row\r\n");
}

// A job reads the unit once, with the count, when it starts: a choice
// meanwhile, which shows another count, is for the next job.
TEST_F(JobEndTest, AJobReadsTheUnitOnceWhenItStarts) {
    std::string lines;
    for (int k = 1; k <= 9; ++k) lines += std::to_string(k) + "\r\n";
    folder_.write("in.txt", lines);
    type(ControlId::path_box, folder_.path("in.txt"));
    choose(PartUnit::files);
    type(ControlId::line_count_box, "3");
    {
        auto held = cjb::testing::BlockedWrite::from_write(1);
        SendMessageW(control(ControlId::whole_file_button), BM_CLICK, 0, 0);
        ASSERT_TRUE(pump_until([&] { return held.blocked(); }, 30s)) << "the job wrote nothing";
        choose(PartUnit::lines);  // shows the kept line count while the job runs
        EXPECT_EQ(text_of(ControlId::line_count_box), L"3000000");
        held.release();
        ASSERT_TRUE(pump_until([&] { return !runner_.busy(); }, 60s)) << "the job did not end";
    }
    run_posted();
    EXPECT_EQ(parts_of("in"), model::parts(lines, model::LineEnds::crlf, {model::Unit::files, 3}));
    // The next job reads the lines: two to a part.
    type(ControlId::line_count_box, "2");
    click(SplitMethod::whole_file);
    EXPECT_EQ(parts_of("in"), model::parts(lines, model::LineEnds::crlf, {model::Unit::lines, 2}));
}

// A table whose last quoted field was never closed: the job's end is told in
// a box owned by the window, with the warning icon, where the quote began
// first and then what was made; no balloon competes with it.
TEST_F(JobEndTest, AQuoteLeftOpenEndsTheJobInAWarningBoxInsteadOfABalloon) {
    folder_.write("open.csv", "h,i\r\na,1\r\n\"b\r\nc,2\r\n");
    type(ControlId::path_box, folder_.path("open.csv"));
    type(ControlId::line_count_box, "1");
    SendMessageW(control(ControlId::header_checkbox), BM_CLICK, 0, 0);
    for (const SplitMethod method : {SplitMethod::whole_file, SplitMethod::streaming}) {
        SCOPED_TRACE(method == SplitMethod::whole_file ? "method one" : "method two");
        std::vector<tests::SeenBox> seen;
        {
            BoxWatcher watcher;
            click(method);
            seen = watcher.seen();
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(tests::is_refusal_box(seen[0], hwnd_, widen(main_caption)));  // a warning box
        EXPECT_EQ(utf8_of(seen[0].text),
                  gbk_to_utf8(
                      "第 3 行开始的引号一直没有闭合，从这一行到文件末尾都当作了一条记录。\r\n\r\n"
                      "已生成 2 个文件：open—1.csv 到 open—2.csv"));
        EXPECT_TRUE(balloons_.shown.empty()) << "a balloon beside the box";
        // The rest of the file is the last record, and gets its CR LF.
        EXPECT_EQ(read("open—2.csv"), "h,i\r\n\"b\r\nc,2\r\n\r\n");
    }
}

// A job that would make more than a thousand parts asks first, in a box over
// the window: 否 makes nothing, says nothing more and the button is usable
// again; 是 lets the job go on to its end.
TEST_F(JobEndTest, AJobOfMoreThanAThousandPartsAsksFirst) {
    std::string lines;
    for (int i = 0; i < 1200; ++i) lines += "x\r\n";
    folder_.write("many.txt", lines);
    struct Case {
        const char* name;
        SplitMethod method;
        int answer;
    };
    const Case cases[] = {
        {"否, method two", SplitMethod::streaming, IDNO},
        {"否, method one", SplitMethod::whole_file, IDNO},
        {"是, method one", SplitMethod::whole_file, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(ControlId::path_box, folder_.path("many.txt"));
        type(ControlId::line_count_box, "1");
        std::vector<tests::SeenBox> seen;
        {
            BoxWatcher watcher(c.answer);
            click(c.method);
            seen = watcher.seen();
        }
        ASSERT_EQ(seen.size(), 1u);
        const tests::SeenBox& box = seen[0];
        EXPECT_EQ(box.owner, hwnd_);
        EXPECT_EQ(box.title, widen(main_caption));
        EXPECT_EQ(box.text, L"将生成大约 1200 个文件，确定要分隔吗？");
        EXPECT_TRUE(box.warning_icon);
        EXPECT_TRUE(box.has_yes_and_no);
        EXPECT_EQ(box.buttons, 2);
        EXPECT_EQ(box.default_button, IDNO);
        EXPECT_TRUE(IsWindowEnabled(control(button_of(c.method))));
        const bool made = c.answer == IDYES;
        EXPECT_EQ(std::filesystem::exists(on_disk(folder_.path("many—1.txt"))), made);
        EXPECT_EQ(std::filesystem::exists(on_disk(folder_.path("many—1200.txt"))), made);
        EXPECT_EQ(balloons_.shown.size(), made ? 1u : 0u);
        balloons_.shown.clear();
    }
    EXPECT_THAT(taskbar_.calls, ::testing::Not(::testing::Contains("state error")));
}

// The question needs the window: once it is gone the answer is no, with
// nothing shown, and a window that closes while the question is open
// answers no too, so that the job can end.
TEST_F(JobEndTest, TheQuestionBeforeManyPartsAnswersNoWithoutItsWindow) {
    {
        BoxWatcher watcher([this](HWND) { PostMessageW(hwnd_, WM_CLOSE, 0, 0); });
        bool go_on = true;
        tests::on_worker([&] { go_on = jobs_->confirm_many_parts(5000); });
        EXPECT_FALSE(go_on);
        EXPECT_EQ(watcher.seen().size(), 1u);
        EXPECT_FALSE(window_->alive());
    }
    BoxWatcher watcher(IDYES);
    bool go_on = true;
    tests::on_worker([&] { go_on = jobs_->confirm_many_parts(5000); });
    EXPECT_FALSE(go_on);
    EXPECT_TRUE(watcher.seen().empty());
}

// A disk without room for the parts: a box with the warning icon says so
// before the job, nothing is made, and the taskbar does not turn red.
TEST_F(JobEndTest, ADiskWithoutRoomIsToldInAWarningBoxAndNothingIsMade) {
    folder_.write("big.txt", cjb::testing::lines_of_mib(1));
    const cjb::testing::ScopedFreeSpaceHook full(
        [](std::string_view) { return std::optional<std::uint64_t>(0); });
    type(ControlId::path_box, folder_.path("big.txt"));
    type(ControlId::line_count_box, "1000");
    std::vector<tests::SeenBox> seen;
    {
        BoxWatcher watcher;
        click(SplitMethod::streaming);
        seen = watcher.seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(tests::is_refusal_box(seen[0], hwnd_, widen(main_caption)));  // a warning box
    EXPECT_EQ(seen[0].text, L"磁盘空间不足：分卷至少需要 1.00 MB，所在的磁盘只剩 0 MB。");
    EXPECT_FALSE(std::filesystem::exists(on_disk(folder_.path("big—1.txt"))));
    EXPECT_TRUE(IsWindowEnabled(control(ControlId::streaming_button)));
    EXPECT_TRUE(balloons_.shown.empty());
    EXPECT_THAT(taskbar_.calls, ::testing::Not(::testing::Contains("state error")));
}

}  // namespace
}  // namespace cjb::shell
