// The progress line of the tova command, driven by a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "progress_meter.hpp"

namespace tova {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class ProgressMeterTest : public ::testing::Test {
protected:
    void SetUp() override { out_ = std::tmpfile(); }
    void TearDown() override { std::fclose(out_); }

    std::string shown() {
        std::fflush(out_);
        std::string text;
        std::rewind(out_);
        for (int c; (c = std::fgetc(out_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    // Counts `steps` rows, the clock moving `each` per step.
    void load_rows(cli::ProgressMeter& meter, ProgressCounts& counts, int steps, milliseconds each) {
        for (int i = 0; i < steps; ++i) {
            now_ += each;
            ++counts.rows_loaded;
            meter.advanced(counts);
        }
    }

    std::FILE* out_ = nullptr;
    steady_clock::time_point now_{};
};

TEST_F(ProgressMeterTest, QuietForTheFirstSecondThenCountsAndRate) {
    cli::ProgressMeter meter(out_, [&] { return now_; });
    ProgressCounts counts{1, 0};
    load_rows(meter, counts, 1024, milliseconds(0));  // a thousand rows at once: nothing to show
    meter.finish(counts);
    EXPECT_EQ(shown(), "");

    cli::ProgressMeter slow(out_, [&] { return now_; });
    counts = {3, 0};
    load_rows(slow, counts, 2048, milliseconds(1));  // 2048 rows in 2.048 s
    slow.finish(counts);
    // After the first second, and then every half second at most; the last counts close the line.
    EXPECT_EQ(shown(), "\rtova: 3 statements, 1,024 rows loaded (1,000 rows/s)"
                       "\rtova: 3 statements, 2,048 rows loaded (1,000 rows/s)"
                       "\rtova: 3 statements, 2,048 rows loaded (1,000 rows/s)\n");
}

TEST_F(ProgressMeterTest, StatementsAloneShowTheirRate) {
    cli::ProgressMeter meter(out_, [&] { return now_; });
    ProgressCounts counts;
    for (int i = 0; i < 4096; ++i) {
        now_ += milliseconds(1);
        ++counts.statements;
        meter.advanced(counts);
    }
    meter.finish(counts);
    const std::string text = shown();
    EXPECT_NE(text.find("\rtova: 4,096 statements, 0 rows loaded (1,000 statements/s)\n"), std::string::npos) << text;
}

TEST_F(ProgressMeterTest, RowsReadBackShowTheirRate) {
    cli::ProgressMeter meter(out_, [&] { return now_; }, cli::ProgressMeter::Work::RowsRead);
    ProgressCounts counts;
    load_rows(meter, counts, 2048, milliseconds(1));
    meter.finish(counts);
    const std::string text = shown();
    EXPECT_TRUE(text.ends_with("\rtova: 2,048 rows read (1,000 rows/s)\n")) << text;
}

}  // namespace
}  // namespace tova
