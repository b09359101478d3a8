// Lexer of Python 3 source text at about the level of Python 3.7, plus the soft
// keywords of structural pattern matching. Line structure (NEWLINE, INDENT,
// DEDENT) is produced by Python3LexerBase.
lexer grammar Python3Lexer;

options {
    superClass = Python3LexerBase;
}

tokens {
    INDENT,
    DEDENT
}

@header {
#include "Python3LexerBase.h"
}

STRING
    : STRING_LITERAL
    | BYTES_LITERAL
    ;

NUMBER
    : INTEGER
    | FLOAT_NUMBER
    | IMAG_NUMBER
    ;

INTEGER
    : DECIMAL_INTEGER
    | OCT_INTEGER
    | HEX_INTEGER
    | BIN_INTEGER
    ;

AND      : 'and';
AS       : 'as';
ASSERT   : 'assert';
ASYNC    : 'async';
AWAIT    : 'await';
BREAK    : 'break';
CASE     : 'case';
CLASS    : 'class';
CONTINUE : 'continue';
DEF      : 'def';
DEL      : 'del';
ELIF     : 'elif';
ELSE     : 'else';
EXCEPT   : 'except';
FALSE    : 'False';
FINALLY  : 'finally';
FOR      : 'for';
FROM     : 'from';
GLOBAL   : 'global';
IF       : 'if';
IMPORT   : 'import';
IN       : 'in';
IS       : 'is';
LAMBDA   : 'lambda';
MATCH    : 'match';
NONE     : 'None';
NONLOCAL : 'nonlocal';
NOT      : 'not';
OR       : 'or';
PASS     : 'pass';
RAISE    : 'raise';
RETURN   : 'return';
TRUE     : 'True';
TRY      : 'try';
UNDERSCORE : '_';
WHILE    : 'while';
WITH     : 'with';
YIELD    : 'yield';

// A line break with the indentation of the next line; at the very start of the
// input the indentation alone.
NEWLINE
    : ( {this->atStartOfInput()}? SPACES
      | ( '\r'? '\n' | '\r' | '\f' ) SPACES?
      ) {this->onNewLine();}
    ;

NAME
    : ID_START ID_CONTINUE*
    ;

STRING_LITERAL
    : ( [rR] | [uU] | [fF] | ( [fF] [rR] ) | ( [rR] [fF] ) )? ( SHORT_STRING | LONG_STRING )
    ;

BYTES_LITERAL
    : ( [bB] | ( [bB] [rR] ) | ( [rR] [bB] ) ) ( SHORT_BYTES | LONG_BYTES )
    ;

DECIMAL_INTEGER
    : NON_ZERO_DIGIT DIGIT*
    | '0'+
    ;

OCT_INTEGER
    : '0' [oO] OCT_DIGIT+
    ;

HEX_INTEGER
    : '0' [xX] HEX_DIGIT+
    ;

BIN_INTEGER
    : '0' [bB] BIN_DIGIT+
    ;

FLOAT_NUMBER
    : POINT_FLOAT
    | EXPONENT_FLOAT
    ;

IMAG_NUMBER
    : ( FLOAT_NUMBER | INT_PART ) [jJ]
    ;

DOT                : '.';
ELLIPSIS           : '...';
STAR               : '*';
OPEN_PAREN         : '(' {this->openBrace();};
CLOSE_PAREN        : ')' {this->closeBrace();};
COMMA              : ',';
COLON              : ':';
SEMI_COLON         : ';';
POWER              : '**';
ASSIGN             : '=';
OPEN_BRACK         : '[' {this->openBrace();};
CLOSE_BRACK        : ']' {this->closeBrace();};
OR_OP              : '|';
XOR                : '^';
AND_OP             : '&';
LEFT_SHIFT         : '<<';
RIGHT_SHIFT        : '>>';
ADD                : '+';
MINUS              : '-';
DIV                : '/';
MOD                : '%';
IDIV               : '//';
NOT_OP             : '~';
OPEN_BRACE         : '{' {this->openBrace();};
CLOSE_BRACE        : '}' {this->closeBrace();};
LESS_THAN          : '<';
GREATER_THAN       : '>';
EQUALS             : '==';
GT_EQ              : '>=';
LT_EQ              : '<=';
NOT_EQ_1           : '<>';
NOT_EQ_2           : '!=';
AT                 : '@';
ARROW              : '->';
ADD_ASSIGN         : '+=';
SUB_ASSIGN         : '-=';
MULT_ASSIGN        : '*=';
AT_ASSIGN          : '@=';
DIV_ASSIGN         : '/=';
MOD_ASSIGN         : '%=';
AND_ASSIGN         : '&=';
OR_ASSIGN          : '|=';
XOR_ASSIGN         : '^=';
LEFT_SHIFT_ASSIGN  : '<<=';
RIGHT_SHIFT_ASSIGN : '>>=';
POWER_ASSIGN       : '**=';
IDIV_ASSIGN        : '//=';

SKIP_
    : ( SPACES | COMMENT | LINE_JOINING ) -> skip
    ;

UNKNOWN_CHAR
    : .
    ;

fragment SHORT_STRING
    : '\'' ( STRING_ESCAPE_SEQ | ~[\\\r\n\f'] )* '\''
    | '"' ( STRING_ESCAPE_SEQ | ~[\\\r\n\f"] )* '"'
    ;

fragment LONG_STRING
    : '\'\'\'' LONG_STRING_ITEM*? '\'\'\''
    | '"""' LONG_STRING_ITEM*? '"""'
    ;

fragment LONG_STRING_ITEM
    : LONG_STRING_CHAR
    | STRING_ESCAPE_SEQ
    ;

fragment LONG_STRING_CHAR
    : ~'\\'
    ;

// A backslash escapes any character, a line break included.
fragment STRING_ESCAPE_SEQ
    : '\\' .
    | '\\' NEWLINE
    ;

fragment NON_ZERO_DIGIT : [1-9];
fragment DIGIT          : [0-9];
fragment OCT_DIGIT      : [0-7];
fragment HEX_DIGIT      : [0-9a-fA-F];
fragment BIN_DIGIT      : [01];

fragment POINT_FLOAT
    : INT_PART? FRACTION
    | INT_PART '.'
    ;

fragment EXPONENT_FLOAT
    : ( INT_PART | POINT_FLOAT ) EXPONENT
    ;

fragment INT_PART : DIGIT+;
fragment FRACTION : '.' DIGIT+;
fragment EXPONENT : [eE] [+-]? DIGIT+;

fragment SHORT_BYTES
    : '\'' ( SHORT_BYTES_CHAR_NO_SINGLE_QUOTE | BYTES_ESCAPE_SEQ )* '\''
    | '"' ( SHORT_BYTES_CHAR_NO_DOUBLE_QUOTE | BYTES_ESCAPE_SEQ )* '"'
    ;

fragment LONG_BYTES
    : '\'\'\'' LONG_BYTES_ITEM*? '\'\'\''
    | '"""' LONG_BYTES_ITEM*? '"""'
    ;

fragment LONG_BYTES_ITEM
    : LONG_BYTES_CHAR
    | BYTES_ESCAPE_SEQ
    ;

// Bytes literals hold ASCII only; a quote of the other kind may appear unescaped.
fragment SHORT_BYTES_CHAR_NO_SINGLE_QUOTE
    : [\u0000-\u0009]
    | [\u000B-\u000C]
    | [\u000E-\u0026]
    | [\u0028-\u005B]
    | [\u005D-\u007F]
    ;

fragment SHORT_BYTES_CHAR_NO_DOUBLE_QUOTE
    : [\u0000-\u0009]
    | [\u000B-\u000C]
    | [\u000E-\u0021]
    | [\u0023-\u005B]
    | [\u005D-\u007F]
    ;

fragment LONG_BYTES_CHAR
    : [\u0000-\u005B]
    | [\u005D-\u007F]
    ;

fragment BYTES_ESCAPE_SEQ
    : '\\' [\u0000-\u007F]
    ;

fragment SPACES
    : [ \t]+
    ;

fragment COMMENT
    : '#' ~[\r\n\f]*
    ;

fragment LINE_JOINING
    : '\\' SPACES? ( '\r'? '\n' | '\r' | '\f' )
    ;

// Characters that identifiers may start or continue with beyond the general
// categories (Unicode's Other_ID_Start and Other_ID_Continue).
fragment UNICODE_OIDS
    : '\u1885' .. '\u1886'
    | '\u2118'
    | '\u212e'
    | '\u309b' .. '\u309c'
    ;

fragment UNICODE_OIDC
    : '\u00b7'
    | '\u0387'
    | '\u1369' .. '\u1371'
    | '\u19da'
    ;

fragment ID_START
    : '_'
    | [\p{L}]
    | [\p{Nl}]
    | UNICODE_OIDS
    ;

fragment ID_CONTINUE
    : ID_START
    | [\p{Mn}]
    | [\p{Mc}]
    | [\p{Nd}]
    | [\p{Pc}]
    | UNICODE_OIDC
    ;
