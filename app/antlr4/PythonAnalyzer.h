#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "CodeAnalyzer.h"

namespace velkan::code {

// Checks the syntax of a Python script with the Python 3 lexer and parser.
//
// A script may come from outside (imports, share codes, templates) and is
// checked as soon as it opens, so an analysis never runs on the caller's
// thread: it runs on a worker thread with a large stack, one analysis at a
// time in the whole process. A newer text cancels it; past the time budget (or
// too deep for the stack) it gives up and answers that the text was not
// checked.
class PythonAnalyzer final : public CodeAnalyzer {
public:
    using CodeCallback = std::function<void(const std::string&)>;

    // Scripts nested deeper than this are refused before parsing, as Python
    // itself refuses them.
    static constexpr int kMaxNesting = 200;

    // How the parser predicts: SLL first, falling back to full LL for a text
    // that SLL cannot parse; or full LL alone (to compare against in tests).
    enum class Prediction { TwoStage, FullContextOnly };

    explicit PythonAnalyzer(CodeCallback codeCallback = {},
        std::chrono::milliseconds budget = std::chrono::seconds(2),
        Prediction prediction = Prediction::TwoStage);
    ~PythonAnalyzer() override;

    PythonAnalyzer(const PythonAnalyzer&) = delete;
    PythonAnalyzer& operator=(const PythonAnalyzer&) = delete;

    // Calls codeCallback with the text at once, then analyses it on the worker.
    void analyze(std::string text, ResultCallback done) override;

    // Runs analyze() and waits for its outcome (tools and tests).
    std::optional<AnalysisResult> analyzeAndWait(const std::string& text);

private:
    struct Job {
        std::string text;
        ResultCallback done;
        std::uint64_t generation = 0;
    };

    static void* workerMain(void* self);
    void workerLoop();

    CodeCallback codeCallback;
    const std::chrono::milliseconds budget;
    const Prediction prediction;

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> pending;
    bool stopping = false;
    std::atomic<std::uint64_t> generation { 0 };

    pthread_t worker {};
};

} // namespace velkan::code
