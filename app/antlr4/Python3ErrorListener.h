#pragma once

#include <functional>

#include "antlr4-runtime.h"

#include "CodeAnalyzer.h"

// Turns each syntax error of the parser into an issue.
class Python3ErrorListener : public antlr4::BaseErrorListener {
public:
    explicit Python3ErrorListener(std::function<void(velkan::code::Issue)> addIssue);

    void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offendingSymbol, size_t line,
        size_t charPositionInLine, const std::string& msg, std::exception_ptr e) override;

private:
    std::function<void(velkan::code::Issue)> addIssue;
};
