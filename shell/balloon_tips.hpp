// The balloon that tells the end of a job, from the job's button: a tooltip
// of the balloon kind that comes without a click, goes by itself after a
// while or when clicked, and on a click opens the parts' folder in Explorer
// with part 1 selected. One per button, so that two jobs that end together
// each have their own. The program reaches balloons only through the
// Balloons interface, so that window tests can put a fake in its place.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "shell/controls.hpp"
#include "shell/handles.hpp"
#include "shell/job_end_words.hpp"
#include "shell/main_window.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {

class Balloons {
public:
    virtual ~Balloons() = default;

    // Shows `words` in a balloon from `button`, in place of the one that
    // button may show already. A click on it opens the folder of
    // `selected` (a path, the program's text) with that file selected. On
    // the window's thread.
    virtual void show(ControlId button, const BalloonWords& words, const std::string& selected) = 0;
};

// Opens Explorer at the folder of `path` (the program's text, full or
// relative to the current folder) with the file selected. False when the system refuses.
// COM must be initialised on the calling thread.
bool open_folder_selecting(const std::string& path);

// Balloons of the system's tooltip control (TOOLTIPS_CLASSW, TTS_BALLOON),
// tracking, each pointing at its button's lower edge, its title with the
// info or warning icon, its text wrapped at a width for the window's DPI.
class BalloonTips final : public Balloons {
public:
    using FolderOpener = std::function<void(const std::string& path)>;

    // Everything given must outlive the balloons. `open_folder` is what a
    // click does with the path; `shown_for` how long a balloon stays.
    explicit BalloonTips(MainWindow& window, FolderOpener open_folder = default_opener(),
                         std::chrono::milliseconds shown_for = std::chrono::seconds(10));
    ~BalloonTips() override;

    BalloonTips(const BalloonTips&) = delete;
    BalloonTips& operator=(const BalloonTips&) = delete;

    void show(ControlId button, const BalloonWords& words, const std::string& selected) override;

    // The tooltip window of `button`'s balloon; null before its first.
    HWND tip_of(ControlId button) const { return tips_[index_of(button)].window.get(); }

private:
    struct Tip {
        UniqueWindow window;
        HWND button = nullptr;
        std::wstring title;
        std::wstring text;
        std::string selected;
    };

    static FolderOpener default_opener();
    static LRESULT CALLBACK tip_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR id, DWORD_PTR data);
    // Makes `tip`'s tooltip window, owned by the main window. False when the
    // system refuses.
    bool create(Tip& tip);
    void hide(Tip& tip);
    void on_click(Tip& tip);

    MainWindow& window_;
    FolderOpener open_folder_;
    std::chrono::milliseconds shown_for_;
    std::array<Tip, kControls.size()> tips_{};
};

}  // namespace cjb::shell
