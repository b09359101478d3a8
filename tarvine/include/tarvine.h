/* Formula engine: parses indicator formulas and evaluates them over a history of bars.
 *
 * Calculators are named by 64-bit handles handed out in order (0, 1, 2, ...) and never reused.
 * Every call is synchronous; calls must be serialised by the caller (no locks inside).
 * Texts are NUL-terminated UTF-8; texts passed in are copied. Every text or block of doubles
 * returned belongs to the caller, who releases it with ic_free.
 *
 * A handle that names no live calculator (negative, never handed out, or deleted) gives NULL from
 * ic_parse, ic_get_values and ic_get_chart_variables, NaN from ic_get_value, 0 from ic_get_length,
 * and does nothing in the other functions. A formula index that names no formula, or a name that
 * is not a series of the formula, gives NaN from ic_get_value and NULL from ic_get_values and
 * ic_get_chart_variables. */
#ifndef TARVINE_H
#define TARVINE_H

#include <stdint.h>

#if defined(_WIN32)
#define TARVINE_API __declspec(dllexport)
#else
#define TARVINE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Creates a calculator keeping the newest `capacity` bars of every series. Returns its handle, or
 * -1 when capacity is below 1 or the calculator does not fit in memory. */
TARVINE_API int64_t ic_new_calculator(int64_t capacity);

/* Releases the calculator with its formulas and series; its handle names nothing afterwards. */
TARVINE_API void ic_del_calculator(int64_t h);

/* Empties formula slot f; the index is not handed out again. */
TARVINE_API void ic_del_formula(int64_t h, int64_t f);

/* Parses code into a new formula slot. Returns the formula index in decimal ("0", "1", ...), or,
 * when the formula has diagnostics, one line per diagnostic: start row, start column, end row,
 * end column (zero-based, columns in bytes) and the message, separated by tabs and ended by a line
 * feed; tabs and line breaks inside a message are written as blanks. The slot's index is used up
 * either way. NULL when h names no calculator or memory ran out. */
TARVINE_API char* ic_parse(int64_t h, const char* code);

/* Forgets all bars; formulas are kept. */
TARVINE_API void ic_reset(int64_t h);

/* Number of bars held: the smaller of the bars fed and the capacity. */
TARVINE_API int64_t ic_get_length(int64_t h);

/* Feeds one bar and evaluates every formula on it. A bar with the same non-zero time as the newest
 * bar replaces it (the forming bar); any other time starts a new bar. */
TARVINE_API void ic_calc(int64_t h, double open, double high, double low, double close, double vol, double time);

/* The newest value of series `name` (lower case) of formula f; NaN while no bar is held. */
TARVINE_API double ic_get_value(int64_t h, int64_t f, const char* name);

/* The values of series `name` of formula f for all bars held, oldest first: ic_get_length doubles
 * (a valid block even when that is 0). */
TARVINE_API double* ic_get_values(int64_t h, int64_t f, const char* name);

/* The names of the series formula f assigns with ":", joined by "," in statement order, repeats
 * kept; NULL when it has none. */
TARVINE_API char* ic_get_chart_variables(int64_t h, int64_t f);

/* Releases a text or block returned by this library. NULL is ignored. */
TARVINE_API void ic_free(void* p);

#ifdef __cplusplus
}
#endif

#endif /* TARVINE_H */
