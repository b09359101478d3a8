#include "Python3ErrorListener.h"

Python3ErrorListener::Python3ErrorListener(std::function<void(velkan::code::Issue)> addIssue)
    : addIssue(std::move(addIssue))
{
}

void Python3ErrorListener::syntaxError(antlr4::Recognizer*, antlr4::Token*, size_t line,
    size_t charPositionInLine, const std::string& msg, std::exception_ptr)
{
    // The run time reports lines from 1; a report without one counts as 0.
    const int reported = line == INVALID_INDEX ? 0 : static_cast<int>(line);
    const int column
        = charPositionInLine == INVALID_INDEX ? 0 : static_cast<int>(charPositionInLine);
    addIssue(velkan::code::Issue { reported - 1, column, msg });
}
