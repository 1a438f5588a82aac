// The balloon that tells the end of a job, from the job's button: a tooltip
// of the balloon kind that comes without a click, goes by itself after a
// while or when clicked, and on a click opens the parts' folder in Explorer
// with part 1 selected. One per button, so that two jobs that end together
// each have their own. A job that ends while the window is minimised keeps
// its words until the window is restored, and its balloon comes then: one
// shown at once would point at a button off the screen and be gone before
// the user is back. The program reaches balloons only through the Balloons
// interface, so that window tests can put a fake in its place.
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

// A point on the screen as TTM_TRACKPOSITION takes it: x and y as signed
// 16-bit values in the low and high word (negative on a monitor left of or
// above the main one).
LPARAM track_position(POINT screen);

// Opens Explorer at the folder of `path` (the program's text, full or
// relative to the current folder) with the file selected. False when the system refuses.
// COM must be initialised on the calling thread.
bool open_folder_selecting(const std::string& path);

// Balloons of the system's tooltip control (TOOLTIPS_CLASSW, TTS_BALLOON),
// tracking, each pointing at its button's lower edge, its title with the
// info or warning icon, its text wrapped at a width for the window's DPI.
// It registers the tooltip class of the common controls (version 6, which
// the manifest asks for) when it is made, and watches the main window for
// its restore, so make one at start, once the window is there.
class BalloonTips final : public Balloons {
public:
    using FolderOpener = std::function<void(const std::string& path)>;

    // Everything given must outlive the balloons. `open_folder` is what a
    // click does with the path; `shown_for` how long a balloon stays, from
    // the moment it shows.
    explicit BalloonTips(MainWindow& window, FolderOpener open_folder = default_opener(),
                         std::chrono::milliseconds shown_for = std::chrono::seconds(10));
    ~BalloonTips() override;

    BalloonTips(const BalloonTips&) = delete;
    BalloonTips& operator=(const BalloonTips&) = delete;

    // While the window is minimised, the words are kept instead, in place of
    // any kept for that button before, and shown when it is restored.
    void show(ControlId button, const BalloonWords& words, const std::string& selected) override;

    // The tooltip window of `button`'s balloon; null before its first.
    HWND tip_of(ControlId button) const { return tips_[index_of(button)].window.get(); }

private:
    struct Tip {
        UniqueWindow window;
        HWND button = nullptr;
        std::wstring title;
        std::wstring text;
        WPARAM icon = 0;  // TTI_INFO or TTI_WARNING
        std::string selected;
        bool kept = false;  // words to show once the window is restored
    };

    static FolderOpener default_opener();
    static LRESULT CALLBACK tip_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR id, DWORD_PTR data);
    // Sees the main window's messages, for its restore.
    static LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR data);
    // Makes `tip`'s tooltip window, owned by the main window. False when the
    // system refuses.
    bool create(Tip& tip);
    // Shows `tip`'s words now, at its button, for shown_for_.
    void pop_up(Tip& tip);
    // Shows the words kept while the window was minimised, once it is not.
    void show_kept();
    void hide(Tip& tip);
    void on_click(Tip& tip);

    MainWindow& window_;
    FolderOpener open_folder_;
    std::chrono::milliseconds shown_for_;
    std::array<Tip, kControls.size()> tips_{};
    bool watching_owner_ = false;
};

}  // namespace cjb::shell
