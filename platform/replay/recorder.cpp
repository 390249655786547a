/*
 * Writes a recording line by line to an Output: the header at construction, then one line per
 * taken event, stamped by the injected clock or in milliseconds since construction. The first
 * failure, a write error or reaching the size limit, sets stopped_ and prints one message to
 * stderr. Every later write is then a no-op. finish drops the output once and reports whether the
 * recording stayed whole.
 */
#include "platform/replay/recorder.h"

#include "text/shown.h"

#include <iostream>

namespace platform::replay {

Recorder::Recorder(std::unique_ptr<Output> output, std::string path, std::string program,
                   const Header& header, std::function<std::int64_t()> clock)
    : output_(std::move(output)), path_(std::move(path)), program_(std::move(program)),
      clock_(std::move(clock)), start_(std::chrono::steady_clock::now())
{
    write(headerLine(header));
}

Recorder::~Recorder() { finish(); }

bool Recorder::finish()
{
    // Already finished, as when the destructor calls finish a second time: only the result is
    // repeated.
    if (!output_)
        return !stopped_;
    // After a stop at the size limit the output is already closed, so it is not closed again here.
    if (!stopped_ && !output_->close())
        sayStopped(output_->why());
    output_.reset();
    return !stopped_;
}

std::int64_t Recorder::now() const
{
    // Without an injected clock, time counts from the recorder's construction on the steady clock.
    if (clock_)
        return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

void Recorder::write(const std::string& line)
{
    if (stopped_ || !output_)
        return;
    // Past the reader's limit a file could not be replayed at all: stop before it.
    if (output_->size() + line.size() > maxFileBytes) {
        stopped_ = true;
        // maxFileBytes >> 20 shows the limit in whole MiB.
        std::cerr << program_ << ": " << text::shownFileName(path_) << " has reached "
                  << (maxFileBytes >> 20) << " MiB, the most a replay can be; the recording "
                  << "stops here" << std::endl;
        output_->close();
    } else if (!output_->append(line)) {
        sayStopped(output_->why());
    }
}

void Recorder::sayStopped(const std::string& why)
{
    stopped_ = true;
    std::cerr << program_ << ": cannot write " << text::shownFileName(path_) << ": " << why
              << "; the recording stops here" << std::endl;
}

void Recorder::took(const TakenEvent& event) { write(lineOf(now(), event)); }

} // namespace platform::replay
