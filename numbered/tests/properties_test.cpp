// The numbered properties on the real main window, from this thread and from
// workers while this thread runs the messages: the contents and the common
// properties read and written, the calls on the live controls that only the
// properties make (whether a control is usable, showing and hiding, moving),
// the common properties once the window is gone, and the failures that end
// the program.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/job_window.hpp"
#include "numbered/properties/control_records.hpp"
#include "numbered/properties/properties.hpp"
#include "numbered/properties/property_access.hpp"
#include "services/codepage.hpp"
#include "shell/window_text.hpp"
#include "support/window_scale.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/exit_codes.hpp"

namespace cjb::shell {
namespace {

using namespace std::chrono_literals;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using tests::on_worker;
using tests::on_worker_unanswered;
using tests::pump_until;

// A window test's main window (tests/shell/shell_test_support.hpp) with the
// numbered properties on it: the records, the access they reach the live
// controls through, and the registration that makes it their window.
template <typename WindowFixture>
class WithProperties : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (this->HasFatalFailure()) return;
        records_.emplace(this->window_->layout());
        property_access_.emplace(*this->tasks_, *this->window_);
        registration_.emplace(this->hwnd_, *records_, *property_access_);
    }

    std::optional<ControlRecords> records_;
    std::optional<PropertyAccess> property_access_;
    std::optional<PropertyRegistration> registration_;
};

using MainWindowTest = WithProperties<tests::WindowTest>;
using PropertyAccessTest = WithProperties<tests::WindowTest>;
using WindowForJobsTest = WithProperties<tests::WindowForJobsTest>;

// Where a control is in its parent's client area.
ControlRect place_of(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

TEST_F(MainWindowTest, StartsWithItsDefaultContents) {
    EXPECT_EQ(read_text_property(hwnd_, ControlId::path_box, property::content), "");
    EXPECT_EQ(read_text_property(hwnd_, ControlId::line_count_box, property::content), "3000000");
    EXPECT_EQ(read_int_property(hwnd_, ControlId::whole_file_button, property::disabled), 0);
}

TEST_F(MainWindowTest, ContentCrossesThreadsAsGbk) {
    const std::string path = "D:\\数据\\大文件—1.txt";
    std::string read_back;
    on_worker([&] {
        write_property(hwnd_, ControlId::path_box, property::content, path);
        read_back = read_text_property(hwnd_, ControlId::path_box, property::content);
    });
    EXPECT_EQ(read_back, path);
    EXPECT_EQ(window_text(window_->control(ControlId::path_box)), widen(path));
}

TEST_F(MainWindowTest, EachReadIsAWholeFreshCopyWhileTheBoxIsWritten) {
    std::string long_text;
    for (int i = 0; i < 400; ++i) long_text += "行" + std::to_string(i) + ",";
    const std::string short_text = "3";
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0}, changes{0};
    std::atomic<int> finished{0}, writes{0};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            write_property(hwnd_, ControlId::line_count_box, property::content,
                           i % 2 ? long_text : short_text);
            ++writes;
        }
        ++finished;
    });
    std::thread reader([&] {
        // The reads overlap the writes: a writer thread that starts late
        // would otherwise find the reads done.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (writes == 0 && std::chrono::steady_clock::now() < deadline) Sleep(1);
        std::string previous;
        for (int i = 0; i < 300; ++i) {
            const std::string text =
                read_text_property(hwnd_, ControlId::line_count_box, property::content);
            if (text != long_text && text != short_text && text != "3000000") ++torn;
            if (text != previous) ++changes;
            previous = text;
            ++reads;
        }
        stop = true;
        ++finished;
    });
    const bool in_time = pump_until([&] { return finished == 2; });
    stop = true;
    writer.join();
    reader.join();
    ASSERT_TRUE(in_time);
    EXPECT_EQ(reads, 300);
    EXPECT_EQ(torn, 0);
    EXPECT_GT(changes, 1) << "the reads did not see the writes";
}

TEST_F(MainWindowTest, AWorkerDisablesAndEnablesAButton) {
    HWND button = window_->control(ControlId::streaming_button);
    on_worker([&] { write_property(hwnd_, ControlId::streaming_button, property::disabled, 1); });
    EXPECT_FALSE(IsWindowEnabled(button));
    EXPECT_EQ(read_int_property(hwnd_, ControlId::streaming_button, property::disabled), 1);
    on_worker([&] { write_property(hwnd_, ControlId::streaming_button, property::disabled, 0); });
    EXPECT_TRUE(IsWindowEnabled(button));
    EXPECT_EQ(read_int_property(hwnd_, ControlId::streaming_button, property::disabled), 0);
}

TEST_F(MainWindowTest, CommonSettingsOutliveTheWindow) {
    DestroyWindow(hwnd_);
    ASSERT_FALSE(window_->alive());
    write_property(hwnd_, ControlId::whole_file_button, property::disabled, 1);
    EXPECT_EQ(read_int_property(hwnd_, ControlId::whole_file_button, property::disabled), 1);
}

using MainWindowDeathTest = MainWindowTest;

TEST_F(MainWindowDeathTest, ContentOfAClosedWindowIsFatal) {
    DestroyWindow(hwnd_);
    EXPECT_EXIT(read_property(hwnd_, ControlId::path_box, property::content),
                ExitedWithCode(testing::kFatalExitStatus), HasSubstr("错误信息：指定窗口尚未载入"));
    EXPECT_EXIT(on_worker([&] {
                    write_property(hwnd_, ControlId::path_box, property::content, std::string("x"));
                }),
                ExitedWithCode(testing::kFatalExitStatus), HasSubstr("指定窗口尚未载入"));
}

TEST_F(MainWindowDeathTest, AWindowThatIsNotTheProgramsIsFatal) {
    EXPECT_EXIT(read_property(GetDesktopWindow(), ControlId::path_box, property::content),
                ExitedWithCode(testing::kFatalExitStatus),
                HasSubstr("错误信息：未载入欲访问窗口组件所在的窗口"));
    registration_.reset();  // the window is no longer the program's
    EXPECT_EXIT(write_property(hwnd_, ControlId::whole_file_button, property::disabled, 1),
                ExitedWithCode(testing::kFatalExitStatus),
                HasSubstr("未载入欲访问窗口组件所在的窗口"));
}

// A worker sees a button greyed and usable again as the program's typed
// access leaves it.
TEST_F(PropertyAccessTest, AWorkerReadsWhetherAControlIsUsable) {
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "usable again" : "greyed");
        bool done = false;
        std::optional<bool> seen;
        on_worker([&] {
            done = property_access_->typed().set_enabled(ControlId::streaming_button, enabled);
            seen = property_access_->is_enabled(ControlId::streaming_button);
        });
        EXPECT_TRUE(done);
        EXPECT_EQ(seen, std::optional<bool>(enabled));
    }
}

TEST_F(PropertyAccessTest, AWorkerPlacesShowsAndHidesControls) {
    const ControlRect moved{10, 20, 30, 40};
    bool placed = false, hidden = false, shown = false;
    on_worker([&] {
        placed = property_access_->place(ControlId::line_count_label, moved);
        hidden = property_access_->set_visible(ControlId::path_label, false);
    });
    EXPECT_TRUE(placed && hidden);
    // The place is in the description's pixels, scaled to the window's DPI.
    const ControlRect now = place_of(window_->control(ControlId::line_count_label));
    EXPECT_TRUE(scale::within_a_pixel(
        {now.left, now.top, now.left + now.width, now.top + now.height},
        {moved.left, moved.top, moved.left + moved.width, moved.top + moved.height},
        window_->dpi()))
        << now.left << "," << now.top << " " << now.width << "x" << now.height;
    EXPECT_FALSE(IsWindowVisible(window_->control(ControlId::path_label)));
    on_worker([&] { shown = property_access_->set_visible(ControlId::path_label, true); });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(IsWindowVisible(window_->control(ControlId::path_label)));
}

// Every call of the properties' own access, each telling whether it reached
// a control.
struct Results {
    bool enabled_read = true;
    bool visible = true;
    bool placed = true;
};

Results try_everything(const PropertyAccess& access) {
    Results r;
    r.enabled_read = access.is_enabled(ControlId::whole_file_button).has_value();
    r.visible = access.set_visible(ControlId::path_label, false);
    r.placed = access.place(ControlId::path_label, {1, 2, 3, 4});
    return r;
}

// Once the window is destroyed, or also the channel closed at the end of the
// program, every call says so by its result; none is fatal, and with the
// channel closed none waits for this thread.
class GoneWindowTest : public WithProperties<tests::WindowTest>,
                       public ::testing::WithParamInterface<bool> {};

TEST_P(GoneWindowTest, EveryCallSaysSoByItsResult) {
    const bool close_channel = GetParam();
    DestroyWindow(hwnd_);
    Results r;
    if (close_channel) {
        tasks_->close();
        EXPECT_TRUE(on_worker_unanswered([&] { r = try_everything(*property_access_); }, 5s))
            << "a call waited for the window's thread";
    } else {
        on_worker([&] { r = try_everything(*property_access_); });
    }
    EXPECT_FALSE(r.enabled_read);
    EXPECT_FALSE(r.visible);
    EXPECT_FALSE(r.placed);
    EXPECT_FALSE(property_access_->window_alive());
}

INSTANTIATE_TEST_SUITE_P(WindowDestroyed, GoneWindowTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(ChannelClosed, GoneWindowTest, ::testing::Values(true));

// The split jobs grey their buttons through typed access: "disabled" reads
// what the live button is.
TEST_F(WindowForJobsTest, DisabledReadsTheButtonsTheJobsGreyed) {
    on_worker([&] { jobs_->set_button_enabled(SplitMethod::streaming, false); });
    EXPECT_EQ(read_int_property(hwnd_, ControlId::streaming_button, property::disabled), 1);
    on_worker([&] { jobs_->set_button_enabled(SplitMethod::streaming, true); });
    EXPECT_EQ(read_int_property(hwnd_, ControlId::streaming_button, property::disabled), 0);
}

}  // namespace
}  // namespace cjb::shell
