// What a split job needs of the window, and nothing more: the two boxes and
// the header checkbox, read together; its own button; a place to show how
// far it has come; and a way to tell the user how it ended: what it made, or
// why it failed or was refused. The shell implements it with the real
// window; tests and the headless driver fake it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cjb {

struct JobFailure;
struct JobSummary;

enum class SplitMethod {
    whole_file,  // method one: read the whole file, cut it at CR LF
    streaming,   // method two: read it line by line (LF or CR LF)
};

// How far a job has come: the bytes of its input placed into part files, of
// all of them. The percentage is whole, rises, and is 100 only once the job
// has done its whole work.
struct JobProgress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    int percent = 0;
};

// The unit of the count beside the count box: lines (in table mode records)
// to a part, megabytes to a part, or a number of parts.
enum class PartUnit { lines, megabytes, files };

// What a job reads of the window when it starts: fresh copies of the boxes'
// texts, the unit and the header checkbox's state, all as they are at one
// moment.
struct JobInputs {
    std::string path;                 // the path box's text, as typed
    std::string count;                // the count box's text
    bool table = false;               // the header checkbox: the first record heads every part
    PartUnit unit = PartUnit::lines;  // the unit the count is in
};

class JobWindow {
public:
    virtual ~JobWindow() = default;

    // The job's inputs as they are at the moment of the call, read in one
    // trip to the window.
    virtual JobInputs read_inputs() = 0;

    // Greys the method's button, or makes it usable again.
    virtual void set_button_enabled(SplitMethod method, bool enabled) = 0;

    // Shows how far the method's job has come. Called on the job's thread
    // while its button is greyed, at most about ten times a second and only
    // when the percentage has changed; it must not wait for the window's
    // thread. A window that shows no progress ignores it.
    virtual void show_progress(SplitMethod /*method*/, const JobProgress& /*progress*/) {}

    // Asks the user before a job makes more than a thousand parts: about
    // `parts` of them. Called on the job's thread before any part is made;
    // the job waits for the answer. True to go on; false and the job makes
    // nothing (JobOutcome::declined). A window that cannot ask goes on.
    virtual bool confirm_many_parts(std::int64_t parts) = 0;

    // Tells the user that a job stopped because they asked it to (the
    // runner's stop_jobs): the complete parts it made, and the part it was
    // writing, removed or not (JobSummary::unfinished). Called once, after
    // its button is usable again. Shows nothing once the window is gone.
    virtual void report_stopped(const JobSummary& summary) = 0;

    // Tells the user why a job stopped, or why a click started none: a
    // message box owned by the main window. Called once per job at most,
    // after its button is enabled again, or once for a click whose path was
    // refused (input_path.hpp). A refusal of what the user typed names the
    // box to mend (JobFailure::to_mend).
    virtual void report_failure(const JobFailure& failure) = 0;

    // Tells the user what a job that did its whole work made, without
    // waiting for them. Called once per such job, after its button is
    // enabled again.
    virtual void report_done(const JobSummary& summary) = 0;
};

}  // namespace cjb
