#pragma once

#include "antlr4-runtime.h"

// Base of the generated Python3Parser: the predicates that the grammar names.
// Each stands for a look-ahead that the grammar's alternatives already decide,
// so all of them hold.
class Python3ParserBase : public antlr4::Parser {
public:
    explicit Python3ParserBase(antlr4::TokenStream* input);

    bool CannotBePlusMinus();
    bool CannotBeDotLpEq();
};

// The run time's default error strategy, except that a token with an empty
// text (a DEDENT) shows as '' in messages rather than by its type number.
class Python3ErrorStrategy : public antlr4::DefaultErrorStrategy {
protected:
    std::string getTokenErrorDisplay(antlr4::Token* token) override;
};
