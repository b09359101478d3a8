// Grammar `my`: the indicator formula language of the tarvine engine.
//
// Keywords are ordinary tokens that the parser only asks for where they can
// stand (no `word` rule, hence no keyword lexer): where an operand or a new
// statement is expected, `and`, `or`, `as` or `variable` lex as identifiers.
// Keyword spellings are case-insensitive patterns aliased to their upper-case
// names, so a keyword stays a visible token and an assumed one reads as
// "Missing AS" rather than an internal token name.

const PREC = {
  or: 1,
  and: 2,
  compare: 3,
  additive: 4,
  multiplicative: 5,
  unary: 6,
};

// A pattern that matches `word` with its letters in any case.
function anyCase(word) {
  return new RegExp(
    word
      .split('')
      .map((c) => (/[a-zA-Z]/.test(c) ? `[${c.toLowerCase()}${c.toUpperCase()}]` : c))
      .join(''),
  );
}

function keyword(word) {
  return alias(token(anyCase(word)), word);
}

function commaSep(rule) {
  return optional(seq(rule, repeat(seq(',', rule))));
}

module.exports = grammar({
  name: 'my',

  // Only these six characters separate tokens; other Unicode spaces do not.
  extras: ($) => [/[\t\n\x0B\x0C\r ]/, $.comment],

  rules: {
    root: ($) => repeat($._statement),

    _statement: ($) =>
      choice(
        seq($._simple_statement, ';'),
        $.import_statement,
        $.export_statement,
      ),

    _simple_statement: ($) =>
      choice($.assignment, $.execution, $.identifier, $.function_call),

    assignment: ($) =>
      seq(
        field('name', choice($.identifier, $.global_variable)),
        field('operator', choice(':=', ':', '..', '^^')),
        field('value', $._expression),
        optional(seq(',', choice($.identifier, $.function_call))),
      ),

    execution: ($) =>
      seq(
        field('condition', $._expression),
        ',',
        field('command', choice($.identifier, $.function_call)),
      ),

    global_variable: ($) => seq(keyword('VARIABLE:'), $.identifier),

    import_statement: ($) =>
      seq(
        '#',
        field('import_name', $.identifier),
        field('arguments', seq('[', commaSep($._expression), ']')),
        keyword('AS'),
        field('name', $.identifier),
      ),

    export_statement: ($) =>
      seq(
        keyword('#EXPORT'),
        field('name', $.identifier),
        repeat(seq(choice($.identifier, $.assignment), ';')),
        keyword('#END'),
      ),

    _expression: ($) =>
      choice(
        $.number_literal,
        $.identifier,
        $.string_literal,
        $.function_call,
        $.parenthesized_expression,
        $.selector_expression,
        $.unary_expression,
        $.binary_expression,
      ),

    selector_expression: ($) =>
      seq(field('operand', $.identifier), '.', field('field', $.identifier)),

    function_call: ($) =>
      seq(
        field('function_name', $.identifier),
        field('arguments', seq('(', commaSep($._expression), ')')),
      ),

    parenthesized_expression: ($) => seq('(', $._expression, ')'),

    unary_expression: ($) =>
      prec(PREC.unary, seq(field('operator', '-'), field('operand', $._expression))),

    binary_expression: ($) => {
      const levels = [
        [PREC.or, $.or],
        [PREC.and, $.and],
        [PREC.compare, choice('=', '<>', '<', '<=', '>', '>=')],
        [PREC.additive, choice('+', '-')],
        [PREC.multiplicative, choice('*', '/')],
      ];
      return choice(
        ...levels.map(([p, op]) =>
          prec.left(
            p,
            seq(field('left', $._expression), field('operator', op), field('right', $._expression)),
          ),
        ),
      );
    },

    and: ($) => choice(keyword('AND'), '&&'),

    or: ($) => choice(keyword('OR'), '||'),

    number_literal: ($) =>
      token(seq(choice('0', /[1-9][0-9]*/), optional(seq('.', /[0-9]*/)))),

    string_literal: ($) => /'[^']*'/,

    identifier: ($) => /[_\p{XID_Start}]\p{XID_Continue}*/,

    comment: ($) =>
      token(choice(seq('//', /[^\n]*/), seq('/*', /[^*]*\*+([^/*][^*]*\*+)*/, '/'))),
  },
});
