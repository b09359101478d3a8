#include "PythonAnalyzer.h"

#include <algorithm>
#include <exception>
#include <future>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "Python3ErrorListener.h"
#include "Python3Lexer.h"
#include "Python3Parser.h"
#include "antlr4-runtime.h"

namespace velkan::code {
namespace {

#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer clears the stack below a throw only on stacks of at most
    // 64 MB; on a larger one a cancellation thrown from deep recursion leaves
    // stale poison behind and the unwinding fails with false reports. Its
    // frames are larger, so the guard below gives up at a smaller depth.
    constexpr size_t kWorkerStackBytes = size_t(64) << 20;
#else
    // Deep but legal scripts recurse deeply in the parser and in the run time's
    // prediction; this is reserved address space, touched only as far as used.
    constexpr size_t kWorkerStackBytes = size_t(512) << 20;
#endif
    // Chains that recurse without brackets ("not not ...", "lambda: lambda: ...")
    // are not refused by the pre-scan; an analysis that has used this much of the
    // stack gives up, leaving room for the run time's own recursion over the
    // contexts it has built.
    constexpr size_t kStackGuardBytes = kWorkerStackBytes / 2;

    struct AnalysisCancelled {
        // The analysis gave up on the text rather than being overtaken by a newer one.
        bool gaveUp = false;
    };

    class Cancellation {
    public:
        Cancellation(const std::atomic<std::uint64_t>& generation, std::uint64_t mine,
            std::chrono::steady_clock::time_point deadline)
            : generation(generation)
            , mine(mine)
            , deadline(deadline)
            , stackTop(stackAddress())
        {
        }

        void check()
        {
            // Never a second throw while a cancellation unwinds the parser.
            if (std::uncaught_exceptions() > 0)
                return;
            if (generation.load(std::memory_order_relaxed) != mine)
                throw AnalysisCancelled {};
            if (stackTop - stackAddress() > kStackGuardBytes)
                throw AnalysisCancelled { true };
            if ((++calls & 0x3f) == 0 && std::chrono::steady_clock::now() > deadline)
                throw AnalysisCancelled { true };
        }

    private:
        const std::atomic<std::uint64_t>& generation;
        const std::uint64_t mine;
        const std::chrono::steady_clock::time_point deadline;
        unsigned calls = 0;
        // The worker's stack grows down from about here.
        const std::uintptr_t stackTop;

        static std::uintptr_t stackAddress()
        {
            return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        }
    };

    // Every decision of the parser and of its prediction reads the next token type
    // through LA, so this is where a long analysis notices that it has been
    // cancelled. LT is left alone: the run time's rule exits call it from
    // destructors, where a throw would abort the process.
    class CancellableTokenStream : public antlr4::CommonTokenStream {
    public:
        CancellableTokenStream(antlr4::TokenSource* source, Cancellation& cancellation)
            : CommonTokenStream(source)
            , cancellation(cancellation)
        {
        }

        size_t LA(ssize_t i) override
        {
            cancellation.check();
            return CommonTokenStream::LA(i);
        }

    private:
        Cancellation& cancellation;
    };

    // Full-context prediction over deeply nested expressions can spend seconds in
    // one look-ahead step, merging ever deeper prediction contexts; each epsilon
    // transition it follows is a place to notice a cancellation.
    class CancellableParserATNSimulator : public antlr4::atn::ParserATNSimulator {
    public:
        CancellableParserATNSimulator(antlr4::Parser* parser, const antlr4::atn::ATN& atn,
            std::vector<antlr4::dfa::DFA>& decisionToDFA,
            antlr4::atn::PredictionContextCache& cache, Cancellation& cancellation)
            : ParserATNSimulator(parser, atn, decisionToDFA, cache)
            , cancellation(cancellation)
        {
        }

    protected:
        // Analyses run one at a time, so the parser's DFA edges are read without
        // the run time's process-wide reader lock, which costs more than the
        // look-up itself; adding an edge still takes the lock.
        antlr4::dfa::DFAState* getExistingTargetState(
            antlr4::dfa::DFAState* previous, size_t t) override
        {
            auto edge = previous->edges.find(t);
            return edge == previous->edges.end() ? nullptr : edge->second;
        }

        std::shared_ptr<antlr4::atn::ATNConfig> getEpsilonTarget(
            std::shared_ptr<antlr4::atn::ATNConfig> const& config, antlr4::atn::Transition* t,
            bool collectPredicates, bool inContext, bool fullCtx, bool treatEofAsEpsilon) override
        {
            cancellation.check();
            return ParserATNSimulator::getEpsilonTarget(
                config, t, collectPredicates, inContext, fullCtx, treatEofAsEpsilon);
        }

    private:
        Cancellation& cancellation;
    };

    // The generated parser with a simulator that can be cancelled, over the same
    // class-wide ATN, DFAs and prediction-context cache.
    class CancellableParser : public Python3Parser {
    public:
        CancellableParser(antlr4::TokenStream* input, Cancellation& cancellation)
            : Python3Parser(input)
        {
            auto* generated = getInterpreter<antlr4::atn::ParserATNSimulator>();
            _interpreter = new CancellableParserATNSimulator(this, generated->atn,
                generated->decisionToDFA, generated->getSharedContextCache(), cancellation);
            delete generated;
        }

        // As the run time enters a rule, but the new context joins its parent's
        // children without a dynamic_cast per rule: every context this parser
        // makes is a ParserRuleContext.
        void enterRule(antlr4::ParserRuleContext* localctx, size_t state, size_t) override
        {
            setState(state);
            _ctx = localctx;
            _ctx->start = _input->LT(1);
            if (_buildParseTrees && _ctx->parent != nullptr)
                static_cast<antlr4::ParserRuleContext*>(_ctx->parent)->addChild(_ctx);
            if (!_parseListeners.empty())
                triggerEnterRuleEvent();
        }
    };

    int columnOf(const std::string& text, size_t lineStart, size_t at)
    {
        int column = 0;
        for (size_t i = lineStart; i < at; ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                ++column;
        }
        return column;
    }

    // Where the text stops being UTF-8, as an issue.
    std::optional<Issue> findInvalidUtf8(const std::string& text)
    {
        int line = 0;
        size_t lineStart = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
        for (size_t i = 0; i < size;) {
            const unsigned char c = bytes[i];
            if (c == '\n') {
                ++line;
                lineStart = i + 1;
            }
            size_t length = 0;
            std::uint32_t min = 0;
            std::uint32_t value = 0;
            if (c < 0x80) {
                ++i;
                continue;
            }
            if ((c & 0xE0) == 0xC0) {
                length = 2, min = 0x80, value = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                length = 3, min = 0x800, value = c & 0x0F;
            } else if ((c & 0xF8) == 0xF0) {
                length = 4, min = 0x10000, value = c & 0x07;
            }
            bool valid = length != 0 && i + length <= size;
            for (size_t k = 1; valid && k < length; ++k) {
                valid = (bytes[i + k] & 0xC0) == 0x80;
                value = (value << 6) | (bytes[i + k] & 0x3F);
            }
            valid
                = valid && value >= min && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
            if (!valid)
                return Issue { line, columnOf(text, lineStart, i), "invalid UTF-8 in the text" };
            i += length;
        }
        return std::nullopt;
    }

    // A line break as the lexer sees it; it ends short strings and comments.
    bool isLineBreak(char c) { return c == '\n' || c == '\r' || c == '\f'; }

    // Where the string literal opened by the quote at `open` ends (its last
    // character), or nothing when the lexer would not take it as one string.
    std::optional<size_t> stringEnd(const std::string& text, size_t open)
    {
        const char quote = text[open];
        const size_t size = text.size();
        const bool triple = open + 2 < size && text[open + 1] == quote && text[open + 2] == quote;
        for (size_t i = open + (triple ? 3 : 1); i < size; ++i) {
            if (text[i] == '\\') {
                ++i; // escapes any character, a line break included
            } else if (!triple && isLineBreak(text[i])) {
                return std::nullopt;
            } else if (text[i] == quote) {
                if (!triple)
                    return i;
                if (i + 2 < size && text[i + 1] == quote && text[i + 2] == quote)
                    return i + 2;
            }
        }
        return std::nullopt;
    }

    // Python refuses brackets nested deeper than 200; so do we, before the parser
    // would recurse once per level. Brackets inside strings and comments do not
    // count; the scan ends strings and comments where the lexer ends them, so
    // that no bracket the parser will see escapes it.
    std::optional<Issue> findTooDeepNesting(const std::string& text)
    {
        int line = 0;
        size_t lineStart = 0;
        int depth = 0;
        const size_t size = text.size();
        for (size_t i = 0; i < size; ++i) {
            const char c = text[i];
            if (c == '\n') {
                ++line;
                lineStart = i + 1;
            } else if (c == '#') {
                while (i + 1 < size && !isLineBreak(text[i + 1]))
                    ++i;
            } else if (c == '\'' || c == '"') {
                if (const std::optional<size_t> end = stringEnd(text, i)) {
                    for (size_t k = i; k <= *end; ++k) {
                        if (text[k] == '\n') {
                            ++line;
                            lineStart = k + 1;
                        }
                    }
                    i = *end;
                } else if (i + 2 < size && text[i + 1] == c && text[i + 2] == c) {
                    ++i; // an unclosed triple quote lexes as an empty string, then a quote
                }
                // An unclosed single quote is a character of its own; the scan goes on after it.
            } else if (c == '(' || c == '[' || c == '{') {
                if (++depth > PythonAnalyzer::kMaxNesting)
                    return Issue { line, columnOf(text, lineStart, i),
                        "too many nested parentheses" };
            } else if (c == ')' || c == ']' || c == '}') {
                if (depth > 0)
                    --depth;
            }
        }
        return std::nullopt;
    }

    // The dedents Python refuses, among the parser's issues by line and column.
    void addUnmatchedDedents(const Python3Lexer& lexer, std::vector<Issue>& issues)
    {
        for (size_t line : lexer.unmatchedDedentLines()) {
            Issue issue { static_cast<int>(line) - 1, 0,
                "unindent does not match any outer indentation level" };
            auto at = std::find_if(issues.begin(), issues.end(), [&issue](const Issue& other) {
                return other.line > issue.line || (other.line == issue.line && other.column > 0);
            });
            issues.insert(at, std::move(issue));
        }
    }

    // A bracket left open swallows every line break after it, so the parser
    // reads the rest of the script as one line and stumbles once per line that
    // follows, the first of them a line below the bracket. Python names the
    // innermost bracket never closed; so do we, on its line, in place of what
    // the parser reported on the lines below it.
    void reportUnclosedBracket(const Python3Lexer& lexer, std::vector<Issue>& issues)
    {
        const auto& open = lexer.unclosedBrackets();
        if (open.empty())
            return;
        const Python3LexerBase::Bracket& bracket = open.back();
        Issue issue { static_cast<int>(bracket.line) - 1, static_cast<int>(bracket.column),
            "'" + bracket.text + "' was never closed" };
        std::erase_if(issues, [&issue](const Issue& other) { return other.line > issue.line; });
        auto at = std::find_if(issues.begin(), issues.end(), [&issue](const Issue& other) {
            return other.line == issue.line && other.column > issue.column;
        });
        issues.insert(at, std::move(issue));
    }

    std::mutex& analysisMutex()
    {
        // The lexer's and the parser's DFAs are shared by every analysis in the
        // process; one analysis at a time keeps them consistent.
        static std::mutex mutex;
        return mutex;
    }

    // The checkers alive in the process.
    std::atomic<int> liveAnalyzers { 0 };

    // Drops what the lexer's and the parser's shared DFAs have learnt. They grow
    // with every new kind of text a check meets (a long script that does not
    // parse at once reaches many more states), and their states lie in the
    // checker thread's heap among the pages of the checks' own work, which
    // they keep from going back to the system when the editor goes: ten
    // megabytes and more after a long varied script, for as long as the process
    // runs. Called with analysisMutex() held, when no checker is left to use them.
    void releaseSharedCaches()
    {
        antlr4::ANTLRInputStream input;
        Python3Lexer lexer(&input);
        antlr4::CommonTokenStream tokens(&lexer);
        Python3Parser parser(&tokens);
        auto* simulator = parser.getInterpreter<antlr4::atn::ParserATNSimulator>();
        simulator->clearDFA();
        simulator->getSharedContextCache().clear();
        lexer.clearSharedDFA();
    }

    std::optional<AnalysisResult> runAnalysis(const std::string& code,
        const std::atomic<std::uint64_t>& generation, std::uint64_t mine,
        std::chrono::milliseconds budget, bool fullContextOnly)
    {
        if (auto issue = findInvalidUtf8(code))
            return AnalysisResult { { *issue } };
        if (auto issue = findTooDeepNesting(code))
            return AnalysisResult { { *issue } };

        std::lock_guard lock(analysisMutex());
        // The budget counts from here: waiting for another editor's analysis
        // spends none of it.
        Cancellation cancellation(generation, mine, std::chrono::steady_clock::now() + budget);
        try {
            antlr4::ANTLRInputStream input(code + "\n");
            Python3Lexer lexer(&input);
            CancellableTokenStream tokens(&lexer, cancellation);
            CancellableParser parser(&tokens, cancellation);
            // Issues go to the caller alone: the run time's default listener would
            // write each one to the error output, the app's log, on every check.
            lexer.removeErrorListeners();
            parser.removeErrorListeners();
            auto* simulator = parser.getInterpreter<antlr4::atn::ParserATNSimulator>();
            // Only the errors reported on the way are wanted, so the parse tree,
            // a node per token and per rule, is not built. The full-context mode
            // keeps the run time's default and builds it, so that comparing the
            // two modes also shows that leaving the tree out changes no issue.
            parser.setBuildParseTree(fullContextOnly);

            // Most texts are valid, and the faster SLL prediction parses every valid
            // text that has no ambiguity needing full context. Its first error stops
            // it without a report; the text is then parsed again from its first
            // token with full LL prediction and error recovery, so every issue comes
            // from that second run alone.
            if (!fullContextOnly) {
                auto fallbackStrategy = parser.getErrorHandler();
                parser.setErrorHandler(std::make_shared<antlr4::BailErrorStrategy>());
                simulator->setPredictionMode(antlr4::atn::PredictionMode::SLL);
                try {
                    parser.file_input();
                    AnalysisResult clean;
                    addUnmatchedDedents(lexer, clean.issues);
                    return clean;
                } catch (const antlr4::ParseCancellationException&) {
                }
                parser.reset(); // rewinds the token stream; the tokens stay lexed
                parser.setErrorHandler(fallbackStrategy);
                simulator->setPredictionMode(antlr4::atn::PredictionMode::LL);
            }

            AnalysisResult result;
            Python3ErrorListener listener(
                [&result](Issue issue) { result.issues.push_back(std::move(issue)); });
            parser.addErrorListener(&listener);

            parser.file_input();
            addUnmatchedDedents(lexer, result.issues);
            // A bracket that is never closed makes the parse fail, so it is
            // known only here; the brackets are the lexer's, once it has read
            // the whole text.
            tokens.fill();
            reportUnclosedBracket(lexer, result.issues);
            return result;
        } catch (const AnalysisCancelled& cancelled) {
            if (cancelled.gaveUp)
                return AnalysisResult { {}, false };
            return std::nullopt;
        } catch (const std::exception& e) {
            spdlog::warn("python analysis failed: {}", e.what());
            return AnalysisResult { { Issue { 0, 0, "the text could not be checked" } } };
        }
    }

} // namespace

PythonAnalyzer::PythonAnalyzer(
    CodeCallback codeCallback, std::chrono::milliseconds budget, Prediction prediction)
    : codeCallback(std::move(codeCallback))
    , budget(budget)
    , prediction(prediction)
{
    // Made before the first checker, the lock outlives a checker that lives to
    // the end of the process: its destructor takes the lock.
    analysisMutex();
    ++liveAnalyzers;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
    // std::thread cannot be given a stack size.
    const int rc = pthread_create(&worker, &attributes, &PythonAnalyzer::workerMain, this);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        --liveAnalyzers;
        throw std::runtime_error("cannot start the script checker thread");
    }
}

PythonAnalyzer::~PythonAnalyzer()
{
    std::optional<Job> dropped;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        ++generation;
        dropped.swap(pending);
    }
    wake.notify_all();
    if (dropped && dropped->done)
        dropped->done(std::nullopt);
    pthread_join(worker, nullptr);
    // The last checker gone (the script editor left): the shared DFAs go too, and
    // the next editor's first checks learn them again. While another checker
    // lives, its editor's checks keep them, and its analysis is not waited for.
    if (--liveAnalyzers == 0) {
        std::lock_guard lock(analysisMutex());
        if (liveAnalyzers.load() == 0)
            releaseSharedCaches();
    }
}

void PythonAnalyzer::analyze(std::string text, ResultCallback done)
{
    if (codeCallback)
        codeCallback(text);
    std::optional<Job> replaced;
    {
        std::lock_guard lock(mutex);
        const std::uint64_t mine = ++generation;
        replaced.swap(pending);
        pending = Job { std::move(text), std::move(done), mine };
    }
    wake.notify_all();
    if (replaced && replaced->done)
        replaced->done(std::nullopt);
}

std::optional<AnalysisResult> PythonAnalyzer::analyzeAndWait(const std::string& text)
{
    std::promise<std::optional<AnalysisResult>> outcome;
    auto future = outcome.get_future();
    analyze(text,
        [&outcome](std::optional<AnalysisResult> result) { outcome.set_value(std::move(result)); });
    return future.get();
}

void* PythonAnalyzer::workerMain(void* self)
{
    static_cast<PythonAnalyzer*>(self)->workerLoop();
    return nullptr;
}

void PythonAnalyzer::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || pending.has_value(); });
            if (stopping)
                return;
            job = std::move(*pending);
            pending.reset();
        }
        std::optional<AnalysisResult> result = runAnalysis(job.text, generation, job.generation,
            budget, prediction == Prediction::FullContextOnly);
        if (generation.load() != job.generation)
            result.reset(); // a newer text arrived meanwhile: this result is stale
        if (job.done)
            job.done(std::move(result));
    }
}

} // namespace velkan::code
