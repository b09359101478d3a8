#include "Python3LexerBase.h"

#include <atomic>

#include "atn/LexerATNSimulator.h"
#include "atn/PredictionContext.h"
#include "dfa/DFA.h"
#include "dfa/DFAState.h"

using antlr4::CharStream;
using antlr4::CommonToken;
using antlr4::Token;

namespace {

// The NEWLINE rule starts with a predicate, so the run time never stores the
// lexer's start state and recomputes its closure over every rule for each
// token. The predicate only holds at line 1, column 0; everywhere else the
// closure is the same, so it is computed once per process and reused.
class StartCachingLexerATNSimulator : public antlr4::atn::LexerATNSimulator {
public:
    using LexerATNSimulator::LexerATNSimulator;

protected:
    size_t matchATN(CharStream* input) override
    {
        if (_mode != antlr4::Lexer::DEFAULT_MODE || (_line == 1 && _charPositionInLine == 0))
            return LexerATNSimulator::matchATN(input);
        antlr4::dfa::DFAState* start = cachedStart.load(std::memory_order_acquire);
        if (start == nullptr) {
            std::unique_ptr<antlr4::atn::ATNConfigSet> closure =
                computeStartState(input, atn.modeToStartState[_mode]);
            closure->hasSemanticContext = false;
            // addDFAState returns the DFA's own state for equal configurations,
            // so a second thread racing here stores the same pointer.
            start = addDFAState(closure.release());
            cachedStart.store(start, std::memory_order_release);
        }
        return execATN(input, start);
    }

private:
    static std::atomic<antlr4::dfa::DFAState*> cachedStart;
};

std::atomic<antlr4::dfa::DFAState*> StartCachingLexerATNSimulator::cachedStart{nullptr};

// The lexer's simulator never consults a prediction-context cache, but the
// run time's constructor needs one that outlives every lexer.
antlr4::atn::PredictionContextCache& lexerContextCache()
{
    static antlr4::atn::PredictionContextCache cache;
    return cache;
}

// A token whose text is exactly the one it was made with, even when empty: the
// run time's token would show the input under its indices instead.
class MadeToken : public CommonToken {
public:
    MadeToken(std::pair<antlr4::TokenSource*, CharStream*> source, size_t type, size_t channel,
              size_t start, size_t stop, const std::string& text, size_t line, size_t column)
        : CommonToken(source, type, channel, start, stop)
    {
        setText(text);
        setLine(line);
        setCharPositionInLine(column);
    }

    std::string getText() const override { return _text; }
};

bool isLineBreak(size_t c) { return c == '\r' || c == '\n' || c == '\f'; }

} // namespace

Python3LexerBase::Python3LexerBase(CharStream* input) : antlr4::Lexer(input) {}

void Python3LexerBase::installStartCachingSimulator()
{
    simulatorInstalled = true;
    if (!cachesStartState())
        return;
    auto* current = dynamic_cast<antlr4::atn::LexerATNSimulator*>(_interpreter);
    if (current == nullptr)
        return;
    auto* caching = new StartCachingLexerATNSimulator(this, current->atn, current->_decisionToDFA,
                                                      lexerContextCache());
    caching->copyState(current);
    _interpreter = caching;
    delete current;
}

std::unique_ptr<Token> Python3LexerBase::nextToken()
{
    if (!simulatorInstalled)
        installStartCachingSimulator();

    if (_input->LA(1) == Token::EOF && !indentStack.empty())
        closeOpenBlocks();

    std::unique_ptr<Token> next = Lexer::nextToken();
    if (next && next->getChannel() == Token::DEFAULT_CHANNEL)
        lastDefaultTokenLine = next->getLine();
    // A skipped match (a trailing comment) can reach the end of input inside
    // a block; the run time's EOF then gives way to the same closing sequence,
    // whose DEDENTs take that EOF's line like any channel-0 token before them.
    if (next && next->getType() == Token::EOF && !indentStack.empty())
        closeOpenBlocks();

    if (pendingTokens.empty())
        return next;
    std::unique_ptr<Token> front = std::move(pendingTokens.front());
    pendingTokens.pop_front();
    return front;
}

void Python3LexerBase::closeOpenBlocks()
{
    for (auto it = pendingTokens.end(); it != pendingTokens.begin();) {
        --it;
        if ((*it)->getType() == Token::EOF)
            it = pendingTokens.erase(it);
    }
    emitToken(MakeCommonToken(NEWLINE_TYPE, "\n"));
    while (!indentStack.empty()) {
        emitToken(CreateDedent());
        indentStack.pop_back();
    }
    emitToken(MakeCommonToken(Token::EOF, "<EOF>"));
}

void Python3LexerBase::emit(std::unique_ptr<Token> token)
{
    emitToken(std::move(token));
}

void Python3LexerBase::emitToken(std::unique_ptr<Token> token)
{
    // The queue owns the token; the run time's current token is a stand-in
    // with the fields that nextToken reads (type, channel, line), because the
    // run time hands its current token over to the caller.
    auto current = std::make_unique<CommonToken>(token->getType());
    current->setChannel(token->getChannel());
    current->setLine(token->getLine());
    this->token = std::move(current);
    pendingTokens.push_back(std::move(token));
}

void Python3LexerBase::onNewLine()
{
    const std::string match = getText();
    std::string newLine;
    std::string spaces;
    for (char c : match) {
        if (isLineBreak(static_cast<unsigned char>(c)))
            newLine += c;
        else
            spaces += c;
    }
    const size_t next = _input->LA(1);
    const size_t nextnext = _input->LA(2);

    if (bracketDepth > 0) {
        skip();
        return;
    }
    if (nextnext != Token::EOF && (isLineBreak(next) || next == '#')) {
        skip();
        return;
    }

    emitToken(MakeCommonToken(NEWLINE_TYPE, newLine));
    const int indent = getIndentationCount(spaces);
    const int previous = indentStack.empty() ? 0 : indentStack.back();
    if (indent == previous) {
        skip();
    } else if (indent > previous) {
        indentStack.push_back(indent);
        emitToken(MakeCommonToken(INDENT_TYPE, spaces));
    } else {
        while (!indentStack.empty() && indentStack.back() > indent) {
            emitToken(CreateDedent());
            indentStack.pop_back();
        }
    }
}

void Python3LexerBase::openBrace() { ++bracketDepth; }

void Python3LexerBase::closeBrace() { --bracketDepth; }

bool Python3LexerBase::atStartOfInput()
{
    return getCharPositionInLine() == 0 && getLine() == 1;
}

std::unique_ptr<Token> Python3LexerBase::MakeCommonToken(size_t type, const std::string& text)
{
    // Indices count characters; the texts made here are ASCII, so bytes match.
    const size_t stop = _input->index() - 1;
    const size_t start = text.empty() ? stop : stop - text.size() + 1;
    return std::make_unique<MadeToken>(std::make_pair(static_cast<antlr4::TokenSource*>(this), _input),
                                       type, channel, start, stop, text, tokenStartLine,
                                       tokenStartCharPositionInLine);
}

std::unique_ptr<Token> Python3LexerBase::CreateDedent()
{
    std::unique_ptr<Token> dedent = MakeCommonToken(DEDENT_TYPE, "");
    static_cast<CommonToken*>(dedent.get())->setLine(lastDefaultTokenLine);
    return dedent;
}

int Python3LexerBase::getIndentationCount(const std::string& spaces)
{
    int count = 0;
    for (char c : spaces) {
        if (c == '\t')
            count += 8 - (count % 8);
        else
            ++count;
    }
    return count;
}
