// Inside method one: its content handed over to the part writer in pieces,
// and what a job on that content ends with when it fails.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/job_result.hpp"
#include "engine/part_writer.hpp"
#include "engine/split_methods.hpp"
#include "services/file_content.hpp"

namespace cjb {

// Why a job on `content` stopped at a failure. The content is a view of the
// file itself. Should another program cut the file shorter meanwhile, what
// was cut reads as NUL bytes (or fails to be written): that is the input's
// failure, reported as such.
inline JobResult failure_of(const SplitRequest& request, FileContent& content, PartWriter& writer) {
    static_cast<void>(writer.wait_until_written());  // failed() tells
    if (writer.failed() && content.intact()) return JobResult::failed(writer.failure());
    return JobResult::failed(read_failure(request.path, cut_short_error(request.path)));
}

// The content handed over to the writer in pieces, each from where the last
// one ended; the progress counts each piece. A piece may end in the middle of
// a unit (a CR LF cut in two by a block's end): the writer only copies bytes.
class ContentPieces {
public:
    ContentPieces(const SplitRequest& request, FileContent& content, PartWriter& writer,
                  const char* start)
        : request_(request), content_(content), writer_(writer), run_(start) {}

    // Where the bytes not yet handed over start.
    const char* run() const { return run_; }

    // Hands over the bytes from run() to `to`. False when the content was cut
    // short meanwhile or writing failed.
    bool hand_over_to(const char* to) {
        const std::string_view piece(run_, static_cast<std::size_t>(to - run_));
        run_ = to;
        if (!content_.intact() || !(piece.empty() || writer_.hand_over(piece))) return false;
        request_.progress.placed(piece.size());
        return true;
    }

private:
    const SplitRequest& request_;
    FileContent& content_;
    PartWriter& writer_;
    const char* run_;
};

}  // namespace cjb
