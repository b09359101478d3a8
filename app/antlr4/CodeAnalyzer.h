#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velkan::code {

// A problem found in a script, as the code editor marks it in its gutter.
struct Issue {
    int line = 0; // 0-based line of the text
    int column = 0; // 0-based column, for tools; the editor shows lines only
    std::string message;

    bool operator==(const Issue&) const = default;
};

struct AnalysisResult {
    std::vector<Issue> issues; // in the order they were found
    // False when the checker gave up on the text (it ran past its time budget,
    // or too deep for its stack): the text has not been checked, and no issue
    // is known, not even the absence of one.
    bool checked = true;
};

// What the code editor installs to check the text it holds.
class CodeAnalyzer {
public:
    // Called exactly once per analyze(): with the result (one that says the text
    // was not checked when the checker gave up on it), or with nothing when the
    // analysis was cancelled (a newer text arrived, or the analyzer was
    // destroyed): its text is no longer wanted. A job that had not started yet is
    // cancelled on the thread that calls analyze() or destroys the analyzer,
    // before that call returns; every other outcome arrives on the worker.
    using ResultCallback = std::function<void(std::optional<AnalysisResult>)>;

    virtual ~CodeAnalyzer() = default;
    // The text is the checker's own: a caller that keeps no copy moves it in.
    virtual void analyze(std::string text, ResultCallback done) = 0;
};

} // namespace velkan::code
