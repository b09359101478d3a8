/*
 * Gives every generated parser an error strategy that names offending tokens by their quoted text,
 * and grammar predicates that always pass.
 */
#include "Python3ParserBase.h"

Python3ParserBase::Python3ParserBase(antlr4::TokenStream* input)
    : antlr4::Parser(input)
{
    setErrorHandler(std::make_shared<Python3ErrorStrategy>());
}

bool Python3ParserBase::CannotBePlusMinus() { return true; }

bool Python3ParserBase::CannotBeDotLpEq() { return true; }

std::string Python3ErrorStrategy::getTokenErrorDisplay(antlr4::Token* token)
{
    // A missing token keeps the run time's placeholder, unquoted.
    if (token == nullptr)
        return "<no Token>";
    if (getSymbolType(token) == antlr4::Token::EOF)
        return escapeWSAndQuote("<EOF>");
    return escapeWSAndQuote(getSymbolText(token));
}
