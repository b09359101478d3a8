#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "antlr4-runtime.h"

// Base of the generated Python3Lexer: turns line breaks and indentation into
// NEWLINE, INDENT and DEDENT tokens, drops line breaks inside brackets and
// before blank or comment-only lines, and closes open blocks at end of input.
class Python3LexerBase : public antlr4::Lexer {
public:
    // Token types shared with the generated lexer (checked by the tests).
    static constexpr size_t INDENT_TYPE = 1;
    static constexpr size_t DEDENT_TYPE = 2;
    static constexpr size_t NEWLINE_TYPE = 44;

    explicit Python3LexerBase(antlr4::CharStream* input);

    std::unique_ptr<antlr4::Token> nextToken() override;
    // Every token asks its lexer for line and column as it is made; the run
    // time's answer casts the simulator each time.
    size_t getLine() const override;
    size_t getCharPositionInLine() override;
    // Every token the run time emits, its own end-of-input token included,
    // passes through here.
    void emit(std::unique_ptr<antlr4::Token> token) override;
    void emitToken(std::unique_ptr<antlr4::Token> token);

    // Grammar actions and predicate.
    void onNewLine();
    void openBrace();
    void closeBrace();
    bool atStartOfInput();

    // Lines (1-based) that dedent to a width no open block has. Python refuses such a script,
    // while the tokens made for it parse: the DEDENTs close every deeper block.
    const std::vector<size_t>& unmatchedDedentLines() const { return unmatchedDedents; }

    // An opening bracket: its line (1-based), its column and its text.
    struct Bracket {
        size_t line = 0;
        size_t column = 0;
        std::string text;
    };
    // The brackets opened and not closed yet, outermost first: once the input
    // has been read, those never closed. A closing bracket closes the innermost
    // one whatever its kind (a mismatch is the parser's to report).
    const std::vector<Bracket>& unclosedBrackets() const { return openBrackets; }

    std::unique_ptr<antlr4::Token> MakeCommonToken(size_t type, const std::string& text);
    std::unique_ptr<antlr4::Token> CreateDedent();
    static int getIndentationCount(const std::string& spaces);

    // Drops the states that every lexer of the process has learnt, with the
    // start state kept aside. Only while no other lexer runs.
    void clearSharedDFA();

protected:
    // Whether the lexer reuses one start state for every token not at the
    // start of the input; the run time's own simulator is kept when false.
    virtual bool cachesStartState() const { return true; }

private:
    void installStartCachingSimulator();
    std::unique_ptr<antlr4::Token> matchToken();
    // Queues NEWLINE, a DEDENT per open block and EOF, dropping queued EOFs.
    void closeOpenBlocks();

    std::deque<std::unique_ptr<antlr4::Token>> pendingTokens;
    std::vector<int> indentStack;
    std::vector<size_t> unmatchedDedents;
    std::vector<Bracket> openBrackets;
    int bracketDepth = 0;
    // Line of the last channel-0 token the run time returned; DEDENTs carry it.
    // Kept as a number: the token itself belongs to the token stream.
    size_t lastDefaultTokenLine = 0;
    bool simulatorInstalled = false;
    antlr4::atn::LexerATNSimulator* simulator = nullptr;
    std::unique_ptr<antlr4::Token> spareStandIn;
};
