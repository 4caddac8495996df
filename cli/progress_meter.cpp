/*
 * Decides when a progress line goes out and formats it. advanced is called once per step and reads
 * the clock only every 1024th step; it shows nothing before one second after construction, then at
 * most every half second. show rewrites the line in place with a leading carriage return and
 * records that a line exists, so finish ends a line only when one was shown.
 */
#include "progress_meter.hpp"

#include <unistd.h>

#include <string>

namespace tova::cli {
namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kShowEvery = std::chrono::milliseconds(500);
// Steps between looks at the clock: a million rows look at it a thousand times.
constexpr unsigned kStepsPerLook = 1024;

// 1234567 as "1,234,567".
std::string grouped(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Commas go in from the right: "1234567" gets one after 4 digits, then after 1, giving
    // "1,234,567"; a negative value is grouped on its magnitude and "-" is put back in front.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

ProgressMeter::ProgressMeter(std::FILE* out, Clock clock, Work work)
    : out_(out), clock_(std::move(clock)), work_(work), start_(clock_()), next_show_(start_ + kQuietStart) {}

void ProgressMeter::advanced(const ProgressCounts& counts) {
    // The step counter is incremented first, so the clock is read at steps 1024, 2048 and so on.
    if (++steps_ % kStepsPerLook != 0) return;
    const auto now = clock_();
    if (now < next_show_) return;
    show(counts, now);
    next_show_ = now + kShowEvery;
}

void ProgressMeter::finish(const ProgressCounts& counts) {
    if (!shown_) return;
    show(counts, clock_());
    std::fputc('\n', out_);
    std::fflush(out_);
}

void ProgressMeter::show(const ProgressCounts& counts, std::chrono::steady_clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const bool rows = counts.rows_loaded > 0;
    const long long done = rows ? counts.rows_loaded : counts.statements;
    // The rate uses rows once any row has loaded, otherwise statements: 50,000 rows after 2 s
    // gives 25,000 per second; zero elapsed time gives 0.
    const long long rate = seconds > 0 ? static_cast<long long>(static_cast<double>(done) / seconds) : 0;
    if (work_ == Work::RowsRead)
        std::fprintf(out_, "\rtova: %s rows read (%s rows/s)", grouped(counts.rows_loaded).c_str(), grouped(rate).c_str());
    else
        std::fprintf(out_, "\rtova: %s statements, %s rows loaded (%s %s/s)", grouped(counts.statements).c_str(),
                     grouped(counts.rows_loaded).c_str(), grouped(rate).c_str(), rows ? "rows" : "statements");
    std::fflush(out_);
    shown_ = true;
}

// isatty on standard error must return 1; a pipe or file gives no progress.
bool progress_wanted(bool quiet) { return !quiet && ::isatty(STDERR_FILENO) == 1; }

}  // namespace tova::cli
