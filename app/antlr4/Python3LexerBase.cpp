#include "Python3LexerBase.h"

#include <atomic>

#include "LexerNoViableAltException.h"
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
            std::unique_ptr<antlr4::atn::ATNConfigSet> closure
                = computeStartState(input, atn.modeToStartState[_mode]);
            closure->hasSemanticContext = false;
            // addDFAState returns the DFA's own state for equal configurations,
            // so a second thread racing here stores the same pointer.
            start = addDFAState(closure.release());
            cachedStart.store(start, std::memory_order_release);
        }
        return execATN(input, start);
    }

    // The run time guards every edge look-up, one per character, with a
    // process-wide reader lock that costs more than the look-up. Only
    // Python3Lexer instances touch this lexer's DFA, and they run one at a
    // time (the analyzer serialises its analyses), so the edges are read as
    // they are; adding an edge still takes the run time's lock.
    antlr4::dfa::DFAState* getExistingTargetState(antlr4::dfa::DFAState* s, size_t t) override
    {
        if (t > MAX_DFA_EDGE)
            return nullptr;
        auto edge = s->edges.find(t - MIN_DFA_EDGE);
        return edge == s->edges.end() ? nullptr : edge->second;
    }

public:
    // The start state is one of the DFA's: it goes when the DFA is cleared.
    static void forgetStart() { cachedStart.store(nullptr, std::memory_order_release); }

private:
    static std::atomic<antlr4::dfa::DFAState*> cachedStart;
};

std::atomic<antlr4::dfa::DFAState*> StartCachingLexerATNSimulator::cachedStart { nullptr };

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

Python3LexerBase::Python3LexerBase(CharStream* input)
    : antlr4::Lexer(input)
{
}

void Python3LexerBase::installStartCachingSimulator()
{
    simulatorInstalled = true;
    if (!cachesStartState())
        return;
    auto* current = dynamic_cast<antlr4::atn::LexerATNSimulator*>(_interpreter);
    if (current == nullptr)
        return;
    auto* caching = new StartCachingLexerATNSimulator(
        this, current->atn, current->_decisionToDFA, lexerContextCache());
    caching->copyState(current);
    _interpreter = caching;
    simulator = caching;
    delete current;
}

void Python3LexerBase::clearSharedDFA()
{
    StartCachingLexerATNSimulator::forgetStart();
    if (auto* current = dynamic_cast<antlr4::atn::LexerATNSimulator*>(_interpreter))
        current->clearDFA();
}

size_t Python3LexerBase::getLine() const
{
    return simulator != nullptr ? simulator->getLine() : Lexer::getLine();
}

size_t Python3LexerBase::getCharPositionInLine()
{
    return simulator != nullptr ? simulator->getCharPositionInLine()
                                : Lexer::getCharPositionInLine();
}

// The run time's token loop, with the simulator known rather than cast for
// every line, column and match of every token.
std::unique_ptr<Token> Python3LexerBase::matchToken()
{
    if (simulator == nullptr)
        return Lexer::nextToken();

    struct Release {
        CharStream* input;
        ssize_t marker;
        ~Release() { input->release(marker); }
    } release { _input, _input->mark() };

    for (;;) {
        if (hitEOF) {
            emitEOF();
            return std::move(token);
        }
        token.reset();
        channel = Token::DEFAULT_CHANNEL;
        tokenStartCharIndex = _input->index();
        tokenStartCharPositionInLine = simulator->getCharPositionInLine();
        tokenStartLine = simulator->getLine();
        _text = "";
        do {
            type = Token::INVALID_TYPE;
            size_t matched;
            try {
                matched = simulator->match(_input, mode);
            } catch (antlr4::LexerNoViableAltException& e) {
                notifyListeners(e);
                recover(e);
                matched = SKIP;
            }
            if (_input->LA(1) == Token::EOF)
                hitEOF = true;
            if (type == Token::INVALID_TYPE)
                type = matched;
        } while (type == MORE);
        if (type == SKIP)
            continue;
        if (!token)
            Lexer::emit();
        return std::move(token);
    }
}

std::unique_ptr<Token> Python3LexerBase::nextToken()
{
    if (!simulatorInstalled)
        installStartCachingSimulator();

    if (_input->LA(1) == Token::EOF && !indentStack.empty())
        closeOpenBlocks();

    std::unique_ptr<Token> next = matchToken();
    if (next && next->getChannel() == Token::DEFAULT_CHANNEL)
        lastDefaultTokenLine = next->getLine();
    // A skipped match (a trailing comment) can reach the end of input inside
    // a block; the run time's EOF then gives way to the same closing sequence,
    // whose DEDENTs take that EOF's line like any channel-0 token before them.
    if (next && next->getType() == Token::EOF && !indentStack.empty())
        closeOpenBlocks();

    if (pendingTokens.empty())
        return next;
    spareStandIn = std::move(next); // the stand-in that emitToken made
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

void Python3LexerBase::emit(std::unique_ptr<Token> token) { emitToken(std::move(token)); }

void Python3LexerBase::emitToken(std::unique_ptr<Token> token)
{
    // The queue owns the token; the run time's current token is a stand-in
    // with the fields that nextToken reads (type, channel, line), because the
    // run time hands its current token over to the caller.
    // The stand-in comes back from the run time with every token and is
    // reused rather than allocated per token.
    std::unique_ptr<Token> current = std::move(spareStandIn);
    if (!current)
        current = std::make_unique<CommonToken>(token->getType());
    auto* standIn = static_cast<CommonToken*>(current.get());
    standIn->setType(token->getType());
    standIn->setChannel(token->getChannel());
    standIn->setLine(token->getLine());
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
    // The indentation of a last line that holds nothing else (what auto-indent
    // leaves after Enter at the end of a block) opens no block: the input ends
    // there, at width 0.
    const bool blankLastLine = next == Token::EOF || (isLineBreak(next) && nextnext == Token::EOF);
    const int indent = blankLastLine ? 0 : getIndentationCount(spaces);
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
        if (indent != (indentStack.empty() ? 0 : indentStack.back()))
            unmatchedDedents.push_back(getLine());
    }
}

void Python3LexerBase::openBrace()
{
    ++bracketDepth;
    // The bracket is the whole token, its only character.
    const std::string text
        = _input->getText(antlr4::misc::Interval(tokenStartCharIndex, tokenStartCharIndex));
    openBrackets.push_back({ tokenStartLine, tokenStartCharPositionInLine, text });
}

void Python3LexerBase::closeBrace()
{
    --bracketDepth;
    if (!openBrackets.empty())
        openBrackets.pop_back();
}

bool Python3LexerBase::atStartOfInput() { return getCharPositionInLine() == 0 && getLine() == 1; }

std::unique_ptr<Token> Python3LexerBase::MakeCommonToken(size_t type, const std::string& text)
{
    // Indices count characters; the texts made here are ASCII, so bytes match.
    const size_t stop = _input->index() - 1;
    const size_t start = text.empty() ? stop : stop - text.size() + 1;
    return std::make_unique<MadeToken>(
        std::make_pair(static_cast<antlr4::TokenSource*>(this), _input), type, channel, start, stop,
        text, tokenStartLine, tokenStartCharPositionInLine);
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
